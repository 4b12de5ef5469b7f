/*
 * Shows the rows of a caller's statement, wrapped as a subquery, and lets the user filter and
 * order them. Prepara loads the statement and decides whether the search panel is offered; Open
 * adds the modal part and hands back one column. The event handlers hold little logic of their own
 * and pass the work to the base class, which shares Query and the panel's controls with this form.
 */
#include "U_PesquisaGlobal2.h"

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

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

namespace {

constexpr int kLargura = 76;

} // namespace

// DefaultOperator counts from 1 in the operator list given here: 1 is "Contendo", 3 is
// "Finalizado" and 4 is "=". Changing the order of the list changes what existing callers select.
TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* owner)
    : TF_PesquisaMarcadores(owner, "F_PesquisaGlobal2", "TF_PesquisaGlobal2", QSize(705, 440),
                            "ToolBar1", kLargura, 51,
                            {QStringLiteral("Contendo"), QStringLiteral("Iniciado"),
                             QStringLiteral("Finalizado"), QStringLiteral("="), QStringLiteral("<"),
                             QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="),
                             QStringLiteral("<>")})
{
    setKeyPreview(true);
    ToolButton1 =
        CriaSeparadorBarra(*ToolBarPesquisa, "ToolButton1", ui::ToolSeparator::Style::Separator);
    CriaB_Tabela(kLargura);

    B_Pesquisa = new ui::SpeedButton(Panel1, "B_Pesquisa", QStringLiteral("&Pesquisar"));
    B_Pesquisa->setBounds(520, 12, 90, 28);
    B_Pesquisa->setToolTip(QStringLiteral("Pesquisa pela palavra"));
    Panel1->setPopupMenu(PopupMenu2);
    Pesquisar1->setCaption(QStringLiteral("&Pesquisar"));

    DBGrid1 = CriaDBGrid1();
    setPopupMenu(PopupMenu1);

    Localizar1 = new ui::MenuItem(PopupMenu2, "Localizar1", QStringLiteral("&Localizar"),
                                  QKeySequence(Qt::Key_Return));

    onShow = [this](ui::Component& s) { FormShow(s); };
    B_Pesquisa->onClick = [this](ui::Component& s) { B_PesquisaClick(s); };
    Localizar1->onClick = [this](ui::Component& s) { Localizar1Click(s); };
    DBGrid1->onDblClick = [this](ui::Component& s) { DBGrid1DblClick(s); };
    DBGrid1->onKeyDown = [this](ui::Component& s, int& k, Qt::KeyboardModifiers m) {
        DBGrid1KeyDown(s, k, m);
    };
    DBGrid1->onTitleClick = [this](ui::DataGrid& g, ui::GridColumn& c) { DBGrid1TitleClick(g, c); };
    arrangeChildren();
}

ui::Control* TF_PesquisaGlobal2::Grade() const
{
    return DBGrid1;
}

void TF_PesquisaGlobal2::Prepara(const std::string& SQL, int DefaultField, int DefaultOperator,
                                 pgStyle Style)
{
    Query.close();
    EnvolveSqlPesquisa(Query.sql(), "SELECT * FROM (", SQL, ")");
    // Opened before the panel is filled, because the fields on offer are read from the query's own
    // result.
    Query.open();
    if (Style == pgWordSearch) {
        Panel1->show();
        Pesquisar1->setEnabled(true);
        std::vector<std::string> campos;
        for (const db::Field* f : Query.fields())
            campos.push_back(f->name());
        OfereceCampos(std::move(campos));
        // The defaults are positions in the lists, so the fields have to be in place first.
        SelecionaPadroes(DefaultField, DefaultOperator);
        // Tag records the style in use: 1 with the search panel, 0 for the plain list.
        Tag = 1;
    } else {
        Panel1->hide();
        Pesquisar1->setEnabled(false);
        Tag = 0;
    }
    arrangeChildren();
}

db::Variant TF_PesquisaGlobal2::Open(const std::string& SQL, int ResultField_, int DefaultField,
                                     int DefaultOperator, pgStyle Style)
{
    // A statement that fails to open, or a failure while filling the panel, leaves the query
    // closed and reaches the caller unchanged. The dialog is not shown in that case.
    try {
        Prepara(SQL, DefaultField, DefaultOperator, Style);
    } catch (...) {
        Query.close();
        throw;
    }
    return MostraEDevolveColuna(ResultField_);
}

void TF_PesquisaGlobal2::FormShow(ui::Component&)
{
    // The word of the last lookup is selected, so typing replaces it. In the plain list the panel
    // is hidden and the grid takes the focus.
    if (Word_Search->canFocus()) {
        Word_Search->focus();
        Word_Search->selectAll();
    } else if (DBGrid1->canFocus()) {
        DBGrid1->focus();
    }
}

void TF_PesquisaGlobal2::B_PesquisaClick(ui::Component&)
{
    AplicaCondicaoDoPainel();
}

void TF_PesquisaGlobal2::Localizar1Click(ui::Component&)
{
    PesquisaEFocaGrade();
}

void TF_PesquisaGlobal2::DBGrid1DblClick(ui::Component&)
{
    B_OK->click();
}

void TF_PesquisaGlobal2::DBGrid1KeyDown(ui::Component&, int& key, Qt::KeyboardModifiers)
{
    // Qt reports the main Enter key as Key_Return and the one on the keypad as Key_Enter, so both
    // are tested.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        B_OK->click();
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(ui::DataGrid&, ui::GridColumn& column)
{
    OrdenaPor(column.fieldName());
}
