/*
 * Keeps the one process-wide set of user-interaction hooks and supplies defaults built on Qt's
 * dialogs. Callers read the set through interaction() and swap it through setInteraction(), which
 * fills gaps from the defaults and hands back the old set so that it can be restored.
 */
#include "report/render/Interaction.h"

#include "report/render/PreviewDialog.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace report {

namespace {

Interaction defaults()
{
    Interaction hooks;
    hooks.choosePrinter = [](QPrinter& printer, int pageCount) {
        QPrintDialog dialog(&printer);
        if (pageCount > 0) // unknown (0) when the dialog comes before the run
            dialog.setMinMax(1, pageCount);
        return dialog.exec() == QDialog::Accepted;
    };
    // Cancelling the file dialog yields an empty string, which is how callers recognise it.
    hooks.askPdfFileName = [](QWidget* parent, const std::string& suggestedPath) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Salvar como PDF"),
                                            QString::fromStdString(suggestedPath),
                                            QStringLiteral("PDF (*.pdf)"))
            .toStdString();
    };
    hooks.showPreview = [](PreviewDialog& preview) { preview.exec(); };
    hooks.reportError = [](QWidget* parent, const std::exception& error) {
        QMessageBox::critical(parent, QStringLiteral("Erro"), QString::fromUtf8(error.what()));
    };
    return hooks;
}

Interaction& current()
{
    // Built on the first call, so the hooks are ready whenever they are first asked for.
    static Interaction hooks = defaults();
    return hooks;
}

} // namespace

const Interaction& interaction()
{
    return current();
}

Interaction setInteraction(Interaction hooks)
{
    Interaction previous = current();
    const Interaction fallback = defaults();
    // Calling an empty std::function throws, so each gap is filled before the set is installed.
    // The filler is the built-in default, not the hook installed before.
    if (!hooks.choosePrinter)
        hooks.choosePrinter = fallback.choosePrinter;
    if (!hooks.askPdfFileName)
        hooks.askPdfFileName = fallback.askPdfFileName;
    if (!hooks.showPreview)
        hooks.showPreview = fallback.showPreview;
    if (!hooks.reportError)
        hooks.reportError = fallback.reportError;
    current() = std::move(hooks);
    return previous;
}

} // namespace report
