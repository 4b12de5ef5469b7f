#pragma once
// Helpers for report tests: reading a laid-out page, and the poppler tools that read a
// written PDF back. The GUI test main provides the offscreen QApplication.

#include "report/layout/Document.h"

#include <string>
#include <vector>

namespace reporttest {

// Output of a shell command (stdout); fails the current test when it exits non-zero.
std::string run(const std::string& command);

struct PdfInfo
{
    int pages = 0;
    double widthPt = 0;
    double heightPt = 0;
};
PdfInfo pdfInfo(const std::string& path);
// Text of one page (1-based) as `pdftotext -layout` reads it.
std::string pdfPageText(const std::string& path, int page);
// Font names the PDF embeds (`pdffonts`).
std::string pdfFonts(const std::string& path);
// Collapses runs of white space to one space, so text can be compared across line breaks.
std::string squeeze(const std::string& text);

// The text items of a page whose text equals `text`.
std::vector<const report::TextItem*> findTexts(const report::Page& page, const std::string& text);
// The single text item with that text; fails the test (and returns a blank item) otherwise.
const report::TextItem& textItem(const report::Page& page, const std::string& text);
// Texts of the page in item order.
std::vector<std::string> texts(const report::Page& page);

} // namespace reporttest
