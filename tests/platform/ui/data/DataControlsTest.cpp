/*
 * These tests bind data controls to the fixture's query and follow a value both ways: from the
 * record to the screen, and from typing or clicking back into the field. A control shows the
 * current record, the first change puts the dataset into edit state, and the text reaches the
 * field when the control is left or the record is posted. A refused value keeps the focus and
 * lands in errors. Rows must be inserted before openAll, and the form is shown active before keys
 * are sent.
 */
#include "DataFixture.h"

#include "ui/data/DataCheckBox.h"
#include "ui/data/DataDateEdit.h"
#include "ui/data/DataEdit.h"
#include "ui/data/DataLookupComboBox.h"
#include "ui/data/DataRadioGroup.h"
#include "ui/data/DataText.h"
#include "ui/controls/Edit.h"

#include "db/Variant.h"

#include <QRadioButton>

using uitest::DataTest;

namespace {

struct EditScreen {
    // Comes first because the controls below need it as their parent. Creation order gives the Tab
    // order: nome, qtd, other.
    std::unique_ptr<ui::Form> form = std::make_unique<ui::Form>(nullptr, "F_Detalhe");
    ui::DataEdit* nome = new ui::DataEdit(form.get(), "dbedtNome");
    ui::DataEdit* qtd = new ui::DataEdit(form.get(), "dbedtQuantidade");
    ui::Edit* other = new ui::Edit(form.get(), "edtOutro");
    explicit EditScreen(db::DataSource& source)
    {
        form->resize(300, 200);
        nome->setBounds(10, 10, 150, 22);
        qtd->setBounds(10, 40, 150, 22);
        other->setBounds(10, 70, 150, 22);
        nome->setDataSource(&source);
        nome->setDataField("NOME");
        qtd->setDataSource(&source);
        // Lower case on purpose to the test: the column is QUANTIDADE, and the field is found
        // without regard to case.
        qtd->setDataField("quantidade");
    }
};

} // namespace

TEST_F(DataTest, DataEditShowsTheFieldAndPostsTypedTextWhenLeft)
{
    givenRequest(1, "Parafuso", 1234.5, "S", "P");
    openAll();
    // Field 2 is QUANTIDADE in the select of openAll. The format is written with comma and point
    // in the English roles, but the result uses them the other way round: 1234.5 shows as
    // "1.234,50".
    query->field(2).setDisplayFormat("###,##0.00");
    EditScreen s(source);
    showActive(*s.form);
    EXPECT_EQ(s.nome->text(), "Parafuso");
    EXPECT_EQ(s.qtd->text(), "1.234,50");
    s.qtd->focus();
    EXPECT_EQ(s.qtd->text(), "1234,5"); // edit text while focused
    s.nome->focus();
    s.nome->selectAll();
    // Typing replaces the selected text and puts the dataset into edit state, but the field keeps
    // "Parafuso" until Tab leaves the control.
    type(*s.form, "Porca");
    EXPECT_EQ(query->state(), db::DataState::Edit);
    EXPECT_EQ(query->fieldByName("NOME").asText(), "Parafuso"); // not yet
    key(*s.form, Qt::Key_Tab);
    EXPECT_EQ(query->fieldByName("NOME").asText(), "Porca");
    EXPECT_TRUE(s.qtd->hasFocus());
    query->post();
    EXPECT_EQ(query->fieldByName("NOME").asText(), "Porca");
    EXPECT_EQ(s.nome->text(), "Porca");
}

