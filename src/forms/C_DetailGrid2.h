#pragma once
// The record editor base of the user request detail: a modal window on the caller's query
// that inserts, changes, shows or deletes its current row and saves inside one transaction.
//
//     class TF_MeuDetalhe : public TF_DetailGrid2 {
//     public:
//         explicit TF_MeuDetalhe(QWidget* owner)
//             : TF_DetailGrid2(owner, "F_MeuDetalhe", {"TF_MeuDetalhe"}) { ...edits... }
//         void FormShow(ui::Component& s) override {
//             TF_DetailGrid2::FormShow(s);   // first
//             dsMainTable.setDataSet(MainTable);
//         }
//     };
//     editor->NovoRegistro(Q);  editor->AlteraRegistro(Q);  editor->ExcluiRegistro(Q);
//
// Here Grava takes over the pending text of a focused data-aware edit itself (ExecutaOnExit),
// and only a TDBEdit is left and refocused by it; closing does not take over typed text. The
// questions are fixed Portuguese texts. FirstTabField has no default. See
// C_DetailGridComum.h for the shared contract.

#include "C_DetailGridComum.h"

class TF_DetailGrid2 : public TDetailGridComum
{
    Q_OBJECT
public:
    explicit TF_DetailGrid2(QWidget* owner = nullptr, std::string name = "F_DetailGrid2",
                            std::vector<std::string> classChain = {});

    ui::LangTable* siLang_F_DetailGrid2;

    // Deletes the current row after the question "Deseja excluir registro?" (Yes deletes).
    void ExcluiRegistro(db::Query& MTable);

    void Grava() override;
    void FormShow(ui::Component& sender) override;

protected:
    ui::Control* controleQueSai(ui::Control* ativo, ui::Control* dbEdit) const override;
};
