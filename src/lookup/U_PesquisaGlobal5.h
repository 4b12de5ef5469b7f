#pragma once
// The lookup dialog of the purchase screens: wraps the caller's statement, filters it by a
// typed word on a chosen field and hands back one column of the chosen row.
//
//     db::Variant codigo = F_PesquisaGlobal5->Open(
//         "SELECT CODIGO_ALMOXARIFADO \"Código\", NOME \"Nome\" FROM KORTA_MAT.ALMOXARIFADO",
//         1, 2, 1, pgWordSearch, "");
//     if (!codigo.isNull()) ... assign it and run the field's exit handler ...
//
// The statement is wrapped as "SELECT * FROM (" / caller's text / ")" / WHERE marker / ORDER BY
// marker [/ ORDER BY "<OrderField>"], so the caller's own WHERE and ORDER BY stay inside. A
// ROWID column is neither shown nor offered. A search that finds exactly one row returns it at
// once; with two or more the dialog stays on the first row. The instance is shared: the word
// and the letter case of the last lookup are still there at the next one.
//
// Errors of the statement (in Open, a search or a title click) propagate; the hourglass is
// restored first. UI thread only.

#include "C_PesquisaBase.h"

#include "db/Variant.h"

namespace ui {
class DataGrid;
class GridColumn;
class ToolSeparator;
} // namespace ui

class TF_PesquisaGlobal5 : public TF_PesquisaMarcadores
{
public:
    explicit TF_PesquisaGlobal5(QWidget* owner = nullptr);

    ui::ToolSeparator* ToolButton1;
    ui::SpeedButton* B_Localiza;
    ui::DataGrid* DBGrid1;
    ui::MenuItem* Localizar1;

    // ResultField, DefaultField, DefaultOperator: 1-based. Null when the user cancels.
    db::Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                     pgStyle Style, const std::string& OrderField);
    // Fills the dialog as Open does, without showing it (Open = Prepara + the modal part).
    void Prepara(const std::string& SQL, int DefaultField, int DefaultOperator, pgStyle Style,
                 const std::string& OrderField);

    virtual void FormShow(ui::Component& sender);
    virtual void QueryAfterOpen(db::Query& dataSet);
    virtual void B_LocalizaClick(ui::Component& sender);
    virtual void Localizar1Click(ui::Component& sender);
    virtual void DBGrid1DblClick(ui::Component& sender);
    virtual void DBGrid1TitleClick(ui::DataGrid& sender, ui::GridColumn& column);

    ui::SpeedButton* BotaoPesquisa() const override { return B_Localiza; }
    ui::Control* Grade() const override;
};

extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
