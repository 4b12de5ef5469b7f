/*
 * Runs the poppler command-line tools on a written PDF and looks up text items on a laid-out page.
 * The PDF helpers build a shell command, pass it to run() and return or parse its output. Problems
 * are reported as failures of the current test, not thrown, so callers carry on with an empty or
 * default result.
 */
#include "ReportTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <regex>
#include <sstream>

namespace reporttest {

std::string run(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return output;
    }
    std::array<char, 4096> buffer{};
    // Reads until fread returns 0, before pclose, so the command can write all its output and
    // finish. Only stdout comes through the pipe.
    while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), n);
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0) << command << " failed:\n" << output;
    return output;
}

// Picks the values out of pdfinfo's lines, for example "Pages: 2". A line that does not match
// leaves its fields at 0.
PdfInfo pdfInfo(const std::string& path)
{
    const std::string out = run("pdfinfo '" + path + "'");
    PdfInfo info;
    std::smatch m;
    if (std::regex_search(out, m, std::regex(R"(Pages:\s+(\d+))")))
        info.pages = std::stoi(m[1]);
    if (std::regex_search(out, m, std::regex(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)"))) {
        info.widthPt = std::stod(m[1]);
        info.heightPt = std::stod(m[2]);
    }
    return info;
}

std::string pdfPageText(const std::string& path, int page)
{
    const std::string n = std::to_string(page);
    // The same number as first and last page limits the output to one page, and the final "-"
    // sends it to stdout, where run() collects it.
    return run("pdftotext -layout -f " + n + " -l " + n + " '" + path + "' -");
}

std::string pdfFonts(const std::string& path)
{
    return run("pdffonts '" + path + "'");
}

std::string squeeze(const std::string& text)
{
    std::istringstream in(text);
    std::string word;
    std::string out;
    // The stream skips white space of any length, line breaks included, so leading and trailing
    // blanks vanish too.
    while (in >> word) {
        if (!out.empty())
            out += ' ';
        out += word;
    }
    return out;
}

std::vector<const report::TextItem*> findTexts(const report::Page& page, const std::string& text)
{
    std::vector<const report::TextItem*> found;
    for (const report::TextItem* item : page.texts())
        if (item->text == text)
            found.push_back(item);
    return found;
}

const report::TextItem& textItem(const report::Page& page, const std::string& text)
{
    // Static, because the function returns a reference that must outlive the call when there is no
    // single match.
    static const report::TextItem blank;
    const auto found = findTexts(page, text);
    if (found.size() != 1) {
        ADD_FAILURE() << "page " << page.number << " has " << found.size() << " texts \"" << text
                      << "\"";
        return blank;
    }
    return *found.front();
}

std::vector<std::string> texts(const report::Page& page)
{
    std::vector<std::string> out;
    for (const report::TextItem* item : page.texts())
        out.push_back(item->text);
    return out;
}

} // namespace reporttest
