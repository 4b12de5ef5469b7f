/*
 * Parses the two line-based data files into cases and statements. Both readers go through the file
 * once: a recognised header line sets where the following lines are stored, and other lines are
 * appended with a line end. Trailing blanks are cut only after the whole file is read, so empty
 * lines between entries do not affect comparisons.
 */
#include "DialectTestData.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace dialect_test {

namespace {

bool startsWith(const std::string& s, const char* prefix)
{
    // Searching backwards from position 0 can match only at the start, so the rest of the line is
    // not scanned.
    return s.rfind(prefix, 0) == 0;
}

std::string trim(std::string s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    s.erase(0, first);
    return rtrim(std::move(s));
}

std::vector<std::string> readLines(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// The comma-separated names after a header's prefix.
void readNames(const std::string& line, std::size_t prefix, std::vector<std::string>& routines)
{
    // With prefix 12, "-- routines: a.b, c.d.e" gives "a.b" and "c.d.e". Blank entries are
    // dropped, and names are appended, so several header lines add up.
    std::stringstream list(line.substr(prefix));
    std::string name;
    while (std::getline(list, name, ','))
        if (!trim(name).empty())
            routines.push_back(trim(name));
}

} // namespace

std::string rtrim(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\r' ||
                             text.back() == '\t'))
        text.pop_back();
    return text;
}

CaseFile readCases(const std::string& path)
{
    CaseFile file;
    DialectCase* current = nullptr;
    bool inExpected = false;
    for (const auto& line : readLines(path)) {
        // Checked before the case state, so these headers work anywhere and never become part of a
        // case's text.
        if (startsWith(line, "-- routines:")) {
            readNames(line, 12, file.routines);
            continue;
        }
        if (startsWith(line, "-- date columns:")) {
            readNames(line, 16, file.dateColumns);
            continue;
        }
        if (startsWith(line, "-- case:")) {
            file.cases.push_back(DialectCase{trim(line.substr(8)), {}, {}, {}});
            // push_back may move the vector's elements, so the pointer is taken again after each
            // new case.
            current = &file.cases.back();
            inExpected = false;
            continue;
        }
        if (!current)
            continue;
        if (startsWith(line, "-- expect error:")) {
            current->expect = DialectCase::Expect::Error;
            current->expected = trim(line.substr(16));
            inExpected = true;
            continue;
        }
        if (startsWith(line, "-- expect set role:")) {
            current->expect = DialectCase::Expect::SetRole;
            current->expected = trim(line.substr(19));
            inExpected = true;
            continue;
        }
        if (startsWith(line, "-- expect block:")) {
            current->expect = DialectCase::Expect::Block;
            inExpected = true;
            continue;
        }
        if (startsWith(line, "-- expect:")) {
            current->expect = DialectCase::Expect::Statement;
            inExpected = true;
            continue;
        }
        // Error and set-role cases have their expected text on the header line, so lines after it
        // are ignored. For a block, the "-- then" separators are kept as ordinary text.
        if (inExpected) {
            if (current->expect == DialectCase::Expect::Statement ||
                current->expect == DialectCase::Expect::Block)
                current->expected += line + "\n";
        } else {
            current->input += line + "\n";
        }
    }
    for (auto& c : file.cases) {
        c.input = rtrim(c.input);
        c.expected = rtrim(c.expected);
    }
    return file;
}

StatementFile readStatements(const std::string& path)
{
    StatementFile file;
    auto& out = file.statements;
    for (const auto& line : readLines(path)) {
        if (startsWith(line, "-- routines:")) {
            readNames(line, 12, file.routines);
            continue;
        }
        if (startsWith(line, "-- statement:")) {
            out.push_back({trim(line.substr(13)), {}});
            continue;
        }
        // Lines before the first statement header have no owner and are skipped.
        if (!out.empty())
            out.back().sql += line + "\n";
    }
    for (auto& s : out)
        s.sql = rtrim(s.sql);
    return file;
}

std::string dataFile(const char* name)
{
    return std::string(DIALECT_TEST_DATA_DIR) + "/" + name;
}

// Characters other than ASCII letters and digits are dropped and start a new word, so "star, two
// tables" becomes "StarTwoTables". Different descriptions can give the same result: "a-b" and "a
// b" both become "AB".
std::string testName(const std::string& description)
{
    std::string out;
    bool upper = true;
    for (unsigned char c : description) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            // Lower and upper case ASCII letters are 32 apart.
            out.push_back(upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 32)
                                                        : static_cast<char>(c));
            upper = false;
        } else {
            upper = true;
        }
    }
    return out.empty() ? "Unnamed" : out;
}

} // namespace dialect_test
