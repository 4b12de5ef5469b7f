/*
 * Plays the user's part by taking queued answers, form steps, files and print replies in first-in,
 * first-out order, while recording the messages, file requests and documents it sees. Construction
 * installs the object and destruction restores the service found before it, so nested instances
 * must end in reverse order.
 */
#include "ui/dialogs/ScriptedDialogs.h"

#include "ui/dialogs/Dialogs.h"
#include "ui/core/Form.h"

#include <stdexcept>

namespace ui {

ScriptedDialogs::ScriptedDialogs() : m_previous(&Dialogs::service())
{
    Dialogs::setService(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    // The Qt service goes back as null, the value that selects it; another service goes back by
    // pointer and must still exist.
    Dialogs::setService(dynamic_cast<QtDialogService*>(m_previous) ? nullptr : m_previous);
}

int ScriptedDialogs::messageBox(const MessageRequest& request)
{
    int result;
    // A queued answer is used even for a one-button box, and is not checked against
    // request.results.
    if (!m_answers.empty()) {
        result = m_answers.front();
        m_answers.pop_front();
    } else if (request.results.size() == 1) {
        result = request.results.front();
    } else {
        // Recorded before the throw, so messages() still shows the unanswered question, with
        // mrNone as its answer.
        m_messages.push_back({request.type, request.text, request.title, request.buttons,
                              request.captions, mrNone});
        throw std::logic_error("No scripted answer for the question: " +
                               request.text.toStdString());
    }
    m_messages.push_back({request.type, request.text, request.title, request.buttons,
                          request.captions, result});
    return result;
}

int ScriptedDialogs::execModal(Form& form)
{
    if (m_steps.empty())
        throw std::logic_error("No scripted step for the modal form " + form.name());
    // Taken off the queue before it runs, so a step that opens another modal form gets the next
    // one.
    auto step = std::move(m_steps.front());
    m_steps.pop_front();
    ++m_modalForms;
    form.show();
    form.activateWindow();
    step(form);
    form.checkModalResult();
    if (form.isVisible())
        form.endModalLoop();
    return form.modalResult();
}

std::optional<QString> ScriptedDialogs::openFileName(const FileRequest& request)
{
    m_fileRequests.push_back(request);
    if (m_files.empty())
        throw std::logic_error("No scripted file for the dialog: " + request.title.toStdString());
    auto file = m_files.front();
    m_files.pop_front();
    return file;
}

std::optional<QString> ScriptedDialogs::saveFileName(const FileRequest& request)
{
    return openFileName(request);
}

bool ScriptedDialogs::printSetup(QPrinter&)
{
    if (m_prints.empty())
        throw std::logic_error("No scripted answer for the print dialog");
    bool accepted = m_prints.front();
    m_prints.pop_front();
    return accepted;
}

bool ScriptedDialogs::openDocument(const QString& path)
{
    m_documents.push_back(path);
    return m_opensDocuments;
}

} // namespace ui
