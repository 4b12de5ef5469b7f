/*
 * Shows the recorded accounting inconsistencies in a grid and prints them as a report, both fed by
 * the one query Q_Inconsistencia. The constructor writes the SQL, builds the grid columns and lays
 * out the report without touching data; FormCreate then opens the query and works out the company
 * and period texts. Those texts wait in two strings until the report's beforePrint callback copies
 * them into the heading labels. The order matters: the callback needs the label pointers that
 * montaRelatorio stores and the strings that FormCreate fills.
 */
#include "U_ProcessarContabilizacaoInconsistencia.h"

#include "data/U_Rotinas.h"

#include "report/model/Band.h"
#include "report/model/DataText.h"
#include "report/model/Memo.h"
#include "report/model/Shape.h"
#include "report/model/SystemData.h"
#include "ui/grid/Grid.h"
#include "ui/grid/GridColumn.h"
#include "ui/controls/SpeedButton.h"
#include "ui/grid/TableView.h"
#include "ui/controls/ToolBar.h"

#include <QResizeEvent>

#include <algorithm>

TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

namespace {

// Adds a fixed label to a band, in the millimetres montaRelatorio sets as the report's unit. The
// returned reference lets the caller keep the address of a label whose text comes later, as it
// does for pplbEmpresa and pplbPeriodo.
report::Label& texto(report::Band& band, const char* text, double left, double top, double width,
                     double height, double points, bool italic = false)
{
    auto& label = band.add<report::Label>({}, left, top, width, height);
    label.setText(text);
    label.setFont("Arial", points, false, italic);
    return label;
}

void regua(report::Band& band, double top)
{
    auto& line = band.add<report::Shape>({}, 0, top, band.width(), 0);
    line.setKind(report::Shape::Kind::HorizontalLine);
    line.setAlignToBand(true);
}

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* owner)
    : TF_Single_Form5(owner, "F_ProcessarContabilizacaoInconsistencia",
                      {"TF_ProcessarContabilizacaoInconsistencia"})
{
    setCaption(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // resizeEvent reads the grid and its columns, which do not exist yet at this point. Qt holds
    // back the resize event of a widget that is not visible until it is shown, so the form must
    // stay hidden until the constructor is done.
    resize(885, 560);

    Q_Inconsistencia.setDatabaseName("Data_Base");
    // The whole descricao_erro comes along in i.* for the report, while the alias descricao is the
    // cut text for the grid; dropping either leaves one of the two without its field.
    Q_Inconsistencia.sql().add("select i.*,");
    Q_Inconsistencia.sql().add("       substr(i.descricao_erro, 1, 250) descricao");
    Q_Inconsistencia.sql().add("  from korta_fis.inconsistencia_contabilizacao i");
    Q_Inconsistencia.sql().add("order by i.data,");
    Q_Inconsistencia.sql().add("         i.especie");
    DS_Inconsistencia.setDataSet(&Q_Inconsistencia);

    ToolButton1 = new ui::ToolSeparator(ToolBar1, "ToolButton1", ui::ToolSeparator::Style::Divider);
    ToolButton1->show();
    B_Imprime = addToolButton("B_Imprime", QStringLiteral("&Imprime"),
                              QStringLiteral("Imprimir o relatório"));
    B_Imprime->onClick = [this](ui::Component& s) { B_ImprimeClick(s); };

    cxGrid1 = new ui::Grid(this, "cxGrid1");
    cxGrid1->setAlign(ui::Align::Client);
    cxGrid1DBTableView1 = new ui::TableView(cxGrid1, "cxGrid1DBTableView1");
    cxGrid1->setActiveView(cxGrid1DBTableView1);
    cxGrid1DBTableView1->setDataSource(&DS_Inconsistencia);
    cxGrid1DBTableView1->setFooterVisible(true);
    // The field name also completes the column's object name: "DATA" gives
    // "cxGrid1DBTableView1DATA". Captions hold accented letters in UTF-8, hence the explicit
    // conversion.
    auto coluna = [this](const char* field, const char* caption, int width) {
        ui::GridColumn* c = cxGrid1DBTableView1->createColumn(
            std::string("cxGrid1DBTableView1") + field, field, QString::fromUtf8(caption), width);
        c->setHeaderAlignment(Qt::AlignCenter);
        return c;
    };
    // The starting widths add up to 881 pixels, 491 of them outside the description, against a
    // window 885 wide; resizeEvent later recalculates the description alone.
    cxGrid1DBTableView1CODIGO_EMPRESA = coluna("CODIGO_EMPRESA", "Empresa", 76);
    cxGrid1DBTableView1DATA = coluna("DATA", "Data", 74);
    cxGrid1DBTableView1CHAVE = coluna("CHAVE", "Chave", 69);
    cxGrid1DBTableView1ESPECIE = coluna("ESPECIE", "Espécie", 126);
    cxGrid1DBTableView1DOCUMENTO = coluna("DOCUMENTO", "Documento", 146);
    cxGrid1DBTableView1DESCRICAO = coluna("DESCRICAO", "Descrição", 390);
    cxGrid1DBTableView1CODIGO_EMPRESA->setFooterSummary(ui::SummaryKind::Count,
                                                        QStringLiteral("Total:,0"));

    montaRelatorio();
}

void TF_ProcessarContabilizacaoInconsistencia::montaRelatorio()
{
    Relatorio.setTitle("Relação Inconsistências Contabilização");
    Relatorio.setPageSize(report::PageSize::A4);
    Relatorio.setOrientation(report::Orientation::Portrait);
    Relatorio.setUnit(report::Unit::Millimetre);
    Relatorio.setMargins({6.35, 6.35, 6.35, 19.05});
    Relatorio.setDataSource(&Q_Relatorio);
    Relatorio.beforePrint = [this](report::Report& r) { RelatorioBeforePrint(r); };

    report::Band& cabecalho = Relatorio.addBand(report::BandKind::PageHeader, "ppHeaderBand1");
    cabecalho.setHeight(38.1);
    auto& titulo = cabecalho.add<report::Label>("ppLabelTitulo", 96.85, 10.5, 100, 6.6);
    titulo.setText("Relação Inconsistências Contabilização");
    titulo.setFont("Arial", 14, true);
    titulo.setAlignment(report::Alignment::Right);
    regua(cabecalho, 18.3);
    texto(cabecalho, "Empresa:", 0.8, 20.6, 14, 4.2, 9, true);
    // Created empty because the company is not known while the constructor runs;
    // RelatorioBeforePrint fills it through this pointer. pplbPeriodo works the same way.
    pplbEmpresa = &texto(cabecalho, "", 15.6, 20.6, 150, 4.2, 9, true);
    texto(cabecalho, "Período:", 2.1, 25.4, 13, 4.2, 9, true);
    pplbPeriodo = &texto(cabecalho, "", 15.6, 25.4, 150, 4.2, 9, true);
    regua(cabecalho, 32.8);
    regua(cabecalho, 37.3);
    struct Titulo
    {
        const char* text;
        double left;
        double width;
    };
    for (const Titulo& t : {Titulo{"Empresa", 0.8, 12}, Titulo{"Data", 13.2, 20},
                            Titulo{"Chave", 40.2, 9}, Titulo{"Espécie", 49.5, 30},
                            Titulo{"Documento", 86.5, 20}, Titulo{"Descrição", 108.0, 85}})
        texto(cabecalho, t.text, t.left, 33.3, t.width, 3.6, 8);

    report::Band& detalhe = Relatorio.addBand(report::BandKind::Detail, "ppDetailBand1");
    detalhe.setHeight(3.7);
    auto valor = [&](const char* field, double left, double width, report::Alignment alignment) {
        auto& text = detalhe.add<report::DataText>({}, left, 0.1, width, 3.5);
        text.setField(field);
        text.setFont("Arial", 8);
        text.setAlignment(alignment);
    };
    valor("CODIGO_EMPRESA", 0.8, 10.8, report::Alignment::Right);
    valor("DATA", 13.2, 24, report::Alignment::Left);
    // Right-aligned, the key ends at 37.0 + 11.4 = 48.4, just short of the next column at 49.2.
    // Positions here have to follow the headings' by hand, as nothing links the two lists.
    valor("CHAVE", 37.0, 11.4, report::Alignment::Right);
    valor("ESPECIE", 49.2, 36.5, report::Alignment::Left);
    valor("DOCUMENTO", 86.5, 21, report::Alignment::Left);
    // The width is written as right edge minus left edge: 193.4 - 108.0 = 85.4. The height of 3.5
    // is a starting value, since the memo stretches with its text.
    auto& descricao = detalhe.add<report::Memo>("ppDBMemo1", 108.0, 0.1, 193.4 - 108.0, 3.5);
    descricao.setField("DESCRICAO_ERRO");
    descricao.setFont("Arial", 8);
    descricao.setWordWrap(true);
    descricao.setStretch(true);

    report::Band& rodape = Relatorio.addBand(report::BandKind::PageFooter, "ppFooterBand1");
    rodape.setHeight(5);
    regua(rodape, 0);
    texto(rodape, "Korta - Sistemas Corporativos - RB", 0, 0.8, 80, 4, 9);
    texto(rodape, "Emissão:", 138.4, 0.8, 15, 4, 9);
    auto& data = rodape.add<report::SystemData>({}, 153.7, 0.8, 22, 4);
    data.setKind(report::SystemData::Kind::Date);
    data.setFont("Arial", 9);
    texto(rodape, "Pag.:", 178.9, 0.8, 9, 4, 9);
    auto& pagina = rodape.add<report::SystemData>({}, 186.85, 0.8, 10, 4);
    pagina.setKind(report::SystemData::Kind::PageNumber);
    pagina.setFont("Arial", 9);
    pagina.setAlignment(report::Alignment::Right);
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(ui::Component& Sender)
{
    Q_Inconsistencia.open();
    TF_Single_Form5::FormCreate(Sender);
    // Company and period are read once, here, so a report printed later from an open screen still
    // carries the values of the moment it was created.
    sEmpresaContabil = NomeEmpresa(EmpresaAtual().toFloat());
    // The clock is read twice, as the period's two ends are two readings.
    const std::string inicio = db::formatDateTime(DataHoraServidor(), "dd/mm/yyyy");
    const std::string fim = db::formatDateTime(DataHoraServidor(), "dd/mm/yyyy");
    sPeriodoContabil = inicio + " a " + fim;
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(ui::Component& Sender)
{
    TF_Single_Form5::FormShow(Sender);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(ui::Component&)
{
    Relatorio.setDevice(report::Report::Device::Printer);
    Relatorio.setShowPrintDialog(true);
    Relatorio.print();
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(report::Report&)
{
    pplbEmpresa->setText(sEmpresaContabil);
    pplbPeriodo->setText(sPeriodoContabil);
}

void TF_ProcessarContabilizacaoInconsistencia::resizeEvent(QResizeEvent* event)
{
    TF_Single_Form5::resizeEvent(event);
    // The description column takes whatever width the other columns leave.
    int others = 0;
    for (ui::GridColumn* c : cxGrid1DBTableView1->columns())
        if (c != cxGrid1DBTableView1DESCRICAO)
            others += c->width();
    // A grid 885 wide leaves 885 - 491 - 24 = 370 for the description with the starting widths. At
    // 600 the result would be 85, so the minimum of 120 applies and the columns together are wider
    // than the grid.
    const int room = cxGrid1->width() - others - 24;
    cxGrid1DBTableView1DESCRICAO->setWidth(std::max(120, room));
}
