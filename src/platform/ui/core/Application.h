#pragma once
// The library's application object.
//
// One per process (instance()). It creates a QApplication only when the process has none, so
// a host without Qt works, and then owns it. It owns the forms created through createForm():
// they are freed (onDestroy, then deleted) when the Application is destroyed, unless they
// were freed before. The first form created through it while it has no main form becomes the
// main form, until that form is destroyed. Closing the main form never ends the host: forms
// do not take part in Qt's quit-on-last-window rule, so the host's loop keeps running.
//
// Exceptions: setExceptionHandler() installs the application-wide handler that
// handleException() (and so every guarded() handler) calls; without one the error text is
// shown in an error message box. db::Abort never reaches it.
//
// UI thread only.

#include "ui/core/Form.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QApplication;

namespace ui {

class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* instance();

    // True when this object created the process's QApplication.
    bool ownsQtApplication() const { return m_qtApp != nullptr; }

    using ExceptionHandler = std::function<void(const std::exception&)>;
    void setExceptionHandler(ExceptionHandler handler) { m_handler = std::move(handler); }
    const ExceptionHandler& exceptionHandler() const { return m_handler; }
    void handleException(const std::exception& e);
    // Shows the error's text in an error message box.
    static void showException(const std::exception& e);

    // Handles every pending event (deferred deletions included), then returns.
    static void processMessages();

    // Creates a form owned by the application and runs its onCreate (an exception there frees
    // the form and propagates).
    template <class T, class... Args>
    T* createForm(Args&&... args)
    {
        T* form = ui::createForm<T>(nullptr, std::forward<Args>(args)...);
        adopt(form);
        return form;
    }
    // Takes ownership of a form created elsewhere (without owner).
    void adopt(Form* form);
    std::vector<Form*> forms() const;
    Form* mainForm() const { return m_mainForm.data(); }

private:
    std::unique_ptr<QApplication> m_qtApp;
    ExceptionHandler m_handler;
    std::vector<QPointer<Form>> m_forms;
    QPointer<Form> m_mainForm;
};

} // namespace ui
