/*
 * Shows a laid-out document in a print preview and offers printing, PDF export, zoom and page
 * navigation from a toolbar. The dialog keeps its own copy of the document, and the preview, the
 * printer and the PDF file are all drawn from it by Renderer. Painting, printing and saving
 * started from the window run through guarded(), which turns exceptions into a call of the
 * reportError hook. The public print and save methods are not guarded themselves, so direct
 * callers receive the exceptions.
 */
#include "report/render/PreviewDialog.h"

#include "report/render/Interaction.h"
#include "report/render/Renderer.h"

#include <QAction>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>

namespace report {

PreviewDialog::PreviewDialog(Document document, QWidget* parent)
    : QDialog(parent), m_document(std::move(document)),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setWindowTitle(QString::fromStdString(m_document.title));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    // The preview widget takes its page size and orientation from this printer, so the printer is
    // set up before the widget is created.
    Renderer::setUpPrinter(*m_printer, m_document.pageSize, m_document.orientation);

    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    // The widget asks for its pages through this signal and passes the printer to draw on, so the
    // preview uses the same drawing code as real printing. The guard keeps an exception from
    // passing through Qt's signal delivery.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { guarded([&] { Renderer::print(m_document, *printer); }); });

    auto* toolBar = new QToolBar(this);
    auto addAction = [&](const QString& text, const QKeySequence& shortcut, auto slot) {
        QAction* action = toolBar->addAction(text);
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_print = addAction(QStringLiteral("&Imprimir"), QKeySequence(Qt::CTRL | Qt::Key_P),
                        [this] { guarded([this] { printDocument(); }); });
    m_savePdf = addAction(QStringLiteral("&Salvar PDF"), QKeySequence(Qt::CTRL | Qt::Key_S),
                          [this] { guarded([this] { saveAsPdf(); }); });
    toolBar->addSeparator();
    addAction(QStringLiteral("Página inteira"), QKeySequence(), [this] { m_preview->fitInView(); });
    addAction(QStringLiteral("Largura"), QKeySequence(), [this] { m_preview->fitToWidth(); });
    addAction(QStringLiteral("Ampliar"), QKeySequence(Qt::CTRL | Qt::Key_Plus),
              [this] { m_preview->zoomIn(); });
    addAction(QStringLiteral("Reduzir"), QKeySequence(Qt::CTRL | Qt::Key_Minus),
              [this] { m_preview->zoomOut(); });
    toolBar->addSeparator();
    addAction(QStringLiteral("Primeira"), QKeySequence(Qt::Key_Home),
              [this] { m_preview->setCurrentPage(1); });
    // Pages count from 1. The widget ignores a number outside its range, so stepping back from
    // page 1 does nothing.
    addAction(QStringLiteral("Anterior"), QKeySequence(Qt::Key_PageUp),
              [this] { m_preview->setCurrentPage(m_preview->currentPage() - 1); });
    addAction(QStringLiteral("Próxima"), QKeySequence(Qt::Key_PageDown),
              [this] { m_preview->setCurrentPage(m_preview->currentPage() + 1); });
    addAction(QStringLiteral("Última"), QKeySequence(Qt::Key_End),
              [this] { m_preview->setCurrentPage(m_preview->pageCount()); });
    toolBar->addSeparator();
    addAction(QStringLiteral("&Fechar"), QKeySequence(Qt::Key_Escape), [this] { reject(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    // The stretch factor gives all spare height to the preview and leaves the toolbar at its
    // natural height.
    layout->addWidget(m_preview, 1);

    m_preview->setZoomMode(QPrintPreviewWidget::FitInView);
    setWindowState(windowState() | Qt::WindowMaximized);
    // This triggers paintRequested, so the connection above must already exist.
    m_preview->updatePreview();
}

// Defined here because the header only forward-declares QPrinter, and unique_ptr needs the
// complete type to delete it.
PreviewDialog::~PreviewDialog() = default;

void PreviewDialog::guarded(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        interaction().reportError(this, error);
    } catch (...) {
        // The hook accepts only a std::exception, so anything else thrown is reported through a
        // generic one.
        interaction().reportError(this, std::runtime_error("Erro desconhecido."));
    }
}

bool PreviewDialog::printDocument()
{
    // A separate printer keeps the choices made in the print dialog from changing the one behind
    // the preview.
    QPrinter printer(QPrinter::HighResolution);
    Renderer::setUpPrinter(printer, m_document.pageSize, m_document.orientation);
    // A page range picked by the user stays in the printer object, where Renderer::print reads it.
    if (!interaction().choosePrinter(printer, m_document.pageCount()))
        return false;
    Renderer::print(m_document, printer);
    return true;
}

bool PreviewDialog::saveAsPdf()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    // A document titled "Vendas" is suggested as "Vendas.pdf" in the chosen folder, an untitled
    // one as "Relatorio.pdf".
    const std::string name = m_document.title.empty() ? "Relatorio" : m_document.title;
    const std::string suggested = folder.toStdString() + "/" + name + ".pdf";
    std::string path = interaction().askPdfFileName(this, suggested);
    if (path.empty())
        return false;
    // "a.PDF" is kept as it is, while "a" becomes "a.pdf" and "a.txt" becomes "a.txt.pdf".
    if (!QString::fromStdString(path).endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += ".pdf";
    saveAsPdf(path);
    return true;
}

void PreviewDialog::saveAsPdf(const std::string& path)
{
    Renderer::writePdf(m_document, path);
}

} // namespace report
