/*
 * Looks up one row or several for the request in parametrosPesquisa and returns the choice as
 * text. Open runs the sequence: Prepara wraps the statement and binds its fields to a fixed set of
 * grid columns, FormShow starts a first search, and Resultado reads the choice while the query is
 * still open. The request has to be filled before each Open, since leaving Open resets it. Ticks
 * for multiple selection live in the query's SEL field, which the marking buttons, the double
 * click and Resultado share.
 */
#include "U_PesquisaGlobal5Report.h"

#include "data/U_AoSair.h"
#include "forms/U_ClausulasSql.h"

#include "db/DatabaseError.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/ComboBox.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/controls/Edit.h"
#include "ui/grid/Grid.h"
#include "ui/grid/GridColumn.h"
#include "ui/controls/MenuItem.h"
#include "ui/core/ModalResult.h"
#include "ui/controls/Panel.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SpeedButton.h"
#include "ui/grid/TableView.h"
#include "ui/controls/ToolBar.h"

#include <QFontMetrics>

#include <algorithm>

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

constexpr int kLargura = 65;
// Data columns in the grid, besides the tick column. Fields beyond the ninth get no column but
// stay in the query and in a single-row result.
constexpr int kColunasDados = 9;
const QColor kFundoSelecionado(10, 36, 106);

// A null, or a value that cannot be read as a number, gives padrao: a DefaultField left null
// becomes 2 in Prepara.
int inteiro(const db::Variant& v, int padrao)
{
    if (v.isNull())
        return padrao;
    try {
        return static_cast<int>(v.toInteger());
    } catch (const std::exception&) {
        return padrao;
    }
}

