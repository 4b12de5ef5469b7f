#pragma once
// The record editor base of the batch detail: a modal window on the caller's query that
// inserts, changes, shows or deletes its current row and saves inside one transaction.
//
//     class TF_MeuDetalhe : public TF_DetailGrid5 {
//     public:
//         explicit TF_MeuDetalhe(QWidget* owner)
//             : TF_DetailGrid5(owner, "F_MeuDetalhe", {"TF_MeuDetalhe"}) { ...edits... }
//         void FormShow(ui::Component& s) override {
//             TF_DetailGrid5::FormShow(s);   // first
//             dsMainTable.setDataSet(MainTable);
//         }
//     };
//     editor->NovoRegistro(Q);  editor->AlteraRegistro(Q);  editor->ExcluiRegistro(Q, true, 0);
//
// Here the pending text of the focused control is taken over (ExecutaOnExit) by B_NovoClick,
// B_GravaClick and, while editing, FormClose; Grava itself does not do it. The questions come
// from siLang_F_DetailGrid5 (IDS_0, IDS_1) in the session's language. FirstTabField defaults
// to the control that is active when the form is created. See C_DetailGridComum.h for the
// shared contract.

#include "C_DetailGridComum.h"

class TF_DetailGrid5 : public TDetailGridComum
{
    Q_OBJECT
public:
    explicit TF_DetailGrid5(QWidget* owner = nullptr, std::string name = "F_DetailGrid5",
                            std::vector<std::string> classChain = {});

    ui::LangTable* siLang_F_DetailGrid5;

    // Deletes the current row: asks IDS_0 when Pergunta is true, otherwise takes Retorno as
    // the answer (6, Yes, deletes; anything else does nothing).
    void ExcluiRegistro(db::Query& MTable, bool Pergunta, int Retorno);

    // Title click of a data grid on MainTable's data source: orders its query by the column,
    // ascending, at the ORDER BY marker (appending the WHERE marker only when the statement
    // had no ORDER BY marker line), with the hourglass, and reopens it.
    virtual void CliqueTitulo(ui::GridColumn& Column);

    void B_NovoClick(ui::Component& sender) override;
    void B_GravaClick(ui::Component& sender) override;
    void FormClose(ui::Component& sender, ui::CloseAction& action) override;
    void FormCreate(ui::Component& sender) override;

protected:
    QString pergunta(const char* nome, const char* textoFixo) const override;
    void reativaAposConsulta(ui::Control& botao, ui::MenuItem& item, bool botaoAntes,
                             bool itemAntes) override;
};
