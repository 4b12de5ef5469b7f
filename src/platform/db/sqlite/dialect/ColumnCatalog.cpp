// The declared column types of a connection's tables and views, for the translator's types.

#include "db/sqlite/dialect/OracleDialect.h"

#include <sqlite3.h>

#include <memory>
#include <string>
#include <unordered_map>

namespace db::sqlite {

namespace {

using Columns = std::unordered_map<std::string, SqlType>;

std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// table_info of "schema.table" (that schema) or "table" (the first attached that has it).
Columns readColumns(sqlite3* db, const std::string& table)
{
    Columns columns;
    const auto dot = table.rfind('.');
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, type FROM pragma_table_info(?1, ?2)", -1, &stmt,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return columns;
    }
    if (dot == std::string::npos) {
        sqlite3_bind_text(stmt, 1, table.data(), static_cast<int>(table.size()), SQLITE_STATIC);
    } else {
        sqlite3_bind_text(stmt, 1, table.data() + dot + 1, static_cast<int>(table.size() - dot - 1),
                          SQLITE_STATIC);
        sqlite3_bind_text(stmt, 2, table.data(), static_cast<int>(dot), SQLITE_STATIC);
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        if (name)
            columns.emplace(lower(name), typeOfDeclaration(type ? type : ""));
    }
    sqlite3_finalize(stmt);
    return columns;
}

} // namespace

OracleDialect::ColumnTypeLookup catalogColumnTypes(sqlite3* db)
{
    // One connection's, used from its thread: the tables read so far, unknown ones included.
    auto tables = std::make_shared<std::unordered_map<std::string, Columns>>();
    return [db, tables](std::string_view table, std::string_view column) {
        auto it = tables->find(std::string(table));
        if (it == tables->end())
            it = tables->emplace(std::string(table), readColumns(db, std::string(table))).first;
        const auto c = it->second.find(std::string(column));
        return c == it->second.end() ? SqlType::Unknown : c->second;
    };
}

} // namespace db::sqlite