// A null becomes an empty string instead of being left out, so list positions keep matching field
// positions.
QString texto(const db::Field& f)
{
    return f.isNull() ? QString() : QString::fromStdString(f.asText());
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* owner)
    : TF_PesquisaMarcadores(owner, "F_PesquisaGlobal5Report", "TF_PesquisaGlobal5Report",
                            QSize(526, 380), "ToolBar2", kLargura, 57, OperadoresIniciadoPrimeiro())
{
    ToolButton1 =
        CriaSeparadorBarra(*ToolBarPesquisa, "ToolButton1", ui::ToolSeparator::Style::Divider);
    B_Localiza = CriaB_Localiza(kLargura);
    CriaB_Tabela(kLargura);

    pnlAtivo = new ui::Panel(Panel1, "pnlAtivo");
    pnlAtivo->setBounds(8, 38, 200, 18);
    pnlAtivo->setBevelOuter(ui::Panel::Bevel::None);
    chkAtivos = new ui::CheckBox(pnlAtivo, "chkAtivos", QStringLiteral("Ativos"));
    chkAtivos->setBounds(0, 0, 70, 17);
    chkAtivos->setChecked(true);
    chkInativos = new ui::CheckBox(pnlAtivo, "chkInativos", QStringLiteral("Inativos"));
    chkInativos->setBounds(80, 0, 80, 17);
    ComboBox1->setBounds(8, 12, 140, 21);
    ComboBox2->setBounds(152, 12, 88, 21);
    Word_Search->setBounds(244, 12, 160, 21);

    pnlMultiplasSelecao = new ui::Panel(this, "pnlMultiplasSelecao");
    pnlMultiplasSelecao->resize(width(), 30);
    pnlMultiplasSelecao->setAlign(ui::Align::Bottom);
    const auto botao = [this](std::string nome, const QString& legenda, const QString& dica,
                              int esquerda) {
        auto* b = new ui::SpeedButton(pnlMultiplasSelecao, std::move(nome), legenda);
        b->setBounds(esquerda, 2, 26, 26);
        b->setToolTip(dica);
        return b;
    };
    b_SelecionarTodos =
        botao("b_SelecionarTodos", QStringLiteral("☑"), QStringLiteral("Selecionar Todos"), 4);
    b_DesmarcarTodos =
        botao("b_DesmarcarTodos", QStringLiteral("☐"), QStringLiteral("Desmarcar Todos"), 32);
    b_InverterSelecao =
        botao("b_InverterSelecao", QStringLiteral("⇄"), QStringLiteral("Inverter Seleção"), 60);

    cxGrid1 = new ui::Grid(this, "cxGrid1");
    cxGrid1->setAlign(ui::Align::Client);
    cxGrid1DBTableView1 = new ui::TableView(cxGrid1, "cxGrid1DBTableView1");
    cxGrid1DBTableView1->sortOnHeaderClick = false;
    // Editing is on for the tick column's sake; the other columns are made read-only one by one
    // below.
    cxGrid1DBTableView1->setEditing(true);
    cxGrid1DBTableView1->setDataSource(&DataSource1);
    grdColunSelecionado = cxGrid1DBTableView1->createColumn("grdColunSelecionado", {}, {}, 41);
    // These values must agree with the tests for SEL equal to 1 in Resultado and MarcaLinhas.
    grdColunSelecionado->setCheckBox(QStringLiteral("1"), QStringLiteral("0"));
    // Names start at 2 because the tick column comes first: i = 0 makes cxGrid1DBTableView1Column2
    // and i = 8 makes cxGrid1DBTableView1Column10.
    for (int i = 0; i < kColunasDados; ++i) {
        ui::GridColumn* c =
            cxGrid1DBTableView1->createColumn("cxGrid1DBTableView1Column" + std::to_string(i + 2));
        c->setReadOnly(true);
        c->setHeaderAlignment(Qt::AlignCenter);
        cxGrid1DBTableView1Column[i] = c;
    }
    // Kept hidden: it holds the name of the active field, which the cell drawing uses to find the
    // row's state.
    grdAtivo = cxGrid1DBTableView1->createColumn("grdAtivo");
    grdAtivo->setVisible(false);
    grdAtivo->setReadOnly(true);
    cxGrid1->setActiveView(cxGrid1DBTableView1);
    cxGrid1->site()->setPopupMenu(PopupMenu1);
    setPopupMenu(PopupMenu1);

    Localizar1 = new ui::MenuItem(PopupMenu2, "Localizar1", QStringLiteral("Localizar"),
                                  QKeySequence(Qt::Key_Return));

    // Ticks are posted into the query's cached updates, and nothing here applies them to the
    // database.
    Query.setCachedUpdates(true);
    Query.setUpdateObject(&UPD_Query);

    onCreate = [this](ui::Component& s) { FormCreate(s); };
    onShow = [this](ui::Component& s) { FormShow(s); };
    onCloseQuery = [this](ui::Component& s, bool& canClose) { FormCloseQuery(s, canClose); };
    Word_Search->onChange = [this](ui::Component& s) { Word_SearchChange(s); };
    B_Localiza->onClick = [this](ui::Component& s) { B_LocalizaClick(s); };
    Localizar1->onClick = [this](ui::Component& s) { Localizar1Click(s); };
    chkAtivos->onClick = [this](ui::Component& s) { chkAtivosClick(s); };
    chkInativos->onClick = [this](ui::Component& s) { chkInativosClick(s); };
    cxGrid1DBTableView1->onDblClick = [this](ui::Component& s) { cxGrid1DBTableView1DblClick(s); };
    cxGrid1DBTableView1->onCustomDrawCell = [this](ui::TableView& v, ui::CellDrawArgs& a) {
        cxGrid1DBTableView1CustomDrawCell(v, a);
    };
    b_SelecionarTodos->onClick = [this](ui::Component& s) { b_SelecionarTodosClick(s); };
    b_DesmarcarTodos->onClick = [this](ui::Component& s) { b_DesmarcarTodosClick(s); };
    b_InverterSelecao->onClick = [this](ui::Component& s) { b_InverterSelecaoClick(s); };
    arrangeChildren();
}

ui::Control* TF_PesquisaGlobal5Report::Grade() const
{
    return cxGrid1->site();
}

// Index 0 is the tick column and 1 to 9 are the data columns, stored at 0 to 8 in the array. Other
// values are outside the range.
ui::GridColumn* TF_PesquisaGlobal5Report::coluna(int indice) const
{
    return indice == 0 ? grdColunSelecionado : cxGrid1DBTableView1Column[indice - 1];
}

void TF_PesquisaGlobal5Report::ReiniciaParametros()
{
    parametrosPesquisa = TParametrosPesquisa{};
}

void TF_PesquisaGlobal5Report::FormCreate(ui::Component&)
{
    ReiniciaParametros();
}

