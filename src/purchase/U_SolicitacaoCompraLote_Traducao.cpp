// The batch list's texts in Spanish and English (Portuguese is the design text).
#include "U_Traducao.h"

namespace {

// Each row gives a component name, the property to translate, and then the text in Portuguese,
// Spanish and English, in that order. Grid columns are named by the view's name followed by the
// field name, as in cxGridPrincipalDBBandedTableView1DESC_TIPO, so renaming a component or a field
// of the list query means changing its row here. Rows whose languages agree, such as Material, are
// kept too. The table holds captions; words the query itself returns, such as 'Lote', 'Estoque' or
// 'ABERTA', are not in it and do not change with the language.
const LinhaTraducao kLinhas[] = {
    {"", "Caption", "Solicitação de Compra", "Solicitud de Compra", "Purchase Request"},
    {"ExecutarConsultaF91", "Caption", "Executar Consulta F9", "Ejecutar Consulta F9",
     "Run Query F9"},
    {"lblEmpresa", "Caption", "Empresa", "Empresa", "Company"},
    {"lblPeriodo", "Caption", "Período", "Período", "Period"},
    {"Label1", "Caption", "Situação", "Situación", "Status"},
    {"chkAguardaAprovacao", "Caption", "Aguardando Aprovação", "Esperando Aprobación",
     "Awaiting Approval"},
    {"chkAprovadas", "Caption", "Aprovadas", "Aprobadas", "Approved"},
    {"chkNaoAprovadas", "Caption", "Não Aprovadas", "No Aprobadas", "Not Approved"},
    {"chkEmCompras", "Caption", "Em Compras", "En Compras", "In Purchasing"},
    {"chkCompradas", "Caption", "Compradas", "Compradas", "Purchased"},
    {"chkIncompletas", "Caption", "Incompletas", "Incompletas", "Incomplete"},
    {"bandSolicitacao", "Caption", "Solicitação Compra", "Solicitud Compra", "Purchase Request"},
    {"bandFechamento", "Caption", "Fechamento", "Cierre", "Closing"},
    {"bandAprovacao", "Caption", "Aprovação", "Aprobación", "Approval"},
    {"bandRelacionadas", "Caption", "Solicitações Relacionadas", "Solicitudes Relacionadas",
     "Related Requests"},
    {"cxGridPrincipalDBBandedTableView1CODIGO_EMPRESA", "Caption", "Empresa", "Empresa", "Company"},
    {"cxGridPrincipalDBBandedTableView1CHAVE_SOLICITACAO", "Caption", "Chave", "Clave", "Key"},
    {"cxGridPrincipalDBBandedTableView1ANO_SOLICITACAO", "Caption", "Ano", "Año", "Year"},
    {"cxGridPrincipalDBBandedTableView1NUMERO_SOLICITACAO", "Caption", "Nº Solicitação",
     "Nº Solicitud", "Request No."},
    {"cxGridPrincipalDBBandedTableView1DATA_SOLICITACAO", "Caption", "Data", "Fecha", "Date"},
    {"cxGridPrincipalDBBandedTableView1DESCRICAO", "Caption", "Descrição", "Descripción",
     "Description"},
    {"cxGridPrincipalDBBandedTableView1DESC_ORIGEM", "Caption", "Origem", "Origen", "Origin"},
    {"cxGridPrincipalDBBandedTableView1DESC_TIPO", "Caption", "Tipo", "Tipo", "Type"},
    {"cxGridPrincipalDBBandedTableView1MATERIAIS", "Caption", "Material", "Material", "Material"},
    {"cxGridPrincipalDBBandedTableView1DATA_FECHAMENTO", "Caption", "Data", "Fecha", "Date"},
    {"cxGridPrincipalDBBandedTableView1USUARIO_FECHAMENTO", "Caption", "Usuário", "Usuario",
     "User"},
    {"cxGridPrincipalDBBandedTableView1DATA_APROVACAO", "Caption", "Data", "Fecha", "Date"},
    {"cxGridPrincipalDBBandedTableView1USUARIO_APROVACAO", "Caption", "Usuário", "Usuario", "User"},
    {"cxGridPrincipalDBBandedTableView1QUANTIDADE_SOLICITACAO", "Caption", "Qtde", "Cant.", "Qty"},
    {"cxGridPrincipalDBBandedTableView1AGUARDANDO_APROVACAO", "Caption", "Ag. Aprovação",
     "Esp. Aprobación", "Aw. Approval"},
    {"cxGridPrincipalDBBandedTableView1APROVADAS", "Caption", "Aprovadas", "Aprobadas", "Approved"},
    {"cxGridPrincipalDBBandedTableView1REPROVADAS", "Caption", "Reprovadas", "Rechazadas",
     "Rejected"},
    {"cxGridPrincipalDBBandedTableView1EM_COMPRAS", "Caption", "Em Compra", "En Compra",
     "Purchasing"},
    {"cxGridPrincipalDBBandedTableView1COMPRADAS", "Caption", "Compradas", "Compradas",
     "Purchased"},
    {"cxGridPrincipalDBBandedTableView1BAIXADAS", "Caption", "Baixadas", "Dadas de baja",
     "Written Off"},
};

} // namespace

// The one name this file offers to the rest of the program, since the table sits in an unnamed
// namespace. The form is taken by reference and must already exist; the pending requests form
// calls its own function of this kind as the last step of its constructor, after its columns are
// created.
void TraduzSolicitacaoCompraLote(ui::Form& tela)
{
    // The table is passed without a row count, so a new row needs no other change in this file. It
    // has static storage and stays valid for the whole run, even if its address is kept after this
    // call.
    AdicionaTraducoes(tela, kLinhas);
}
