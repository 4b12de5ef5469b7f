// erpdb: builds and checks ERP database directories.
//
//   erpdb init [--demo | --scale N] [--force] [--today DD/MM/YYYY] [--user NAME]... DIR
//   erpdb passwd [--role ROLE] DIR
//   erpdb check DIR [USER]
//   erpdb sql [--settings FILE] DIR USER ["SQLITE STATEMENT"]
//
// The password of role KORTA_USER is a setting of the installation: it is read from the first
// line of the file named by --role-password-file, from ERPDB_ROLE_PASSWORD in the settings
// file named by --settings (lines NAME=VALUE), or from the environment variable
// ERPDB_ROLE_PASSWORD; never from the command line, where other users could see it.

#include "ServerInit.h"
#include "erpdb.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

void usage()
{
    std::fputs(
        "usage:\n"
        "  erpdb init [--demo | --scale N] [--force] [--group] [--today DD/MM/YYYY]\n"
        "             [--user NAME]... [--role-iterations N]\n"
        "             [--settings FILE | --role-password-file FILE] DIR\n"
        "      builds an ERP database in DIR: empty, the demo installation, or the demo plus N\n"
        "      purchase requests in N/10 batches for benchmarks; the folder and files are the\n"
        "      owner's alone, or with --group its group's too\n"
        "  erpdb init [--demo | --scale N] [--force] [--today DD/MM/YYYY] [--user NAME]...\n"
        "             [--login-password-file FILE] [--settings FILE | --role-password-file FILE]\n"
        "             --server CONNINFO\n"
        "      the same ERP database on a PostgreSQL server with orafce (a libpq connection\n"
        "      string); the ERP's users become logins, with the password of\n"
        "      --login-password-file when given\n"
        "  erpdb passwd [--role ROLE] [--settings FILE | --role-password-file FILE] DIR\n"
        "      replaces the password of role KORTA_USER (or ROLE); --server CONNINFO in place\n"
        "      of DIR replaces it on a server\n"
        "  erpdb check DIR [USER]\n"
        "      opens a session and prints what the database holds\n"
        "  erpdb sql [--settings FILE] DIR USER [\"STATEMENT\"]\n"
        "      runs SQLite statements (not Oracle SQL: see erpsql) in a session, printing rows;\n"
        "      without STATEMENT reads them from standard input. The session writes only with\n"
        "      role KORTA_USER, enabled with ERPDB_ROLE_PASSWORD of --settings or of the\n"
        "      environment\n"
        "\n"
        "The role password comes from the first line of --role-password-file, from the line\n"
        "ERPDB_ROLE_PASSWORD=... of the --settings file, or from the environment variable\n"
        "ERPDB_ROLE_PASSWORD.\n",
        stderr);
}

struct PasswordSource
{
    std::string file;     // --role-password-file
    std::string settings; // --settings
};

std::string trimRight(std::string s)
{
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return s;
}

bool readPassword(const PasswordSource& source, std::string& password)
{
    if (!source.file.empty()) {
        std::ifstream in(source.file);
        if (!in || !std::getline(in, password)) {
            std::fprintf(stderr, "erpdb: cannot read the password file %s\n", source.file.c_str());
            return false;
        }
        password = trimRight(password);
    } else if (!source.settings.empty()) {
        std::ifstream in(source.settings);
        if (!in) {
            std::fprintf(stderr, "erpdb: cannot read the settings file %s\n",
                         source.settings.c_str());
            return false;
        }
        const std::string key = "ERPDB_ROLE_PASSWORD=";
        for (std::string line; std::getline(in, line);)
            if (line.rfind(key, 0) == 0)
                password = trimRight(line.substr(key.size()));
    } else if (const char* env = std::getenv("ERPDB_ROLE_PASSWORD")) {
        password = env;
    }
    if (password.empty()) {
        std::fputs("erpdb: the password of role KORTA_USER is not set; use --settings, "
                   "--role-password-file or ERPDB_ROLE_PASSWORD\n",
                   stderr);
        return false;
    }
    return true;
}

// The engine's message; a refusal of the session's authorizer in Oracle's words.
const char* errorText(sqlite3* db)
{
    if ((sqlite3_extended_errcode(db) & 0xff) == SQLITE_AUTH)
        return "ORA-01031: insufficient privileges";
    // This command interrupts nothing; the session stops a BEGIN IMMEDIATE or EXCLUSIVE of a
    // session without the role that way, before it takes its lock.
    if ((sqlite3_extended_errcode(db) & 0xff) == SQLITE_INTERRUPT)
        return "ORA-01031: insufficient privileges (no write lock without the role)";
    return sqlite3_errmsg(db);
}

