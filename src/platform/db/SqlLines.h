#pragma once
// The text of a statement as a list of lines that callers edit in place, as screens do when
// they rewrite a query at its marker comments:
//
//     q.sql().clear();
//     q.sql().add("SELECT * FROM KORTA_MAT.SOLICITACAO_LOTE");
//     q.sql().add("/* Clausula WHERE */");
//     q.sql()[1] = "WHERE CODIGO_EMPRESA = :EMPRESA";
//
// Every change runs the owner's change handler (a Query closes itself and re-parses its
// parameters); beginUpdate()/endUpdate() nest and run it once for a batch of edits.
// text() joins the lines with "\n". An index out of range throws std::out_of_range.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class SqlLines
{
public:
    SqlLines() = default;
    explicit SqlLines(std::function<void()> onChange) : m_onChange(std::move(onChange)) {}
    SqlLines(const SqlLines&) = delete;
    SqlLines& operator=(const SqlLines&) = delete;

    // Assignable line: `lines[i] = "..."` goes through the change handler.
    class LineRef
    {
    public:
        LineRef& operator=(std::string text)
        {
            m_lines.set(m_index, std::move(text));
            return *this;
        }
        operator const std::string&() const { return m_lines.at(m_index); }
        const std::string& str() const { return m_lines.at(m_index); }
        friend bool operator==(const LineRef& line, std::string_view text)
        {
            return line.str() == text;
        }

    private:
        friend class SqlLines;
        LineRef(SqlLines& lines, int index) : m_lines(lines), m_index(index) {}
        SqlLines& m_lines;
        int m_index;
    };

    int count() const { return static_cast<int>(m_lines.size()); }
    int size() const { return count(); }
    bool isEmpty() const { return m_lines.empty(); }

    const std::string& at(int index) const;
    const std::string& operator[](int index) const { return at(index); }
    LineRef operator[](int index) { return LineRef(*this, index); }

    void add(std::string line);
    void append(std::string line) { add(std::move(line)); }
    void insert(int index, std::string line); // index == count() appends
    void set(int index, std::string line);
    void removeAt(int index);
    void clear();

    // Lines joined with "\n".
    std::string text() const;
    // Replaces every line; "\r\n", "\n" and "\r" separate lines.
    void setText(std::string_view text);
    // Index of the first line containing `needle` (case-sensitive) from `from` on, or -1.
    int indexOfContaining(std::string_view needle, int from = 0) const;

    void beginUpdate() { ++m_updateDepth; }
    void endUpdate();

    std::vector<std::string>::const_iterator begin() const { return m_lines.begin(); }
    std::vector<std::string>::const_iterator end() const { return m_lines.end(); }
    const std::vector<std::string>& lines() const { return m_lines; }

private:
    void changed();

    std::vector<std::string> m_lines;
    std::function<void()> m_onChange;
    int m_updateDepth = 0;
    bool m_changedWhileUpdating = false;
};

} // namespace db
