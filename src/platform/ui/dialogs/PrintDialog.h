#pragma once
// A print dialog component ("TPrintDialog") a screen keeps for choosing and setting up the
// printer. execute() goes through the dialog service (Dialogs::printSetup), so tests script
// it; it returns false when the user cancels. Non-visual: no widget.

#include "ui/core/Component.h"

#include <QObject>

class QPrinter;

namespace ui {

class PrintDialog : public QObject, public Component
{
    Q_OBJECT
public:
    PrintDialog(QObject* owner, std::string name);
    bool execute(QPrinter& printer);
};

} // namespace ui
