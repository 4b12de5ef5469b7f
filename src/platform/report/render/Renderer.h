#pragma once
// The painter backend: draws a laid-out Document on any paged device. The same routine feeds
// the PDF writer, printers and the preview.
//
// Pages are drawn from the paper's top left corner (the device's own margins are set to 0 and
// printers print full page), millimetres converted with the device's resolution; texts are
// drawn as laid out, one line per item, never wrapped again.

#include "report/layout/Document.h"

#include <string>

class QIODevice;
class QPainter;
class QPrinter;

namespace report {

class Renderer
{
public:
    // Draws one page; the painter's device maps (0, 0) to the paper's top left corner.
    static void paintPage(QPainter& painter, const Page& page);

    // Writes the document as a PDF file (1200 dpi, the document's paper and orientation).
    // A document without pages writes one blank page. Throws ReportError when the file
    // cannot be written.
    static void writePdf(const Document& document, const std::string& path);
    // The same into an open device (a buffer, for a PDF kept in the database).
    static void writePdf(const Document& document, QIODevice& device);

    // Sets the printer to the report's paper, orientation and full-page drawing.
    static void setUpPrinter(QPrinter& printer, PageSize size, Orientation orientation);
    // Prints the pages the printer's range selects (all when it selects none); a document
    // without pages prints nothing. Throws ReportError when printing cannot start.
    static void print(const Document& document, QPrinter& printer);
};

} // namespace report