void TF_PesquisaGlobal5Report::FormCloseQuery(ui::Component&, bool&)
{
    // After OK the request must survive the closing, because Resultado still reads the selection
    // mode and ResultField from it. Open resets it afterwards.
    if (modalResult() != ui::mrOk)
        ReiniciaParametros();
}

bool TF_PesquisaGlobal5Report::AtivoVisivel() const
{
    // isHidden reports the panel's own state. isVisible would also be false while the form itself
    // is not yet on the screen.
    return !pnlAtivo->isHidden();
}

// Starts again from the caller's statement, which drops the condition of the previous search
// before a new one is applied.
void TF_PesquisaGlobal5Report::MontaSqlBase()
{
    Query.close();
    EnvolveSqlPesquisa(Query.sql(), "SELECT T.*  FROM (", parametrosPesquisa.Sql, ") T ");
    Query.open();
}

void TF_PesquisaGlobal5Report::Prepara()
{
    // A reference to the member, not a copy: the name stored below is seen through p as well.
    const TParametrosPesquisa& p = parametrosPesquisa;
    const bool multipla = p.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->setVisible(multipla);
    grdColunSelecionado->setVisible(multipla);

    std::string nomeAtivo = p.nomeCampoAtivo;
    // With no name given, the word ATIVO anywhere in the statement, in either letter case,
    // switches the panel on with that field name.
    if (nomeAtivo.empty() && QString::fromStdString(p.Sql).toUpper().contains(u"ATIVO"))
        nomeAtivo = "ATIVO";
    // Stored back because the search falls back on it when the result has no field of that name.
    parametrosPesquisa.nomeCampoAtivo = nomeAtivo;
    pnlAtivo->setVisible(!nomeAtivo.empty());
    // Hiding the boxes does not switch the filter off. The panel still counts as visible and
    // FormShow ticks "Ativos", so such a lookup finds active rows.
    chkAtivos->setVisible(!p.EscondeCheckAtivoInativo);
    chkInativos->setVisible(!p.EscondeCheckAtivoInativo);

    MontaSqlBase();
    B_Localiza->show();
    Panel1->show();
    Pesquisar1->setEnabled(true);

    // Columns of the previous lookup are let go first.
    for (int i = 0; i <= kColunasDados; ++i) {
        coluna(i)->setFieldName({});
        if (i > 0)
            coluna(i)->setVisible(true);
    }
    std::vector<std::string> campos;
    for (const db::Field* f : Query.fields())
        campos.push_back(f->name());
    m_campoAtivo.clear();
    for (std::size_t i = 0; i < campos.size(); ++i) {
        // With multiple selection the first field, SEL, lands on the tick column 0. Otherwise the
        // first field goes to column 1 and the tick column stays unbound.
        const int indice = static_cast<int>(i) + (multipla ? 0 : 1);
        if (indice <= kColunasDados)
            coluna(indice)->setFieldName(campos[i]);
        if (!nomeAtivo.empty() && ui::sameName(campos[i], nomeAtivo))
            m_campoAtivo = campos[i];
    }
    // The name reaches the statement only as the query itself returns it.
    grdAtivo->setFieldName(m_campoAtivo.empty() ? nomeAtivo : m_campoAtivo);
    OfereceCampos(std::move(campos));

    if (!nomeAtivo.empty())
        RetiraCampo(nomeAtivo);
    // Counted without the active field but with SEL still in the list. For SEL, CODIGO, NOME,
    // ATIVO the count is 3, so columns 3 to 9 are hidden and ATIVO with them; for CODIGO, NOME,
    // ATIVO it is 2 and hiding again starts at 3. This relies on the active field being last in
    // the statement.
    const int entradas = ComboBox1->count();
    for (int i = entradas + (multipla ? 0 : 1); i <= kColunasDados; ++i)
        coluna(i)->setVisible(false);
    if (multipla)
        grdColunSelecionado->setCaption(
            QStringLiteral(" ")); // an empty caption shows the field name
    AjustaLarguras(entradas);

    // Removed after the count above, which needs it, and before the defaults, so that DefaultField
    // 2 means NOME in the example.
    RetiraCampo("SEL");
    SelecionaPadroes(inteiro(p.DefaultField, 2), inteiro(p.DefaultOperator, 3));
    Tag = 1;
    arrangeChildren();
    Word_SearchChange(*Word_Search);
}

