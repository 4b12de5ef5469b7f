#pragma once
// A DialogService that answers from a script and records what it was asked, for tests.
//
//     ui::ScriptedDialogs dialogs;            // installed until it goes out of scope
//     dialogs.answer(ui::mrYes);              // the next question gets Yes
//     dialogs.onModal([](ui::Form& f) {       // the next modal form: drive it, then close it
//         f.component<ui::SpeedButton>("B_OK").click();
//     });
//     ... run the screen ...
//     EXPECT_EQ(dialogs.messages().at(0).text, "Deseja excluir registro?");
//
// A box with only OK needs no answer. A question with no answer queued, or a modal form with
// no step queued, throws std::logic_error naming it, so a missing answer fails loudly. A modal
// form is shown (not modally) while its step runs; a close it asked for runs after the step;
// a form still open then is hidden without its close protocol and keeps its modal result.

#include "ui/dialogs/DialogService.h"

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace ui {

class ScriptedDialogs : public DialogService {
public:
    ScriptedDialogs();  // installs itself as the current service
    ~ScriptedDialogs() override; // puts the previous service back

    struct Message {
        MessageType type;
        QString text;
        QString title;
        MessageButtons buttons;
        std::vector<QString> captions;
        int answer;
    };
    const std::vector<Message>& messages() const { return m_messages; }
    void clearMessages() { m_messages.clear(); }

    void answer(int result) { m_answers.push_back(result); }
    void onModal(std::function<void(Form&)> step) { m_steps.push_back(std::move(step)); }
    void answerFile(std::optional<QString> path) { m_files.push_back(std::move(path)); }
    void answerPrint(bool accepted) { m_prints.push_back(accepted); }

    std::size_t pendingAnswers() const { return m_answers.size(); }
    std::size_t pendingSteps() const { return m_steps.size(); }
    const std::vector<QString>& openedDocuments() const { return m_documents; }
    // Whether the desktop manages to open the documents asked for (true unless told).
    void setOpensDocuments(bool opens) { m_opensDocuments = opens; }
    int modalForms() const { return m_modalForms; }
    // Every file dialog asked for, open and save alike, in order.
    const std::vector<FileRequest>& fileRequests() const { return m_fileRequests; }

    int messageBox(const MessageRequest& request) override;
    int execModal(Form& form) override;
    std::optional<QString> openFileName(const FileRequest& request) override;
    // Answered from the same queue as openFileName (answerFile).
    std::optional<QString> saveFileName(const FileRequest& request) override;
    bool printSetup(QPrinter& printer) override;
    bool openDocument(const QString& path) override;
    void setClipboardText(const QString& text) override { m_clipboard = text; }
    QString clipboardText() override { return m_clipboard; }

private:
    DialogService* m_previous;
    std::vector<Message> m_messages;
    std::deque<int> m_answers;
    std::deque<std::function<void(Form&)>> m_steps;
    std::deque<std::optional<QString>> m_files;
    std::vector<FileRequest> m_fileRequests;
    std::deque<bool> m_prints;
    std::vector<QString> m_documents;
    bool m_opensDocuments = true;
    QString m_clipboard;
    int m_modalForms = 0;
};

} // namespace ui