TEST_F(DataTest, ATextTheFieldRefusesKeepsTheFocusAndReportsTheError)
{
    givenRequest(1, "Parafuso", 2, "S", "P");
    openAll();
    EditScreen s(source);
    showActive(*s.form);
    s.qtd->focus();
    s.qtd->selectAll();
    type(*s.form, "abc");
    // Leaving tries to turn "abc" into a number. That fails, so the focus stays, the message names
    // the field, and the stored 2.0 is untouched.
    key(*s.form, Qt::Key_Tab);
    EXPECT_TRUE(s.qtd->hasFocus());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("QUANTIDADE"), std::string::npos) << errors[0];
    EXPECT_EQ(query->fieldByName("QUANTIDADE").asFloat(), 2.0);
    key(*s.form, Qt::Key_Escape); // discards the typed text
    EXPECT_EQ(s.qtd->text(), "2");
    key(*s.form, Qt::Key_Tab);
    EXPECT_TRUE(s.other->hasFocus());
}

TEST_F(DataTest, PostTakesTheTextStillBeingTyped)
{
    givenRequest(1, "Parafuso", 2, "S", "P");
    openAll();
    EditScreen s(source);
    showActive(*s.form);
    s.nome->focus();
    s.nome->selectAll();
    type(*s.form, "Arruela");
    // Posted with the focus still in the edit and no Tab before it. The control has to hand over
    // its text as part of the post, or "Arruela" would be lost.
    query->post();
    EXPECT_EQ(query->fieldByName("NOME").asText(), "Arruela");
    EXPECT_FALSE(s.nome->hasPendingInput());
}

TEST_F(DataTest, AReadOnlyDatasetRefusesTyping)
{
    givenRequest(1, "Parafuso", 2, "S", "P");
    openAll();
    query->setReadOnly(true);
    EditScreen s(source);
    showActive(*s.form);
    s.nome->focus();
    // The key is refused at once, not on leaving: the text does not change and the dataset never
    // leaves browse state.
    type(*s.form, "x");
    EXPECT_EQ(s.nome->text(), "Parafuso");
    EXPECT_EQ(query->state(), db::DataState::Browse);
}

TEST_F(DataTest, DataCheckBoxMapsValueListsAndWritesTheFirstItem)
{
    givenRequest(1, "A", 1, "s", "P");
    givenRequest(2, "B", 1, "N", "P");
    givenRequest(3, "C", 1, "?", "P");
    openAll();
    ui::Form form(nullptr, "F_Check");
    auto* box = new ui::DataCheckBox(&form, "chkAtivo", "Ativo");
    // Any entry of a list counts when reading, and the first is the one written. The stored "s"
    // matches "S", and checking the box again later writes "S".
    box->setValueChecked("S;Sim");
    box->setValueUnchecked("N;Nao");
    box->setDataSource(&source);
    box->setDataField("ATIVO");
    showActive(form);
    EXPECT_EQ(box->checkState(), Qt::Checked); // "s" matches without case
    query->next();
    EXPECT_EQ(box->checkState(), Qt::Unchecked);
    query->next();
    // "?" is in neither list, so the box shows the third state instead of guessing.
    EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
    query->first();
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(box->checkState(), Qt::Unchecked);
    query->post();
    EXPECT_EQ(query->fieldByName("ATIVO").asText(), "N");
    QTest::mouseClick(box, Qt::LeftButton);
    query->post();
    EXPECT_EQ(query->fieldByName("ATIVO").asText(), "S");
    form.hide();
}

TEST_F(DataTest, DataRadioGroupSelectsByValueAndWritesTheChosenValue)
{
    givenRequest(1, "A", 1, "S", "N");
    givenRequest(2, "B", 1, "S", "X");
    openAll();
    ui::Form form(nullptr, "F_Radio");
    auto* group = new ui::DataRadioGroup(&form, "rgAprovado", "Situação");
    group->setItems({"Pendente", "Aprovada", "Reprovada"});
    // Paired with the items by position: "N" in the first record is entry 2, "Reprovada".
    group->setValues({"P", "S", "N"});
    group->setDataSource(&source);
    group->setDataField("APROVADO");
    group->resize(150, 100);
    showActive(form);
    EXPECT_EQ(group->itemIndex(), 2);
    query->next();
    EXPECT_EQ(group->itemIndex(), -1); // "X" matches no value
    query->first();
    // Button 1 is the second one, "Aprovada", so the field receives the value at the same
    // position, "S".
    QTest::mouseClick(group->findChildren<QRadioButton*>().at(1), Qt::LeftButton);
    EXPECT_EQ(group->itemIndex(), 1);
    EXPECT_EQ(query->state(), db::DataState::Edit);
    query->post();
    EXPECT_EQ(query->fieldByName("APROVADO").asText(), "S");
    form.hide();
}

