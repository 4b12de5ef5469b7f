// The batch detail's texts in Spanish and English (Portuguese is the design text). The
// close/reopen button's caption and the commitment column's title follow the batch and the
// installation: they are named strings the screen reads when it sets them.
#include "U_Traducao.h"

namespace {

// Each row names a control, one of its properties, and then the text in Portuguese, Spanish and
// English, in that order. The names are plain strings, so the compiler won't notice when a control
// is renamed on the form: change both together. Grid columns are named by the view followed by the
// field, as in cxGridSolicitacaoDBTableView1 plus QUANTIDADE. In an Items row the line break
// separates the entries, so each language must list the same entries in the same order: Stock
// first, Direct Use second. Keep the ampersands that mark the shortcut letter and the blank after
// a colon, as in "User: ".
const LinhaTraducao kLinhas[] = {
    {"", "Caption", "Detalhe Solicitação de Compra ", "Detalle Solicitud de Compra ",
     "Purchase Request Detail "},
    // Save, which the base form leaves in Portuguese.
    {"B_Grava", "Caption", "&Grava", "&Graba", "&Save"},
    {"Grava1", "Caption", "&Grava", "&Graba", "&Save"},
    {"btnFecharReabrir", "Hint", "Fechar/Reabrir Solicitação", "Cerrar/Reabrir Solicitud",
     "Close/Reopen Request"},
    {"btnVisualizarRelatorio", "Caption", "&Visualizar Relatório", "&Ver Informe", "&View Report"},
    {"btnVisualizarRelatorio", "Hint", "Visualizar o relatório de fechamento",
     "Ver el informe de cierre", "View the closing report"},
    {"VisualizarRelatorio1", "Caption", "&Visualizar Relatório", "&Ver Informe", "&View Report"},
    {"lblLote", "Caption", "Lote", "Lote", "Batch"},
    {"lblEmpresa", "Caption", "Empresa", "Empresa", "Company"},
    {"lblDataCompra", "Caption", "Data", "Fecha", "Date"},
    {"lblDescricao", "Caption", "Descrição", "Descripción", "Description"},
    {"lblTipoSolicitacao", "Caption", "Tipo Solicitação", "Tipo Solicitud", "Request Type"},
    {"rdgTipoSolicitacao", "Items", "Estoque\nAplicação Direta", "Stock\nAplicación Directa",
     "Stock\nDirect Use"},
    {"lblAlmoxarifado", "Caption", "Almoxarifado", "Almacén", "Warehouse"},
    {"btnPesqAlmoxarifado", "Hint", "Pesquisar Almoxarifado", "Buscar Almacén", "Search Warehouse"},
    {"lblSolicitante", "Caption", "Solicitante", "Solicitante", "Requester"},
    {"btnPesquisaSolicitante", "Hint", "Pesquisar Solicitante", "Buscar Solicitante",
     "Search Requester"},
    {"lblOrdemServico", "Caption", "Ordem Serviço", "Orden Servicio", "Work Order"},
    {"btnPesquisaOrdemServico", "Hint", "Pesquisar Ordem Serviço", "Buscar Orden Servicio",
     "Search Work Order"},
    {"dbchkPrioridadeCompra", "Caption", "Prioridade Compra", "Prioridad Compra",
     "Purchase Priority"},
    {"lblUsoInterno", "Caption", "Uso Interno", "Uso Interno", "Internal Use"},
    {"gbSituacao", "Caption", "Situação", "Situación", "Status"},
    {"lblUsuarioFechamento", "Caption", "Usuário: ", "Usuario: ", "User: "},
    {"lblDataFechamento", "Caption", "Data: ", "Fecha: ", "Date: "},
    {"lblAguardandoAprovacao", "Caption", "Aguardando Aprovação", "Esperando Aprobación",
     "Awaiting Approval"},
    {"lblAprovadas", "Caption", "Aprovadas", "Aprobadas", "Approved"},
    {"lblReprovadas", "Caption", "Reprovadas", "Rechazadas", "Rejected"},
    {"lblEmCompra", "Caption", "Em Compra", "En Compra", "Purchasing"},
    {"lblCompradas", "Caption", "Compradas", "Compradas", "Purchased"},
    {"lblBaixadas", "Caption", "Baixadas", "Dadas de baja", "Written Off"},
    {"btnAdicionarSolicitacao", "Hint", "Adicionar Solicitação", "Agregar Solicitud",
     "Add Request"},
    {"btnModificaSolicitacao", "Hint", "Modificar Solicitação", "Modificar Solicitud",
     "Modify Request"},
    {"btnExcluiSolicitacao", "Hint", "Excluir Solicitação", "Eliminar Solicitud", "Delete Request"},
    {"cxGridSolicitacaoDBTableView1ID_SOLICITACAO_COMPRA", "Caption", "Chave", "Clave", "Key"},
    {"cxGridSolicitacaoDBTableView1ANO_SOLICITACAO", "Caption", "Ano", "Año", "Year"},
    {"cxGridSolicitacaoDBTableView1NUMERO_SOLICITACAO", "Caption", "N° Solicitação", "N° Solicitud",
     "Request No."},
    {"cxGridSolicitacaoDBTableView1CODIGO_MATERIAL", "Caption", "Código", "Código", "Code"},
    {"cxGridSolicitacaoDBTableView1MATERIAL", "Caption", "Material", "Material", "Material"},
    {"cxGridSolicitacaoDBTableView1QUANTIDADE", "Caption", "Qtde", "Cant.", "Qty"},
    {"cxGridSolicitacaoDBTableView1CODIGO_UNIDADE_MEDIDA", "Caption", "Und", "Ud.", "Unit"},
    {"cxGridSolicitacaoDBTableView1CODIGO_OBJETO_CUSTO_ORCAMENTO", "Caption", "Obj. de Custo",
     "Obj. de Costo", "Cost Object"},
    {"cxGridSolicitacaoDBTableView1DATA_APROVACAO", "Caption", "Data Aprovação", "Fecha Aprobación",
     "Approval Date"},
    {"cxGridSolicitacaoDBTableView1AUTORIZANTE", "Caption", "Usuário Aprovação",
     "Usuario Aprobación", "Approved By"},
};

// Here the first column holds an identifier instead of a control name, and the screen asks for the
// text by it. The identifier must stay spelled the same on both sides. The entries come in pairs
// of alternatives: one button shows either IDS_Fechar or IDS_Reabrir, and one column is titled
// either IDS_ContaContabil or IDS_Empenho. A fixed row in the table above could not express that
// choice.
const LinhaTraducao kTextos[] = {
    {"IDS_Fechar", "", "&Fechar", "&Cerrar", "&Close"},
    {"IDS_Reabrir", "", "&Reabrir", "&Reabrir", "&Reopen"},
    {"IDS_ContaContabil", "", "Conta Contábil", "Cuenta Contable", "Ledger Account"},
    {"IDS_Empenho", "", "Empenho", "Compromiso", "Commitment"},
};

} // namespace

// Hands both tables to the form passed in, so the texts are registered for that form object and
// not for a global one. It has no result and makes no choice of language itself; it supplies all
// three.
void TraduzSolicitacaoCompraLoteDetalhe(ui::Form& tela)
{
    // The rows tied to a control's property go in through this call, the named strings through the
    // next one, because the latter have no control to be applied to.
    AdicionaTraducoes(tela, kLinhas);
    // Without this registration the screen would have no entry to read when it sets the button's
    // caption or the column's title.
    AdicionaTextos(tela, kTextos);
}
