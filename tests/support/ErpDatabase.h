#pragma once
// A fresh ERP database in a temp directory with one open session for the user "TESTE", and
// the application's "Data_Base" running on that session, as after DBSync.
//
//     class MyTest : public testsupport::ErpTest {};
//     TEST_F(MyTest, ...) { exec("INSERT INTO korta_fis.empresa ..."); ... }
//
// exec() runs SQLite SQL on the session and fails the test with the engine's message.

#include "RawSqlite.h"
#include "TempDir.h"
#include "db/Database.h"
#include "db/sqlite/SqliteDriver.h"
#include "erpdb.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace testsupport {

// A random role password for the test database: upper-case letters and digits, like the
// installation's.
inline std::string randomRolePassword()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device rd;
    std::string password;
    for (int i = 0; i < 29; ++i)
        password += alphabet[rd() % 36];
    return password;
}

class ErpDatabase {
public:
    explicit ErpDatabase(int content = ERPDB_CONTENT_EMPTY, const char* user = "TESTE")
        : m_rolePassword(randomRolePassword())
    {
        const char* users[] = {user, nullptr};
        erpdb_init_options options{};
        options.size = sizeof options;
        options.content = content;
        options.role_password = m_rolePassword.c_str();
        // Few iterations keep SET ROLE cheap in tests.
        options.role_password_iterations = 1000;
        // The demo installation brings its own users (DEMO among them).
        options.users = content == ERPDB_CONTENT_DEMO ? nullptr : users;
        if (erpdb_init(m_dir.path().c_str(), &options) != 0)
            throw std::runtime_error(std::string("erpdb_init: ") + erpdb_errmsg(nullptr));
        m_session = open(user);
    }
    ~ErpDatabase()
    {
        for (auto* s : m_sessions)
            erpdb_close(s);
    }
    ErpDatabase(const ErpDatabase&) = delete;
    ErpDatabase& operator=(const ErpDatabase&) = delete;

    // Another session on the same database (closed with the fixture), prepared as the ERP
    // prepares its sessions: the role enabled with the installation's password.
    erpdb_session* open(const char* user)
    {
        erpdb_session* s = nullptr;
        if (erpdb_open(m_dir.path().c_str(), user, &s) != 0)
            throw std::runtime_error(std::string("erpdb_open: ") + erpdb_errmsg(nullptr));
        m_sessions.push_back(s);
        if (erpdb_set_role(s, "KORTA_USER", m_rolePassword.c_str()) != 0)
            throw std::runtime_error(std::string("erpdb_set_role: ") + erpdb_errmsg(s));
        return s;
    }

    erpdb_session* session() const { return m_session; }
    sqlite3* native() const { return static_cast<sqlite3*>(erpdb_native(m_session)); }
    std::string dir() const { return m_dir.path().string(); }
    const std::string& rolePassword() const { return m_rolePassword; }

    void exec(const std::string& sqliteSql) const
    {
        ASSERT_EQ(erpdb_exec(m_session, sqliteSql.c_str()), 0)
            << erpdb_errmsg(m_session) << "\n" << sqliteSql;
    }

    // Every row of a SQLite query as "a|b|c" (NULL as "NULL"), on `session` (the test's own
    // when null). Another session sees only what was committed.
    std::vector<std::string> rows(const std::string& sqliteSql,
                                  erpdb_session* session = nullptr) const
    {
        return testsupport::rows(static_cast<sqlite3*>(erpdb_native(session ? session : m_session)),
                                 sqliteSql);
    }

private:
    TempDir m_dir;
    std::string m_rolePassword;
    erpdb_session* m_session = nullptr;
    std::vector<erpdb_session*> m_sessions;
};

class ErpTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { db::sqlite::registerSqliteDriver(); }
    void SetUp() override { base.adoptHandle(erp.native(), "SQLITE"); }

    void exec(const std::string& sqliteSql) const { erp.exec(sqliteSql); }
    std::vector<std::string> rows(const std::string& sqliteSql) const { return erp.rows(sqliteSql); }

    ErpDatabase erp;
    db::Database base{"Data_Base", "SQLITE"};
};

} // namespace testsupport
