#include "U_SolicitacoesPendentes.h"

#include <stdexcept>

TF_SolicitacoesPendentes* F_SolicitacoesPendentes = nullptr;

TF_SolicitacoesPendentes::TF_SolicitacoesPendentes(QWidget* owner)
    : TF_Consult_Form5(owner, "F_SolicitacoesPendentes", {"TF_SolicitacoesPendentes"}),
      cxGrid1(nullptr), cxGrid1DBTableView1(nullptr), cxGrid1DBTableView1CODIGO_EMPRESA(nullptr),
      cxGrid1DBTableView1DATA(nullptr), cxGrid1DBTableView1ANO_SOLICITACAO(nullptr),
      cxGrid1DBTableView1NUMERO_SOLICITACAO(nullptr), cxGrid1DBTableView1QUANTIDADE(nullptr)
{
    setCaption(QStringLiteral("Solicitações Pendentes"));
}

void TF_SolicitacoesPendentes::atualiza_Grid(double, double, double, double, double, double)
{
    throw std::logic_error("TF_SolicitacoesPendentes::atualiza_Grid: not built yet");
}

void TF_SolicitacoesPendentes::Q_SolicitacoesPendentesAfterOpen(db::Query&)
{
    throw std::logic_error("TF_SolicitacoesPendentes::Q_SolicitacoesPendentesAfterOpen: not built yet");
}