// DD/MM/YYYY as a day count (30/12/1899 is 0).
bool parseDay(const std::string& text, double& day)
{
    int d = 0, m = 0, y = 0;
    if (std::sscanf(text.c_str(), "%d/%d/%d", &d, &m, &y) != 3 || m < 1 || m > 12 || d < 1 ||
        d > 31 || y < 1900)
        return false;
    // Days from 1970-01-01 (H. Hinnant), then to the 1899-12-30 epoch.
    const int yy = y - (m <= 2);
    const int era = yy / 400;
    const int yoe = yy - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    day = static_cast<double>(era * 146097 + doe - 719468 + 25569);
    return true;
}

// --- the server (erpdb/server) ---
int initServer(const erpdb_init_options& options, erpdb::server::ServerOptions& server,
               const std::string& loginPasswordFile)
{
    server.force = (options.flags & ERPDB_INIT_FORCE) != 0;
    if (!loginPasswordFile.empty()) {
        PasswordSource file;
        file.file = loginPasswordFile;
        std::string login;
        if (!readPassword(file, login))
            return 2;
        server.loginPassword = login;
    }
    try {
        const auto times = erpdb::server::initServer(options, server);
        std::printf("ERP database created on the server in %.1f s (the embedded build of its "
                    "rows %.1f s)\n",
                    times.totalSeconds, times.embeddedSeconds);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "erpdb: %s\n", e.what());
        return 1;
    }
}
// ---

int init(int argc, char** argv)
{
    erpdb_init_options options{};
    options.size = sizeof options;
    options.content = ERPDB_CONTENT_EMPTY;
    std::string dir;
    PasswordSource source;
    std::vector<std::string> users;
    // --- the server (erpdb/server) ---
    erpdb::server::ServerOptions server;
    std::string loginPasswordFile;
    // ---
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--server" && i + 1 < argc) {
            server.conninfo = argv[++i];
        } else if (arg == "--login-password-file" && i + 1 < argc) {
            loginPasswordFile = argv[++i];
        } else if (arg == "--demo") {
            options.content = ERPDB_CONTENT_DEMO;
        } else if (arg == "--scale" && i + 1 < argc) {
            options.content = ERPDB_CONTENT_SCALE;
            options.scale_requests = std::strtol(argv[++i], nullptr, 10);
            if (options.scale_requests < 1) {
                std::fputs("erpdb: --scale needs a number of requests of at least 1\n", stderr);
                return 2;
            }
        } else if (arg == "--force") {
            options.flags |= ERPDB_INIT_FORCE;
        } else if (arg == "--group") {
            options.flags |= ERPDB_INIT_GROUP;
        } else if (arg == "--today" && i + 1 < argc) {
            if (!parseDay(argv[++i], options.today)) {
                std::fprintf(stderr, "erpdb: --today wants DD/MM/YYYY, not %s\n", argv[i]);
                return 2;
            }
        } else if (arg == "--role-iterations" && i + 1 < argc) {
            options.role_password_iterations =
                static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
            if (options.role_password_iterations < 1) {
                std::fputs("erpdb: --role-iterations needs a count of at least 1\n", stderr);
                return 2;
            }
        } else if (arg == "--user" && i + 1 < argc) {
            users.emplace_back(argv[++i]);
        } else if (arg == "--role-password-file" && i + 1 < argc) {
            source.file = argv[++i];
        } else if (arg == "--settings" && i + 1 < argc) {
            source.settings = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && dir.empty()) {
            dir = arg;
        } else {
            usage();
            return 2;
        }
    }
    if (dir.empty() == server.conninfo.empty()) {
        usage();
        return 2;
    }
    std::string password;
    if (!readPassword(source, password))
        return 2;
    options.role_password = password.c_str();
    std::vector<const char*> userList;
    for (const auto& u : users)
        userList.push_back(u.c_str());
    userList.push_back(nullptr);
    options.users = userList.data();
    if (!server.conninfo.empty())
        return initServer(options, server, loginPasswordFile);
    if (erpdb_init(dir.c_str(), &options) != 0) {
        std::fprintf(stderr, "erpdb: %s\n", erpdb_errmsg(nullptr));
        return 1;
    }
    std::printf("ERP database created in %s\n", dir.c_str());
    return 0;
}

