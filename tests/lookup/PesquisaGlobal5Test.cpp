// The purchase screens' lookup dialog driven as a user drives it: type a word, press Enter, F3
// or Esc where the focus is, click titles, double click a row.

#include "PesquisaFixture.h"

#include "forms/U_ClausulasSql.h"
#include "lookup/U_PesquisaGlobal5.h"

#include "ui/controls/ComboBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/MenuItem.h"
#include "ui/controls/Panel.h"
#include "ui/controls/RadioButton.h"
#include "ui/controls/SpeedButton.h"
#include "ui/core/ModalResult.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/GridColumn.h"

#include <QTimer>

#include <functional>

using namespace lookuptest;

namespace {

class Global5Test : public PesquisaTest
{
protected:
    void SetUp() override
    {
        PesquisaTest::SetUp();
        dlg = ui::createForm<TF_PesquisaGlobal5>(nullptr);
    }
    void TearDown() override { dlg->free(); }

    // "Contendo" on the name, as the purchase screens ask.
    db::Variant open(std::function<void(TF_PesquisaGlobal5&)> step,
                     const std::string& sql = kSqlAlmoxarifados, int operador = 3,
                     pgStyle style = pgWordSearch, const std::string& orderField = {},
                     int defaultField = 2)
    {
        dialogs.onModal([this, step](ui::Form& f) {
            ASSERT_EQ(&f, dlg);
            waitActive(f);
            step(*dlg);
        });
        return dlg->Open(sql, 1, defaultField, operador, style, orderField);
    }
    // Types the word into the (focused) word box, replacing what was there.
    void typeWord(TF_PesquisaGlobal5& d, const char* word)
    {
        ASSERT_TRUE(d.Word_Search->focused());
        key(d, Qt::Key_A, Qt::ControlModifier);
        key(d, Qt::Key_Delete);
        type(d, word);
    }
    int rows()
    {
        return dlg->Query.isActive() ? (dlg->Query.fetchAll(), dlg->Query.recordCount()) : -1;
    }

    TF_PesquisaGlobal5* dlg = nullptr;
};

} // namespace

// --- leaving without a choice

struct CancelCase
{
    const char* name;
    std::function<void(TF_PesquisaGlobal5&)> leave;
};

class Global5CancelTest : public Global5Test, public ::testing::WithParamInterface<CancelCase>
{
};

