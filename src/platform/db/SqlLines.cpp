/*
 * Edits a statement's lines and tells the owner about it. A method that takes the index of a line
 * to change checks it first, so a bad index throws with no line changed and no handler run. The
 * editing methods then end in changed(), which runs the handler at once or, inside an update
 * batch, sets a flag for the outermost endUpdate() to act on.
 */
#include "SqlLines.h"

#include <stdexcept>

namespace db {

namespace {

// With three lines, index 3 passes when allowEnd is set, as a place to insert, but throws as a
// line to read or replace.
void checkIndex(int index, int count, bool allowEnd)
{
    if (index < 0 || index > count || (!allowEnd && index == count))
        throw std::out_of_range("SQL line index " + std::to_string(index) + " out of range (" +
                                std::to_string(count) + " lines)");
}

} // namespace

const std::string& SqlLines::at(int index) const
{
    checkIndex(index, count(), false);
    return m_lines[static_cast<std::size_t>(index)];
}

void SqlLines::add(std::string line)
{
    m_lines.push_back(std::move(line));
    changed();
}

void SqlLines::insert(int index, std::string line)
{
    checkIndex(index, count(), true);
    m_lines.insert(m_lines.begin() + index, std::move(line));
    changed();
}

void SqlLines::set(int index, std::string line)
{
    checkIndex(index, count(), false);
    m_lines[static_cast<std::size_t>(index)] = std::move(line);
    changed();
}

void SqlLines::removeAt(int index)
{
    checkIndex(index, count(), false);
    m_lines.erase(m_lines.begin() + index);
    changed();
}

void SqlLines::clear()
{
    m_lines.clear();
    changed();
}

std::string SqlLines::text() const
{
    std::size_t size = 0;
    for (const auto& line : m_lines)
        size += line.size() + 1;
    std::string result;
    result.reserve(size);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (i)
            result += '\n';
        result += m_lines[i];
    }
    return result;
}

void SqlLines::setText(std::string_view text)
{
    m_lines.clear();
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            m_lines.emplace_back(text.substr(start, i - start));
            // A "\r\n" pair counts as one separator; without this skip "a\r\nb" would give "a", ""
            // and "b".
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    // Text that ends in a separator gets no empty last line: "a\n" gives one line, while "a\n\nb"
    // keeps the empty one in the middle.
    if (start < text.size())
        m_lines.emplace_back(text.substr(start));
    changed();
}

int SqlLines::indexOfContaining(std::string_view needle, int from) const
{
    for (int i = from < 0 ? 0 : from; i < count(); ++i)
        if (m_lines[static_cast<std::size_t>(i)].find(needle) != std::string::npos)
            return i;
    return -1;
}

void SqlLines::endUpdate()
{
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0 && m_changedWhileUpdating) {
        // Cleared before the handler runs, so the next batch starts with no change noted even if
        // the handler throws.
        m_changedWhileUpdating = false;
        if (m_onChange)
            m_onChange();
    }
}

void SqlLines::changed()
{
    if (m_updateDepth > 0) {
        m_changedWhileUpdating = true;
        return;
    }
    if (m_onChange)
        m_onChange();
}

} // namespace db