int passwd(int argc, char** argv)
{
    std::string dir, role = "KORTA_USER";
    PasswordSource source;
    std::string server; // --- the server (erpdb/server) ---
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--server" && i + 1 < argc)
            server = argv[++i];
        else if (arg == "--role" && i + 1 < argc)
            role = argv[++i];
        else if (arg == "--role-password-file" && i + 1 < argc)
            source.file = argv[++i];
        else if (arg == "--settings" && i + 1 < argc)
            source.settings = argv[++i];
        else if (!arg.empty() && arg[0] != '-' && dir.empty())
            dir = arg;
        else {
            usage();
            return 2;
        }
    }
    if (dir.empty() == server.empty()) {
        usage();
        return 2;
    }
    std::string password;
    if (!readPassword(source, password))
        return 2;
    // --- the server (erpdb/server) ---
    if (!server.empty()) {
        try {
            erpdb::server::setServerRolePassword(server, role, password);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "erpdb: %s\n", e.what());
            return 1;
        }
        std::printf("password of role %s replaced on the server\n", role.c_str());
        return 0;
    }
    // ---
    if (erpdb_set_role_password(dir.c_str(), role.c_str(), password.c_str()) != 0) {
        std::fprintf(stderr, "erpdb: %s\n", erpdb_errmsg(nullptr));
        return 1;
    }
    std::printf("password of role %s replaced\n", role.c_str());
    return 0;
}

int check(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        usage();
        return 2;
    }
    erpdb_session* session = nullptr;
    if (erpdb_open(argv[2], argc == 4 ? argv[3] : "KORTA", &session) != 0) {
        std::fprintf(stderr, "erpdb: %s\n", erpdb_errmsg(nullptr));
        return 1;
    }
    auto* db = static_cast<sqlite3*>(erpdb_native(session));
    const char* counts[][2] = {
        {"companies", "SELECT count(*) FROM korta_fis.EMPRESA"},
        {"users", "SELECT count(*) FROM korta.USUARIO"},
        {"employees", "SELECT count(*) FROM korta_rh.FUNCIONARIO"},
        {"warehouses", "SELECT count(*) FROM korta_mat.ALMOXARIFADO"},
        {"materials", "SELECT count(*) FROM korta_mat.MATERIAL"},
        {"stock movements", "SELECT count(*) FROM korta_mat.MOVIMENTO_ESTOQUE"},
        {"purchase orders", "SELECT count(*) FROM korta_mat.ORDEM_COMPRA"},
        {"batches", "SELECT count(*) FROM korta_mat.SOLICITACAO_LOTE"},
        {"requests", "SELECT count(*) FROM korta_mat.SOLICITACAO_COMPRA"},
    };
    std::printf("ERP database %s, session user %s\n", argv[2], erpdb_user(session));
    int rc = 0;
    for (const auto& c : counts) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, c[1], -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            std::printf("  %-16s %lld\n", c[0],
                        static_cast<long long>(sqlite3_column_int64(stmt, 0)));
        } else {
            std::fprintf(stderr, "erpdb: %s\n", sqlite3_errmsg(db));
            rc = 1;
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA foreign_key_check", -1, &check, nullptr) == SQLITE_OK) {
        while (sqlite3_step(check) == SQLITE_ROW) {
            std::fprintf(stderr, "erpdb: broken reference in %s\n",
                         reinterpret_cast<const char*>(sqlite3_column_text(check, 0)));
            rc = 1;
        }
    }
    sqlite3_finalize(check);
    erpdb_close(session);
    return rc;
}

// Whether a statement list names ora_set_role anywhere. The engine matches function names
// without regard to ASCII case and a name is one token, quoted or not, so no call escapes
// this; a statement that cannot be prepared yet (it reads a table an earlier one creates) is
// read like any other. A mention in a comment or a text is refused too.
bool namesSetRole(std::string_view script)
{
    static constexpr std::string_view name = "ora_set_role";
    for (std::size_t i = 0; i + name.size() <= script.size(); ++i)
        if (sqlite3_strnicmp(script.data() + i, name.data(), static_cast<int>(name.size())) == 0)
            return true;
    return false;
}

