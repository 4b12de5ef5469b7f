// The lookup dialogs over the demo database, each with a word typed and the rows it found.

#include "ScreenRegistry.h"

#include "db/DatabaseError.h"
#include "lookup/U_PesquisaGlobal.h"
#include "lookup/U_PesquisaGlobal2.h"
#include "lookup/U_PesquisaGlobal5.h"
#include "lookup/U_PesquisaGlobal5Report.h"
#include "ui/core/Application.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/ComboBox.h"
#include "ui/grid/DataGrid.h"
#include "ui/controls/Edit.h"
#include "ui/grid/GridColumn.h"
#include "ui/controls/SpeedButton.h"

namespace {

// A search that leaves several rows ends its command silently; the rows stay.
void pesquisa(ui::SpeedButton* botao)
{
    try {
        botao->click();
    } catch (const db::Abort&) {
    }
}

const screens::Registration pesquisaGlobal5("F_PesquisaGlobal5", [] {
    auto* f = ui::Application::instance()->createForm<TF_PesquisaGlobal5>();
    f->Prepara("SELECT CODIGO_MATERIAL \"Código\", NOME \"Nome\" FROM KORTA_MAT.MATERIAL "
               "WHERE SITUACAO = 'D'",
               2, 3, pgWordSearch, "Código");
    f->Word_Search->setText(QStringLiteral("rolamento"));
    pesquisa(f->B_Localiza);
    f->DBGrid1->queryModel()->fetchAllRows(); // what the grid reads once it is on screen
    return f;
});

const screens::Registration pesquisaGlobal2("F_PesquisaGlobal2", [] {
    auto* f = ui::Application::instance()->createForm<TF_PesquisaGlobal2>();
    f->Prepara("SELECT CODIGO_ALMOXARIFADO \"Código\", NOME \"Nome\", CODIGO_EMPRESA \"Empresa\" "
               "FROM KORTA_MAT.ALMOXARIFADO",
               2, 1, pgWordSearch);
    f->Word_Search->setText(QStringLiteral("almoxarifado de"));
    pesquisa(f->B_Pesquisa);
    f->DBGrid1TitleClick(*f->DBGrid1, *f->DBGrid1->column(1));
    return f;
});

const screens::Registration pesquisaGlobal("F_PesquisaGlobal", [] {
    auto* f = ui::Application::instance()->createForm<TF_PesquisaGlobal>();
    f->Query.sql().setText("SELECT CODIGO_FAMILIA \"Código\", NOME \"Nome\" FROM KORTA_MAT.FAMILIA "
                           "WHERE UPPER(NOME) LIKE :WordSearch ORDER BY NOME");
    f->ResultField = 1;
    f->WordSearch = true;
    return f; // showing it runs the search with the empty word: every family
});

const screens::Registration pesquisaGlobal5Report("F_PesquisaGlobal5Report", [] {
    auto* f = ui::Application::instance()->createForm<TF_PesquisaGlobal5Report>();
    f->parametrosPesquisa.Sql =
        "SELECT 0 SEL, CODIGO_ALMOXARIFADO \"Código\", NOME \"Nome\", ATIVO FROM "
        "KORTA_MAT.ALMOXARIFADO ORDER BY CODIGO_ALMOXARIFADO";
    f->parametrosPesquisa.utilizaMultiplasSelecao = true;
    f->Prepara();
    f->Word_Search->setText(QStringLiteral("almox"));
    // After the dialog's own start (active rows only): inactive ones too, two rows ticked.
    ui::NotifyEvent aoMostrar = f->onShow;
    f->onShow = [f, aoMostrar](ui::Component& c) {
        aoMostrar(c);
        f->chkInativos->setChecked(true);
        f->Query.first();
        f->Query.edit();
        f->Query.fieldByName("SEL").setAsInteger(1);
        f->Query.post();
        f->Query.setRecNo(3);
        f->Query.edit();
        f->Query.fieldByName("SEL").setAsInteger(1);
        f->Query.post();
        f->Query.first();
    };
    return f;
});

} // namespace
