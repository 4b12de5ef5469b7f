/*
 * Builds a list screen around one main query and keeps its buttons in step with the rows and the
 * user's permissions. The constructor creates the controls and binds their events to virtual
 * handlers; the show event then reads the permissions and opens the data. Opens, posts and deletes
 * of the main query all lead to Ativa_Desativa_Botoes, which uses the two permission flags read on
 * show. Filter criteria live in a second, memory-only query that is copied into the filter dialog
 * and copied back only when the dialog is confirmed. Printing, exporting and ordering work on
 * whichever grid the derived screen supplies.
 */
#include "C_EntryGrid5.h"

#include "C_Global_Form5.h"
#include "C_Single_Form5.h"
#include "U_BarraFerramentas.h"
#include "U_ClausulasSql.h"
#include "U_FiltroGlobal2.h"
#include "U_Permissoes.h"
#include "data/U_AoSair.h"
#include "export/U_DialogoExportacao.h"
#include "reports/U_Listagem5.h"

#include "ui/core/Application.h"
#include "ui/grid/BandedTableView.h"
#include "ui/controls/ToolAction.h"
#include "ui/controls/Bevel.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/Grid.h"
#include "ui/grid/GridColumn.h"
#include "ui/i18n/LangDispatcher.h"
#include "ui/i18n/LangTable.h"
#include "ui/controls/MenuItem.h"
#include "ui/controls/Panel.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SpeedButton.h"
#include "ui/grid/TableView.h"
#include "ui/controls/ToolBar.h"

#include <utility>

namespace {

// A closed query counts as having no rows. The active test comes first, so isEmpty() is asked only
// of an open set.
bool temLinhas(const db::Query& q)
{
    return q.isActive() && !q.isEmpty();
}

// Gives several components the same three texts for one property, so a button and its menu item
// cannot drift apart in any language.
void addTexts(ui::LangTable& t, std::initializer_list<const char*> components, const char* property,
              const QString& pt, const QString& es, const QString& en)
{
    for (const char* c : components)
        t.addTranslation(c, property, pt, es, en);
}

} // namespace

// Sets up a query that yields the criteria columns but no rows, then makes it editable in memory.
// TF_EntryGrid5 relies on this shape when CopiaCriterios matches fields by position, so a change
// in the column order here affects each query prepared by it.
void PreparaCriterios(db::Query& criterios, db::UpdateSql& atualizacao)
{
    criterios.setDatabaseName("Data_base");
    criterios.sql().beginUpdate();
    criterios.sql().clear();
    // The padded blanks exist to give the text columns their widths: 2, 30, 15, 40 and 40
    // characters. The condition 1 = 0 is false for the single row of dual, so the set opens empty.
    for (const char* line : {"select  rpad(' ',2) conector, ", "           rpad(' ',30) campo,",
                             "           rpad(' ',15) operador,", "           rpad(' ',40) valor1,",
                             "           rpad(' ',40) valor2", "    from dual", "where 1 = 0"})
        criterios.sql().add(line);
    criterios.sql().endUpdate();
    // Each statement is only an SQL comment, so applying it would change no data. As the texts
    // themselves say, they are there to permit changing, inserting and deleting rows in the set.
    atualizacao.modifySql().setText("/* inserido para permitir alterar */");
    atualizacao.insertSql().setText("/* inserido para permitir inserir */");
    atualizacao.deleteSql().setText("/* inserido para permitir excluir */");
    criterios.setCachedUpdates(true);
    // The query receives the address of the update object, so the caller has to keep that object
    // alive for as long as the query uses it.
    criterios.setUpdateObject(&atualizacao);
}

