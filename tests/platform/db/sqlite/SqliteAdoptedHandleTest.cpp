// A host's SQLite session lent to the library comes back as the host had it: double-quoted
// strings, busy timeout and registered functions.
#include "RawSqlite.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/sqlite/SqliteDriver.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// SQLITE_STATIC tells SQLite not to copy the text, which is right for a literal that lives as long
// as the program.
void hostFunction(sqlite3_context* context, int, sqlite3_value**)
{
    sqlite3_result_text(context, "host", -1, SQLITE_STATIC);
}

bool runs(sqlite3* handle, const char* sql)
{
    return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

TEST(SqliteAdoptedHandle, IsGivenBackAsTheHostHadIt)
{
    struct Case
    {
        const char* name;
        bool hostQuotedStrings;
        int hostBusyTimeout;
        bool detach; // false: the database is closed instead
    };
    const Case cases[] = {
        {"host defaults, handle detached", true, 0, true},
        {"host's own timeout, database closed", true, 1234, false},
        {"host without double-quoted strings", false, 250, true},
    };
    db::sqlite::registerSqliteDriver();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sqlite3* host = nullptr;
        ASSERT_EQ(sqlite3_open(":memory:", &host), SQLITE_OK);
        // Both switches are set explicitly because their defaults depend on how SQLite was built.
        sqlite3_db_config(host, SQLITE_DBCONFIG_DQS_DML, c.hostQuotedStrings ? 1 : 0, nullptr);
        sqlite3_db_config(host, SQLITE_DBCONFIG_DQS_DDL, c.hostQuotedStrings ? 1 : 0, nullptr);
        sqlite3_busy_timeout(host, c.hostBusyTimeout);
        sqlite3_create_function_v2(host, "host_fn", 0, SQLITE_UTF8, nullptr, hostFunction, nullptr,
                                   nullptr, nullptr);
        // Taken before lending and sorted, so it can be compared directly with the list read after
        // the handle comes back.
        const auto hostFunctions =
            testsupport::rows(host, "SELECT name FROM pragma_function_list WHERE builtin = 0 "
                                    "ORDER BY 1");
        {
            db::Database base("Data_Base", "SQLITE");
            base.adoptHandle(host);
            // While lent, the library's settings hold.
            EXPECT_FALSE(runs(host, "SELECT \"not a column\""));
            EXPECT_TRUE(runs(host, "SELECT ora_concat('a', 'b')"));
            EXPECT_EQ(testsupport::rows(host, "PRAGMA busy_timeout"),
                      std::vector<std::string>{"5000"});
            // Both ways out must restore the host's settings, and close() must leave an adopted
            // handle open, since the checks below still use it.
            if (c.detach)
                EXPECT_EQ(base.detachHandle(), host);
            else
                base.close();
        }
        // With the host's setting on, an unknown double-quoted name is read as text and the query
        // runs; with it off, the query fails. The outcome therefore equals the flag.
        EXPECT_EQ(runs(host, "SELECT \"not a column\""), c.hostQuotedStrings);
        // In the second case the timeout goes from 1234 to 5000 while lent, then back to 1234.
        EXPECT_EQ(testsupport::rows(host, "PRAGMA busy_timeout"),
                  std::vector<std::string>{std::to_string(c.hostBusyTimeout)});
        EXPECT_FALSE(runs(host, "SELECT ora_concat('a', 'b')"));
        EXPECT_EQ(testsupport::rows(host, "SELECT name FROM pragma_function_list "
                                          "WHERE builtin = 0 ORDER BY 1"),
                  hostFunctions);
        // A matching name list would not show that the function still works, so it is also called.
        EXPECT_EQ(testsupport::rows(host, "SELECT host_fn()"), std::vector<std::string>{"host"});
        sqlite3_close(host);
    }
}

} // namespace
