#pragma once
// The message boxes and dialogs the screens use, through the current DialogService.
//
//     if (ui::Dialogs::confirm("Deseja excluir registro?") != ui::mrYes) return;
//     ui::Dialogs::warning("Informe o material.");
//
// Button captions and titles come from the translation table of the form in front (the
// `context` form, else the active window's form), in its active language; a form without a
// table uses the built-in captions of the main dispatcher's language.
//
// setService(s) replaces the service (nullptr: back to the Qt one); the caller keeps owning s.

#include "ui/dialogs/DialogService.h"

namespace ui {

class Dialogs {
public:
    static DialogService& service();
    static void setService(DialogService* service);

    static int message(MessageType type, const QString& text, MessageButtons buttons,
                       const Form* context = nullptr);
    static void warning(const QString& text, const Form* context = nullptr);
    static void error(const QString& text, const Form* context = nullptr);
    static void information(const QString& text, const Form* context = nullptr);
    // A question; YesNo or YesNoCancel (or any other button set).
    static int confirm(const QString& text, MessageButtons buttons = MessageButtons::YesNo,
                       const Form* context = nullptr);

    static std::optional<QString> openFileName(const FileRequest& request);
    static std::optional<QString> saveFileName(const FileRequest& request);
    static bool printSetup(QPrinter& printer);
    static bool openDocument(const QString& path);
    static void setClipboardText(const QString& text);
    static QString clipboardText();

    // The request message() would send (captions resolved), for services and tests.
    static MessageRequest buildRequest(MessageType type, const QString& text,
                                       MessageButtons buttons, const Form* context);
};

// The real dialogs: QMessageBox, QFileDialog, QPrintDialog, QClipboard, QDesktopServices.
class QtDialogService : public DialogService {
public:
    int messageBox(const MessageRequest& request) override;
    int execModal(Form& form) override;
    std::optional<QString> openFileName(const FileRequest& request) override;
    std::optional<QString> saveFileName(const FileRequest& request) override;
    bool printSetup(QPrinter& printer) override;
    bool openDocument(const QString& path) override;
    void setClipboardText(const QString& text) override;
    QString clipboardText() override;
};

} // namespace ui
