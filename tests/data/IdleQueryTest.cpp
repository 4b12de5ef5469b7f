// A query that has read every row of its result holds no engine cursor: another process
// writes the tables it read while it sits open, as a screen sits open while its user thinks.

#include "ErpDatabase.h"
#include "db/Query.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

class IdleQueryTest : public testsupport::ErpTest
{
protected:
    void SetUp() override
    {
        ErpTest::SetUp();
        exec("INSERT INTO korta_fis.empresa (codigo_empresa, razao_social) VALUES "
             "(1, 'UM'), (2, 'DOIS'), (3, 'TRES')");
    }

    // Runs `sql` in a child process on a session of its own, which waits 300 ms at most for a
    // lock. The child's exit status: 0 when it wrote, 1 when the database refused.
    int writeFromAnotherProcess(const std::string& sql)
    {
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            erpdb_session* s = nullptr;
            int rc = 2;
            if (erpdb_open(erp.dir().c_str(), "TESTE", &s) == 0 &&
                erpdb_set_role(s, "KORTA_USER", erp.rolePassword().c_str()) == 0) {
                sqlite3_busy_timeout(static_cast<sqlite3*>(erpdb_native(s)), 300);
                rc = erpdb_exec(s, sql.c_str()) == 0 ? 0 : 1;
                if (rc != 0)
                    std::fprintf(stderr, "the other process: %s\n", erpdb_errmsg(s));
                erpdb_close(s);
            }
            _exit(rc);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(IdleQueryTest, AQueryReadToItsEndLetsAnotherProcessWrite)
{
    struct Case
    {
        const char* name;
        const char* sql;
        std::function<void(db::Query&)> read; // what the screen read after open
    };
    const Case cases[] = {
        {"one row, shown at open", "SELECT razao_social FROM korta_fis.empresa WHERE codigo_empresa = 2",
         [](db::Query&) {}},
        {"no row", "SELECT razao_social FROM korta_fis.empresa WHERE codigo_empresa = 9",
         [](db::Query&) {}},
        {"every row, by next()", "SELECT razao_social FROM korta_fis.empresa ORDER BY 1",
         [](db::Query& q) {
             while (!q.eof())
                 q.next();
         }},
        {"every row, by last()", "SELECT razao_social FROM korta_fis.empresa ORDER BY 1",
         [](db::Query& q) { q.last(); }},
        {"a join of two tables, every row",
         "SELECT e.razao_social, u.username FROM korta_fis.empresa e, korta.usuario_empresa u "
         "WHERE u.codigo_empresa (+) = e.codigo_empresa",
         [](db::Query& q) { q.fetchAll(); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db::Query q;
        q.setDatabaseName("Data_Base");
        q.sql().setText(c.sql);
        q.open();
        c.read(q);
        EXPECT_TRUE(q.isFetchedAll());
        // The user thinks; another workstation changes a company the query read.
        EXPECT_EQ(writeFromAnotherProcess("UPDATE korta_fis.empresa SET razao_social = 'NOVA " +
                                          std::to_string(++n) + "' WHERE codigo_empresa = 2"),
                  0);
        EXPECT_TRUE(q.isActive()) << "the rows read stay shown";
    }
    EXPECT_EQ(rows("SELECT razao_social FROM korta_fis.empresa WHERE codigo_empresa = 2"),
              std::vector<std::string>{"NOVA " + std::to_string(n)});
}

TEST_F(IdleQueryTest, AQueryWithRowsStillToFetchHoldsItsCursorUntilTheEnd)
{
    db::Query q;
    q.setDatabaseName("Data_Base");
    q.sql().setText("SELECT razao_social FROM korta_fis.empresa ORDER BY 1");
    q.open();
    q.next();
    ASSERT_FALSE(q.isFetchedAll());
    // The control: the other process sees the reader's lock, so the test above can fail.
    EXPECT_EQ(writeFromAnotherProcess("UPDATE korta_fis.empresa SET razao_social = 'X' "
                                      "WHERE codigo_empresa = 1"),
              1);
    q.next(); // the third and last row: the end is seen with it
    EXPECT_TRUE(q.isFetchedAll());
    EXPECT_EQ(q.fieldByName("razao_social").asText(), "UM");
    EXPECT_EQ(writeFromAnotherProcess("UPDATE korta_fis.empresa SET razao_social = 'X' "
                                      "WHERE codigo_empresa = 1"),
              0);
}

} // namespace
