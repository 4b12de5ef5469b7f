// The older lookup dialog: the caller's statement with the WordSearch parameter, the match
// modes, all columns of the chosen row, and the title-click reorder of the statement text.

#include "PesquisaFixture.h"

#include "lookup/U_PesquisaGlobal.h"

#include "ui/grid/DataGrid.h"
#include "ui/controls/Edit.h"
#include "ui/controls/MenuItem.h"
#include "ui/core/ModalResult.h"
#include "ui/controls/Panel.h"
#include "ui/controls/RadioButton.h"
#include "ui/controls/SpeedButton.h"

#include <functional>

using namespace lookuptest;

namespace {

// The column is upper-cased but the parameter is not, so the match ignores case only if the dialog
// binds an upper-case word: a typed "a" arrives in :WordSearch as "%A%".
const std::string kSqlPalavra = "SELECT CODIGO_ALMOXARIFADO, NOME FROM KORTA_MAT.ALMOXARIFADO "
                                "WHERE UPPER(NOME) LIKE :WordSearch ORDER BY CODIGO_ALMOXARIFADO";

class GlobalTest : public PesquisaTest
{
protected:
    void SetUp() override
    {
        PesquisaTest::SetUp();
        // The form lives for the whole test, so its modal result and kept values can still be read
        // after Open() has returned; TearDown releases it.
        dlg = ui::createForm<TF_PesquisaGlobal>(nullptr);
    }
    void TearDown() override { dlg->free(); }

    // Runs one lookup: sets the statement and options, then lets step act as the user while Open()
    // is showing the form. A step has to finish by choosing a row or cancelling, because the
    // result comes back only once the dialog has closed. resultField counts from 1, so with
    // kSqlPalavra 1 returns the code and 2 the name.
    db::Variant open(std::function<void(TF_PesquisaGlobal&)> step,
                     const std::string& sql = kSqlPalavra, int resultField = 1,
                     bool wordSearch = true)
    {
        dlg->Query.sql().setText(sql);
        dlg->ResultField = resultField;
        dlg->WordSearch = wordSearch;
        // Registered before Open(), since the handler has to be in place when the form appears.
        dialogs.onModal([this, step](ui::Form& f) {
            // Focus checks and key presses depend on the form being the active window, so the step
            // waits for that.
            waitActive(f);
            step(*dlg);
        });
        return dlg->Open();
    }
    // Reads the dialog's own query, so call it from inside a step; after a row is chosen the query
    // is closed.
    std::vector<std::string> codes() { return column(dlg->Query, "CODIGO_ALMOXARIFADO"); }

    TF_PesquisaGlobal* dlg = nullptr;
};

} // namespace

struct ModeCase
{
    const char* name;
    // Component name of the radio button, looked up in the form at run time.
    const char* radio;
    const char* word;
    // Expected codes in ascending order, as the statement sorts by code.
    std::vector<std::string> codes;
};

class GlobalModeTest : public GlobalTest, public ::testing::WithParamInterface<ModeCase>
{
};

TEST_P(GlobalModeTest, TheMatchModeShapesTheWord)
{
    open([this](TF_PesquisaGlobal& d) {
        EXPECT_TRUE(d.Word_Search->focused());
        d.component<ui::RadioButton>(GetParam().radio).setChecked(true);
        // The word has to be typed into the edit, whichever control had the focus after the mode
        // was set.
        d.Word_Search->focus();
        type(d, GetParam().word);
        key(d, Qt::Key_Return);
        EXPECT_EQ(codes(), GetParam().codes);
        // Enter moves the focus to the grid even when nothing matched. The Escape below depends on
        // this, as it cancels from the grid but is ignored in the search panel.
        EXPECT_TRUE(d.DBGrid1->focused());
        key(d, Qt::Key_Escape);
    });
    EXPECT_EQ(dlg->modalResult(), ui::mrCancel);
}