TEST_P(Global5CancelTest, LeavingWithoutChoosingReturnsNull)
{
    db::Variant result = open([](TF_PesquisaGlobal5& d) {
        d.DBGrid1->focus();
        d.Query.setRecNo(2); // a row is current, all the same nothing comes back
        GetParam().leave(d);
    });
    EXPECT_TRUE(result.isNull());
    EXPECT_FALSE(dlg->Query.isActive());
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Global5CancelTest,
    ::testing::Values(
        CancelCase{"cancela_button", [](TF_PesquisaGlobal5& d) { d.B_Cancela->click(); }},
        CancelCase{"esc_in_the_grid", [](TF_PesquisaGlobal5& d) { key(d, Qt::Key_Escape); }},
        CancelCase{"esc_in_the_word_box",
                   [](TF_PesquisaGlobal5& d) {
                       d.Word_Search->focus();
                       key(d, Qt::Key_Escape);
                   }},
        CancelCase{"esc_in_the_field_list",
                   [](TF_PesquisaGlobal5& d) {
                       d.ComboBox1->focus();
                       key(d, Qt::Key_Escape);
                   }},
        CancelCase{"closing_the_window", [](TF_PesquisaGlobal5& d) { d.close(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- searching

TEST_F(Global5Test, ASearchWithOneHitReturnsThatRowAtOnce)
{
    db::Variant result = open([this](TF_PesquisaGlobal5& d) {
        typeWord(d, "norte");
        key(d, Qt::Key_Return);
        EXPECT_EQ(d.modalResult(), ui::mrOk);
    });
    EXPECT_EQ(result, db::Variant(2));
}

struct TwoHitsCase
{
    const char* name;
    bool inGrid; // else in the word box
    Qt::Key key;
};

class Global5TwoHitsTest : public Global5Test, public ::testing::WithParamInterface<TwoHitsCase>
{
};

TEST_P(Global5TwoHitsTest, TwoHitsStayOpenOnTheFirstRowAndTheFocusStays)
{
    db::Variant result = open([this](TF_PesquisaGlobal5& d) {
        typeWord(d, "almox");
        if (GetParam().inGrid)
            d.DBGrid1->focus();
        ui::Control* focused = d.activeControl();
        d.Query.close(); // the search opens it anew
        key(d, GetParam().key);

        EXPECT_EQ(d.modalResult(), ui::mrNone);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.activeControl(), focused);
        EXPECT_TRUE(focused->focused());
        EXPECT_EQ(d.Query.recNo(), 1);
        EXPECT_EQ(d.Query.fieldByName("Nome").asText(), "Almoxarifado Central");
        EXPECT_EQ(rows(), 2);
        d.B_Cancela->click();
    });
    EXPECT_TRUE(result.isNull());
    EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, Global5TwoHitsTest,
                         ::testing::Values(TwoHitsCase{"enter_in_the_word_box", false,
                                                       Qt::Key_Return},
                                           TwoHitsCase{"f3_in_the_word_box", false, Qt::Key_F3},
                                           TwoHitsCase{"f3_in_the_grid", true, Qt::Key_F3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Global5Test, ASearchWithoutHitsLeavesTheGridFocusedAndEmpty)
{
    open([this](TF_PesquisaGlobal5& d) {
        typeWord(d, "inexistente");
        key(d, Qt::Key_Return);
        EXPECT_EQ(d.modalResult(), ui::mrNone);
        EXPECT_EQ(rows(), 0);
        EXPECT_TRUE(d.DBGrid1->focused());
        key(d, Qt::Key_Escape);
    });
    EXPECT_EQ(dlg->modalResult(), ui::mrCancel);
}

TEST_F(Global5Test, AWordWithAQuoteFindsTheQuote)
{
    db::Variant result = open([this](TF_PesquisaGlobal5& d) {
        typeWord(d, "d'oes");
        key(d, Qt::Key_Return);
    });
    EXPECT_EQ(result, db::Variant(3));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(linesWith(dlg->Query, "WHERE Upper(\"Nome\") LIKE '%D''OES%'"), 1);
}

TEST_F(Global5Test, AHostileWordOnlySelectsRowsContainingIt)
{
    db::Variant result = open([this](TF_PesquisaGlobal5& d) {
        typeWord(d, "%' OR 1=1 --");
        key(d, Qt::Key_Return);
    });
    // Only the warehouse whose name holds that text; the statement is intact.
    EXPECT_EQ(result, db::Variant(5));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(dlg->Query.sql().at(dlg->Query.sql().count() - 2),
              "WHERE Upper(\"Nome\") LIKE '%%'' OR 1=1 --%'");
    EXPECT_EQ(dlg->Query.sql().at(dlg->Query.sql().count() - 1), MarcadorOrderBy);
}

TEST_F(Global5Test, SearchingTwiceReplacesTheCondition)
{
    db::Variant result = open([this](TF_PesquisaGlobal5& d) {
        typeWord(d, "almox");
        key(d, Qt::Key_F3);
        ASSERT_EQ(rows(), 2);
        typeWord(d, "central");
        key(d, Qt::Key_F3);
    });
    EXPECT_EQ(result, db::Variant(1));
    EXPECT_EQ(linesStartingWith(dlg->Query, "WHERE "), 1);
    EXPECT_EQ(linesWith(dlg->Query, std::string(MarcadorWhere)), 1);
    EXPECT_EQ(linesWith(dlg->Query, "CENTRAL"), 1);
}

// The caller's line breaks were replaced by blanks: a "--" comment swallowed the WHERE on the
// next line, and a literal lost its line break.
TEST_F(Global5Test, TheCallersStatementIsKeptIntact)
{
    const std::string sql = "SELECT CODIGO_ALMOXARIFADO \"Código\", NOME \"Nome\",\n"
                            "       'linha 1\nlinha 2' \"Texto\"\n"
                            "FROM KORTA_MAT.ALMOXARIFADO -- only the active ones\n"
                            "WHERE ATIVO = 1";
    db::Variant result = open(
        [this](TF_PesquisaGlobal5& d) {
            EXPECT_EQ(column(d.Query, "Código"), (std::vector<std::string>{"1", "2", "3"}));
            EXPECT_EQ(column(d.Query, "Texto").front(), "linha 1\nlinha 2");
            typeWord(d, "almox");
            key(d, Qt::Key_F3);
            EXPECT_EQ(column(d.Query, "Código"), (std::vector<std::string>{"1", "2"}));
            d.B_Cancela->click();
        },
        sql);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(result.isNull());
}

// A word holding a marker's text became a second marker: the next search left the old marker
// line behind.
TEST_F(Global5Test, AWordHoldingAMarkerTextIsOnlyAWord)
{
    open([this](TF_PesquisaGlobal5& d) {
        d.RadioIdentico->setChecked(true);
        typeWord(d, "/* Clausula WHERE */");
        key(d, Qt::Key_F3);
        EXPECT_EQ(rows(), 0);
        typeWord(d, "Almox");
        key(d, Qt::Key_F3);
        EXPECT_EQ(rows(), 2);
        clickTitle(*d.DBGrid1, 1);
        EXPECT_EQ(column(d.Query, "Código"), (std::vector<std::string>{"1", "2"}));
        d.B_Cancela->click();
    });
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(linesWith(dlg->Query, std::string(MarcadorWhere)), 1);
    EXPECT_EQ(linesStartingWith(dlg->Query, "WHERE "), 1);
}

TEST_F(Global5Test, ATitleClickOrdersAscendingAndKeepsTheSearch)
{
    const std::string sql = std::string(kSqlAlmoxarifados) + " ORDER BY NOME DESC";
    db::Variant result = open(
        [this](TF_PesquisaGlobal5& d) {
            // The caller's own order holds until a title is clicked, also after a search.
            EXPECT_EQ(column(d.Query, "Código"),
                      (std::vector<std::string>{"5", "4", "3", "2", "1"}));
            typeWord(d, "a");
            key(d, Qt::Key_F3);
            EXPECT_EQ(column(d.Query, "Código"),
                      (std::vector<std::string>{"5", "4", "3", "2", "1"}));
            typeWord(d, "almox");
            key(d, Qt::Key_F3);
            EXPECT_EQ(column(d.Query, "Código"), (std::vector<std::string>{"2", "1"}));

            clickTitle(*d.DBGrid1, 1); // "Nome"
            EXPECT_EQ(column(d.Query, "Código"), (std::vector<std::string>{"1", "2"}));
            EXPECT_EQ(d.Query.sql().at(d.Query.sql().count() - 1), "ORDER BY \"Nome\"");
            clickTitle(*d.DBGrid1, 1); // always ascending
            EXPECT_EQ(column(d.Query, "Código"), (std::vector<std::string>{"1", "2"}));
            d.B_Cancela->click();
        },
        sql);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(result.isNull());
}

TEST_F(Global5Test, EnterInTheGridChoosesTheCurrentRowAfterATitleClick)
{
    db::Variant result = open([this](TF_PesquisaGlobal5& d) {
        typeWord(d, "almox");
        key(d, Qt::Key_F3);
        clickTitle(*d.DBGrid1, 0); // "Código"
        d.DBGrid1->focus();
        d.Query.last();
        key(d, Qt::Key_Return);
    });
    EXPECT_EQ(result, db::Variant(2));
    EXPECT_EQ(linesWith(dlg->Query, "Upper(\"Nome\") LIKE '%ALMOX%'"), 1);
    EXPECT_EQ(dlg->Query.sql().at(dlg->Query.sql().count() - 1), "ORDER BY \"Código\"");
}

TEST_F(Global5Test, AnInitialOrderFieldOrdersTheFirstList)
{
    open(
        [](TF_PesquisaGlobal5& d) {
            EXPECT_EQ(column(d.Query, "Código"),
                      (std::vector<std::string>{"1", "2", "3", "4", "5"}));
            d.B_Cancela->click();
        },
        std::string(kSqlAlmoxarifados) + " ORDER BY NOME DESC", 3, pgWordSearch, "  Código ");
    EXPECT_EQ(dlg->Query.sql().at(dlg->Query.sql().count() - 1), "ORDER BY \"Código\"");
}

TEST_F(Global5Test, ADoubleClickChoosesTheRow)
{
    db::Variant result = open([](TF_PesquisaGlobal5& d) {
        doubleClickRow(*d.DBGrid1, 3, 1);
        EXPECT_EQ(d.modalResult(), ui::mrOk);
    });
    EXPECT_EQ(result, db::Variant(4));
}

TEST_F(Global5Test, EnterInTheFieldListChoosesTheCurrentRow)
{
    db::Variant result = open([](TF_PesquisaGlobal5& d) {
        d.Query.setRecNo(3);
        d.ComboBox1->focus();
        key(d, Qt::Key_Return);
    });
    EXPECT_EQ(result, db::Variant(3));
}

TEST_F(Global5Test, ROWIDIsNeitherShownNorOffered)
{
    open(
        [](TF_PesquisaGlobal5& d) {
            ASSERT_EQ(d.DBGrid1->columnCount(), 3);
            EXPECT_TRUE(ui::sameName(d.DBGrid1->column(0)->fieldName(), "ROWID"));
            EXPECT_FALSE(d.DBGrid1->column(0)->isVisible());
            EXPECT_TRUE(d.DBGrid1->isColumnHidden(0));
            EXPECT_EQ(d.ComboBox1->items(), (QStringList{"Código", "Nome"}));
            EXPECT_EQ(d.ComboBox1->text(), "Nome"); // the default field counted ROWID
            d.B_Cancela->click();
        },
        "SELECT ROWID, CODIGO_ALMOXARIFADO \"Código\", NOME \"Nome\" FROM "
        "KORTA_MAT.ALMOXARIFADO",
        3, pgWordSearch, {}, 3);
}

TEST_F(Global5Test, AnEmptyWordLeavesLocalizarDisabled)
{
    open([this](TF_PesquisaGlobal5& d) {
        typeWord(d, "x");
        EXPECT_TRUE(d.B_Localiza->isEnabled());
        key(d, Qt::Key_Backspace);
        EXPECT_FALSE(d.B_Localiza->isEnabled());
        d.B_Cancela->click();
    });
    // The word is kept for the next lookup, and Localizar follows it from the start.
    dlg->Word_Search->setText("central");
    open([](TF_PesquisaGlobal5& d) {
        EXPECT_TRUE(d.B_Localiza->isEnabled());
        EXPECT_EQ(d.Word_Search->selectedText(), "central");
        d.B_Cancela->click();
    });
}

TEST_F(Global5Test, WithoutTheSearchPanelTheGridHasTheFocus)
{
    db::Variant result = open(
        [](TF_PesquisaGlobal5& d) {
            EXPECT_TRUE(d.Panel1->isHidden());
            EXPECT_TRUE(d.B_Localiza->isHidden());
            EXPECT_FALSE(d.Pesquisar1->isEnabled());
            EXPECT_TRUE(d.DBGrid1->focused());
            key(d, Qt::Key_Down);
            EXPECT_EQ(d.Query.recNo(), 2);
            key(d, Qt::Key_Return);
        },
        kSqlAlmoxarifados, 3, pgSingle);
    EXPECT_EQ(result, db::Variant(2));
    EXPECT_EQ(dlg->Tag, 0);
}

struct CaseCase
{
    const char* name;
    const char* radio;
    const char* word;
    int rows; // 1: returned at once
};

class Global5LetterCaseTest : public Global5Test, public ::testing::WithParamInterface<CaseCase>
{
};

TEST_P(Global5LetterCaseTest, TheLetterCaseChoiceFoldsBothSides)
{
    db::Variant result = open([this](TF_PesquisaGlobal5& d) {
        d.component<ui::RadioButton>(GetParam().radio).setChecked(true);
        d.Word_Search->focus();
        typeWord(d, GetParam().word);
        key(d, Qt::Key_Return);
        if (GetParam().rows != 1) {
            EXPECT_EQ(rows(), GetParam().rows);
            d.B_Cancela->click();
        }
    });
    EXPECT_EQ(result, GetParam().rows == 1 ? db::Variant(1) : db::Variant());
}

INSTANTIATE_TEST_SUITE_P(
    Choices, Global5LetterCaseTest,
    ::testing::Values(CaseCase{"upper_finds_a_lower_case_word", "RadioMaiuscula", "central", 1},
                      CaseCase{"lower_finds_an_upper_case_word", "RadioMinuscula", "CENTRAL", 1},
                      CaseCase{"identical_misses_another_case", "RadioIdentico", "central", 0},
                      CaseCase{"identical_finds_the_same_case", "RadioIdentico", "Central", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Global5Test, TheOperatorAndFieldComeFromTheCallerAndTheStatementIsWrapped)
{
    open(
        [](TF_PesquisaGlobal5& d) {
            EXPECT_EQ(d.ComboBox2->text(), "Iniciado");
            EXPECT_EQ(d.ComboBox1->text(), "Nome");
            EXPECT_EQ(d.Tag, 1);
            d.B_Cancela->click();
        },
        kSqlAlmoxarifados, 1);
    EXPECT_EQ(dlg->Query.sql().lines(),
              (std::vector<std::string>{"SELECT * FROM (", kSqlAlmoxarifados, ")",
                                        std::string(MarcadorWhere), std::string(MarcadorOrderBy)}));
}

// --- the real modal loop, once

namespace {

class Global5RealLoopTest : public testsupport::ErpTest
{
protected:
    ui::Application app;
};

} // namespace

TEST_F(Global5RealLoopTest, TheDialogRunsItsOwnModalLoopUntilASingleHitChoosesIt)
{
    givenAlmoxarifados(erp);
    auto* dlg = ui::createForm<TF_PesquisaGlobal5>(nullptr);
    bool typed = false;
    QTimer::singleShot(0, dlg, [&] {
        if (!QTest::qWaitForWindowActive(dlg))
            return;
        type(*dlg, "norte");
        key(*dlg, Qt::Key_Return);
        typed = true;
    });
    // A watchdog: a loop that never ends fails here instead of hanging.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, dlg, [dlg] { dlg->close(); });
    watchdog.start(10000);

    db::Variant result = dlg->Open(kSqlAlmoxarifados, 1, 2, 3, pgWordSearch, "");

    EXPECT_TRUE(typed);
    EXPECT_EQ(result, db::Variant(2));
    EXPECT_FALSE(dlg->isVisible());
    dlg->free();
}
