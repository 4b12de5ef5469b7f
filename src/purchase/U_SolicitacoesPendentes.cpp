/*
 * Shows the requests for one material that are still waiting to be bought, up to a base date. The
 * constructor writes the query text once and builds the grid, but opens nothing; atualiza_Grid
 * then binds the parameters and opens the query, and the after-open handler formats the quantity.
 * The query joins two branches, and the flag utiliza_baixa_solicit_compra in config_korta decides
 * which one yields rows: with 1 the quantity is what was requested less what was written off, with
 * 0 it is the requested quantity itself.
 */
#include "U_SolicitacoesPendentes.h"

#include "U_Traducao.h"

#include "ui/controls/SpeedButton.h"
#include "ui/controls/ToolBar.h"
#include "ui/grid/Grid.h"
#include "ui/grid/GridColumn.h"
#include "ui/grid/TableView.h"

#include <cmath>

// Starts null and the constructor does not set it, so whoever creates the form has to assign it.
TF_SolicitacoesPendentes* F_SolicitacoesPendentes = nullptr;

namespace {

// The filters both installation branches share: the material, company and warehouse (0 means
// all) and the requests still waiting to be bought.
const char* const kFiltrosComuns[] = {
    "           WHERE s.codigo_material = :p_codigo_material",
    "             AND s.codigo_empresa = "
    "DECODE(:p_codigo_empresa,0,s.codigo_empresa,:p_codigo_empresa)",
    "             AND s.codigo_almoxarifado = "
    "DECODE(:p_codigo_almoxarifado,0,s.codigo_almoxarifado,:p_codigo_almoxarifado)",
    "             AND s.aprovado in ('S','P')",
    "             AND s.id_item_compra is null",
};

// Used by both halves of the write-off branch. The aliases s, e, m and c are the ones
// kFiltrosComuns and kJuncaoBaixa rely on.
const char* const kFromBaixa[] = {
    "            FROM korta_mat.solicitacao_compra s,",
    "                 korta_mat.estoque e,",
    "                 korta_mat.material m,",
    "                 korta.config_korta c",
};

// Starts with AND, so it must come after kFiltrosComuns, which opens the WHERE. The last condition
// empties this branch when the flag is not 1.
const char* const kJuncaoBaixa[] = {
    "             AND e.codigo_material = m.codigo_material(+)",
    "             AND m.codigo_material = s.codigo_material",
    "             AND c.utiliza_baixa_solicit_compra = 1",
};

} // namespace

