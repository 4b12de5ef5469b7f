#pragma once
// The lookup dialog with the search button in its panel: like TF_PesquisaGlobal5 (the wrapped
// statement, the field, operator and letter-case choice, the title-click order) without an
// initial order, ROWID hiding or single-hit acceptance: a search always leaves the user in the
// list. "Contendo" is its first operator; Enter anywhere in the search panel searches and then
// focuses the grid; Enter in the grid chooses the row.

#include "C_PesquisaBase.h"

#include "db/Variant.h"

namespace ui {
class DataGrid;
class GridColumn;
class ToolSeparator;
} // namespace ui

class TF_PesquisaGlobal2 : public TF_PesquisaMarcadores
{
public:
    explicit TF_PesquisaGlobal2(QWidget* owner = nullptr);

    ui::ToolSeparator* ToolButton1;
    ui::SpeedButton* B_Pesquisa;
    ui::DataGrid* DBGrid1;
    ui::MenuItem* Localizar1;

    // ResultField, DefaultField, DefaultOperator: 1-based. Null when the user cancels.
    db::Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                     pgStyle Style);
    // Fills the dialog as Open does, without showing it.
    void Prepara(const std::string& SQL, int DefaultField, int DefaultOperator, pgStyle Style);

    virtual void FormShow(ui::Component& sender);
    virtual void B_PesquisaClick(ui::Component& sender);
    virtual void Localizar1Click(ui::Component& sender);
    virtual void DBGrid1DblClick(ui::Component& sender);
    virtual void DBGrid1KeyDown(ui::Component& sender, int& key, Qt::KeyboardModifiers mods);
    virtual void DBGrid1TitleClick(ui::DataGrid& sender, ui::GridColumn& column);

    ui::SpeedButton* BotaoPesquisa() const override { return B_Pesquisa; }
    ui::Control* Grade() const override;
};

extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
