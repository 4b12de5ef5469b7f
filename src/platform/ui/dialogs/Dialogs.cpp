/*
 * Builds message-box requests and passes them, along with file, print, document and clipboard
 * requests, to whichever service is installed. The helpers for each kind of message go through
 * message(), where buildRequest() settles the captions, title, default and escape answers before
 * service() picks the receiver. The installed service is one pointer shared by the whole program,
 * and null stands for the Qt service. The Qt methods at the end turn a request into a blocking
 * dialog and its outcome back into a plain value.
 */
#include "ui/dialogs/Dialogs.h"

#include "ui/core/Form.h"
#include "ui/i18n/LangDispatcher.h"
#include "ui/i18n/LangTable.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QUrl>

namespace ui {

namespace {

// Borrowed and not deleted here, so a service must outlive its time as the installed one; null
// selects qtService().
DialogService* g_service = nullptr;

DialogService& qtService()
{
    // Built on the first call and kept until the program ends, so a reference handed out by
    // service() stays valid.
    static QtDialogService service;
    return service;
}

QString pick(int language, const char* pt, const char* es, const char* en)
{
    const char* text = language == 2 ? es : language == 3 ? en : pt;
    // An empty translation falls back to the Portuguese text, so pt is the one argument that has
    // to hold something. The bytes are read as UTF-8, which keeps the accents.
    return QString::fromUtf8(*text ? text : pt);
}

} // namespace

QString MessageCaptions::button(int result) const
{
    auto it = buttons.find(result);
    // A result without a caption gives a null string; looking it up with operator[] would insert
    // an entry, which a const method cannot do.
    return it != buttons.end() ? it->second : QString();
}

QString MessageCaptions::title(MessageType type) const
{
    auto it = titles.find(type);
    return it != titles.end() ? it->second : QString();
}

MessageCaptions MessageCaptions::builtIn(int language)
{
    MessageCaptions c;
    // The ampersand marks the letter Qt uses as the button's Alt shortcut.
    c.buttons[mrYes] = pick(language, "&Sim", "&Si", "&Yes");
    c.buttons[mrNo] = pick(language, "&Não", "&No", "&No");
    c.buttons[mrCancel] = pick(language, "Cancela", "Cancela", "Cancel");
    c.buttons[mrOk] = QStringLiteral("OK");
    c.buttons[mrAbort] = pick(language, "&Aborta", "", "");
    c.buttons[mrRetry] = QStringLiteral("&Retry");
    c.buttons[mrIgnore] = QStringLiteral("&Ignore");
    c.buttons[mrAll] = QStringLiteral("&All");
    c.buttons[mrNoToAll] = QStringLiteral("N&o to All");
    c.buttons[mrYesToAll] = QStringLiteral("Yes to &All");
    c.titles[MessageType::Confirmation] = pick(language, "Confirmação", "", "");
    c.titles[MessageType::Error] = pick(language, "Erro", "Error", "Error");
    c.titles[MessageType::Information] =
        pick(language, "Informação", "Informacíon", "Information");
    c.titles[MessageType::Warning] = pick(language, "Advertência", "", "");
    return c;
}

DialogService& Dialogs::service()
{
    return g_service ? *g_service : qtService();
}

void Dialogs::setService(DialogService* service)
{
    // The old service is not told or deleted, so a caller who wants it back must fetch it with
    // service() first, as ScriptedDialogs does.
    g_service = service;
}

MessageRequest Dialogs::buildRequest(MessageType type, const QString& text,
                                     MessageButtons buttons, const Form* context)
{
    // The replacement may itself be null, which is why context is tested again below.
    if (!context)
        context = Form::of(QApplication::activeWindow());
    MessageCaptions captions;
    // The captions come whole from one source: an entry missing in the form's table is not filled
    // in from builtIn(). Without a form table and a main dispatcher, language 1 is used.
    if (context && context->langTable())
        captions = context->langTable()->messageCaptions();
    else
        captions = MessageCaptions::builtIn(LangDispatcher::main()
                                                ? LangDispatcher::main()->activeLanguage()
                                                : 1);
    MessageRequest r;
    r.type = type;
    r.text = text;
    r.buttons = buttons;
    r.title = captions.title(type);
    // The order of results matters twice: the first becomes the Enter answer, and captions are
    // matched by position. For YesNoCancel, Enter gives mrYes and Esc gives mrCancel.
    switch (buttons) {
    case MessageButtons::Ok:
        r.results = {mrOk};
        r.escapeResult = mrOk;
        break;
    case MessageButtons::OkCancel:
        r.results = {mrOk, mrCancel};
        r.escapeResult = mrCancel;
        break;
    // There is no Cancel button here, so closing the box counts as No, and a caller testing for
    // mrYes does nothing.
    case MessageButtons::YesNo:
        r.results = {mrYes, mrNo};
        r.escapeResult = mrNo;
        break;
    case MessageButtons::YesNoCancel:
        r.results = {mrYes, mrNo, mrCancel};
        r.escapeResult = mrCancel;
        break;
    case MessageButtons::AbortRetryIgnore:
        r.results = {mrAbort, mrRetry, mrIgnore};
        r.escapeResult = mrAbort;
        break;
    }
    // front() needs a non-empty list, so a new MessageButtons value must get its own case above.
    r.defaultResult = r.results.front();
    // Keeps captions the same length as results, because messageBox() reads both with one index.
    for (int result : r.results)
        r.captions.push_back(captions.button(result));
    return r;
}

int Dialogs::message(MessageType type, const QString& text, MessageButtons buttons,
                     const Form* context)
{
    return service().messageBox(buildRequest(type, text, buttons, context));
}

void Dialogs::warning(const QString& text, const Form* context)
{
    // The answer is dropped, as a single OK button leaves nothing to decide.
    message(MessageType::Warning, text, MessageButtons::Ok, context);
}

void Dialogs::error(const QString& text, const Form* context)
{
    message(MessageType::Error, text, MessageButtons::Ok, context);
}

void Dialogs::information(const QString& text, const Form* context)
{
    message(MessageType::Information, text, MessageButtons::Ok, context);
}

int Dialogs::confirm(const QString& text, MessageButtons buttons, const Form* context)
{
    return message(MessageType::Confirmation, text, buttons, context);
}

std::optional<QString> Dialogs::openFileName(const FileRequest& request)
{
    return service().openFileName(request);
}

std::optional<QString> Dialogs::saveFileName(const FileRequest& request)
{
    return service().saveFileName(request);
}

bool Dialogs::printSetup(QPrinter& printer)
{
    return service().printSetup(printer);
}

bool Dialogs::openDocument(const QString& path)
{
    return service().openDocument(path);
}

void Dialogs::setClipboardText(const QString& text)
{
    service().setClipboardText(text);
}

QString Dialogs::clipboardText()
{
    return service().clipboardText();
}

// --- QtDialogService

int QtDialogService::messageBox(const MessageRequest& request)
{
    QMessageBox box(QApplication::activeWindow());
    switch (request.type) {
    case MessageType::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageType::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageType::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageType::Confirmation:
        box.setIcon(QMessageBox::Question);
        break;
    }
    box.setWindowTitle(request.title);
    box.setText(request.text);
    // With buttons added by hand, the value exec() returns does not tell which one was pressed, so
    // each button is mapped back to its modal result.
    std::map<QAbstractButton*, int> results;
    for (std::size_t i = 0; i < request.results.size(); ++i) {
        int result = request.results[i];
        // The role guides where the platform places the button and does not affect the answer;
        // mrAbort, mrRetry and mrIgnore end up as ActionRole.
        QMessageBox::ButtonRole role = result == mrYes || result == mrOk ? QMessageBox::AcceptRole
                                       : result == mrNo                  ? QMessageBox::NoRole
                                       : result == mrCancel ? QMessageBox::RejectRole
                                                            : QMessageBox::ActionRole;
        QPushButton* button = box.addButton(request.captions[i], role);
        results[button] = result;
        if (result == request.defaultResult)
            box.setDefaultButton(button);
        if (result == request.escapeResult)
            box.setEscapeButton(button);
    }
    box.exec();
    auto it = results.find(box.clickedButton());
    // A box closed without a button known to the map answers as if Esc had been pressed.
    return it != results.end() ? it->second : request.escapeResult;
}

int QtDialogService::execModal(Form& form)
{
    return form.runModalLoop();
}

std::optional<QString> QtDialogService::openFileName(const FileRequest& request)
{
    QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(), request.title,
                                                request.initialDir, request.filter);
    // Qt reports a cancelled dialog as an empty path.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> QtDialogService::saveFileName(const FileRequest& request)
{
    // Qt asks before replacing an existing file unless told not to by an option, and none is
    // passed; this keeps the promise made by DialogService::saveFileName().
    QString path = QFileDialog::getSaveFileName(QApplication::activeWindow(), request.title,
                                                request.initialDir, request.filter);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

bool QtDialogService::printSetup(QPrinter& printer)
{
    // The dialog works on the caller's printer, so accepted settings are there when this returns.
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

bool QtDialogService::openDocument(const QString& path)
{
    // fromLocalFile() keeps characters such as # part of the path instead of reading them as URL
    // syntax. True means the request was handed to the desktop, not that the program showed the
    // file.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void QtDialogService::setClipboardText(const QString& text)
{
    QApplication::clipboard()->setText(text);
}

QString QtDialogService::clipboardText()
{
    return QApplication::clipboard()->text();
}

} // namespace ui
