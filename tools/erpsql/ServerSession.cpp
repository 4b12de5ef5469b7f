#include "ServerSession.h"

#include "Pg.h"
#include "ResultTable.h"
#include "ServerRole.h"

#include "db/Ascii.h"
#include "db/DatabaseError.h"
#include "db/pq/PqDriver.h"

#include <algorithm>
#include <iostream>
#include <regex>

namespace erpsql {
namespace {

void runOne(db::pq::PqConnection& connection,
            const std::vector<std::pair<std::string, db::Variant>>& binds,
            const std::vector<std::string>& dateColumns, bool csv, bool translate,
            const std::string& sql)
{
    if (translate) {
        std::cout << connection.translate(sql) << "\n";
        return;
    }
    auto statement = connection.prepare(sql);
    for (const auto& [name, value] : binds)
        statement->bind(name, value);
    for (const auto& name : statement->parameterNames())
        if (std::none_of(binds.begin(), binds.end(),
                         [&](const auto& bind) { return db::sameName(bind.first, name); }))
            throw std::invalid_argument("no value for :" + name + " (give it with -p)");
    if (isSetRole(sql)) {
        statement->step();
        std::cout << "Role set.\n";
        return;
    }
    std::vector<std::vector<std::string>> rows;
    const int columns = statement->columnCount();
    while (statement->step()) {
        std::vector<std::string> row;
        for (int i = 0; i < columns; ++i) {
            const std::string column = statement->column(i).name;
            const bool asDate =
                std::any_of(dateColumns.begin(), dateColumns.end(),
                            [&](const std::string& c) { return db::sameName(c, column); });
            row.push_back(shownValue(statement->value(i), asDate));
        }
        rows.push_back(std::move(row));
    }
    if (columns == 0) {
        std::cout << statement->rowsAffected() << " row(s) affected\n";
        return;
    }
    std::vector<std::string> header;
    for (int i = 0; i < columns; ++i)
        header.push_back(db::toUpperAscii(statement->column(i).name));
    printRows(std::cout, header, rows, csv);
}

} // namespace

bool isSetRole(const std::string& sql)
{
    static const std::regex start(R"(^\s*SET\s+ROLE\b)", std::regex::icase);
    return std::regex_search(sql, start);
}

int runOnServer(const std::string& conninfo, const std::string& user, const std::string& settings,
                bool enableRole, const std::vector<std::pair<std::string, db::Variant>>& binds,
                const std::vector<std::string>& dateColumns, bool csv, bool translate,
                const std::vector<std::string>& statements)
{
    int status = 0;
    try {
        erpdb::server::Connection session(
            conninfo + " user=" + erpdb::server::conninfoValue(db::toLowerAscii(user)) +
            " application_name=erpsql");
        if (enableRole)
            erpdb::server::enableInstallationRole(session, settings);
        // The driver runs on the same session, so the role enabled above holds for it.
        auto connection = db::pq::PqConnection::adopt(session.native());
        for (std::string sql : statements) {
            while (!sql.empty() && (sql.back() == ';' || sql.back() == ' ' || sql.back() == '\n'))
                sql.pop_back();
            try {
                runOne(*connection, binds, dateColumns, csv, translate, sql);
            } catch (const db::DatabaseError& e) {
                std::cerr << "ERROR: " << e.message() << "\n";
                status = 1;
            } catch (const std::invalid_argument& e) {
                std::cerr << "ERROR: " << e.what() << "\n";
                status = 1;
            }
        }
        connection->release();
    } catch (const std::exception& e) {
        std::cerr << "erpsql: " << e.what() << "\n";
        return 1;
    }
    return status;
}

} // namespace erpsql
