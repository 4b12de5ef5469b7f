/*
 * Each test opens its own database file with plain SQLite, hands that handle to a named database
 * object, and puts a query and a data source on top. Tests add rows through givenRequest, call
 * openAll, and then bind controls to source.
 */
#pragma once
// A fresh SQLite file per test, adopted as "Data_Base", with one table of requests and an
// open query over it (cached updates, so controls can edit without update statements).

#include "UiTestSupport.h"

#include "RawSqlite.h"
#include "TempDir.h"
#include "db/DataSource.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/sqlite/SqliteDriver.h"

#include <sqlite3.h>

#include <memory>
#include <string>

namespace uitest {

class DataTest : public UiTest {
protected:
    static void SetUpTestSuite() { db::sqlite::registerSqliteDriver(); }

    void SetUp() override
    {
        // The base class installs the error recorder first, so errors holds what later steps
        // report.
        UiTest::SetUp();
        ASSERT_EQ(sqlite3_open(dir.file("erp.db").c_str(), &handle), SQLITE_OK);
        database = std::make_unique<db::Database>("Data_Base");
        database->adoptHandle(handle, "SQLITE");
        exec("CREATE TABLE SOLICITACAO (ID INTEGER, NOME TEXT, QUANTIDADE REAL, ATIVO TEXT, "
             "APROVADO TEXT, DATA REAL)");
        query = std::make_unique<db::Query>("MainTable");
        query->setDatabaseName("Data_Base");
        query->setCachedUpdates(true);
        source.setDataSet(query.get());
    }

    void TearDown() override
    {
        // Taken apart from the top down: the source lets go of the query, the query goes before
        // its database, and the handle opened in SetUp is closed last.
        source.setDataSet(nullptr);
        query.reset();
        database.reset();
        sqlite3_close(handle);
    }

    void exec(const std::string& sql) { testsupport::exec(handle, sql); }

    void givenRequest(int id, const std::string& nome, double qtd, const std::string& ativo,
                      const std::string& aprovado)
    {
        exec("INSERT INTO SOLICITACAO VALUES (" + std::to_string(id) + ", '" + nome + "', " +
             std::to_string(qtd) + ", '" + ativo + "', '" + aprovado + "', 45000)");
    }

    void openAll()
    {
        // Sorting by ID fixes the record order, and the column order makes QUANTIDADE field 2.
        query->setSql("SELECT ID, NOME, QUANTIDADE, ATIVO, APROVADO, DATA FROM SOLICITACAO "
                      "ORDER BY ID");
        query->open();
    }

    testsupport::TempDir dir;
    sqlite3* handle = nullptr;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Query> query;
    db::DataSource source{"DS_MainTable"};
};

} // namespace uitest
