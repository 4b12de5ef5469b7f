// The user request detail's texts in Spanish and English (Portuguese is the design text): the
// header, the General and Attachments tabs, the stock panel, and the named strings of the
// approval panel, the consumption chart and the buying-twice question, which the screen
// composes while it runs.
#include "U_Traducao.h"

namespace {

// Each row gives a component name, the property to set, and the text in Portuguese, Spanish and
// English, in that order. All five columns are plain strings, so the compiler notices neither a
// misspelt component nor two swapped languages. A component takes one row for each property:
// B_UsaSugerido has a Caption and a Hint, AdrockDBRadioGroup1 a Caption and its Items. Items holds
// the choices separated by line breaks, so a translation must keep their number and order: the
// second is Aplicação Direta, Aplicación Directa or Direct Use.
const LinhaTraducao kLinhas[] = {
    {"", "Caption", "Detalhe Solicitação de Compra", "Detalle Solicitud de Compra",
     "Purchase Request Detail"},
    // The toolbar and its menu, which the base form leaves in Portuguese.
    {"B_Novo", "Caption", "&Novo", "&Nuevo", "&New"},
    {"B_Grava", "Caption", "&Grava", "&Graba", "&Save"},
    {"B_Sair", "Caption", "&Sair", "&Salir", "E&xit"},
    {"Novo1", "Caption", "&Novo", "&Nuevo", "&New"},
    {"Grava1", "Caption", "&Grava", "&Graba", "&Save"},
    {"Sair1", "Caption", "&Sair", "&Salir", "E&xit"},
    {"AdrockDBRadioGroup1", "Caption", "Tipo Solicitação", "Tipo Solicitud", "Request Type"},
    {"AdrockDBRadioGroup1", "Items", "Estoque\nAplicação Direta", "Stock\nAplicación Directa",
     "Stock\nDirect Use"},
    {"Label1", "Caption", "Empresa", "Empresa", "Company"},
    {"Label2", "Caption", "Solicitação", "Solicitud", "Request"},
    {"Label3", "Caption", "Data", "Fecha", "Date"},
    {"TabGeral", "Caption", "Geral", "General", "General"},
    {"TabAnexos", "Caption", "Anexos", "Adjuntos", "Attachments"},
    {"Label4", "Caption", "Almoxarifado", "Almacén", "Warehouse"},
    {"Label5", "Caption", "Material", "Material", "Material"},
    {"Label6", "Caption", "Família", "Familia", "Family"},
    {"Label7", "Caption", "Grupo", "Grupo", "Group"},
    {"Label8", "Caption", "Marca", "Marca", "Brand"},
    {"Label9", "Caption", "Qtde", "Cant.", "Qty"},
    {"Label10", "Caption", "Prev. Entrega", "Prev. Entrega", "Delivery By"},
    {"Label11", "Caption", "Solicitante", "Solicitante", "Requester"},
    {"Label12", "Caption", "Ordem Serviço", "Orden Servicio", "Work Order"},
    {"DBCheckBox1", "Caption", "Prioridade Compra?", "¿Prioridad Compra?", "Purchase Priority?"},
    {"Label13", "Caption", "Observação", "Observación", "Remarks"},
    {"Label14", "Caption", "Uso Interno", "Uso Interno", "Internal Use"},
    {"GroupBox1", "Caption", "Classificação Consumo", "Clasificación Consumo",
     "Consumption Classification"},
    {"Label16", "Caption", "Objeto de Custo", "Objeto de Costo", "Cost Object"},
    // The stock panel.
    {"lblEstoque", "Caption", "Estoque", "Stock", "Stock"},
    {"lblConsumo", "Caption", "Consumo", "Consumo", "Consumption"},
    {"lblPendentes", "Caption", "Solicitações e Compras Pendentes",
     "Solicitudes y Compras Pendientes", "Pending Requests and Orders"},
    {"lblAtual", "Caption", "Atual", "Actual", "Current"},
    {"lblMinimo", "Caption", "Mínimo", "Mínimo", "Minimum"},
    {"lblMaximo", "Caption", "Máximo", "Máximo", "Maximum"},
    {"lblMesAtual", "Caption", "Mês atual", "Mes actual", "This month"},
    {"lblMesAnterior", "Caption", "Mês anterior", "Mes anterior", "Last month"},
    {"lblConsumoMedio", "Caption", "Consumo Médio", "Consumo Medio", "Average Use"},
    {"lblSolicitacoesPendentes", "Caption", "Solicitações Pendentes", "Solicitudes Pendientes",
     "Pending Requests"},
    {"B_SolicitacoesPendentes", "Hint", "Solicitações Pendentes", "Solicitudes Pendientes",
     "Pending Requests"},
    {"lblOrdensPendentes", "Caption", "Ordens Pendentes", "Órdenes Pendientes", "Pending Orders"},
    {"lblPrecoUltimaCompra", "Caption", "Preço da última compra", "Precio última compra",
     "Last purchase price"},
    {"lblSugerido", "Caption", "Sugerido", "Sugerido", "Suggested"},
    {"B_UsaSugerido", "Caption", "Usar", "Usar", "Use"},
    {"B_UsaSugerido", "Hint", "Usa a quantidade sugerida na solicitação",
     "Usa la cantidad sugerida en la solicitud", "Puts the suggested quantity in the request"},
    {"GrupoAlcada", "Caption", "Alçada de Aprovação", "Nivel de Aprobación", "Approval Authority"},
    // The Attachments tab.
    {"B_AdicionaAnexo", "Hint", "Adiciona Anexo", "Agrega Adjunto", "Add Attachment"},
    {"B_ExcluiAnexo", "Hint", "Exclui Anexo", "Elimina Adjunto", "Delete Attachment"},
    {"B_VisualizaAnexo", "Hint", "Visualizar Anexo", "Ver Adjunto", "View Attachment"},
    {"AdicionaAnexo1", "Caption", "Adiciona", "Agrega", "Add"},
    {"ModificaAnexo1", "Caption", "Modifica", "Modifica", "Modify"},
    {"ExcluiAnexo1", "Caption", "Exclui", "Elimina", "Delete"},
    {"VisualizaAnexo1", "Caption", "Visualiza Anexo", "Ver Adjunto", "View Attachment"},
    {"GridAnexosViewOBSERVACAO", "Caption", "Descrição", "Descripción", "Description"},
    {"GridAnexosViewNOME_ARQUIVO", "Caption", "Nome Arquivo", "Nombre Archivo", "File Name"},
    {"GridAnexosViewENVIAR_FORNECEDOR", "Caption", "Envia p/ Fornecedor", "Envía a Proveedor",
     "Send to Supplier"},
    {"GridAnexosViewUSUARIO", "Caption", "Usuário", "Usuario", "User"},
    {"GridAnexosViewDATA", "Caption", "Data", "Fecha", "Date"},
};

// These rows leave the property empty: the first column is a key that code passes to TextoTela, so
// renaming one means changing its callers too. %1 and %2 are places for values, and each language
// must keep them; with 3 for %1, IDS_CompraDuplicadaMais reads " and 3 more". Its leading space,
// and the trailing one after the colons, let the pieces be joined and must stay. IDS_GraficoMeses
// needs exactly twelve names with no space inside a name, because TGraficoConsumo::le() splits it
// at the spaces and goes back to the Portuguese names on any other count.
const LinhaTraducao kTextos[] = {
    {"IDS_ContaContabil", "", "Conta Contábil", "Cuenta Contable", "Ledger Account"},
    {"IDS_Empenho", "", "Empenho", "Compromiso", "Commitment"},
    // The approval panel.
    {"IDS_AlcadaInformeObjeto", "", "Informe o objeto de custo para ver a regra de alçada.",
     "Informe el objeto de costo para ver la regla de aprobación.",
     "Enter the cost object to see the approval rule."},
    {"IDS_AlcadaInformeMaterial", "", "Informe o material para ver a regra de alçada.",
     "Informe el material para ver la regla de aprobación.",
     "Enter the material to see the approval rule."},
    {"IDS_AlcadaObjetoCusto", "", "Objeto de Custo %1", "Objeto de Costo %1", "Cost Object %1"},
    {"IDS_AlcadaFamiliaGrupo", "", "Família %1, Grupo %2", "Familia %1, Grupo %2",
     "Family %1, Group %2"},
    {"IDS_AlcadaSemRegra", "", "Sem regra de alçada: %1", "Sin regla de aprobación: %1",
     "No approval rule: %1"},
    {"IDS_AlcadaRegraPorValor", "", "Regra por %1 (por valor)", "Regla por %1 (por valor)",
     "Rule by %1 (by value)"},
    {"IDS_AlcadaRegraQualquerValor", "", "Regra por %1 (qualquer valor)",
     "Regla por %1 (cualquier valor)", "Rule by %1 (any value)"},
    {"IDS_AlcadaNiveis", "", "Níveis 1 a 4: %1", "Niveles 1 a 4: %1", "Levels 1 to 4: %1"},
    {"IDS_AlcadaAte", "", "Até %1: %2", "Hasta %1: %2", "Up to %1: %2"},
    // The consumption chart.
    {"IDS_GraficoTitulo", "", "Saídas dos últimos 12 meses", "Salidas de los últimos 12 meses",
     "Issues in the last 12 months"},
    {"IDS_GraficoSaidas", "", "Saídas", "Salidas", "Issues"},
    {"IDS_GraficoMedia", "", "Média", "Promedio", "Average"},
    {"IDS_GraficoEstoque", "", "Estoque atual", "Stock actual", "Current stock"},
    {"IDS_GraficoEstoqueFora", "", "Estoque: %1 (fora da escala)", "Stock: %1 (fuera de escala)",
     "Stock: %1 (off the scale)"},
    {"IDS_GraficoMeses", "", "jan fev mar abr mai jun jul ago set out nov dez",
     "ene feb mar abr may jun jul ago sep oct nov dic",
     "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec"},
    // The buying-twice question.
    {"IDS_CompraDuplicada", "", "Este material já foi pedido e ainda não chegou:",
     "Este material ya fue pedido y aún no llegó:",
     "This material was already ordered and has not arrived yet:"},
    {"IDS_CompraDuplicadaSolicitacoes", "", "Solicitações pendentes (ano/número): ",
     "Solicitudes pendientes (año/número): ", "Pending requests (year/number): "},
    {"IDS_CompraDuplicadaOrdens", "", "Ordens de compra em aberto (ano/número): ",
     "Órdenes de compra abiertas (año/número): ", "Open purchase orders (year/number): "},
    {"IDS_CompraDuplicadaMais", "", " e mais %1", " y %1 más", " and %1 more"},
    {"IDS_CompraDuplicadaPergunta", "", "Deseja gravar a solicitação mesmo assim?",
     "¿Desea grabar la solicitud de todos modos?", "Save the request anyway?"},
};

} // namespace

// The two tables go through different functions because a kLinhas row names a component and one of
// its properties, while a kTextos row only answers to a key. A fixed label therefore belongs in
// the first table, and a sentence that code composes or fills with values in the second. Both
// arrays have static storage, so they stay valid until the program ends, whatever the lifetime of
// the form.
void TraduzDetalheSolicitacaoCompraUsuario(ui::Form& tela)
{
    // The array goes in whole with no count beside it, so a new row needs no change here. The
    // ampersand in a caption marks its access key and moves with the language: in English S
    // belongs to &Save, so the exit caption marks the x, while Portuguese and Spanish keep S for
    // leaving and G for saving.
    AdicionaTraducoes(tela, kLinhas);
    // The chart also holds its own Portuguese wording and passes it to TextoTela beside the key,
    // so a change to a Portuguese chart text here has to be repeated in U_GraficoConsumo.cpp.
    // Titles and legends are looked up on each desenha(), but month names only when le() reads a
    // material, so the month labels keep their language until the next read.
    AdicionaTextos(tela, kTextos);
}
