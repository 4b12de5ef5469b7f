// The report lookup: ticks for a multiple choice, the activity boxes and the red inactive
// rows, the list of texts it returns and the parameters it forgets after every lookup.

#include "PesquisaFixture.h"

#include "lookup/U_PesquisaGlobal5Report.h"

#include "ui/controls/CheckBox.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/Edit.h"
#include "ui/grid/Grid.h"
#include "ui/grid/GridColumn.h"
#include "ui/core/ModalResult.h"
#include "ui/controls/Panel.h"
#include "ui/controls/SpeedButton.h"
#include "ui/grid/TableView.h"

#include <QImage>

#include <functional>

using namespace lookuptest;

namespace {

const char* const kSqlMultipla =
    "SELECT 0 SEL, CODIGO_ALMOXARIFADO \"Código\", NOME \"Nome\", ATIVO FROM "
    "KORTA_MAT.ALMOXARIFADO ORDER BY CODIGO_ALMOXARIFADO";
const char* const kAvisoSituacao = "Informe uma das situações, \"Ativo\" ou \"Inativo\" !";

class ReportTest : public PesquisaTest
{
protected:
    void SetUp() override
    {
        PesquisaTest::SetUp();
        dlg = ui::createForm<TF_PesquisaGlobal5Report>(nullptr);
    }
    void TearDown() override { dlg->free(); }

    void multipleChoice(int resultField = 1)
    {
        dlg->parametrosPesquisa.Sql = kSqlMultipla;
        dlg->parametrosPesquisa.utilizaMultiplasSelecao = true;
        dlg->parametrosPesquisa.ResultField = resultField;
    }
    std::optional<QStringList> open(std::function<void(TF_PesquisaGlobal5Report&)> step)
    {
        dialogs.onModal([this, step](ui::Form& f) {
            waitActive(f);
            step(*dlg);
        });
        return dlg->Open();
    }
    ui::DataTableView& grid() { return *dlg->cxGrid1->site(); }
    // Clicks the tick box of a row as the user does.
    void tick(int row)
    {
        const QRect r = grid().visualRect(grid().model()->index(row, 0));
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, r.center());
    }
    std::vector<std::string> codes() { return column(dlg->Query, "Código"); }
    std::vector<std::string> ticks() { return column(dlg->Query, "SEL"); }

    TF_PesquisaGlobal5Report* dlg = nullptr;
};

} // namespace

