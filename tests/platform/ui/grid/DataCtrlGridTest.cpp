// The data-aware combo box, the navigator and the control grid over a query of requests.

#include "DataFixture.h"

#include "ui/data/DataComboBox.h"
#include "ui/grid/DataCtrlGrid.h"
#include "ui/data/DataEdit.h"
#include "ui/data/DataNavigator.h"

#include <QToolButton>

#include <memory>

using uitest::DataTest;
using Botao = ui::DataNavigator::Button;

namespace {

// Adds a form to the data fixture. As a member of the derived class it is destroyed before the
// base's members, so its controls go before the data they show.
class CtrlGridTest : public DataTest
{
protected:
    // Inserts `count` rows with ids from 1 and then opens the query, so the rows are there when it
    // runs. ATIVO alternates: row 1 is "N", row 2 is "S". `count` must not exceed 5, the length of
    // `nomes`.
    void givenRequests(int count)
    {
        const char* nomes[] = {"Arruela", "Bucha", "Cabo", "Disco", "Engate"};
        for (int i = 0; i < count; ++i)
            givenRequest(i + 1, nomes[i], i + 1, i % 2 ? "S" : "N", "P");
        openAll();
    }
    std::unique_ptr<ui::Form> form = std::make_unique<ui::Form>(nullptr, "F_Teste");
};

} // namespace

TEST_F(CtrlGridTest, AComboBoxWritesThePickedItemAtOnceAndThenRunsOnChange)
{
    givenRequests(2);
    auto* combo = new ui::DataComboBox(form.get(), "DBComboBox1");
    combo->setItems({"N", "S"});
    combo->setDataSource(&source);
    combo->setDataField("ATIVO");
    std::vector<std::string> vistos;
    // Reads the field and not the combo, so an "N" in `vistos` proves that the value was written
    // before the handler ran.
    combo->onChange = [&](ui::Component&) {
        vistos.push_back(query->fieldByName("ATIVO").asText());
    };
    EXPECT_EQ(combo->className(), "TDBComboBox");
    EXPECT_EQ(combo->text(), "N");
    query->next();
    EXPECT_EQ(combo->text(), "S");
    EXPECT_TRUE(vistos.empty()) << "showing a record is no change";

    // No edit() comes first: pick() itself has to put the query into Edit.
    ASSERT_TRUE(combo->pick("N"));
    EXPECT_EQ(query->state(), db::DataState::Edit);
    EXPECT_EQ(query->fieldByName("ATIVO").asText(), "N");
    EXPECT_EQ(vistos, std::vector<std::string>{"N"});

    query->fieldByName("ATIVO").setAsText("X"); // not among the items
    EXPECT_EQ(combo->itemIndex(), -1);
    // Drops both the picked "N" and the "X", so the record is back at "S" for the checks below.
    query->cancel();

    query->setReadOnly(true);
    EXPECT_FALSE(combo->pick("N"));
    EXPECT_EQ(query->fieldByName("ATIVO").asText(), "S");
    // A refused pick must also put the old text back and leave onChange silent, hence still one
    // entry in `vistos`.
    EXPECT_EQ(combo->text(), "S");
    EXPECT_EQ(vistos.size(), 1u);
}

