/*
 * Holds the process-wide application state: the QApplication if this object had to create it, the
 * forms it frees at the end, and the route an exception takes to the handler or a message box.
 */
#include "ui/core/Application.h"

#include "ui/dialogs/Dialogs.h"

#include "db/DatabaseError.h"

#include <QApplication>

#include <cstdio>

namespace ui {

namespace {
Application* g_instance = nullptr;
// QApplication keeps referring to argc and argv, so they must outlive it.
int g_argc = 1;
char g_arg0[] = "solcompra";
char* g_argv[] = {g_arg0, nullptr};
} // namespace

Application::Application()
{
    if (!QCoreApplication::instance())
        m_qtApp = std::make_unique<QApplication>(g_argc, g_argv);
    g_instance = this;
}

Application::~Application()
{
    // Forms go first, while instance() still answers for their onDestroy handlers.
    for (auto& form : m_forms) {
        if (form)
            form->free();
    }
    m_forms.clear();
    if (g_instance == this)
        g_instance = nullptr;
    if (m_qtApp) {
        // Deletions already posted need the QApplication alive, so they run before it is reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_qtApp.reset();
    }
}

Application* Application::instance()
{
    return g_instance;
}

void Application::handleException(const std::exception& e)
{
    if (dynamic_cast<const db::Abort*>(&e))
        return;
    if (m_handler) {
        // If the handler itself fails, the original error falls through to the message box; an
        // Abort ends it quietly.
        try {
            m_handler(e);
            return;
        } catch (const db::Abort&) {
            return;
        } catch (const std::exception& inner) {
            std::fprintf(stderr, "solcompra: the error handler failed: %s\n", inner.what());
        } catch (...) {
            std::fprintf(stderr, "solcompra: the error handler failed\n");
        }
    }
    showException(e);
}

void Application::showException(const std::exception& e)
{
    Dialogs::error(QString::fromUtf8(e.what()));
}

void Application::processMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // processEvents() does not handle deferred deletions by itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Application::adopt(Form* form)
{
    if (!form)
        return;
    // Drops the entries of forms already destroyed.
    std::erase_if(m_forms, [](const QPointer<Form>& f) { return f.isNull(); });
    m_forms.emplace_back(form);
    if (!m_mainForm)
        m_mainForm = form;
}

std::vector<Form*> Application::forms() const
{
    std::vector<Form*> out;
    for (const auto& f : m_forms)
        if (f)
            out.push_back(f.data());
    return out;
}

} // namespace ui
