#pragma once
// The base of every list screen: the rows of one main query in a grid, a toolbar and popup
// menu to create, change, delete, locate, filter and print rows, and the user's insert and
// delete permissions applied to the buttons. The list edits nothing itself: a derived screen
// opens a record editor on MainTable for that.
//
// A derived screen:
//   1. gives MainTable its statement (with the marker comments of U_ClausulasSql.h when its
//      grid is to be ordered or filtered), parameters and dataset handlers, and UPD_MainTable
//      its insert, modify and delete statements;
//   2. binds B_Novo->onClick and overrides B_AlteraClick / B_ExcluiClick;
//   3. overrides B_LocalizaClick, calling this class's first, then re-parameterises and
//      reopens MainTable;
//   4. overrides FormCreate / FormShow / FormDestroy calling this class's version first;
//   5. binds CliqueTitulo to a data grid's onTitleClick, or calls CliqueTituloCxGrid from a
//      table view's onColumnHeaderClick (before the view turns its sort indicator);
//   6. sets Grid, cxGridTV or cxGridBandTV to make Imprime print a listing of it, or hides
//      B_Print.
//
// Every popup menu item only clicks its button, so binding a button changes its shortcut too,
// and is enabled exactly when its button is (one ui::ToolAction per pair).
// Handlers are virtual and bound in the constructor. Key preview is off: the Enter rule
// (TDBGrid the only class that keeps Enter) only sees keys that reach the form itself.
//
// Buttons (Ativa_Desativa_Botoes, after every open, post and delete of MainTable): B_Novo is
// enabled exactly when the user may insert; with rows, B_Altera, B_Print and B_Exporta are
// enabled and B_Exclui too when the user may delete (else left as it is, and the show disables
// it for a user who may not); without rows the four are disabled; a hidden one is never
// touched. The menu items follow their buttons. The change permission does not disable
// B_Altera: the editor shows the row read-only.
//
// Filtering: Q_Criterio_Filtro2 keeps the criteria last confirmed in TF_FiltroGlobal2 as
// cached rows that never reach the database (Upd_Criterio holds only comments). It is opened
// empty on show and closed on close, so the criteria last while the screen is open.

#include "ui/core/Form.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "db/UpdateSql.h"

#include <string>
#include <vector>

namespace ui {
class BandedTableView;
class Bevel;
class DataGrid;
class GridColumn;
class LangTable;
class MenuItem;
class Panel;
class PopupMenu;
class SpeedButton;
class TableView;
class ToolBar;
class ToolSeparator;
} // namespace ui

class TF_FiltroGlobal2;

class TF_EntryGrid5 : public ui::Form
{
    Q_OBJECT
public:
    // name: the form object; classChain: the derived classes, most derived first.
    explicit TF_EntryGrid5(QWidget* owner = nullptr, std::string name = "F_EntryGrid5",
                           std::vector<std::string> classChain = {});
    ~TF_EntryGrid5() override;

    ui::Panel* Template_Panel1;
    ui::Panel* Panel_ToolBar;
    ui::Bevel* Bevel_Panel;
    ui::Panel* Panel_TopToolBar;
    ui::ToolBar* ToolBar1;
    ui::ToolSeparator* Template_Separator1;
    ui::SpeedButton* B_Novo;
    ui::SpeedButton* B_Altera;
    ui::SpeedButton* B_Exclui;
    ui::ToolSeparator* Template_Separator2;
    ui::SpeedButton* B_Localiza;
    ui::SpeedButton* B_Pesquisa_Principal;
    ui::SpeedButton* B_Filtro;
    ui::SpeedButton* B_Print;
    ui::SpeedButton* B_Exporta;
    ui::ToolSeparator* Template_Separator3;
    ui::SpeedButton* B_Sair;

    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Novo1;
    ui::MenuItem* Altera1;
    ui::MenuItem* Exclui1;
    ui::MenuItem* N1;
    ui::MenuItem* Filtro1;
    ui::MenuItem* Imprime1;
    ui::MenuItem* Exporta1;
    ui::MenuItem* N2;
    ui::MenuItem* Sair1;

    db::Query MainTable{"MainTable"};
    db::DataSource DS_MainTable{"DS_MainTable"};
    db::UpdateSql UPD_MainTable{"UPD_MainTable"};
    db::Query Q_Criterio_Filtro2{"Q_Criterio_Filtro2"};
    db::UpdateSql Upd_Criterio{"Upd_Criterio"};

    ui::LangTable* siLang() const { return siLang_F_EntryGrid5; }

    // What Imprime lists and Exporta writes: the first of the three that is set (Exporta falls
    // back on the first grid the screen shows).
    ui::DataGrid* Grid = nullptr;
    ui::TableView* cxGridTV = nullptr;
    ui::BandedTableView* cxGridBandTV = nullptr;

    virtual void FormCreate(ui::Component& sender);
    virtual void FormShow(ui::Component& sender);
    virtual void FormClose(ui::Component& sender, ui::CloseAction& action);
    virtual void FormDestroy(ui::Component& sender);
    virtual void FormKeyPress(ui::Component& sender, char16_t& key);

    virtual void B_AlteraClick(ui::Component& sender);
    virtual void B_ExcluiClick(ui::Component& sender);
    virtual void B_LocalizaClick(ui::Component& sender);
    virtual void B_FiltroClick(ui::Component& sender);
    virtual void B_PrintClick(ui::Component& sender);
    // The grid's visible columns and rows, in their order, to an .xlsx file the user picks.
    virtual void B_ExportaClick(ui::Component& sender);
    virtual void B_SairClick(ui::Component& sender);

    virtual void Novo1Click(ui::Component& sender);
    virtual void Altera1Click(ui::Component& sender);
    virtual void Exclui1Click(ui::Component& sender);
    virtual void Filtro1Click(ui::Component& sender);
    virtual void Imprime1Click(ui::Component& sender);
    virtual void Exporta1Click(ui::Component& sender);
    virtual void Sair1Click(ui::Component& sender);

    virtual void MainTableAfterOpen(db::Query& dataSet);
    virtual void MainTableAfterPost(db::Query& dataSet);
    virtual void MainTableAfterDelete(db::Query& dataSet);

    // Orders the query behind the grid by the clicked column (ascending). The hourglass shows
    // meanwhile and goes on every path; a failing open propagates with the new order lines.
    virtual void CliqueTitulo(ui::DataGrid& sender, ui::GridColumn& Column);
    // Orders the view's query by its focused column (`Column` when none is focused): "DESC"
    // when the view shows that column sorted ascending, else "ASC".
    virtual void CliqueTituloCxGrid(ui::TableView& pGrid, ui::GridColumn* Column);

    void Ativa_Desativa_Botoes();

    bool noInsert() const { return NO_Insert; }
    bool noDelete() const { return NO_Delete; }
    // The filter builder while a Filtro command runs, else nullptr.
    TF_FiltroGlobal2* filtroAberto() const { return F_FiltroGlobal2; }

protected:
    ui::LangTable* siLang_F_EntryGrid5;

private:
    TF_FiltroGlobal2* F_FiltroGlobal2 = nullptr;
    bool NO_Insert = false;
    bool NO_Delete = false;
};

// The criteria statement shared by the list and the filter builder: the row shape
// (CONECTOR, CAMPO, OPERADOR, VALOR1, VALOR2) and never a row.
void PreparaCriterios(db::Query& criterios, db::UpdateSql& atualizacao);
// Empties `destino` (reopening it) and appends a copy of every row of `origem`, field by
// field in position order. A closed `origem` copies nothing.
void CopiaCriterios(db::Query& destino, db::Query& origem);
