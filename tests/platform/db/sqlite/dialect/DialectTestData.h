#pragma once
// Reads the translator's data files: cases.sql (Oracle input and expected SQLite text) and
// statements.sql (the application's statements, which must all translate).
//
// cases.sql: a line "-- case: <name>" starts a case, its Oracle text follows, then one of
//   "-- expect:"           the expected statement on the next lines;
//   "-- expect block:"     the expected statements of a BEGIN ... END; block, one after the
//                          other, separated by lines "-- then";
//   "-- expect set role: <role> <password>";
//   "-- expect error: <fragment of the message>".
// A line "-- routines: a.b, c.d.e" (anywhere, usually first) lists the dotted names the
// routine lookup knows; "-- date columns: t.d, s.t.d" the columns the type lookup calls DATE.
// Lines before the first case are comments.
//
// statements.sql: a line "-- statement: <name>" starts a statement; "-- routines:" as above.

#include <ostream>
#include <string>
#include <vector>

namespace dialect_test {

struct DialectCase
{
    std::string name;
    std::string input;
    enum class Expect { Statement, Block, SetRole, Error } expect = Expect::Statement;
    std::string expected; // text, block statements joined with "\n-- then\n", or fragment
};

struct CaseFile
{
    std::vector<std::string> routines;
    std::vector<std::string> dateColumns; // "-- date columns: t.d, korta.x.data": table.column
    std::vector<DialectCase> cases;
};

CaseFile readCases(const std::string& path);

// GoogleTest prints a parameter by its name.
inline void PrintTo(const DialectCase& c, std::ostream* os)
{
    *os << c.name;
}

struct NamedStatement
{
    std::string name;
    std::string sql;
};
struct StatementFile
{
    std::vector<std::string> routines;
    std::vector<NamedStatement> statements;
};
StatementFile readStatements(const std::string& path);

inline void PrintTo(const NamedStatement& s, std::ostream* os)
{
    *os << s.name;
}

// The path of a data file of this folder.
std::string dataFile(const char* name);

// A name usable as a GoogleTest parameter name: letters and digits, words capitalised.
std::string testName(const std::string& description);

// Trailing blanks and line ends removed.
std::string rtrim(std::string text);

} // namespace dialect_test