// Sets widths for the visible data columns only. More than three entries are measured by content;
// fewer share the grid's width evenly.
void TF_PesquisaGlobal5Report::AjustaLarguras(int entradas)
{
    std::vector<ui::GridColumn*> visiveis;
    for (int i = 1; i <= kColunasDados; ++i)
        if (coluna(i)->isVisible())
            visiveis.push_back(coluna(i));
    if (visiveis.empty())
        return;
    if (entradas > 3) {
        // Each column as wide as its widest title or value among the rows read so far.
        const QFontMetrics medida(cxGrid1->site()->font());
        const ui::QueryModel* modelo = cxGrid1DBTableView1->model();
        for (ui::GridColumn* c : visiveis) {
            int largura = medida.horizontalAdvance(QString::fromStdString(c->fieldName()));
            // Stops at 100 rows, so a long list does not delay the opening; a wider value further
            // down does not count.
            for (int linha = 0; linha < std::min(modelo->rowCount(), 100); ++linha)
                largura =
                    std::max(largura, medida.horizontalAdvance(modelo->displayText(linha, *c)));
            c->setWidth(largura + 12);
        }
    } else {
        // The 41 is the width the tick column was created with. A grid 500 wide with ticks and two
        // data columns leaves 455, so 227 for each; the result does not go below 40.
        int livre = cxGrid1->width() - 4 - (grdColunSelecionado->isVisible() ? 41 : 0);
        const int cada = std::max(40, livre / static_cast<int>(visiveis.size()));
        for (ui::GridColumn* c : visiveis)
            c->setWidth(cada);
    }
}

// No value means cancelled or failed. An empty list is a different answer: OK was pressed among
// several rows with none ticked.
std::optional<QStringList> TF_PesquisaGlobal5Report::Open()
{
    // Declared before the try block, so the request and the open query last until Resultado has
    // finished, and both are dropped on every way out.
    AoSair encerra([this] {
        ReiniciaParametros();
        Query.close();
    });
    try {
        Prepara();
        if (showModal() == ui::mrOk && Query.isActive())
            return Resultado();
    } catch (const std::exception&) {
        // Preparing or reading the choice failed: no list, no message.
    }
    return std::nullopt;
}

QStringList TF_PesquisaGlobal5Report::Resultado()
{
    QStringList lista;
    // A tick still being edited has to be settled before the rows are read.
    Query.checkBrowseMode();
    if (!parametrosPesquisa.utilizaMultiplasSelecao) {
        for (const db::Field* f : Query.fields())
            lista << texto(*f);
        return lista;
    }
    // The count below has to cover the whole result, not just the rows read so far.
    Query.fetchAll();
    // A lone row needs no tick and comes back whole, one entry per field. The loop further down
    // gives one entry per ticked row instead, so two ticked rows with codes 7 and 9 give "7" and
    // "9".
    if (Query.recordCount() == 1) {
        Query.first();
        for (const db::Field* f : Query.fields())
            lista << texto(*f);
        return lista;
    }
    // Not reduced by 1: SEL takes position 0, so ResultField 1 is the first field after it.
    const int posicao = inteiro(parametrosPesquisa.ResultField, 1);
    db::Field& marca = Query.fieldByName("SEL");
    db::Field& valor = Query.field(posicao);
    Query.disableControls();
    // Turns the controls on again even when reading a row throws.
    AoSair reativa([this] { Query.enableControls(); });
    for (Query.first(); !Query.eof(); Query.next())
        if (!marca.isNull() && marca.asInteger() == 1)
            lista << texto(valor);
    return lista;
}

void TF_PesquisaGlobal5Report::FormShow(ui::Component&)
{
    if (Word_Search->canFocus()) {
        Word_Search->focus();
        Word_Search->selectAll();
    }
    // Each showing starts from the active rows, whatever was ticked in the last lookup.
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    // The search runs whether or not its button is enabled now (it is while a text is typed):
    // the handler itself, not the button's click, which a disabled button ignores.
    try {
        B_LocalizaClick(*B_Localiza);
    } catch (const db::Abort&) {
        // Several rows: the user chooses.
    }
}

