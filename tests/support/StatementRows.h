#pragma once
// Runs a statement on a driver connection and returns its rows as the driver gives them.

#include "db/Driver.h"

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

inline std::vector<std::vector<db::Variant>>
fetchAll(db::Connection& connection, const std::string& sql,
         const std::vector<std::pair<std::string, db::Variant>>& binds = {})
{
    auto statement = connection.prepare(sql);
    for (const auto& [name, value] : binds)
        statement->bind(name, value);
    std::vector<std::vector<db::Variant>> rows;
    while (statement->step()) {
        std::vector<db::Variant> row;
        for (int i = 0; i < statement->columnCount(); ++i)
            row.push_back(statement->value(i));
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace testsupport
