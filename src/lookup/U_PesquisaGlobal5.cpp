/*
 * Looks up a row in a caller's wrapped statement, optionally ordered from the start, and accepts a
 * single hit without a further click. Prepara sets up the query and panel, Open adds the modal
 * part, and a search applies the panel's condition and then checks for a lone row. Hiding ROWID
 * hangs on the query's afterOpen event, so it is repeated whenever a search or a new order reopens
 * the query. Tag carries the chosen style from Prepara to FormShow.
 */
#include "U_PesquisaGlobal5.h"

#include "db/DatabaseError.h"
#include "ui/controls/ComboBox.h"
#include "ui/grid/DataGrid.h"
#include "ui/controls/Edit.h"
#include "ui/grid/GridColumn.h"
#include "ui/controls/MenuItem.h"
#include "ui/core/ModalResult.h"
#include "ui/controls/Panel.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SpeedButton.h"
#include "ui/controls/ToolBar.h"

#include "forms/U_ClausulasSql.h"

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

namespace {

constexpr int kLargura = 65;

bool ehRowid(std::string_view nome)
{
    return ui::sameName(nome, "ROWID");
}

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* owner)
    : TF_PesquisaMarcadores(owner, "F_PesquisaGlobal5", "TF_PesquisaGlobal5", QSize(540, 438),
                            "ToolBar2", kLargura, 54, OperadoresIniciadoPrimeiro())
{
    ToolButton1 =
        CriaSeparadorBarra(*ToolBarPesquisa, "ToolButton1", ui::ToolSeparator::Style::Divider);
    B_Localiza = CriaB_Localiza(kLargura);
    CriaB_Tabela(kLargura);

    DBGrid1 = CriaDBGrid1();
    setPopupMenu(PopupMenu1);

    Localizar1 = new ui::MenuItem(PopupMenu2, "Localizar1", QStringLiteral("Localizar"),
                                  QKeySequence(Qt::Key_Return));

    onShow = [this](ui::Component& s) { FormShow(s); };
    // Must be bound before the first Prepara, or the first opening would show the ROWID column.
    Query.afterOpen = [this](db::Query& q) { QueryAfterOpen(q); };
    Word_Search->onChange = [this](ui::Component& s) { Word_SearchChange(s); };
    B_Localiza->onClick = [this](ui::Component& s) { B_LocalizaClick(s); };
    Localizar1->onClick = [this](ui::Component& s) { Localizar1Click(s); };
    DBGrid1->onDblClick = [this](ui::Component& s) { DBGrid1DblClick(s); };
    DBGrid1->onTitleClick = [this](ui::DataGrid& g, ui::GridColumn& c) { DBGrid1TitleClick(g, c); };
    arrangeChildren();
}

ui::Control* TF_PesquisaGlobal5::Grade() const
{
    return DBGrid1;
}

void TF_PesquisaGlobal5::Prepara(const std::string& SQL, int DefaultField, int DefaultOperator,
                                 pgStyle Style, const std::string& OrderField)
{
    Query.close();
    EnvolveSqlPesquisa(Query.sql(), "SELECT * FROM (", SQL, ")");
    // Trimmed first, so an OrderField of blanks adds no clause. " NOME " gives ORDER BY "NOME",
    // placed after the wrapped statement and so outside the caller's own text.
    const std::string ordem(QString::fromStdString(OrderField).trimmed().toStdString());
    if (!ordem.empty())
        Query.sql().add("ORDER BY " + IdentificadorSql(ordem));
    Query.open();

    if (Style == pgWordSearch) {
        B_Localiza->show();
        Panel1->show();
        Pesquisar1->setEnabled(true);
        std::vector<std::string> campos;
        for (const db::Field* f : Query.fields())
            campos.push_back(f->name());
        OfereceCampos(std::move(campos));
        SelecionaPadroes(DefaultField, DefaultOperator);
        // Taken out after the defaults are chosen, so DefaultField counts the statement's columns
        // with ROWID included.
        RetiraCampo("ROWID");
        Tag = 1;
    } else {
        B_Localiza->hide();
        Panel1->hide();
        Pesquisar1->setEnabled(false);
        Tag = 0;
    }
    // The search button has just been shown or hidden, so the toolbar is laid out again before the
    // form.
    ToolBarPesquisa->arrangeChildren();
    arrangeChildren();
    // The word left from the last lookup decides whether Localizar is available.
    Word_SearchChange(*Word_Search);
}

db::Variant TF_PesquisaGlobal5::Open(const std::string& SQL, int ResultField_, int DefaultField,
                                     int DefaultOperator, pgStyle Style,
                                     const std::string& OrderField)
{
    // Any failure during preparation closes the query and is passed on, so the shared dialog does
    // not keep a half-prepared result open.
    try {
        Prepara(SQL, DefaultField, DefaultOperator, Style, OrderField);
    } catch (...) {
        Query.close();
        throw;
    }
    return MostraEDevolveColuna(ResultField_);
}

void TF_PesquisaGlobal5::FormShow(ui::Component&)
{
    // Tag is 1 only in the word-search style; the plain list goes straight to the grid.
    if (Tag == 1 && Word_Search->canFocus()) {
        Word_Search->focus();
        Word_Search->selectAll();
    } else if (DBGrid1->canFocus()) {
        DBGrid1->focus();
    }
}

// Works on the grid's columns, not on the query's fields, so ROWID stays in the result and can
// still be read by position.
void TF_PesquisaGlobal5::QueryAfterOpen(db::Query&)
{
    for (ui::GridColumn* c : DBGrid1->columns())
        if (ehRowid(c->fieldName()))
            c->setVisible(false);
}

void TF_PesquisaGlobal5::B_LocalizaClick(ui::Component&)
{
    // The condition comes first, because the test for a lone row must see the filtered result.
    AplicaCondicaoDoPainel();
    AceitaLinhaUnica();
}

void TF_PesquisaGlobal5::Localizar1Click(ui::Component&)
{
    PesquisaEFocaGrade();
}

void TF_PesquisaGlobal5::DBGrid1DblClick(ui::Component&)
{
    B_OK->click();
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(ui::DataGrid&, ui::GridColumn& column)
{
    OrdenaPor(column.fieldName());
}