TEST_F(ReportTest, MultipleChoiceReturnsTheTickedValuesOfTheResultColumn)
{
    multipleChoice(2);
    std::optional<QStringList> result = open([this](TF_PesquisaGlobal5Report& d) {
        EXPECT_FALSE(d.pnlMultiplasSelecao->isHidden());
        EXPECT_TRUE(d.grdColunSelecionado->isVisible());
        EXPECT_EQ(d.ComboBox1->items(), (QStringList{"Código", "Nome"}));
        d.chkInativos->setChecked(true);
        ASSERT_EQ(codes(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
        QTest::qWait(20);
        tick(0);
        tick(2);
        tick(4);
        EXPECT_EQ(ticks(), (std::vector<std::string>{"1", "0", "1", "0", "1"}));
        d.B_OK->click();
    });
    ASSERT_TRUE(result);
    EXPECT_EQ(*result,
              (QStringList{"Almoxarifado Central", "Galpao D'Oeste", "Sucata %' OR 1=1 --"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ReportTest, ADoubleClickTicksTheRowAndChooses)
{
    multipleChoice();
    std::optional<QStringList> result =
        open([](TF_PesquisaGlobal5Report& d) { doubleClickRow(*d.cxGrid1->site(), 1, 2); });
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, QStringList{"2"});
}

TEST_F(ReportTest, ASearchWithOneRowClosesAtOnceWithAllItsColumns)
{
    multipleChoice();
    std::optional<QStringList> result = open([](TF_PesquisaGlobal5Report& d) {
        ASSERT_TRUE(d.Word_Search->focused());
        type(d, "norte");
        key(d, Qt::Key_Return);
        EXPECT_EQ(d.modalResult(), ui::mrOk);
    });
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, (QStringList{"0", "2", "Almoxarifado Norte", "1"}));
}

TEST_F(ReportTest, WithoutMultipleChoiceEveryColumnOfTheCurrentRowComesBack)
{
    dlg->parametrosPesquisa.Sql = kSqlAlmoxarifados + std::string(" ORDER BY 1");
    std::optional<QStringList> result = open([this](TF_PesquisaGlobal5Report& d) {
        EXPECT_TRUE(d.pnlMultiplasSelecao->isHidden());
        EXPECT_FALSE(d.grdColunSelecionado->isVisible());
        EXPECT_TRUE(d.pnlAtivo->isHidden());
        EXPECT_EQ(d.cxGrid1DBTableView1Column[0]->fieldName(), "Código");
        EXPECT_EQ(codes(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
        d.Query.setRecNo(4);
        grid().setFocus();
        key(d, Qt::Key_Return);
    });
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, (QStringList{"4", "Patio Sul"}));
}

struct MarkCase
{
    const char* name;
    const char* button;
    std::vector<std::string> ticks;
};

class ReportMarkTest : public ReportTest, public ::testing::WithParamInterface<MarkCase>
{
};

TEST_P(ReportMarkTest, TheSelectionButtonsWalkEveryRowAndComeBack)
{
    multipleChoice();
    open([this](TF_PesquisaGlobal5Report& d) {
        d.chkInativos->setChecked(true);
        QTest::qWait(20);
        tick(1);
        d.Query.setRecNo(4);
        d.component<ui::SpeedButton>(GetParam().button).click();
        EXPECT_EQ(d.Query.recNo(), 4);
        EXPECT_EQ(ticks(), GetParam().ticks);
        d.B_Cancela->click();
    });
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ReportMarkTest,
    ::testing::Values(MarkCase{"select_all", "b_SelecionarTodos", {"1", "1", "1", "1", "1"}},
                      MarkCase{"select_none", "b_DesmarcarTodos", {"0", "0", "0", "0", "0"}},
                      MarkCase{"invert", "b_InverterSelecao", {"1", "0", "1", "1", "1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportTest, CancelForgetsTheParametersSoTheNextOpenHasNothingToShow)
{
    multipleChoice(2);
    dlg->parametrosPesquisa.DefaultOperator = 1;
    EXPECT_FALSE(open([](TF_PesquisaGlobal5Report& d) { key(d, Qt::Key_Escape); }));
    EXPECT_EQ(dlg->parametrosPesquisa.Sql, "");
    EXPECT_EQ(dlg->parametrosPesquisa.ResultField, db::Variant(1));
    EXPECT_EQ(dlg->parametrosPesquisa.DefaultOperator, db::Variant(3));
    EXPECT_FALSE(dlg->parametrosPesquisa.utilizaMultiplasSelecao);
    EXPECT_TRUE(dlg->parametrosPesquisa.nomeCampoAtivo.empty());
    EXPECT_FALSE(dlg->Query.isActive());

    // Nothing to prepare: no list, no dialog, no message.
    const int shown = dialogs.modalForms();
    EXPECT_FALSE(dlg->Open());
    EXPECT_EQ(dialogs.modalForms(), shown);
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(ReportTest, AStatementTheDatabaseRefusesGivesNoListAndNoMessage)
{
    multipleChoice();
    dlg->parametrosPesquisa.Sql = "SELECT 0 SEL, NADA FROM KORTA_MAT.ALMOXARIFADO";
    const int shown = dialogs.modalForms();
    EXPECT_FALSE(dlg->Open());
    EXPECT_EQ(dialogs.modalForms(), shown);
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(dlg->parametrosPesquisa.Sql.empty());
}

struct ActivityCase
{
    const char* name;
    bool ativos, inativos;
    std::vector<std::string> codes;
};

class ReportActivityTest : public ReportTest, public ::testing::WithParamInterface<ActivityCase>
{
};

TEST_P(ReportActivityTest, TheActivityBoxesLimitTheRows)
{
    multipleChoice();
    open([this](TF_PesquisaGlobal5Report& d) {
        // Found without nomeCampoAtivo, and not offered for searching.
        EXPECT_FALSE(d.pnlAtivo->isHidden());
        EXPECT_EQ(d.grdAtivo->fieldName(), "ATIVO");
        EXPECT_EQ(d.ComboBox1->findText("ATIVO"), -1);
        EXPECT_EQ(codes(), (std::vector<std::string>{"1", "2", "3"})); // shown: active only
        d.chkInativos->setChecked(true); // both for a moment: all rows
        d.chkAtivos->setChecked(GetParam().ativos);
        d.chkInativos->setChecked(GetParam().inativos);
        EXPECT_EQ(codes(), GetParam().codes);
        d.B_Cancela->click();
    });
    EXPECT_TRUE(dialogs.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, ReportActivityTest,
    ::testing::Values(ActivityCase{"active_only", true, false, {"1", "2", "3"}},
                      ActivityCase{"inactive_only", false, true, {"4", "5"}},
                      ActivityCase{"both", true, true, {"1", "2", "3", "4", "5"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportTest, BothActivityBoxesUntickedRefuseTheSearch)
{
    multipleChoice();
    open([this](TF_PesquisaGlobal5Report& d) {
        d.chkAtivos->setChecked(false);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].text, kAvisoSituacao);
        EXPECT_EQ(dialogs.messages()[0].type, ui::MessageType::Information);
        EXPECT_EQ(codes(), (std::vector<std::string>{"1", "2", "3"})); // the last list stays
        d.Word_Search->focus();
        key(d, Qt::Key_F3);
        EXPECT_EQ(dialogs.messages().size(), 2u);
        d.B_Cancela->click();
    });
    EXPECT_TRUE(errors.empty());
}

TEST_F(ReportTest, HiddenActivityBoxesStillLimitToActiveRows)
{
    multipleChoice();
    dlg->parametrosPesquisa.EscondeCheckAtivoInativo = true;
    open([this](TF_PesquisaGlobal5Report& d) {
        EXPECT_FALSE(d.chkAtivos->isVisible());
        EXPECT_FALSE(d.chkInativos->isVisible());
        EXPECT_EQ(codes(), (std::vector<std::string>{"1", "2", "3"}));
        d.B_Cancela->click();
    });
}

// Rows whose text is drawn red, by looking at the grid as the user sees it.
static std::vector<bool> redRows(ui::DataTableView& grid, int rows)
{
    const QImage image = grid.viewport()->grab().toImage();
    std::vector<bool> red;
    for (int row = 0; row < rows; ++row) {
        const QRect r = grid.visualRect(grid.model()->index(row, 2)) & image.rect();
        bool found = false;
        for (int y = r.top(); y <= r.bottom() && !found; ++y)
            for (int x = r.left(); x <= r.right() && !found; ++x) {
                const QColor c = image.pixelColor(x, y);
                found = c.red() > 180 && c.green() < 90 && c.blue() < 90;
            }
        red.push_back(found);
    }
    return red;
}

TEST_F(ReportTest, InactiveRowsAreDrawnRed)
{
    multipleChoice();
    open([this](TF_PesquisaGlobal5Report& d) {
        d.chkInativos->setChecked(true);
        QTest::qWait(20);
        d.Query.setRecNo(2);
        QTest::qWait(20);
        EXPECT_EQ(redRows(grid(), 5), (std::vector<bool>{false, false, false, true, true}));
        d.B_Cancela->click();
    });
}

TEST_F(ReportTest, WithoutAnActivityColumnNoRowIsRed)
{
    dlg->parametrosPesquisa.Sql = kSqlAlmoxarifados + std::string(" ORDER BY 1");
    open([this](TF_PesquisaGlobal5Report& d) {
        d.Query.setRecNo(1);
        QTest::qWait(20);
        EXPECT_EQ(redRows(grid(), 5), (std::vector<bool>(5, false)));
        d.B_Cancela->click();
    });
}
