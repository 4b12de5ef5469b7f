// erpsql: runs Oracle-dialect statements against an ERP database through the application's
// SQLite driver, like a small sqlplus.
//
//   erpsql --db DIR --user U [-p NAME=VALUE]... [-D COLUMN]... [--translate] [--csv] [STATEMENT]
//
// Without STATEMENT, statements are read from standard input (see SqlScript.h).
// -p NAME=text binds text, -p NAME:n=1.5 a number, -p NAME:d=dd/mm/yyyy[ hh:nn:ss] a date.
// -D COLUMN shows a computed column (which carries no declared type) as a date.
// --translate prints the SQLite text (with --server, the PostgreSQL text) instead of running
// the statement.

#include "ResultTable.h"
#include "ServerSession.h"
#include "SqlScript.h"

#include "db/DatabaseError.h"
#include "db/Params.h"
#include "db/sqlite/SqliteDriver.h"
#include "erpdb.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Options
{
    std::string dir;
    std::string user;
    std::string settings;
    std::vector<std::pair<std::string, db::Variant>> binds;
    std::vector<std::string> dateColumns;
    bool translate = false;
    bool csv = false;
    std::string statement;
    std::string server;                          // --server: a libpq connection string
};

const char* kUsage =
    "usage: erpsql {--db DIR | --server CONNINFO} --user USER [--settings FILE]\n"
    "              [-p NAME=VALUE | -p NAME:n=NUMBER | -p NAME:d=DATE]...\n"
    "              [-D COLUMN]... [--translate] [--csv] [STATEMENT]\n"
    "Runs Oracle-dialect statements on an ERP database; without STATEMENT reads them from\n"
    "standard input (';' at the end of a line or a line with '/' ends one).\n"
    "The session writes only with role KORTA_USER, enabled with the installation's password:\n"
    "ERPDB_ROLE_PASSWORD of the --settings file, or of the environment; without either it\n"
    "only reads.\n"
    "--server runs the statements on a PostgreSQL server (a libpq connection string), made\n"
    "the server's SQL by the PostgreSQL driver.\n";

std::pair<std::string, db::Variant> parseBind(const std::string& spec)
{
    const auto eq = spec.find('=');
    if (eq == std::string::npos || eq == 0)
        throw std::invalid_argument("bad parameter '" + spec + "': expected NAME=VALUE");
    std::string name = spec.substr(0, eq);
    const std::string value = spec.substr(eq + 1);
    if (name.size() > 2 && name[name.size() - 2] == ':') {
        const char kind = name.back();
        name.resize(name.size() - 2);
        if (kind == 'n')
            return {name, db::Variant(db::Variant(value).toFloat())};
        if (kind == 'd')
            return {name, db::Variant::fromDateTime(db::parseDateTime(value))};
        throw std::invalid_argument("bad parameter type ':" + std::string(1, kind) +
                                    "': use :n for numbers or :d for dates");
    }
    return {name, db::Variant(value)};
}

Options parseArguments(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc)
                throw std::invalid_argument(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--db")
            options.dir = next();
        else if (arg == "--server")
            options.server = next();
        else if (arg == "--user")
            options.user = next();
        else if (arg == "--settings")
            options.settings = next();
        else if (arg == "-p")
            options.binds.push_back(parseBind(next()));
        else if (arg == "-D")
            options.dateColumns.push_back(next());
        else if (arg == "--translate")
            options.translate = true;
        else if (arg == "--csv")
            options.csv = true;
        else if (arg == "-h" || arg == "--help") {
            std::cout << kUsage;
            std::exit(0);
        } else if (!arg.empty() && arg[0] == '-')
            throw std::invalid_argument("unknown option " + arg);
        else if (options.statement.empty())
            options.statement = arg;
        else
            throw std::invalid_argument("give one statement, or none to read standard input");
    }
    if (options.dir.empty() == options.server.empty() || options.user.empty())
        throw std::invalid_argument("--db or --server, and --user, are required");
    return options;
}