TEST_F(CtrlGridTest, TheNavigatorShowsTheChosenButtonsAndEnablesWhatMakesSense)
{
    openAll();
    auto* nav = new ui::DataNavigator(form.get(), "DBNavigator1");
    nav->setDataSource(&source);
    nav->setVisibleButtons({Botao::Insert, Botao::Delete, Botao::Next});
    EXPECT_EQ(nav->className(), "TDBNavigator");
    EXPECT_TRUE(nav->isButtonVisible(Botao::Insert));
    EXPECT_FALSE(nav->isButtonVisible(Botao::First));
    EXPECT_TRUE(nav->isButtonEnabled(Botao::Insert));
    EXPECT_FALSE(nav->isButtonEnabled(Botao::Delete)) << "nothing to delete";

    QTest::mouseClick(nav->button(Botao::Insert), Qt::LeftButton);
    EXPECT_EQ(query->state(), db::DataState::Insert);
    // Post is not among the visible buttons, yet it reports as enabled: the two states are kept
    // apart.
    EXPECT_TRUE(nav->isButtonEnabled(Botao::Post));
    query->fieldByName("NOME").setAsText("Porca");
    query->post();
    query->append();
    query->fieldByName("NOME").setAsText("Prego");
    query->post();
    // On the first of two records there is nothing before and one after, so Prior is off and Next
    // is on.
    query->first();
    EXPECT_FALSE(nav->isButtonEnabled(Botao::Prior));
    EXPECT_TRUE(nav->isButtonEnabled(Botao::Next));
    nav->click(Botao::Next);
    EXPECT_EQ(query->fieldByName("NOME").asText(), "Prego");

    // Deleting asks only while confirmDelete is on.
    dialogs.answer(ui::mrNo);
    nav->click(Botao::Delete);
    EXPECT_EQ(query->recordCount(), 2);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, "Excluir o registro?");
    nav->confirmDelete = false;
    // No answer is queued now, so a question would throw instead of passing unseen.
    nav->click(Botao::Delete);
    EXPECT_EQ(query->recordCount(), 1);
    EXPECT_EQ(dialogs.messages().size(), 1u);

    query->setReadOnly(true);
    // The query is open again when the button is checked, so Insert is off because of read-only
    // and not because the query is closed.
    query->close();
    query->open();
    EXPECT_FALSE(nav->isButtonEnabled(Botao::Insert));
    EXPECT_TRUE(errors.empty());
}

TEST_F(CtrlGridTest, TheControlGridKeepsTheCurrentRecordInSightAndDrawsTheOthers)
{
    givenRequests(5);
    auto* grid = new ui::DataCtrlGrid(form.get(), "DBCtrlGrid1");
    // The height of 90 fits exactly three panels of 30. Rows and records count from 0 here, while
    // recNo() counts from 1.
    grid->setGeometry(0, 0, 300, 90);
    grid->setRowCount(3);
    grid->setPanelHeight(30);
    auto* nome = new ui::DataEdit(grid->panel(), "DBEdit1");
    nome->setDataSource(&source);
    nome->setDataField("NOME");
    nome->setGeometry(4, 4, 120, 21);
    grid->setDataSource(&source);
    form->show();

    EXPECT_EQ(grid->panel()->y(), 0);
    EXPECT_EQ(grid->recordAtRow(2), 2);
    // There is one real edit, and it sits on the current record. shownText() gives what is drawn
    // for the same control in another row.
    EXPECT_EQ(grid->shownText(1, nome), "Bucha");
    EXPECT_EQ(nome->text(), "Arruela");

    query->last();
    // The last of five records has index 4. To put it in the bottom row the top becomes 4 - 2 = 2,
    // and the panel moves to 2 * 30 = 60.
    EXPECT_EQ(grid->topRecord(), 2);
    EXPECT_EQ(grid->panel()->y(), 60);
    EXPECT_EQ(grid->shownText(0, nome), "Cabo");
    EXPECT_EQ(nome->text(), "Engate");

    // Row 0 with top record 2 is index 2, so recNo 3. The record is already in sight, so the list
    // does not scroll and the panel goes to the top.
    grid->clickRow(0);
    EXPECT_EQ(query->recNo(), 3);
    EXPECT_EQ(grid->panel()->y(), 0);
    // Row 3 lies below the three rows, and from top 2 it would mean index 5, past the last record.
    EXPECT_EQ(grid->recordAtRow(3), -1);

    query->close();
    EXPECT_TRUE(grid->panel()->isHidden());
    exec("DELETE FROM SOLICITACAO");
    // Open but empty is treated like closed: with no current record there is nothing for the panel
    // to edit.
    query->open();
    EXPECT_TRUE(grid->panel()->isHidden());
    EXPECT_EQ(grid->recordAtRow(0), -1);
    form->hide();
    EXPECT_TRUE(errors.empty());
}
