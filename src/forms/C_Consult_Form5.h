#pragma once
// The base of the read-only consultation screens: TF_Single_Form5 plus a row of consultation
// buttons after B_Sair and the title-click ordering of the list screens. There is no main
// query: each screen brings its own datasets.
//
// B_Localiza clears the active control, so the focused editor hands its text to its field;
// derived screens override B_LocalizaClick, call this one first and then requery. b_detalhe
// and b_imprime carry no command here (the screen binds or hides them); b_grafico is hidden.
// b_exporta (and its popup item Exporta1, Ctrl+E) writes the visible columns and rows of the
// first grid the screen shows to an .xlsx file the user picks.
// CliqueTitulo orders the grid's query by the clicked column, appending the WHERE marker line
// only when the statement had no ORDER BY marker line. PrintDialog1 is there for screens that
// print.

#include "C_Single_Form5.h"

namespace ui {
class DataGrid;
class GridColumn;
class PrintDialog;
class MenuItem;
class ToolSeparator;
} // namespace ui

class TF_Consult_Form5 : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget* owner = nullptr, std::string name = "F_Consult_Form5",
                              std::vector<std::string> classChain = {});

    ui::ToolSeparator* ToolButton1;
    ui::SpeedButton* B_Localiza;
    ui::SpeedButton* b_detalhe;
    ui::SpeedButton* b_imprime;
    ui::SpeedButton* b_exporta;
    ui::SpeedButton* b_grafico;
    ui::MenuItem* Exporta1;
    ui::PrintDialog* PrintDialog1;

    virtual void B_LocalizaClick(ui::Component& sender);
    virtual void b_exportaClick(ui::Component& sender);
    virtual void Exporta1Click(ui::Component& sender);
    // The hourglass shows meanwhile and goes on every path; a failing open propagates.
    virtual void CliqueTitulo(ui::DataGrid& sender, ui::GridColumn& Column);
};
