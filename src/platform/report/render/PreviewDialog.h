#pragma once
// The on-screen preview of a laid-out report: opens maximised with the page zoomed to fit,
// pages through the document, prints it (print dialog first) and saves it as a PDF file.
// Failures of those actions go to Interaction::reportError; nothing escapes the event loop.

#include "report/layout/Document.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

class QAction;
class QPrintPreviewWidget;
class QPrinter;

namespace report {

class PreviewDialog : public QDialog
{
public:
    explicit PreviewDialog(Document document, QWidget* parent = nullptr);
    ~PreviewDialog() override;

    const Document& document() const { return m_document; }
    QPrintPreviewWidget* previewWidget() const { return m_preview; }
    QAction* printAction() const { return m_print; }
    QAction* savePdfAction() const { return m_savePdf; }

    // Print dialog, then the printer; false when the user cancelled. Throws on failure.
    bool printDocument();
    // Asks for a file name (suggesting the title), then writes; false when cancelled.
    bool saveAsPdf();
    void saveAsPdf(const std::string& path);

private:
    void guarded(const std::function<void()>& action);

    Document m_document;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_preview = nullptr;
    QAction* m_print = nullptr;
    QAction* m_savePdf = nullptr;
};

} // namespace report
