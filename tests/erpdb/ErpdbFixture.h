#pragma once
// A fresh ERP database per test, copied from a template that is built once per test binary
// (empty schema, users TESTE and OUTRO), a session on it as TESTE, and small builders that add
// just the rows a test needs.

#include "TempDir.h"
#include "erpdb.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

namespace erpdbtest {

// The role password the test databases are built with (test data, not an installation's).
inline const char* kRolePassword = "TESTEPASSWORD0123456789ABCDEF";
// Few iterations keep SET ROLE cheap in tests.
inline constexpr unsigned kRolePasswordIterations = 1000;

// Day count of a calendar date (30/12/1899 is 0), optionally at hh:mm.
double day(int d, int m, int y, int hour = 0, int minute = 0);
std::string sqlNumber(double v);

// Runs SQLite SQL on one file of the database (main.db by default) itself, outside any
// session: the road of whoever may write the files, for a test that sets up or checks the
// dictionary or a private table's base table. Rows as "a|b|c".
std::vector<std::string> onFile(const std::string& dir, const std::string& sql,
                                const std::string& file = "main.db");

struct Cell
{
    int type = SQLITE_NULL;
    std::string text;
    double number = 0;
    bool isNull() const { return type == SQLITE_NULL; }
};

class ErpdbTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    const std::string& dir() const { return m_dir; }
    erpdb_session* session() const { return m_session; }
    sqlite3* db(erpdb_session* s = nullptr) const;
    // Another session on the same database with the role enabled, closed at the end of the
    // test (users TESTE and OUTRO have the role).
    erpdb_session* openSession(const char* user);
    void closeSession(erpdb_session* s);

    // Runs SQLite statements; a failure fails the test with the database's message.
    void exec(const std::string& sql, erpdb_session* s = nullptr);
    // Runs statements that must fail; returns the database's message.
    std::string errorOf(const std::string& sql, erpdb_session* s = nullptr);
    // First column of the first row (a null cell when there is no row).
    Cell cell(const std::string& sql, erpdb_session* s = nullptr);
    std::optional<std::string> text(const std::string& sql, erpdb_session* s = nullptr);
    std::optional<double> number(const std::string& sql, erpdb_session* s = nullptr);
    std::vector<std::vector<std::string>> rows(const std::string& sql, erpdb_session* s = nullptr);

    // Builders.
    void givenCompany(int code, const std::string& name = "EMPRESA TESTE LTDA");
    void givenBranch(int company, int branch);
    void givenCostObject(int code, int active = 1);
    void givenEmployee(int code, const std::string& username, int costObject = 0);
    void givenWarehouse(int code, int company, int costObject = 0, int active = 1);
    void givenGroup(int family, int group, int active = 1);
    void givenMaterial(int code, int family = 1, int group = 1, int warehouse = 0,
                       const std::string& unit = "UN");
    void givenStock(int material, int warehouse);
    void givenMovement(int material, int warehouse, int company, double when, char kind,
                       double quantity, std::optional<double> unitPrice = std::nullopt);
    void givenBatch(int id, int company, double date, const std::string& description = "LOTE");
    // A request; batch 0 means a single request. Returns its year/number key's number.
    void givenRequest(int number, int company, int material, double date, double quantity,
                      const std::string& approved, int batch = 0, int warehouse = 0);
    void givenOrder(int year, int number, int company, double issued, char situation);
    void givenOrderItem(int id, int year, int number, int material, double quantity,
                        double received, double price);
    void givenServiceOrder(int id, int company, const std::string& description);
    void givenAccount(int id, int company, int code, int parent = 0, int costCentre = 0);

private:
    testsupport::TempDir m_temp;
    std::string m_dir;
    erpdb_session* m_session = nullptr;
    std::vector<erpdb_session*> m_extra;
    int m_movement = 0;
};

} // namespace erpdbtest
