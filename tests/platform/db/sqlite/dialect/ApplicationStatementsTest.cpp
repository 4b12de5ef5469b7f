// The application's statements (statements.sql) all translate, and every translation
// prepares on SQLite over the application's tables: a LEFT JOIN placed where SQLite cannot
// see its tables, an unknown function or a syntax slip fails here.

#include "DialectTestConnection.h"
#include "DialectTestData.h"
#include "purchase/U_SolicitacaoCompraLoteSql.h"

#include <gtest/gtest.h>

using db::sqlite::DialectError;
using db::sqlite::Translation;
using dialect_test::NamedStatement;

namespace {

// The static local is built on the first call and then shared, so generating the tests and running
// them use one list.
const dialect_test::StatementFile& statementFile()
{
    static const auto file = [] {
        auto f = dialect_test::readStatements(dialect_test::dataFile("statements.sql"));
        f.statements.push_back({"batch list main query", kSqlListaLotes}); // the screen's copy
        return f;
    }();
    return file;
}

class ApplicationStatementTest : public ::testing::TestWithParam<NamedStatement>
{
};

TEST_P(ApplicationStatementTest, TranslatesAndPrepares)
{
    const NamedStatement& s = GetParam();
    // Each statement gets its own connection, so nothing carries over from one to the next.
    dialect_test::TestConnection db;
    // SQLite resolves tables and functions while preparing, so the schema and routines must be in
    // place first.
    db.loadApplicationSchema(statementFile().routines);
    Translation t;
    try {
        t = db.translate(s.sql);
    } catch (const DialectError& e) {
        FAIL() << e.what() << "\nin:\n" << s.sql;
    }
    // Setting a role yields a role and a password instead of SQL, so there is nothing to prepare.
    if (t.kind == Translation::Kind::SetRole) {
        EXPECT_FALSE(t.role.empty());
        EXPECT_FALSE(t.password.empty());
        return;
    }
    ASSERT_FALSE(t.statements.empty());
    for (const auto& sql : t.statements) {
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &stmt, nullptr);
        EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(db.handle()) << "\nin:\n" << sql;
        // SQLite returns SQLITE_OK with a null statement for blank or comment-only text, which the
        // check on rc would let through.
        EXPECT_NE(stmt, nullptr) << "no statement in:\n" << sql;
        sqlite3_finalize(stmt);
    }
}

INSTANTIATE_TEST_SUITE_P(Statements, ApplicationStatementTest,
                         ::testing::ValuesIn(statementFile().statements),
                         [](const ::testing::TestParamInfo<NamedStatement>& info) {
                             // GoogleTest allows only letters, digits and underscores in test
                             // names, while statement names may hold spaces.
                             return dialect_test::testName(info.param.name);
                         });

TEST(ApplicationStatementFile, ListsTheApplicationsStatements)
{
    // Guards against a file read short or empty, which would quietly shrink the suite above.
    EXPECT_GE(statementFile().statements.size(), 60u);
    EXPECT_FALSE(statementFile().routines.empty());
}

} // namespace