// Used in both directions by B_FiltroClick: into the dialog before it runs and back afterwards.
// The two arguments must be different queries, because the destination is closed before the source
// is read.
void CopiaCriterios(db::Query& destino, db::Query& origem)
{
    // Reopening runs the statement that returns no rows, which drops the criteria held so far. It
    // comes before the test of the source, so a closed source still leaves the destination open
    // and empty.
    destino.close();
    destino.open();
    if (!origem.isActive())
        return; // a closed set holds no criteria
    // The copy walks the source's own cursor, which ends up past the last row. A caller that needs
    // its former position has to restore it.
    origem.first();
    while (!origem.eof()) {
        destino.append();
        // The shorter field list sets the limit: with 5 fields on one side and 4 on the other,
        // positions 0 to 3 are copied and the fifth is left alone.
        for (int i = 0; i < destino.fieldCount() && i < origem.fieldCount(); ++i)
            destino.field(i).setValue(origem.field(i).value());
        destino.post();
        origem.next();
    }
}

// The class name is added behind the names of the derived classes, so a chain of {"TF_X"} goes to
// the base form as TF_X, TF_EntryGrid5. Controls are created first, because the translations,
// handlers and tool actions further down refer to them.
TF_EntryGrid5::TF_EntryGrid5(QWidget* owner, std::string name, std::vector<std::string> classChain)
    : ui::Form(owner, std::move(name), classChainWith(std::move(classChain), "TF_EntryGrid5"))
{
    setCaption(QStringLiteral("EntryGrid5"));
    setFont(TF_Global_Form5::designFont());
    resize(619, 323);
    setKeyPreview(false);

    Template_Panel1 = new ui::Panel(this, "Template_Panel1");
    Template_Panel1->resize(width(), 41);
    Template_Panel1->setBevelOuter(ui::Panel::Bevel::None);
    Template_Panel1->setAlign(ui::Align::Top);
    TBarraFerramentas barra = MontaBarraFerramentas(*this, "ToolBar1");
    Panel_ToolBar = barra.Panel_ToolBar;
    Bevel_Panel = barra.Bevel_Panel;
    Panel_TopToolBar = barra.Panel_TopToolBar;
    ToolBar1 = barra.ToolBar;
    // The ready-made toolbar strip is moved into the top panel. Qt hides a widget when its parent
    // changes, hence the show() that follows.
    Panel_ToolBar->setParent(Template_Panel1);
    Panel_ToolBar->show();

    using Sep = ui::ToolSeparator::Style;
    Template_Separator1 = CriaSeparadorBarra(*ToolBar1, "Template_Separator1", Sep::Separator);
    B_Novo = CriaBotaoBarra(*ToolBar1, "B_Novo", QStringLiteral("&Novo"),
                            QStringLiteral("Cria um novo registro"));
    B_Altera = CriaBotaoBarra(*ToolBar1, "B_Altera", QStringLiteral("&Altera"),
                              QStringLiteral("Altera o registro corrente"));
    B_Exclui = CriaBotaoBarra(*ToolBar1, "B_Exclui", QStringLiteral("&Exclui"),
                              QStringLiteral("Exclui o registro corrente"));
    Template_Separator2 = CriaSeparadorBarra(*ToolBar1, "Template_Separator2", Sep::Divider);
    B_Localiza = CriaBotaoBarra(*ToolBar1, "B_Localiza", QStringLiteral("&Localiza"),
                                QStringLiteral("Localiza um registro"));
    B_Pesquisa_Principal =
        CriaBotaoBarra(*ToolBar1, "B_Pesquisa_Principal", QStringLiteral("&Pesquisa"),
                       QStringLiteral("Localiza um registro"));
    // Starts hidden and has no click handler here, so a derived screen that wants this button has
    // to show it and bind it.
    B_Pesquisa_Principal->hide();
    B_Filtro = CriaBotaoBarra(*ToolBar1, "B_Filtro", QStringLiteral("&Filtro"),
                              QStringLiteral("Filtra os dados"));
    B_Print = CriaBotaoBarra(*ToolBar1, "B_Print", QStringLiteral("&Imprime"),
                             QStringLiteral("Imprime relatório de conferência"));
    B_Exporta = CriaBotaoBarra(*ToolBar1, "B_Exporta", QStringLiteral("E&xportar"),
                               QStringLiteral("Exporta os dados da lista para uma planilha"));
    Template_Separator3 = CriaSeparadorBarra(*ToolBar1, "Template_Separator3", Sep::Divider);
    B_Sair = CriaBotaoBarra(*ToolBar1, "B_Sair", QStringLiteral("&Sair"),
                            QStringLiteral("Fechar a janela"));
    ToolBar1->arrangeChildren();

    // The menu covers the toolbar commands except B_Localiza and B_Pesquisa_Principal, which get
    // no item and therefore no shortcut from here.
    PopupMenu1 = new ui::PopupMenu(this, "PopupMenu1");
    Novo1 = new ui::MenuItem(PopupMenu1, "Novo1", QStringLiteral("&Novo"),
                             QKeySequence(Qt::Key_Insert));
    Altera1 = new ui::MenuItem(PopupMenu1, "Altera1", QStringLiteral("&Altera"),
                               QKeySequence(Qt::ALT | Qt::Key_Return));
    Exclui1 = new ui::MenuItem(PopupMenu1, "Exclui1", QStringLiteral("&Exclui"),
                               QKeySequence(Qt::CTRL | Qt::Key_Delete));
    N1 = new ui::MenuItem(PopupMenu1, "N1", QStringLiteral("-"));
    Filtro1 = new ui::MenuItem(PopupMenu1, "Filtro1", QStringLiteral("&Filtro"),
                               QKeySequence(Qt::CTRL | Qt::Key_F));
    Imprime1 = new ui::MenuItem(PopupMenu1, "Imprime1", QStringLiteral("&Imprime"),
                                QKeySequence(Qt::CTRL | Qt::Key_P));
    Exporta1 = new ui::MenuItem(PopupMenu1, "Exporta1", QStringLiteral("E&xportar"),
                                QKeySequence(Qt::CTRL | Qt::Key_E));
    N2 = new ui::MenuItem(PopupMenu1, "N2", QStringLiteral("-"));
    Sair1 = new ui::MenuItem(PopupMenu1, "Sair1", QStringLiteral("&Sair"),
                             QKeySequence(Qt::ALT | Qt::Key_F4));
    setPopupMenu(PopupMenu1);

    // With cached updates, a post or delete on MainTable is held locally first, and UPD_MainTable
    // supplies the statements for writing it to the database.
    MainTable.setDatabaseName("Data_Base");
    MainTable.setCachedUpdates(true);
    MainTable.setUpdateObject(&UPD_MainTable);
    DS_MainTable.setDataSet(&MainTable);
    PreparaCriterios(Q_Criterio_Filtro2, Upd_Criterio);

    siLang_F_EntryGrid5 = new ui::LangTable(this, "siLang_F_EntryGrid5");
    ui::LangTable& t = *siLang_F_EntryGrid5;
    const char* caption = "Caption";
    // Translations find their control by its name string. Renaming a component means changing it
    // both where it is created and here.
    addTexts(t, {"B_Novo", "Novo1"}, caption, "&Novo", "&Nuevo", "&New");
    addTexts(t, {"B_Altera", "Altera1"}, caption, "&Altera", "&Edita", "&Edit");
    addTexts(t, {"B_Exclui", "Exclui1"}, caption, "&Exclui", "&Borra", "&Delete");
    addTexts(t, {"B_Localiza"}, caption, "&Localiza", "En&contra", "&Find");
    addTexts(t, {"B_Filtro", "Filtro1"}, caption, "&Filtro", "&Filtro", "&Filter");
    addTexts(t, {"B_Print", "Imprime1"}, caption, "&Imprime", "&Imprime", "&Print");
    addTexts(t, {"B_Exporta", "Exporta1"}, caption, "E&xportar", "E&xportar", "Expor&t");
    addTexts(t, {"B_Sair", "Sair1"}, caption, "&Sair", "&Salir", "E&xit");
    t.addString("IDS_0", QStringLiteral("Listagem "), QStringLiteral("Listado"),
                QStringLiteral("Report"));
    t.addMessageCaption(ui::mrYes, "&Sim", "&Si", "&Yes");
    t.addMessageCaption(ui::mrNo, QStringLiteral("&Não"), "&No", "&No");
    t.addMessageCaption(ui::mrCancel, "Cancela", "Cancela", "Cancel");
    t.addMessageCaption(ui::mrOk, "OK", "OK", "OK");
    t.addMessageCaption(ui::mrAbort, "&Aborta", {}, {});
    t.addMessageTitle(ui::MessageType::Confirmation, QStringLiteral("Confirmação"), {}, {});
    t.addMessageTitle(ui::MessageType::Error, "Erro", "Error", "Error");
    t.addMessageTitle(ui::MessageType::Information, QStringLiteral("Informação"),
                      QStringLiteral("Informacíon"), "Information");
    t.addMessageTitle(ui::MessageType::Warning, QStringLiteral("Advertência"), {}, {});
    t.setDispatcher(ui::LangDispatcher::main());

    // Each lambda makes its virtual call when the event fires, not while the constructor runs.
    // That is why an override in a derived screen is reached even though the binding is done here.
    onCreate = [this](ui::Component& s) { FormCreate(s); };
    onShow = [this](ui::Component& s) { FormShow(s); };
    onClose = [this](ui::Component& s, ui::CloseAction& a) { FormClose(s, a); };
    onDestroy = [this](ui::Component& s) { FormDestroy(s); };
    onKeyPress = [this](ui::Component& s, char16_t& key) { FormKeyPress(s, key); };
    B_Altera->onClick = [this](ui::Component& s) { B_AlteraClick(s); };
    B_Exclui->onClick = [this](ui::Component& s) { B_ExcluiClick(s); };
    B_Localiza->onClick = [this](ui::Component& s) { B_LocalizaClick(s); };
    B_Filtro->onClick = [this](ui::Component& s) { B_FiltroClick(s); };
    B_Print->onClick = [this](ui::Component& s) { B_PrintClick(s); };
    B_Exporta->onClick = [this](ui::Component& s) { B_ExportaClick(s); };
    B_Sair->onClick = [this](ui::Component& s) { B_SairClick(s); };
    // Each item follows its button's enabled state and runs its handler, which clicks the
    // button.
    new ui::ToolAction(*B_Novo, *Novo1, [this](ui::Component& s) { Novo1Click(s); });
    new ui::ToolAction(*B_Altera, *Altera1, [this](ui::Component& s) { Altera1Click(s); });
    new ui::ToolAction(*B_Exclui, *Exclui1, [this](ui::Component& s) { Exclui1Click(s); });
    new ui::ToolAction(*B_Filtro, *Filtro1, [this](ui::Component& s) { Filtro1Click(s); });
    new ui::ToolAction(*B_Print, *Imprime1, [this](ui::Component& s) { Imprime1Click(s); });
    new ui::ToolAction(*B_Exporta, *Exporta1, [this](ui::Component& s) { Exporta1Click(s); });
    new ui::ToolAction(*B_Sair, *Sair1, [this](ui::Component& s) { Sair1Click(s); });
    // A derived screen that assigns its own function to one of these events replaces the button
    // update along with it, whereas overriding the virtual handler and calling this version keeps
    // it.
    MainTable.afterOpen = [this](db::Query& q) { MainTableAfterOpen(q); };
    MainTable.afterPost = [this](db::Query& q) { MainTableAfterPost(q); };
    MainTable.afterDelete = [this](db::Query& q) { MainTableAfterDelete(q); };

    arrangeChildren();
}