TEST_F(DataTest, DataDateEditTypesADateAndEmptyWritesNull)
{
    givenRequest(1, "A", 1, "S", "P");
    openAll();
    ui::Form form(nullptr, "F_Date");
    auto* date = new ui::DataDateEdit(&form, "edtData");
    auto* other = new ui::Edit(&form, "edtOutro");
    other->move(0, 40);
    date->setDataSource(&source);
    date->setDataField("DATA");
    showActive(form);
    // 45000 is the date that givenRequest stores in each row.
    EXPECT_EQ(date->text(), QString::fromStdString(db::formatDateTime(45000, "dd/mm/yyyy")));
    date->focus();
    date->selectAll();
    // Only the digits are typed, day first: 15 03 2024 becomes 15 March 2024.
    type(form, "15032024");
    key(form, Qt::Key_Tab);
    EXPECT_EQ(query->fieldByName("DATA").asDateTime(), db::encodeDate(2024, 3, 15));
    date->focus();
    date->selectAll();
    // 31 February does not exist, so leaving is refused and the error recorded.
    type(form, "31022024");
    key(form, Qt::Key_Tab);
    EXPECT_TRUE(date->hasFocus());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Invalid date"), std::string::npos);
    date->selectAll();
    // Clearing the text is a valid way out after the refusal: an empty date is stored as null.
    key(form, Qt::Key_Delete);
    key(form, Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_TRUE(query->fieldByName("DATA").isNull());
    form.hide();
}

TEST_F(DataTest, DataTextAndLookupComboFollowTheRecord)
{
    givenRequest(1, "A", 1, "S", "P");
    givenRequest(2, "B", 1, "S", "S");
    openAll();
    exec("CREATE TABLE SITUACAO (CODIGO TEXT, DESCRICAO TEXT)");
    exec("INSERT INTO SITUACAO VALUES ('P', 'Pendente'), ('S', 'Aprovada')");
    db::Query list("Q_Situacao");
    list.setDatabaseName("Data_Base");
    // Sorted by code, so row 0 is P, "Pendente", and row 1 is S, "Aprovada".
    list.setSql("SELECT CODIGO, DESCRICAO FROM SITUACAO ORDER BY CODIGO");
    list.open();
    db::DataSource listSource("DS_Situacao");
    listSource.setDataSet(&list);

    ui::Form form(nullptr, "F_Lookup");
    auto* text = new ui::DataText(&form, "lblNome");
    text->setDataSource(&source);
    text->setDataField("NOME");
    auto* combo = new ui::DataLookupComboBox(&form, "cbSituacao");
    combo->setListSource(&listSource);
    combo->setKeyField("CODIGO");
    combo->setListField("DESCRICAO");
    combo->setDataSource(&source);
    combo->setDataField("APROVADO");
    // The form is never shown; the controls take their values from the binding alone.
    EXPECT_EQ(text->text(), "A");
    EXPECT_EQ(combo->text(), "Pendente");
    query->next();
    EXPECT_EQ(text->text(), "B");
    EXPECT_EQ(combo->text(), "Aprovada");
    // Stands in for the user picking the first entry. The combo writes that row's key, "P", into
    // the current request, and the list stands on its first record.
    emit combo->activated(0);
    EXPECT_EQ(query->fieldByName("APROVADO").asText(), "P");
    EXPECT_EQ(list.recNo(), 1);
    // The links are undone by hand before the local list and its source go out of scope.
    combo->setDataSource(nullptr);
    listSource.setDataSet(nullptr);
}
