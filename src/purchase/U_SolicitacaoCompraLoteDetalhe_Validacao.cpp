// The checks of a batch request before it is written.

#include "U_SolicitacaoCompraLoteDetalhe.h"

#include <stdexcept>

void TF_SolicitacaoCompraLoteDetalhe::Q_SolicitacaoCompraBeforePost(db::Query&)
{
    throw std::logic_error("Q_SolicitacaoCompraBeforePost: not built yet");
}

void TF_SolicitacaoCompraLoteDetalhe::Material_Bloqueado(double, bool&)
{
    throw std::logic_error("Material_Bloqueado: not built yet");
}