TF_SolicitacoesPendentes::TF_SolicitacoesPendentes(QWidget* owner)
    : TF_Consult_Form5(owner, "F_SolicitacoesPendentes", {"TF_SolicitacoesPendentes"})
{
    setCaption(QStringLiteral("Solicitações Pendentes"));
    resize(520, 330);

    ToolButton1->hide();
    B_Localiza->hide();
    b_detalhe->hide();
    b_imprime->hide();
    // Lays the bar out again once the inherited buttons are hidden.
    ToolBar1->arrangeChildren();

    Q_SolicitacoesPendentes.setDatabaseName("Data_Base");
    auto& sql = Q_SolicitacoesPendentes.sql();
    // Generic so that it takes the three fragment arrays, whose lengths differ.
    auto linhas = [&sql](const auto& bloco) {
        for (const char* l : bloco)
            sql.add(l);
    };
    sql.add("SELECT /*PRG# 2076*/ *");
    sql.add("  FROM (SELECT codigo_empresa, numero_solicitacao, ano_solicitacao, data,");
    // A request for 10 gives 10 and 0 in the first half. Once written off by the base date it also
    // gives 0 and 10 in the second half, and the two net to 0; written off later, it still counts
    // as 10.
    sql.add("               sum(nvl(s.quantidade_sem_baixar,0)) - sum(nvl(s.quantidade_baixada,0)) "
            "quantidade");
    // The join to estoque repeats a request for each stock row of its material; DISTINCT folds the
    // repeats before they are summed.
    sql.add("          FROM (SELECT DISTINCT s.codigo_empresa, s.numero_solicitacao, "
            "s.ano_solicitacao, s.data,");
    sql.add("                       s.quantidade quantidade_sem_baixar, 0 quantidade_baixada");
    linhas(kFromBaixa);
    linhas(kFiltrosComuns);
    linhas(kJuncaoBaixa);
    sql.add("             AND trunc(s.data) <= :p_data_base");
    sql.add("          UNION ALL");
    sql.add("          SELECT DISTINCT s.codigo_empresa, s.numero_solicitacao, s.ano_solicitacao, "
            "s.data,");
    sql.add("                 0 quantidade_sem_baixar, s.quantidade quantidade_baixada");
    linhas(kFromBaixa);
    linhas(kFiltrosComuns);
    linhas(kJuncaoBaixa);
    sql.add("             AND s.data_baixa IS NOT NULL");
    sql.add("             AND trunc(s.data_baixa) <= :p_data_base ) s");
    sql.add("         GROUP BY codigo_empresa, numero_solicitacao, ano_solicitacao, data");
    sql.add("        UNION");
    sql.add("        SELECT DISTINCT s.codigo_empresa, s.numero_solicitacao, s.ano_solicitacao, "
            "s.data,");
    sql.add("               s.quantidade");
    sql.add("            FROM korta_mat.solicitacao_compra s,");
    sql.add("                 korta.config_korta c");
    linhas(kFiltrosComuns);
    sql.add("             AND c.utiliza_baixa_solicit_compra = 0");
    sql.add("             AND trunc(s.data) <= :p_data_base");
    // A request with no purchase process has null here, matches no order and so stays in the list.
    sql.add("             AND NOT EXISTS (SELECT 1 FROM korta_mat.ordem_compra o");
    sql.add("                              WHERE o.ano_ordem_compra    = s.ano_processo");
    sql.add("                                AND o.numero_ordem_compra = s.numero_processo)");
    // The inner table has no alias, so s is the outer request: the one whose year and number are
    // passed in is left out. This applies to the branch without write-off.
    sql.add("             AND NOT EXISTS (SELECT * FROM korta_mat.solicitacao_compra ");
    sql.add("                              WHERE s.ano_solicitacao = :p_ano_solicitacao ");
    sql.add("                                AND s.numero_solicitacao = :p_numero_solicitacao))");
    sql.add("ORDER BY codigo_empresa,");
    sql.add("         data, numero_solicitacao, ano_solicitacao");
    // Through the grouping and the union the engine no longer knows these columns' types.
    Q_SolicitacoesPendentes.declareField("DATA", db::FieldType::DateTime);
    Q_SolicitacoesPendentes.declareField("QUANTIDADE", db::FieldType::Float);
    Q_SolicitacoesPendentes.afterOpen = [this](db::Query& q) {
        Q_SolicitacoesPendentesAfterOpen(q);
    };
    DS_SolicitacoesPendentes.setDataSet(&Q_SolicitacoesPendentes);

    cxGrid1 = new ui::Grid(this, "cxGrid1");
    cxGrid1->setAlign(ui::Align::Client);
    cxGrid1DBTableView1 = new ui::TableView(cxGrid1, "cxGrid1DBTableView1");
    cxGrid1->setActiveView(cxGrid1DBTableView1);
    cxGrid1DBTableView1->setDataSource(&DS_SolicitacoesPendentes);
    cxGrid1DBTableView1->setEditing(false);
    cxGrid1DBTableView1->setFooterVisible(true);
    auto coluna = [this](const char* field, const char* caption, int width) {
        ui::GridColumn* c = cxGrid1DBTableView1->createColumn(
            std::string("cxGrid1DBTableView1") + field, field, QString::fromUtf8(caption), width);
        c->setHeaderAlignment(Qt::AlignCenter);
        return c;
    };
    cxGrid1DBTableView1CODIGO_EMPRESA = coluna("CODIGO_EMPRESA", "Empresa", 70);
    cxGrid1DBTableView1DATA = coluna("DATA", "Data", 90);
    cxGrid1DBTableView1ANO_SOLICITACAO = coluna("ANO_SOLICITACAO", "Ano", 60);
    cxGrid1DBTableView1NUMERO_SOLICITACAO = coluna("NUMERO_SOLICITACAO", "Número", 100);
    cxGrid1DBTableView1QUANTIDADE = coluna("QUANTIDADE", "Quantidade", 150);
    // Adds up the quantities of the listed requests in the footer.
    cxGrid1DBTableView1QUANTIDADE->setFooterSummary(ui::SummaryKind::Sum,
                                                    QStringLiteral(" ,0.00;- ,0.00"));
    TraduzSolicitacoesPendentes(*this);
}

// Can be called again for another material: the query is closed before the new values are bound.
// Zero means all for company and warehouse, but not for the material.
void TF_SolicitacoesPendentes::atualiza_Grid(double p_codigo_material, double p_codigo_empresa,
                                             double p_codigo_almoxarifado, double p_data_base,
                                             double p_ano_solicitacao, double p_numero_solicitacao)
{
    Q_SolicitacoesPendentes.close();
    Q_SolicitacoesPendentes.paramByName("p_codigo_material").setAsFloat(p_codigo_material);
    Q_SolicitacoesPendentes.paramByName("p_codigo_empresa").setAsFloat(p_codigo_empresa);
    Q_SolicitacoesPendentes.paramByName("p_codigo_almoxarifado").setAsFloat(p_codigo_almoxarifado);
    // Drops the time of day, because the query compares whole days: 45000.75 becomes 45000.
    Q_SolicitacoesPendentes.paramByName("p_data_base").setAsDateTime(std::floor(p_data_base));
    Q_SolicitacoesPendentes.paramByName("p_ano_solicitacao").setAsFloat(p_ano_solicitacao);
    Q_SolicitacoesPendentes.paramByName("p_numero_solicitacao").setAsFloat(p_numero_solicitacao);
    Q_SolicitacoesPendentes.open();
}

void TF_SolicitacoesPendentes::Q_SolicitacoesPendentesAfterOpen(db::Query& DataSet)
{
    // Set on each opening, through the afterOpen hook.
    DataSet.fieldByName("quantidade").setDisplayFormat("###,##0.00");
}
