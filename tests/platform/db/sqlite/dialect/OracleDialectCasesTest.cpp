// The translator's table of cases: Oracle input, expected SQLite text or error (cases.sql).

#include "DialectTestData.h"

#include "db/sqlite/dialect/OracleDialect.h"

#include <gtest/gtest.h>

#include <algorithm>

using db::sqlite::DialectError;
using db::sqlite::OracleDialect;
using db::sqlite::Translation;
using dialect_test::DialectCase;

namespace {

const dialect_test::CaseFile& caseFile()
{
    static const auto file = dialect_test::readCases(DIALECT_TEST_DATA_DIR "/cases.sql");
    return file;
}

OracleDialect dialectWithCaseRoutines()
{
    const auto routines = caseFile().routines;
    const auto dates = caseFile().dateColumns;
    return OracleDialect(
        [routines](std::string_view name) {
            return std::find(routines.begin(), routines.end(), name) != routines.end();
        },
        [dates](std::string_view table, std::string_view column) {
            const std::string name = std::string(table) + "." + std::string(column);
            return std::find(dates.begin(), dates.end(), name) != dates.end()
                       ? db::sqlite::SqlType::Date
                       : db::sqlite::SqlType::Unknown;
        });
}

std::string render(const Translation& t)
{
    std::string out;
    for (std::size_t i = 0; i < t.statements.size(); ++i) {
        if (i > 0)
            out += "\n-- then\n";
        out += dialect_test::rtrim(t.statements[i]);
    }
    return out;
}

// The word after IDENTIFIED BY, which no message may ever show.
std::string passwordIn(const std::string& input)
{
    const auto at = input.find("IDENTIFIED BY ");
    if (at == std::string::npos)
        return {};
    std::string word;
    for (std::size_t i = at + 14; i < input.size() && input[i] != ' ' && input[i] != ';'; ++i)
        word.push_back(input[i]);
    return word;
}

class DialectCaseTest : public ::testing::TestWithParam<DialectCase>
{
};

TEST_P(DialectCaseTest, TranslatesAsExpected)
{
    const DialectCase& c = GetParam();
    const OracleDialect dialect = dialectWithCaseRoutines();
    SCOPED_TRACE("input:\n" + c.input);
    if (c.expect == DialectCase::Expect::Error) {
        try {
            const Translation t = dialect.translate(c.input);
            FAIL() << "expected an error containing \"" << c.expected << "\", got:\n" << render(t);
        } catch (const DialectError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.expected), std::string::npos)
                << "message: " << message << "\nexpected fragment: " << c.expected;
            const std::string password = passwordIn(c.input);
            if (!password.empty()) {
                EXPECT_EQ(message.find(password), std::string::npos) << message;
            }
        }
        return;
    }
    Translation t;
    try {
        t = dialect.translate(c.input);
    } catch (const DialectError& e) {
        FAIL() << "unexpected error: " << e.what();
    }
    switch (c.expect) {
    case DialectCase::Expect::Statement:
        ASSERT_EQ(t.kind, Translation::Kind::Statement);
        ASSERT_EQ(t.statements.size(), 1u);
        EXPECT_EQ(render(t), c.expected);
        break;
    case DialectCase::Expect::Block:
        ASSERT_EQ(t.kind, Translation::Kind::Block);
        EXPECT_EQ(render(t), c.expected);
        break;
    case DialectCase::Expect::SetRole:
        ASSERT_EQ(t.kind, Translation::Kind::SetRole);
        EXPECT_EQ(t.role + " " + t.password, c.expected);
        for (const auto& s : t.statements)
            EXPECT_EQ(s.find(t.password), std::string::npos) << "statement shows the password";
        break;
    case DialectCase::Expect::Error:
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DialectCaseTest, ::testing::ValuesIn(caseFile().cases),
                         [](const ::testing::TestParamInfo<DialectCase>& info) {
                             return dialect_test::testName(info.param.name);
                         });

TEST(DialectCaseFile, HasCasesWithDistinctNames)
{
    const auto& cases = caseFile().cases;
    ASSERT_FALSE(cases.empty());
    std::vector<std::string> names;
    for (const auto& c : cases)
        names.push_back(dialect_test::testName(c.name));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end())
        << "two cases share a name";
}

} // namespace
