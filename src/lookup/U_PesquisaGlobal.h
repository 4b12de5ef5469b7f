#pragma once
// The older lookup dialog: the caller writes the whole statement into Query, with a text
// parameter named WordSearch in its condition, then opens the dialog.
//
//     F_PesquisaGlobal->Query.sql().setText(
//         "SELECT CODIGO, NOME FROM KORTA_MAT.FAMILIA WHERE UPPER(NOME) LIKE :WordSearch");
//     F_PesquisaGlobal->ResultField = 1;
//     F_PesquisaGlobal->WordSearch = true;
//     db::Variant codigo = F_PesquisaGlobal->Open();
//     db::Variant nome = F_PesquisaGlobal->GetResults(2);
//
// The word (upper case, trimmed) goes into the parameter as '%word%', 'word%' or '%word' by
// the match mode; an empty word matches every row. A title click orders by the column by
// rewriting the statement text; a second click on the same column reverses the order. When the
// reordered statement fails, the user sees "Erro no filtro!" and the previous statement comes
// back.

#include "C_PesquisaBase.h"

#include "db/Variant.h"

#include <vector>

namespace ui {
class DataGrid;
class GridColumn;
class Label;
} // namespace ui

// The statement `texto` ordered by the quoted column `campoSql`: the head before the first
// "where" (or "order by"), the condition kept, and " order by <campo> ASC /* ORDER ASC */",
// or DESC when the text is already ordered ascending by that column. Pure text work, case-
// insensitive on the keywords.
std::string ReordenaTextoPesquisa(const std::string& texto, const std::string& campoSql);

class TF_PesquisaGlobal : public TF_PesquisaBase
{
public:
    explicit TF_PesquisaGlobal(QWidget* owner = nullptr);

    ui::Label* Label1;
    ui::RadioButton* RadioButton1; // Conteúdo
    ui::RadioButton* RadioButton2; // Iniciado por
    ui::RadioButton* RadioButton3; // Finalizado por
    ui::SpeedButton* B_Pesquisa;
    ui::DataGrid* DBGrid1;
    ui::MenuItem* Pesquisar2;

    // Null when the user cancels; on OK the column ResultField of the chosen row.
    db::Variant Open();
    // The 1-based column `index` of the row chosen last; null out of range or before a choice.
    db::Variant GetResults(int index) const;

    virtual void FormShow(ui::Component& sender);
    virtual void B_PesquisaClick(ui::Component& sender);
    virtual void Pesquisar2Click(ui::Component& sender);
    virtual void DBGrid1DblClick(ui::Component& sender);
    virtual void DBGrid1TitleClick(ui::DataGrid& sender, ui::GridColumn& column);

    ui::SpeedButton* BotaoPesquisa() const override { return B_Pesquisa; }
    ui::Control* Grade() const override;

private:
    void DefineParametro();
    std::vector<db::Variant> Results;
};

extern TF_PesquisaGlobal* F_PesquisaGlobal;