TF_EntryGrid5::~TF_EntryGrid5() = default;

void TF_EntryGrid5::FormCreate(ui::Component&) {}

// The criteria set is opened first so that a filter command finds it ready. The permissions must
// be read before MainTable opens, because its afterOpen event already sets the buttons from
// NO_Insert and NO_Delete; until then both flags are false, which denies nothing.
void TF_EntryGrid5::FormShow(ui::Component&)
{
    Q_Criterio_Filtro2.open();
    // Pending events, such as painting the new window, are handled before the possibly slow
    // opening of the main query.
    ui::Application::processMessages();
    const TPermissoes permissoes = LePermissoes();
    NO_Insert = permissoes.NO_Insert;
    NO_Delete = permissoes.NO_Delete;
    // The rules below never enable Exclui for a user who may not delete, but they leave it as
    // it is; it has to start disabled for that user.
    if (NO_Delete && !B_Exclui->isHidden())
        B_Exclui->setEnabled(false);
    MainTable.open();
    // Repeats the update that afterOpen normally makes, so the buttons are also right when a
    // derived screen has put another function on that event.
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::FormClose(ui::Component&, ui::CloseAction&)
{
    // Only the criteria are dropped on close; MainTable stays open until FormDestroy.
    Q_Criterio_Filtro2.close();
}

void TF_EntryGrid5::FormDestroy(ui::Component&)
{
    MainTable.close();
}

void TF_EntryGrid5::FormKeyPress(ui::Component&, char16_t& key)
{
    AplicaRegraEnter(*this, key, {QStringLiteral("TDBGrid")});
}

void TF_EntryGrid5::B_AlteraClick(ui::Component&) {}

void TF_EntryGrid5::B_ExcluiClick(ui::Component&) {}

void TF_EntryGrid5::B_LocalizaClick(ui::Component&)
{
    // Takes the focus off the current control, so an override that calls this version first starts
    // its search with no control active.
    setActiveControl(nullptr);
}

void TF_EntryGrid5::B_FiltroClick(ui::Component&)
{
    // The dialog is held in a member so that filtroAberto() can return it while the command runs.
    F_FiltroGlobal2 = ui::createForm<TF_FiltroGlobal2>(this);
    // Set up right after creation, so the dialog is freed on every way out, an exception included.
    // The member is cleared before the object is freed and so never points to a dead form.
    AoSair libera([this] { std::exchange(F_FiltroGlobal2, nullptr)->free(); });
    CopiaCriterios(F_FiltroGlobal2->Q_Criterio, Q_Criterio_Filtro2);
    F_FiltroGlobal2->Filtro(MainTable);
    // Without confirmation the stored criteria stay as they were, and the next filter command
    // starts from them again.
    if (F_FiltroGlobal2->OK)
        CopiaCriterios(Q_Criterio_Filtro2, F_FiltroGlobal2->Q_Criterio);
}

void TF_EntryGrid5::B_PrintClick(ui::Component&)
{
    // Leaves before the report object is built when no grid has been assigned.
    if (!Grid && !cxGridTV && !cxGridBandTV)
        return;
    TF_Listagem5 listagem;
    if (Grid)
        listagem.CriaRelatorio(Grid);
    else if (cxGridTV)
        listagem.CriaRelatorio(cxGridTV);
    else
        listagem.CriaRelatorio(cxGridBandTV);
    // In Portuguese, a screen captioned "Clientes" gets the title "Listagem Clientes".
    const QString titulo =
        siLang_F_EntryGrid5->string("IDS_0", QStringLiteral("Listagem ")) + caption();
    listagem.QRLabel1->setText(titulo.toStdString());
    listagem.preview();
}

void TF_EntryGrid5::B_ExportaClick(ui::Component&)
{
    // Uses the same precedence as B_PrintClick, but having no assigned grid is not the end here:
    // the source is then taken from the screen itself.
    if (Grid)
        ExportaParaPlanilha(*this, FonteDaGrade(*Grid));
    else if (cxGridTV)
        ExportaParaPlanilha(*this, FonteDaGrade(*cxGridTV));
    else if (cxGridBandTV)
        ExportaParaPlanilha(*this, FonteDaGrade(*cxGridBandTV));
    else
        ExportaParaPlanilha(*this, FonteDaTela(*this));
}

void TF_EntryGrid5::B_SairClick(ui::Component&)
{
    close();
}

// The path for the Insert key is Novo1, its ToolAction, this handler, B_Novo->click() and finally
// whatever is bound to B_Novo->onClick. The other menu handlers work the same way.
void TF_EntryGrid5::Novo1Click(ui::Component&)
{
    B_Novo->click();
}

void TF_EntryGrid5::Altera1Click(ui::Component&)
{
    B_Altera->click();
}

void TF_EntryGrid5::Exclui1Click(ui::Component&)
{
    B_Exclui->click();
}

void TF_EntryGrid5::Filtro1Click(ui::Component&)
{
    B_Filtro->click();
}

void TF_EntryGrid5::Imprime1Click(ui::Component&)
{
    B_Print->click();
}

void TF_EntryGrid5::Exporta1Click(ui::Component&)
{
    B_Exporta->click();
}

void TF_EntryGrid5::Sair1Click(ui::Component&)
{
    B_Sair->click();
}

void TF_EntryGrid5::MainTableAfterOpen(db::Query&)
{
    Ativa_Desativa_Botoes();
}

// Posting the first row of an empty list is what turns the row buttons on.
void TF_EntryGrid5::MainTableAfterPost(db::Query&)
{
    Ativa_Desativa_Botoes();
}

// Deleting the last row leaves the set empty, which turns the row buttons off.
void TF_EntryGrid5::MainTableAfterDelete(db::Query&)
{
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::Ativa_Desativa_Botoes()
{
    B_Novo->setEnabled(!NO_Insert);
    const bool linhas = temLinhas(MainTable);
    // A hidden button is the derived screen's: it hid (and disabled) it for good.
    if (!B_Altera->isHidden())
        B_Altera->setEnabled(linhas);
    // With rows and NO_Delete set, the condition is false and the button keeps its state, which
    // FormShow made disabled. With no rows it is disabled for everybody, and with rows and no
    // denial it is enabled.
    if (!B_Exclui->isHidden() && (!linhas || !NO_Delete))
        B_Exclui->setEnabled(linhas);
    if (!B_Print->isHidden())
        B_Print->setEnabled(linhas);
    if (!B_Exporta->isHidden())
        B_Exporta->setEnabled(linhas);
}

void TF_EntryGrid5::CliqueTitulo(ui::DataGrid& sender, ui::GridColumn& Column)
{
    db::DataSource* fonte = sender.dataSource();
    // A grid without a data source, or a source without a data set, makes the click do nothing.
    if (db::Query* q = fonte ? fonte->dataSet() : nullptr)
        OrdenaConsulta(*q, Column.fieldName(), {}, AcrescentaMarcadorWhere::SeOTextoNaoTemWhere);
}

void TF_EntryGrid5::CliqueTituloCxGrid(ui::TableView& pGrid, ui::GridColumn* Column)
{
    // The focused column wins over the one passed in, so Column matters only when the view has no
    // focus column and may otherwise be null.
    ui::GridColumn* coluna = pGrid.focusedColumn() ? pGrid.focusedColumn() : Column;
    db::Query* q = pGrid.dataSet();
    if (!coluna || !q)
        return;
    // Reads the order shown before this click. A column not yet sorted gives ASC; once the view
    // marks it ascending, the next click gives DESC, and the one after that ASC again.
    const char* direcao = coluna->sortOrder() == ui::SortOrder::Ascending ? "DESC" : "ASC";
    OrdenaConsulta(*q, coluna->fieldName(), direcao, AcrescentaMarcadorWhere::SeOTextoNaoTemWhere);
}
