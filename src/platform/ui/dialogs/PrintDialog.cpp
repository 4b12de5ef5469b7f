/*
 * Builds a print component that its QObject owner deletes, and hands the caller's printer to the
 * installed dialog service.
 */
#include "ui/dialogs/PrintDialog.h"

#include "ui/dialogs/Dialogs.h"

namespace ui {

PrintDialog::PrintDialog(QObject* owner, std::string name)
    : QObject(owner),
      Component(this, std::move(name), {"TPrintDialog", "TCommonDialog", "TComponent"})
{
}

bool PrintDialog::execute(QPrinter& printer)
{
    return Dialogs::printSetup(printer);
}

} // namespace ui