void TF_PesquisaGlobal5Report::B_LocalizaClick(ui::Component&)
{
    // Checked before the statement is touched, so the rows on screen stay as they were when the
    // abort is raised.
    if (AtivoVisivel() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        ui::Dialogs::information(QStringLiteral("Informe uma das situações, \"Ativo\" ou "
                                                "\"Inativo\" !"),
                                 this);
        db::abortOperation();
    }
    MontaSqlBase();
    std::string situacao;
    // Both boxes ticked means no restriction. With just one, the addition is AND "ATIVO" = 1 or
    // AND "ATIVO" = 0, passed along with the panel's own condition.
    if (AtivoVisivel() && chkAtivos->isChecked() != chkInativos->isChecked()) {
        const std::string nome =
            m_campoAtivo.empty() ? parametrosPesquisa.nomeCampoAtivo : m_campoAtivo;
        situacao = "AND " + IdentificadorSql(nome) + (chkAtivos->isChecked() ? " = 1" : " = 0");
    }
    // Must follow MontaSqlBase, whose fresh text it filters, and precede the lone-row test, which
    // looks at the filtered rows.
    AplicaCondicaoDoPainel(situacao);
    AceitaLinhaUnica();
}

void TF_PesquisaGlobal5Report::Localizar1Click(ui::Component&)
{
    PesquisaEFocaGrade();
}

void TF_PesquisaGlobal5Report::chkAtivosClick(ui::Component&)
{
    // Calls the handler directly, so changing a box searches even while the search button is
    // disabled.
    B_LocalizaClick(*B_Localiza);
}

void TF_PesquisaGlobal5Report::chkInativosClick(ui::Component&)
{
    B_LocalizaClick(*B_Localiza);
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick(ui::Component&)
{
    // The double-clicked row is ticked before OK and so joins the rows ticked earlier. An empty
    // result has no row to edit, hence the test.
    if (parametrosPesquisa.utilizaMultiplasSelecao && Query.isActive() && !Query.isEmpty()) {
        Query.edit();
        Query.fieldByName("SEL").setAsInteger(1);
        Query.post();
    }
    B_OK->click();
}

// Writes SEL on each row of the result, so the filter in force decides which rows are reached. The
// cursor is moved for this and then put back on the user's row.
void TF_PesquisaGlobal5Report::MarcaLinhas(Marca marca)
{
    if (!Query.isActive())
        Query.open();
    if (Query.isEmpty())
        return;
    const db::Bookmark atual = Query.bookmark();
    // Without this the grid would follow the cursor through the whole loop. The guard switches it
    // on again after the bookmark has been restored.
    Query.disableControls();
    AoSair reativa([this] { Query.enableControls(); });
    db::Field& sel = Query.fieldByName("SEL");
    for (Query.first(); !Query.eof(); Query.next()) {
        // A null SEL counts as not ticked, so inverting it gives 1.
        const bool marcada = !sel.isNull() && sel.asInteger() == 1;
        const bool nova = marca == Marca::Todos ? true : marca == Marca::Nenhum ? false : !marcada;
        Query.edit();
        sel.setAsInteger(nova ? 1 : 0);
        Query.post();
    }
    Query.gotoBookmark(atual);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick(ui::Component&)
{
    MarcaLinhas(Marca::Todos);
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick(ui::Component&)
{
    MarcaLinhas(Marca::Nenhum);
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick(ui::Component&)
{
    MarcaLinhas(Marca::Inverte);
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(ui::TableView&,
                                                                 ui::CellDrawArgs& cell)
{
    // The selected cell's colours win, so an inactive row is not shown in red while selected.
    if (cell.selected) {
        cell.fontColor = Qt::white;
        cell.brush = kFundoSelecionado;
        return;
    }
    // Rows are drawn in black when there is no active field to judge by. Otherwise only the text
    // "1" counts as active, and an empty value is drawn in red.
    const bool ativa = !AtivoVisivel() || grdAtivo->fieldName().empty() ||
                       cell.displayText(grdAtivo->fieldName()) == QStringLiteral("1");
    cell.fontColor = ativa ? QColor(Qt::black) : QColor(Qt::red);
}
