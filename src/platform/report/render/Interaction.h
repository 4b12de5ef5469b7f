#pragma once
// How the report engine talks to the user: the print dialog, the save-as file name, showing
// the preview and reporting a failure inside the preview. Process-wide hooks; the defaults
// use Qt's own dialogs and a modal exec(). The UI layer installs hooks that go through its
// dialog service, and tests install scripted ones so everything runs headless.
//
//     report::ScopedInteraction scripted([] {
//         report::Interaction hooks = report::interaction();
//         hooks.choosePrinter = [](QPrinter& p, int) { p.setOutputFileName(...); return true; };
//         return hooks;
//     }());

#include <exception>
#include <functional>
#include <string>

class QPrinter;
class QWidget;

namespace report {

class PreviewDialog;

struct Interaction
{
    // Shows the print dialog for the printer; false when the user cancels. pageCount is 0
    // when the dialog comes before the report is laid out (Report::print).
    std::function<bool(QPrinter& printer, int pageCount)> choosePrinter;
    // Asks where to save a PDF; an empty name means the user cancelled.
    std::function<std::string(QWidget* parent, const std::string& suggestedPath)> askPdfFileName;
    // Shows the preview and returns when it is closed.
    std::function<void(PreviewDialog& preview)> showPreview;
    // A failure inside the preview (printing, saving): it never leaves the event loop.
    std::function<void(QWidget* parent, const std::exception& error)> reportError;
};

const Interaction& interaction();
// Installs the hooks (a hook left empty keeps the default) and returns the previous ones.
Interaction setInteraction(Interaction hooks);

// Installs hooks for a scope and puts the previous ones back.
class ScopedInteraction
{
public:
    explicit ScopedInteraction(Interaction hooks) : m_previous(setInteraction(std::move(hooks))) {}
    ~ScopedInteraction() { setInteraction(std::move(m_previous)); }
    ScopedInteraction(const ScopedInteraction&) = delete;
    ScopedInteraction& operator=(const ScopedInteraction&) = delete;

private:
    Interaction m_previous;
};

} // namespace report
