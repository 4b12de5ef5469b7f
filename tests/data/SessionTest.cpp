/*
 * Covers two steps of starting the library inside an ERP session: taking over the parameters the
 * host left in its session table, and setting up the library's own connection. The first fixture
 * writes rows as a host would and lets LeParametrosSessao consume them. The second installs a
 * session opener, puts the role password in the environment and opens the data module's Database1
 * with a parameter list. Opener and password must be in place before open(), because the role and
 * company steps run as part of it.
 */
#include "ErpDatabase.h"
#include "data/U_DataModule_Library.h"
#include "data/U_Rotinas.h"
#include "db/DatabaseError.h"
#include "db/Query.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <map>

namespace {

class SessionParametersTest : public testsupport::ErpTest {
protected:
    // The order goes into n_value, which decides the sequence of the parameters. Name and value
    // are pasted between quotes, so neither may contain an apostrophe.
    void givenSessionRow(const std::string& name, const std::string& value, int order)
    {
        exec("INSERT INTO korta.korta_session (name, c_value, n_value) VALUES ('" + name + "', '" +
             value + "', " + std::to_string(order) + ")");
    }
    long long sessionRows()
    {
        db::Query q;
        q.setDatabaseName("Data_Base");
        q.setSql("select count(*) n from korta.korta_session");
        q.open();
        return q.fieldByName("n").asInteger();
    }
};

TEST_F(SessionParametersTest, ReadsHostRowsInOrderAndDeletesThem)
{
    // Inserted out of order on purpose: sorted by n_value, the company (1) comes before the
    // languages (2 and 3). The leading *BDE* marks a library row and is cut from the name, as is
    // the trailing one of the company row. OUTRO has no mark, so it is skipped although its 0
    // sorts first.
    givenSessionRow("*BDE*LANGUAGE", "2", 2);
    givenSessionRow("*BDE*DEFAULT COMPANY*BDE*", "12", 1);
    givenSessionRow("*BDE*LANGUAGE", "3", 3);
    givenSessionRow("OUTRO", "x", 0);
    EXPECT_EQ(LeParametrosSessao(), "DEFAULT COMPANY=12\r\nLANGUAGE=2\r\nLANGUAGE=3\r\n");
    EXPECT_EQ(sessionRows(), 1); // only the row that is not the library's stays
    const db::ParamList params = db::ParamList::fromText("DEFAULT COMPANY=12\r\nLANGUAGE=2\r\nLANGUAGE=3\r\n");
    EXPECT_EQ(params.value("LANGUAGE"), "2"); // a lookup by name finds the first
    // The first call deleted what it returned, so a second one finds nothing.
    EXPECT_EQ(LeParametrosSessao(), "");
}

TEST_F(SessionParametersTest, OtherSessionsRowsAreNotTouched)
{
    // A second session of the same user, so rows are kept apart by session and not by user name.
    erpdb_session* host2 = erp.open("TESTE");
    ASSERT_EQ(erpdb_exec(host2, "INSERT INTO korta.korta_session (name, c_value, n_value) "
                                "VALUES ('*BDE*LANGUAGE', '3', 1)"),
              0)
        << erpdb_errmsg(host2);
    EXPECT_EQ(LeParametrosSessao(), "");
    // ... and its row is still there for it.
    sqlite3_stmt* st = nullptr;
    // Counted through the other session's own handle, because the first session cannot see this
    // row.
    auto* outra = static_cast<sqlite3*>(erpdb_native(host2));
    ASSERT_EQ(sqlite3_prepare_v2(outra,
                                 "SELECT count(*) FROM korta.korta_session "
                                 "WHERE name = '*BDE*LANGUAGE' AND c_value = '3'",
                                 -1, &st, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(outra);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 1);
    sqlite3_finalize(st);
}

// The library's own connection: opened from the parameter list on an ERP session, then the
// role, NLS and company steps.
class AfterConnectTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { db::sqlite::registerSqliteDriver(); }

    void SetUp() override
    {
        // The driver hands back only the sqlite3 handle when it closes, while erpdb_close needs
        // the session, so the map remembers which session belongs to which handle.
        db::sqlite::setSessionOpener(
            {[this](const db::ParamList& params) {
                 erpdb_session* s = nullptr;
                 if (erpdb_open(params.value("SERVER NAME").c_str(),
                                params.value("USER NAME").c_str(), &s) != 0)
                     throw db::DatabaseError(erpdb_errmsg(nullptr));
                 sessions[static_cast<sqlite3*>(erpdb_native(s))] = s;
                 return static_cast<sqlite3*>(erpdb_native(s));
             },
             [this](sqlite3* handle) {
                 erpdb_close(sessions[handle]);
                 // Dropping the entry lets a test take an empty map as proof that each opened
                 // session was closed.
                 sessions.erase(handle);
             }});
        erp.exec("INSERT INTO korta_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Alfa'),"
                 " (12, 'Doze')");
        setenv("SOLCOMPRA_ROLE_PASSWORD", erp.rolePassword().c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("SOLCOMPRA_ROLE_PASSWORD");
        // The installed functions capture this fixture, so they must be removed before it is
        // destroyed.
        db::sqlite::setSessionOpener({});
    }

    void connectWith(const std::string& defaultCompany)
    {
        module.Database1.setParams(db::ParamList(
            {"SERVER NAME=" + erp.dir(), "USER NAME=TESTE", "DEFAULT COMPANY=" + defaultCompany}));
        module.Database1.open();
    }

    // Members are destroyed in reverse order: module goes first, while the map and the database
    // still exist for a connection that a test left open.
    testsupport::ErpDatabase erp;
    std::map<sqlite3*, erpdb_session*> sessions;
    TDataModule_Library module;
};

TEST_F(AfterConnectTest, DefaultCompanyBecomesCurrent)
{
    connectWith("12");
    EXPECT_EQ(EmpresaAtual().toInteger(), 12);
    module.SetEmpresa(1);
    EXPECT_EQ(EmpresaAtual().toInteger(), 1);
}

TEST_F(AfterConnectTest, MissingOrInvalidDefaultCompanyMeansOne)
{
    // An empty value and one that is not a number both fall back to company 1. Closing at the end
    // of each pass lets the next one connect with new parameters.
    for (const char* value : {"", "doze"}) {
        connectWith(value);
        EXPECT_EQ(EmpresaAtual().toInteger(), 1) << value;
        module.Database1.close();
    }
}

TEST_F(AfterConnectTest, WrongRolePasswordFailsWithoutShowingIt)
{
    // Replaces the first six characters with six others, so the length stays the same. The real
    // password must have at least six, or substr throws.
    const std::string wrong = "ERRADA" + erp.rolePassword().substr(6);
    setenv("SOLCOMPRA_ROLE_PASSWORD", wrong.c_str(), 1);
    try {
        connectWith("1");
        FAIL() << "the role must be refused";
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(std::string(e.what()).find(wrong), std::string::npos) << e.what();
        EXPECT_EQ(e.sql().find(wrong), std::string::npos) << e.sql();
    }
    // A refused role undoes the whole open: the connection reports closed and its session has gone
    // back through the closer.
    EXPECT_FALSE(module.Database1.isConnected());
    EXPECT_TRUE(sessions.empty());

    setenv("SOLCOMPRA_ROLE_PASSWORD", "senha com espaço'", 1);
    EXPECT_THROW(connectWith("1"), db::DatabaseError);
}

} // namespace
