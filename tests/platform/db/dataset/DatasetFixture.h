#pragma once
// A fresh SQLite file per test, adopted by the named database "Data_Base" the queries use.
// The test keeps the raw handle to build tables and to read back what the dataset wrote,
// so checks never depend on the code under test.

#include "RawSqlite.h"
#include "TempDir.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/sqlite/SqliteDriver.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

namespace datasettest {

class DatasetTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { db::sqlite::registerSqliteDriver(); }

    void SetUp() override
    {
        path = dir.file("erp.db");
        ASSERT_EQ(sqlite3_open(path.c_str(), &handle), SQLITE_OK);
        database = std::make_unique<db::Database>("Data_Base");
        database->adoptHandle(handle, "SQLITE");
    }

    void TearDown() override
    {
        database.reset();
        sqlite3_close(handle);
    }

    // Runs raw SQLite SQL; a failure names the engine's message.
    void exec(const std::string& sql) { testsupport::exec(handle, sql); }

    // Every row as "a|b|c" (NULL as "NULL"), read with raw SQLite.
    std::vector<std::string> rows(const std::string& sql)
    {
        return testsupport::rows(handle, sql);
    }

    // The current row of a query as "a|b|c" through the fields' text.
    static std::string currentRow(const db::Query& query)
    {
        std::string row;
        for (int i = 0; i < query.fieldCount(); ++i) {
            if (i)
                row += '|';
            const db::Field& field = query.field(i);
            row += field.isNull() ? "NULL" : field.asText();
        }
        return row;
    }

    // Every row of an open query, from the first, as currentRow() gives them.
    static std::vector<std::string> allRows(db::Query& query)
    {
        std::vector<std::string> out;
        for (query.first(); !query.eof(); query.next())
            out.push_back(currentRow(query));
        return out;
    }

    testsupport::TempDir dir;
    std::string path;
    sqlite3* handle = nullptr;
    std::unique_ptr<db::Database> database;
};

} // namespace datasettest
