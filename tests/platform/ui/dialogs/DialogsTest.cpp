/*
 * Sends the application's dialog calls to a scripted service instead of the screen and reads back
 * what was recorded. A test queues answers on the fixture's `dialogs`, calls the static functions
 * of ui::Dialogs, and then inspects the recorded messages. The answers must be queued before the
 * calls that use them, because a question with none left throws. The parameterized test at the end
 * follows the captions and titles from a form's language table to the recorded message.
 */
#include "UiTestSupport.h"

#include "ui/dialogs/Dialogs.h"
#include "ui/i18n/LangDispatcher.h"
#include "ui/i18n/LangTable.h"

#include <stdexcept>

using uitest::UiTest;

TEST_F(UiTest, ScriptedAnswersAreUsedInOrderAndMessagesRecorded)
{
    // Two answers serve three messages. The closing warning finds the queue empty and is still
    // recorded with mrOk, where a confirm would throw.
    dialogs.answer(ui::mrNo);
    dialogs.answer(ui::mrCancel);
    EXPECT_EQ(ui::Dialogs::confirm("Deseja excluir registro?"), ui::mrNo);
    EXPECT_EQ(ui::Dialogs::confirm("Dados alterados. Deseja gravar o registro?",
                                   ui::MessageButtons::YesNoCancel),
              ui::mrCancel);
    ui::Dialogs::warning("Data/hora do servidor é muito diferente do computador local.");
    // ASSERT stops the test here, since the indexes below would run past the end of a shorter
    // vector.
    ASSERT_EQ(dialogs.messages().size(), 3u);
    EXPECT_EQ(dialogs.messages()[0].buttons, ui::MessageButtons::YesNo);
    EXPECT_EQ(dialogs.messages()[1].captions,
              (std::vector<QString>{"&Sim", "&Não", "Cancela"}));
    EXPECT_EQ(dialogs.messages()[2].type, ui::MessageType::Warning);
    EXPECT_EQ(dialogs.messages()[2].title, "Advertência");
    EXPECT_EQ(dialogs.messages()[2].answer, ui::mrOk);
    EXPECT_EQ(dialogs.pendingAnswers(), 0u);
}

TEST_F(UiTest, AQuestionWithoutAScriptedAnswerFailsLoudly)
{
    EXPECT_THROW(ui::Dialogs::confirm("Sem resposta?"), std::logic_error);
}

TEST_F(UiTest, AModalFormWithoutAScriptedStepFailsLoudlyAndIsNotLeftOpen)
{
    ui::Form form(nullptr, "F_Unscripted");
    EXPECT_THROW(form.showModal(), std::logic_error);
    // The exception leaves from inside showModal, so the form must have undone its own showing and
    // modality on the way out.
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.isModal());
}

TEST_F(UiTest, FileClipboardAndDocumentsGoThroughTheService)
{
    dialogs.answerFile(QString("/tmp/anexo.pdf"));
    // An empty optional is an answer too: it is used up like a path and comes back as "no file".
    dialogs.answerFile(std::nullopt);
    EXPECT_EQ(ui::Dialogs::openFileName({"Anexo", "PDF (*.pdf)", "/tmp"}), QString("/tmp/anexo.pdf"));
    EXPECT_FALSE(ui::Dialogs::openFileName({"Anexo", "", ""}).has_value());
    ui::Dialogs::setClipboardText("ORA-20001");
    EXPECT_EQ(ui::Dialogs::clipboardText(), "ORA-20001");
    EXPECT_TRUE(ui::Dialogs::openDocument("/tmp/anexo.pdf"));
    EXPECT_EQ(dialogs.openedDocuments(), (std::vector<QString>{"/tmp/anexo.pdf"}));
}

struct CaptionCase {
    const char* name;
    int language;
    QString yes, no, cancel, errorTitle;
};

class MessageCaptionTest : public UiTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(MessageCaptionTest, ButtonsAndTitlesFollowTheFormsTableLanguage)
{
    const CaptionCase& c = GetParam();
    // Declared before the form, so it is destroyed after the table that joins it.
    ui::LangDispatcher dispatcher;
    ui::Form form(nullptr, "F_Captions");
    auto* table = new ui::LangTable(&form, "siLang_F_Captions");
    // Only Cancel gets a caption of its own; the captions of Yes and No follow the language
    // without an entry in this table.
    table->addMessageCaption(ui::mrCancel, "Cancela", "Cancela", "Cancel");
    table->setDispatcher(&dispatcher);
    dispatcher.setActiveLanguage(c.language);
    dialogs.answer(ui::mrYes);
    ui::Dialogs::confirm("?", ui::MessageButtons::YesNoCancel, &form);
    ui::Dialogs::error("x", &form);
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[0].captions, (std::vector<QString>{c.yes, c.no, c.cancel}));
    EXPECT_EQ(dialogs.messages()[1].title, c.errorTitle);
}

// The case names become the suffixes of the test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Languages, MessageCaptionTest,
    ::testing::Values(CaptionCase{"portuguese", 1, "&Sim", "&Não", "Cancela", "Erro"},
                      CaptionCase{"spanish", 2, "&Si", "&No", "Cancela", "Error"},
                      CaptionCase{"english", 3, "&Yes", "&No", "Cancel", "Error"}),
    [](const auto& info) { return std::string(info.param.name); });
