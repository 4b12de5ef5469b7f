#pragma once
// Everything that waits for the user: message boxes, file and print dialogs, modal forms,
// plus the clipboard and opening a document with its program. Dialogs (Dialogs.h) sends
// every such request to the current service: the Qt one by default, a script in tests
// (ScriptedDialogs.h), so every flow runs headless without timers.

#include "ui/core/ModalResult.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

class QPrinter;

namespace ui {

class Form;

enum class MessageType { Warning, Error, Information, Confirmation };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, AbortRetryIgnore };

// Button captions (by modal result) and box titles in one language.
struct MessageCaptions {
    std::map<int, QString> buttons;
    std::map<MessageType, QString> titles;

    QString button(int result) const;
    QString title(MessageType type) const;
    // The captions of the standard boxes: 1 Portuguese, 2 Spanish, 3 English (others: 1).
    static MessageCaptions builtIn(int language);
};

struct MessageRequest {
    MessageType type = MessageType::Information;
    QString text;
    MessageButtons buttons = MessageButtons::Ok;
    QString title;
    std::vector<int> results;         // the buttons, in order (mrYes, mrNo, ...)
    std::vector<QString> captions;    // their captions, same order
    int defaultResult = mrOk;         // the button Enter presses
    int escapeResult = mrOk;          // what Esc or closing the box answers
};

struct FileRequest {
    QString title;
    QString filter;     // "PDF (*.pdf);;Todos (*.*)"
    QString initialDir; // or, for a file to save, the proposed path
};

class DialogService {
public:
    virtual ~DialogService() = default;
    // Returns the modal result of the button chosen.
    virtual int messageBox(const MessageRequest& request) = 0;
    // Runs the form's modal loop until it closes; returns its modal result.
    virtual int execModal(Form& form) = 0;
    // The chosen file's path, or nothing when cancelled.
    virtual std::optional<QString> openFileName(const FileRequest& request) = 0;
    // The path to write a new file to (an existing file only after the user agreed to replace
    // it), or nothing when cancelled.
    virtual std::optional<QString> saveFileName(const FileRequest& request) = 0;
    // Lets the user choose and set up a printer; false when cancelled.
    virtual bool printSetup(QPrinter& printer) = 0;
    // Opens a file with the program the desktop associates with it.
    virtual bool openDocument(const QString& path) = 0;
    virtual void setClipboardText(const QString& text) = 0;
    virtual QString clipboardText() = 0;
};

} // namespace ui