// Whether a prepared statement calls ora_set_role, read from its program.
bool callsSetRole(sqlite3* db, const char* text, const char* end)
{
    sqlite3_stmt* explain = nullptr;
    const std::string sql = "EXPLAIN " + std::string(text, end);
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &explain, nullptr) !=
        SQLITE_OK)
        return true; // not known to be harmless
    bool found = false;
    while (!found && sqlite3_step(explain) == SQLITE_ROW) {
        const auto* p4 = reinterpret_cast<const char*>(sqlite3_column_text(explain, 5));
        found = p4 && sqlite3_strnicmp(p4, "ora_set_role(", 13) == 0;
    }
    sqlite3_finalize(explain);
    return found;
}

int sql(int argc, char** argv)
{
    std::string settings;
    std::vector<std::string> positional;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--settings" && i + 1 < argc)
            settings = argv[++i];
        else if (!arg.empty() && arg[0] == '-') {
            usage();
            return 2;
        } else
            positional.push_back(arg);
    }
    if (positional.size() < 2 || positional.size() > 3) {
        usage();
        return 2;
    }
    const bool onCommandLine = positional.size() == 3;
    std::string script;
    if (onCommandLine) {
        script = positional[2];
    } else {
        script.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    }
    erpdb_session* session = nullptr;
    if (erpdb_open(positional[0].c_str(), positional[1].c_str(), &session) != 0) {
        std::fprintf(stderr, "erpdb: %s\n", erpdb_errmsg(nullptr));
        return 1;
    }
    // The role comes from the installation's settings, never from this command line.
    if ((!settings.empty() || std::getenv("ERPDB_ROLE_PASSWORD")) &&
        erpdb_enable_installation_role(session, settings.empty() ? nullptr : settings.c_str()) !=
            0) {
        std::fprintf(stderr, "erpdb: %s\n", erpdb_errmsg(session));
        erpdb_close(session);
        return 1;
    }
    // The engine reads a statement only up to a NUL byte, and a C string ends there: what ran
    // would not be what was given.
    if (script.find('\0') != std::string::npos) {
        std::fputs("erpdb: ORA-00911: invalid character (a NUL byte in the statements)\n", stderr);
        erpdb_close(session);
        return 1;
    }
    // Every user of the machine can read a command line.
    if (onCommandLine && namesSetRole(script)) {
        std::fputs("erpdb: ora_set_role takes a password, which does not belong on the "
                   "command line; give the statement on standard input\n",
                   stderr);
        erpdb_close(session);
        return 2;
    }
    auto* db = static_cast<sqlite3*>(erpdb_native(session));
    const char* tail = script.c_str();
    int rc = 0;
    while (tail && *tail) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, tail, -1, &stmt, &tail) != SQLITE_OK) {
            std::fprintf(stderr, "erpdb: %s\n", errorText(db));
            rc = 1;
            break;
        }
        if (!stmt)
            continue;
        // Read again from each program as it comes to run, after what it depends on ran.
        if (onCommandLine && callsSetRole(db, sqlite3_sql(stmt),
                                          sqlite3_sql(stmt) + std::strlen(sqlite3_sql(stmt)))) {
            sqlite3_finalize(stmt);
            std::fputs("erpdb: ora_set_role takes a password, which does not belong on the "
                       "command line; give the statement on standard input\n",
                       stderr);
            rc = 2;
            break;
        }
        const int columns = sqlite3_column_count(stmt);
        for (int c = 0; c < columns; ++c)
            std::printf("%s%s", c ? "|" : "", sqlite3_column_name(stmt, c));
        if (columns)
            std::printf("\n");
        int step;
        while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                const auto* text = sqlite3_column_text(stmt, c);
                std::printf("%s%s", c ? "|" : "",
                            sqlite3_column_type(stmt, c) == SQLITE_BLOB ? "<blob>"
                            : text ? reinterpret_cast<const char*>(text)
                                   : "NULL");
            }
            std::printf("\n");
        }
        if (step != SQLITE_DONE) {
            std::fprintf(stderr, "erpdb: %s\n", errorText(db));
            rc = 1;
        }
        sqlite3_finalize(stmt);
        if (rc)
            break;
    }
    erpdb_close(session);
    return rc;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        usage();
        return 2;
    }
    const std::string command = argv[1];
    if (command == "init")
        return init(argc, argv);
    if (command == "passwd")
        return passwd(argc, argv);
    if (command == "check")
        return check(argc, argv);
    if (command == "sql")
        return sql(argc, argv);
    if (command == "--help" || command == "-h" || command == "help") {
        usage();
        return 0;
    }
    usage();
    return 2;
}