void run(db::sqlite::SqliteConnection& connection, const Options& options, const std::string& sql)
{
    if (options.translate) {
        std::cout << connection.translate(sql) << "\n";
        return;
    }
    auto statement = connection.prepare(sql);
    for (const auto& [name, value] : options.binds)
        statement->bind(name, value);

    std::vector<std::vector<std::string>> rows;
    while (statement->step()) {
        std::vector<std::string> row;
        for (int i = 0; i < statement->columnCount(); ++i) {
            const std::string column = statement->column(i).name;
            const bool asDate =
                std::any_of(options.dateColumns.begin(), options.dateColumns.end(),
                            [&](const std::string& c) { return db::sameName(c, column); });
            row.push_back(erpsql::shownValue(statement->value(i), asDate));
        }
        rows.push_back(std::move(row));
    }
    const int columns = statement->columnCount();
    if (columns == 0) {
        std::cout << statement->rowsAffected() << " row(s) affected\n";
        return;
    }
    std::vector<std::string> header;
    for (int i = 0; i < columns; ++i)
        header.push_back(statement->column(i).name);
    erpsql::printRows(std::cout, header, rows, options.csv);
}

} // namespace

namespace {

// Whether a statement enables a role: SET ROLE, or a call of ora_set_role written as such or
// left by the translation (a block). The engine matches function names without regard to
// ASCII case, and a name is one token, so a search of the texts misses no call.
bool setsRole(db::sqlite::SqliteConnection& connection, const std::string& statement)
{
    auto names = [](std::string_view text) {
        static constexpr std::string_view name = "ora_set_role";
        for (std::size_t i = 0; i + name.size() <= text.size(); ++i)
            if (sqlite3_strnicmp(text.data() + i, name.data(), static_cast<int>(name.size())) == 0)
                return true;
        return false;
    };
    if (names(statement))
        return true;
    try {
        return connection.setsRole(statement) || names(connection.translate(statement));
    } catch (const std::exception&) {
        return false; // it fails the same way when it runs
    }
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    try {
        options = parseArguments(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "erpsql: " << e.what() << "\n" << kUsage;
        return 2;
    }

    if (!options.server.empty()) {
        std::vector<std::string> statements;
        if (!options.statement.empty()) {
            // Every user of the machine can read a command line.
            if (erpsql::isSetRole(options.statement)) {
                std::cerr << "erpsql: a SET ROLE holds a password, which does not belong on the "
                             "command line; give it on standard input\n";
                return 2;
            }
            statements.push_back(options.statement);
        } else {
            const std::string script((std::istreambuf_iterator<char>(std::cin)),
                                     std::istreambuf_iterator<char>());
            statements = erpsql::splitScript(script);
        }
        const bool enableRole = !options.settings.empty() || std::getenv("ERPDB_ROLE_PASSWORD");
        return erpsql::runOnServer(options.server, options.user, options.settings, enableRole,
                                   options.binds, options.dateColumns, options.csv,
                                   options.translate, statements);
    }

    erpdb_session* session = nullptr;
    if (erpdb_open(options.dir.c_str(), options.user.c_str(), &session) != 0) {
        std::cerr << "erpsql: " << erpdb_errmsg(session) << "\n";
        erpdb_close(session);
        return 1;
    }
    // The role comes from the installation's settings, never from this command line.
    if ((!options.settings.empty() || std::getenv("ERPDB_ROLE_PASSWORD")) &&
        erpdb_enable_installation_role(
            session, options.settings.empty() ? nullptr : options.settings.c_str()) != 0) {
        std::cerr << "erpsql: " << erpdb_errmsg(session) << "\n";
        erpdb_close(session);
        return 1;
    }
    int status = 0;
    try {
        auto connection =
            db::sqlite::SqliteConnection::adopt(static_cast<sqlite3*>(erpdb_native(session)));
        std::vector<std::string> statements;
        if (!options.statement.empty()) {
            // Every user of the machine can read a command line.
            if (setsRole(*connection, options.statement)) {
                std::cerr << "erpsql: a SET ROLE holds a password, which does not belong on the "
                             "command line; give it on standard input\n";
                connection->release();
                erpdb_close(session);
                return 2;
            }
            statements.push_back(options.statement);
        } else {
            const std::string script((std::istreambuf_iterator<char>(std::cin)),
                                     std::istreambuf_iterator<char>());
            statements = erpsql::splitScript(script);
        }
        for (const auto& sql : statements) {
            try {
                run(*connection, options, sql);
            } catch (const db::DatabaseError& e) {
                std::cerr << "ERROR: " << e.message() << "\n";
                status = 1;
            }
        }
        connection->release();
    } catch (const std::exception& e) {
        std::cerr << "ERROR: " << e.what() << "\n";
        status = 1;
    }
    erpdb_close(session);
    return status;
}
