// The pending requests' texts in Spanish and English (Portuguese is the design text).
#include "U_Traducao.h"

namespace {

const LinhaTraducao kLinhas[] = {
    {"", "Caption", "Solicitações Pendentes", "Solicitudes Pendientes", "Pending Requests"},
    {"cxGrid1DBTableView1CODIGO_EMPRESA", "Caption", "Empresa", "Empresa", "Company"},
    {"cxGrid1DBTableView1DATA", "Caption", "Data", "Fecha", "Date"},
    {"cxGrid1DBTableView1ANO_SOLICITACAO", "Caption", "Ano", "Año", "Year"},
    {"cxGrid1DBTableView1NUMERO_SOLICITACAO", "Caption", "Número", "Número", "Number"},
    {"cxGrid1DBTableView1QUANTIDADE", "Caption", "Quantidade", "Cantidad", "Quantity"},
};

} // namespace

void TraduzSolicitacoesPendentes(ui::Form& tela)
{
    AdicionaTraducoes(tela, kLinhas);
}
