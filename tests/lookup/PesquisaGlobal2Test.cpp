// The lookup dialog with its search button in the panel: a search never chooses by itself,
// Enter anywhere in the panel searches and moves to the grid, Enter in the grid chooses.

#include "PesquisaFixture.h"

#include "forms/U_ClausulasSql.h"
#include "lookup/U_PesquisaGlobal2.h"

#include "ui/controls/ComboBox.h"
#include "ui/grid/DataGrid.h"
#include "ui/controls/Edit.h"
#include "ui/grid/GridColumn.h"
#include "ui/controls/MenuItem.h"
#include "ui/core/ModalResult.h"
#include "ui/controls/Panel.h"
#include "ui/controls/RadioButton.h"
#include "ui/controls/SpeedButton.h"

#include <functional>

using namespace lookuptest;

namespace {

class Global2Test : public PesquisaTest
{
protected:
    void SetUp() override
    {
        PesquisaTest::SetUp();
        dlg = ui::createForm<TF_PesquisaGlobal2>(nullptr);
    }
    void TearDown() override { dlg->free(); }

    // Operator 1 is "Contendo" here.
    db::Variant open(std::function<void(TF_PesquisaGlobal2&)> step,
                     const std::string& sql = kSqlAlmoxarifados, pgStyle style = pgWordSearch)
    {
        dialogs.onModal([this, step](ui::Form& f) {
            waitActive(f);
            step(*dlg);
        });
        return dlg->Open(sql, 1, 2, 1, style);
    }
    void typeWord(TF_PesquisaGlobal2& d, const char* word)
    {
        d.Word_Search->focus();
        d.Word_Search->clear();
        type(d, word);
    }
    std::vector<std::string> codes() { return column(dlg->Query, "Código"); }

    TF_PesquisaGlobal2* dlg = nullptr;
};

} // namespace

TEST_F(Global2Test, OneHitStaysInTheListAndEnterInTheGridChoosesIt)
{
    db::Variant result = open([this](TF_PesquisaGlobal2& d) {
        EXPECT_EQ(d.ComboBox2->text(), "Contendo");
        EXPECT_TRUE(d.Word_Search->focused());
        typeWord(d, "norte");
        key(d, Qt::Key_Return);
        EXPECT_EQ(d.modalResult(), ui::mrNone);
        EXPECT_EQ(codes(), std::vector<std::string>{"2"});
        EXPECT_TRUE(d.DBGrid1->focused());
        key(d, Qt::Key_Return);
    });
    EXPECT_EQ(result, db::Variant(2));
    EXPECT_FALSE(dlg->Query.isActive());
}

struct PanelEnterCase
{
    const char* name;
    const char* control;
};

class Global2PanelEnterTest : public Global2Test,
                              public ::testing::WithParamInterface<PanelEnterCase>
{
};

TEST_P(Global2PanelEnterTest, EnterAnywhereInThePanelSearchesAndMovesToTheGrid)
{
    open([this](TF_PesquisaGlobal2& d) {
        typeWord(d, "almox");
        d.component<ui::Control>(GetParam().control).focus();
        key(d, Qt::Key_Return);
        EXPECT_EQ(d.modalResult(), ui::mrNone);
        EXPECT_EQ(codes(), (std::vector<std::string>{"1", "2"}));
        EXPECT_TRUE(d.DBGrid1->focused());
        key(d, Qt::Key_Escape);
    });
    EXPECT_EQ(dlg->modalResult(), ui::mrCancel);
    EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Controls, Global2PanelEnterTest,
                         ::testing::Values(PanelEnterCase{"word_box", "Word_Search"},
                                           PanelEnterCase{"field_list", "ComboBox1"},
                                           PanelEnterCase{"operator_list", "ComboBox2"},
                                           PanelEnterCase{"letter_case", "RadioMinuscula"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Global2Test, AnEmptyWordWithContendoListsEveryRowWhoseColumnIsNotNull)
{
    open(
        [this](TF_PesquisaGlobal2& d) {
            EXPECT_EQ(d.ComboBox1->text(), "Ativo");
            typeWord(d, "");
            key(d, Qt::Key_F3);
            EXPECT_EQ(codes(), (std::vector<std::string>{"1", "2", "3"}));
            d.B_Cancela->click();
        },
        "SELECT CODIGO_ALMOXARIFADO \"Código\", CASE WHEN ATIVO = 1 THEN NOME END \"Ativo\" "
        "FROM KORTA_MAT.ALMOXARIFADO ORDER BY CODIGO_ALMOXARIFADO");
}

TEST_F(Global2Test, ATitleClickOrdersAscendingAndKeepsTheSearch)
{
    db::Variant result = open(
        [this](TF_PesquisaGlobal2& d) {
            EXPECT_EQ(codes(), (std::vector<std::string>{"5", "4", "3", "2", "1"}));
            typeWord(d, "almox");
            key(d, Qt::Key_Return);
            EXPECT_EQ(codes(), (std::vector<std::string>{"2", "1"}));
            clickTitle(*d.DBGrid1, 1);
            EXPECT_EQ(codes(), (std::vector<std::string>{"1", "2"}));
            d.Query.first();
            doubleClickRow(*d.DBGrid1, 1, 0);
        },
        std::string(kSqlAlmoxarifados) + " ORDER BY NOME DESC");
    EXPECT_EQ(result, db::Variant(2));
    EXPECT_EQ(linesStartingWith(dlg->Query, "WHERE Upper(\"Nome\") LIKE '%ALMOX%'"), 1);
    EXPECT_EQ(dlg->Query.sql().at(dlg->Query.sql().count() - 1), "ORDER BY \"Nome\"");
}

TEST_F(Global2Test, ROWIDIsShownAndOfferedHere)
{
    open(
        [](TF_PesquisaGlobal2& d) {
            EXPECT_TRUE(d.DBGrid1->column(0)->isVisible());
            EXPECT_EQ(d.ComboBox1->count(), 3);
            d.B_Cancela->click();
        },
        "SELECT ROWID, CODIGO_ALMOXARIFADO \"Código\", NOME \"Nome\" FROM "
        "KORTA_MAT.ALMOXARIFADO");
}

TEST_F(Global2Test, WithoutTheSearchPanelTheGridChooses)
{
    db::Variant result = open(
        [](TF_PesquisaGlobal2& d) {
            EXPECT_TRUE(d.Panel1->isHidden());
            EXPECT_FALSE(d.Pesquisar1->isEnabled());
            EXPECT_TRUE(d.DBGrid1->focused());
            key(d, Qt::Key_Down);
            key(d, Qt::Key_Down);
            key(d, Qt::Key_Return);
        },
        kSqlAlmoxarifados, pgSingle);
    EXPECT_EQ(result, db::Variant(3));
}