// The same stem shows the difference between modes: "oRtE" as content finds row 2, while "norte"
// as a beginning finds nothing. " sul " still finds row 4 despite the blanks around it, and the
// quote in "d'o" cannot end a literal because the word travels as a parameter.
INSTANTIATE_TEST_SUITE_P(
    Modes, GlobalModeTest,
    ::testing::Values(ModeCase{"content_in_any_case", "RadioButton1", "oRtE", {"2"}},
                      ModeCase{"starting_with", "RadioButton2", "almox", {"1", "2"}},
                      ModeCase{"starting_with_misses_the_middle", "RadioButton2", "norte", {}},
                      ModeCase{"ending_with", "RadioButton3", " sul ", {"4"}},
                      ModeCase{"a_quote_is_only_a_character", "RadioButton1", "d'o", {"3"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlobalTest, AtFirstTheEmptyWordMatchesEveryRow)
{
    dlg->Word_Search->setText("norte"); // left from a previous lookup: emptied on show
    open([this](TF_PesquisaGlobal& d) {
        EXPECT_TRUE(d.Word_Search->text().isEmpty());
        EXPECT_EQ(codes(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
        EXPECT_TRUE(d.Pesquisar1->isEnabled());
        d.B_Cancela->click();
    });
}

TEST_F(GlobalTest, ChoosingARowKeepsAllItsColumnsForGetResults)
{
    db::Variant result = open(
        [](TF_PesquisaGlobal& d) {
            // Record numbers count from 1, so this is the row with code 2.
            d.Query.setRecNo(2);
            d.DBGrid1->focus();
            key(d, Qt::Key_Return);
        },
        kSqlPalavra, 2);
    EXPECT_EQ(result, db::Variant("Almoxarifado Norte"));
    EXPECT_EQ(dlg->GetResults(1), db::Variant(2));
    EXPECT_EQ(dlg->GetResults(2), db::Variant("Almoxarifado Norte"));
    // The statement returns two columns; asking for a third gives null instead of an error.
    EXPECT_TRUE(dlg->GetResults(3).isNull());
    // The query is already closed here, so GetResults() answers from values kept when the row was
    // chosen.
    EXPECT_FALSE(dlg->Query.isActive());
}

TEST_F(GlobalTest, KeysInTheSearchPanelOtherThanEnterDoNothing)
{
    db::Variant result = open([](TF_PesquisaGlobal& d) {
        key(d, Qt::Key_Escape);
        key(d, Qt::Key_F3);
        EXPECT_EQ(d.modalResult(), ui::mrNone);
        EXPECT_TRUE(d.Word_Search->focused());
        d.DBGrid1->focus();
        key(d, Qt::Key_F3); // the grid's menu searches
        EXPECT_TRUE(d.DBGrid1->focused());
        // The row index counts from 0: index 2 is the third row, which has code 3.
        doubleClickRow(*d.DBGrid1, 2, 1);
    });
    EXPECT_EQ(result, db::Variant(3));
}

TEST_F(GlobalTest, WithoutWordSearchThePanelIsHidden)
{
    // The statement has no :WordSearch parameter, which is why the flag is passed as false. The
    // focus then starts in the grid, and Enter alone picks the first row.
    db::Variant result = open(
        [](TF_PesquisaGlobal& d) {
            EXPECT_TRUE(d.Panel1->isHidden());
            EXPECT_FALSE(d.Pesquisar1->isEnabled());
            EXPECT_TRUE(d.DBGrid1->focused());
            key(d, Qt::Key_Return);
        },
        "SELECT CODIGO_ALMOXARIFADO, NOME FROM KORTA_MAT.ALMOXARIFADO ORDER BY 1", 1, false);
    EXPECT_EQ(result, db::Variant(1));
}

TEST_F(GlobalTest, ATitleClickTogglesTheOrderAndKeepsTheSearch)
{
    open([this](TF_PesquisaGlobal& d) {
        type(d, "a");
        key(d, Qt::Key_Return);
        ASSERT_EQ(codes(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));

        clickTitle(*d.DBGrid1, 1); // NOME
        EXPECT_EQ(codes(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
        // The old ORDER BY is replaced rather than extended, and the original condition stays, so
        // the search still applies after the reorder.
        EXPECT_EQ(d.Query.sql().text(),
                  "SELECT CODIGO_ALMOXARIFADO, NOME FROM KORTA_MAT.ALMOXARIFADO where "
                  "UPPER(NOME) LIKE :WordSearch order by \"NOME\" ASC /* ORDER ASC */");
        // Clicks on the same title alternate between descending and ascending. The names sort in
        // the same order as the codes, so only the descending click changes the list.
        clickTitle(*d.DBGrid1, 1);
        EXPECT_EQ(codes(), (std::vector<std::string>{"5", "4", "3", "2", "1"}));
        clickTitle(*d.DBGrid1, 1);
        EXPECT_EQ(codes(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
        clickTitle(*d.DBGrid1, 0); // CODIGO_ALMOXARIFADO, ascending again
        EXPECT_EQ(codes(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
        // The bound word has to survive the change of statement text, or the reordered query would
        // lose its filter.
        EXPECT_EQ(d.Query.param("WordSearch").asText(), "%A%");
        d.B_Cancela->click();
    });
    EXPECT_TRUE(errors.empty());
}

TEST_F(GlobalTest, AReorderThatBreaksTheStatementSaysSoAndPutsItBack)
{
    // "where" inside a literal misleads the text rewrite.
    const std::string sql = "SELECT CODIGO_ALMOXARIFADO, 'somewhere' ORIGEM, NOME FROM "
                            "KORTA_MAT.ALMOXARIFADO WHERE UPPER(NOME) LIKE :WordSearch";
    open(
        [&](TF_PesquisaGlobal& d) {
            type(d, "almox");
            key(d, Qt::Key_Return);
            clickTitle(*d.DBGrid1, 0);
            // Stops the step here if there is no message, before the first one is read by index.
            ASSERT_EQ(dialogs.messages().size(), 1u);
            EXPECT_EQ(dialogs.messages()[0].text, "Erro no filtro!");
            EXPECT_EQ(dialogs.messages()[0].type, ui::MessageType::Error);
            EXPECT_EQ(d.Query.sql().text(), sql);
            EXPECT_TRUE(d.Query.isActive());
            // The restored statement was opened again with the word still bound: "almox" gives two
            // rows, not all five.
            EXPECT_EQ(codes(), (std::vector<std::string>{"1", "2"}));
            d.B_Cancela->click();
        },
        sql);
    EXPECT_TRUE(errors.empty());
}
