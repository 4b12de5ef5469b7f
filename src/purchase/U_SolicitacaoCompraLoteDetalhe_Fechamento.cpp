// Closing and reopening a batch, and its closing report.

#include "U_SolicitacaoCompraLoteDetalhe.h"

#include <stdexcept>

struct TF_SolicitacaoCompraLoteDetalhe::Fechamento
{
};

void TF_SolicitacaoCompraLoteDetalhe::LiberaFechamento::operator()(Fechamento* fechamento) const
{
    delete fechamento;
}

void TF_SolicitacaoCompraLoteDetalhe::criaFechamento()
{
    m_fechamento.reset(new Fechamento);
}

void TF_SolicitacaoCompraLoteDetalhe::btnFecharReabrirClick(ui::Component&)
{
    throw std::logic_error("Fechar/Reabrir: not built yet");
}

void TF_SolicitacaoCompraLoteDetalhe::btnVisualizarRelatorioClick(ui::Component&)
{
    throw std::logic_error("Visualizar Relatório: not built yet");
}
