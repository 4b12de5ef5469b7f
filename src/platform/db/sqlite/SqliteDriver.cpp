#include "SqliteDriver.h"
#include "SqliteStatement_p.h"

#include "db/Ascii.h"
#include "db/DatabaseError.h"
#include "db/sqlite/dialect/OracleDialect.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <sys/stat.h>

namespace db::sqlite {

namespace {

constexpr int kDefaultBusyTimeoutMs = 5000;
constexpr const char* kSetRoleSql = "SELECT ora_set_role(:ROLE, :PASSWORD)";

std::mutex& openerMutex()
{
    static std::mutex m;
    return m;
}

SessionOpener& sessionOpener()
{
    static SessionOpener opener;
    return opener;
}

// What the connection changes on a handle it adopts, as the host had it: given back at release
// so the host's session goes on as before.
struct LentHandle
{
    struct Function
    {
        std::string name;
        int arguments;
        int encoding;
        bool operator<(const Function& o) const
        {
            if (name != o.name)
                return name < o.name;
            return arguments != o.arguments ? arguments < o.arguments : encoding < o.encoding;
        }
    };
    int dqsDml = 1;
    int dqsDdl = 1;
    int busyTimeout = 0;
    std::set<Function> functions; // the connection's own functions, added at adoption

    static std::set<Function> appFunctions(sqlite3* db)
    {
        std::set<Function> out;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT name, narg, enc FROM pragma_function_list WHERE builtin = 0",
                               -1, &stmt, nullptr) != SQLITE_OK)
            return out;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const std::string enc = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            const int encoding = enc == "utf16le"   ? SQLITE_UTF16LE
                                 : enc == "utf16be" ? SQLITE_UTF16BE
                                                    : SQLITE_UTF8;
            out.insert({reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                        sqlite3_column_int(stmt, 1), encoding});
        }
        sqlite3_finalize(stmt);
        return out;
    }

    static LentHandle found(sqlite3* db)
    {
        LentHandle h;
        sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, -1, &h.dqsDml);
        sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, -1, &h.dqsDdl);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA busy_timeout", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            h.busyTimeout = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        h.functions = appFunctions(db);
        return h;
    }

    // Keeps, of the functions now registered, those the host did not have.
    void rememberAdded(sqlite3* db)
    {
        std::set<Function> added;
        for (const Function& f : appFunctions(db))
            if (!functions.count(f))
                added.insert(f);
        functions = std::move(added);
    }

    void giveBack(sqlite3* db) const
    {
        for (const Function& f : functions)
            sqlite3_create_function_v2(db, f.name.c_str(), f.arguments, f.encoding, nullptr,
                                       nullptr, nullptr, nullptr, nullptr);
        sqlite3_busy_timeout(db, busyTimeout);
        sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, dqsDml, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, dqsDdl, nullptr);
    }
};

} // namespace

struct SqliteConnection::Private
{
    std::unique_ptr<LentHandle> lent; // set while a host's handle is adopted
    std::shared_ptr<OpenResults> openResults = std::make_shared<OpenResults>();
    std::set<std::string> routines;
    bool routinesLoaded = false;
    TranslationCache cache{512};
    OracleDialect::ColumnTypeLookup columnTypes; // read from the schema as statements name them
};

SqliteConnection::SqliteConnection(sqlite3* handle, bool owned,
                                   std::function<void(sqlite3*)> closer)
    : Connection("SQLITE"), m_db(handle), m_owned(owned), m_closer(std::move(closer)),
      d(std::make_unique<Private>())
{
    // A double-quoted name that matches no column must fail, not become a string.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_busy_timeout(m_db, kDefaultBusyTimeoutMs);
    const int rc = registerDialectFunctions(m_db);
    if (rc != SQLITE_OK)
        raise(m_db, rc);
}

SqliteConnection::~SqliteConnection()
{
    if (!m_db || !m_owned)
        return;
    if (m_closer)
        m_closer(m_db);
    else
        sqlite3_close_v2(m_db);
}

std::unique_ptr<SqliteConnection> SqliteConnection::openFile(const std::string& path)
{
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        throw DatabaseError("Cannot open database '" + path + "': " + message, rc);
    }
    return std::unique_ptr<SqliteConnection>(new SqliteConnection(db, true, {}));
}

std::unique_ptr<SqliteConnection> SqliteConnection::adopt(sqlite3* handle)
{
    if (!handle)
        throw DatabaseError("Cannot adopt a null SQLite handle");
    auto lent = std::make_unique<LentHandle>(LentHandle::found(handle));
    std::unique_ptr<SqliteConnection> connection(new SqliteConnection(handle, false, {}));
    lent->rememberAdded(handle);
    connection->d->lent = std::move(lent);
    return connection;
}

std::unique_ptr<SqliteConnection> SqliteConnection::own(sqlite3* handle,
                                                        std::function<void(sqlite3*)> closer)
{
    if (!handle)
        throw DatabaseError("Cannot open a null SQLite handle");
    return std::unique_ptr<SqliteConnection>(new SqliteConnection(handle, true, std::move(closer)));
}

void SqliteConnection::setBusyTimeout(int milliseconds)
{
    sqlite3_busy_timeout(m_db, milliseconds);
}

void SqliteConnection::refreshRoutines()
{
    d->routines.clear();
    d->routinesLoaded = false;
    d->columnTypes = nullptr;
    d->cache.clear();
}

const Translation& SqliteConnection::lookUp(std::string_view oracleSql, Translation& uncached)
{
    if (!d->routinesLoaded) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT name FROM pragma_function_list WHERE name LIKE '%.%'",
                               -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW)
                d->routines.insert(
                    toLowerAscii(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
        }
        sqlite3_finalize(stmt);
        d->routinesLoaded = true;
    }
    if (const Translation* cached = d->cache.find(oracleSql))
        return *cached;
    if (!d->columnTypes)
        d->columnTypes = catalogColumnTypes(m_db);
    OracleDialect dialect(
        [this](std::string_view name) { return d->routines.count(std::string(name)) > 0; },
        d->columnTypes);
    try {
        uncached = dialect.translate(oracleSql);
    } catch (const DialectError& e) {
        throw DatabaseError(e.what());
    }
    // SET ROLE carries a password: it stays in the caller's scratch translation only.
    if (uncached.kind == Translation::Kind::SetRole)
        return uncached;
    return d->cache.insert(std::string(oracleSql), std::move(uncached));
}

std::string SqliteConnection::translate(std::string_view oracleSql)
{
    Translation scratch;
    const Translation& translation = [&]() -> const Translation& {
        try {
            return lookUp(oracleSql, scratch);
        } catch (const DatabaseError& e) {
            throw DatabaseError(e.message(), e.nativeCode(), redactSecrets(std::string(oracleSql)));
        }
    }();
    if (translation.kind == Translation::Kind::SetRole)
        return kSetRoleSql;
    std::string out;
    for (const auto& s : translation.statements) {
        if (!out.empty())
            out += ";\n";
        out += s;
    }
    return out;
}

bool SqliteConnection::setsRole(std::string_view oracleSql)
{
    Translation scratch;
    const bool setRole = lookUp(oracleSql, scratch).kind == Translation::Kind::SetRole;
    scratch.password.assign(scratch.password.size(), '\0');
    return setRole;
}

std::unique_ptr<Statement> SqliteConnection::doPrepare(std::string_view sqlView)
{
    const std::string sql(sqlView);
    Translation scratch;
    const Translation& translation = lookUp(sql, scratch);

    // A SET ROLE shows in errors as its kind, never as the text that holds the password,
    // whatever comments, blanks or line breaks that text has.
    const bool setRole = translation.kind == Translation::Kind::SetRole;
    const std::string shown = setRole ? "SET ROLE " + translation.role + " IDENTIFIED BY ***" : sql;

    std::vector<StatementPiece> pieces;
    std::vector<std::string> names;
    auto cleanup = [&pieces] {
        for (auto& p : pieces)
            sqlite3_finalize(p.stmt);
    };
    const std::vector<std::string> setRoleText{kSetRoleSql};
    const auto& texts =
        translation.kind == Translation::Kind::SetRole ? setRoleText : translation.statements;
    for (const auto& text : texts) {
        // The engine stops reading at a NUL byte and reports success for the part before it.
        if (text.find('\0') != std::string::npos) {
            cleanup();
            throw DatabaseError("ORA-00911: invalid character", SQLITE_ERROR);
        }
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        const int rc =
            sqlite3_prepare_v2(m_db, text.c_str(), static_cast<int>(text.size()), &stmt, &tail);
        if (rc != SQLITE_OK) {
            cleanup();
            raise(m_db, rc, setRole ? shown.c_str() : "");
        }
        const std::string_view rest =
            tail ? std::string_view(text).substr(static_cast<std::size_t>(tail - text.c_str()))
                 : std::string_view();
        if (rest.find_first_not_of(" \t\r\n;") != std::string_view::npos) {
            sqlite3_finalize(stmt);
            cleanup();
            throw DatabaseError("Only one statement can be run at a time", SQLITE_MISUSE);
        }
        if (!stmt)
            continue; // only comments: nothing to run
        StatementPiece piece{stmt, {}};
        const int count = sqlite3_bind_parameter_count(stmt);
        for (int i = 1; i <= count; ++i) {
            const char* name = sqlite3_bind_parameter_name(stmt, i);
            if (!name)
                continue;
            std::string written = name + 1; // without ':'
            std::string key = toUpperAscii(written);
            piece.params.emplace_back(key, i);
            if (std::none_of(names.begin(), names.end(),
                             [&](const std::string& n) { return toUpperAscii(n) == key; }))
                names.push_back(std::move(written));
        }
        pieces.push_back(std::move(piece));
    }
    if (translation.kind == Translation::Kind::SetRole)
        names.clear(); // the role's binds are the driver's, not the caller's
    auto statement = makeStatement(m_db, d->openResults, shown, translation, std::move(pieces),
                                   std::move(names));
    scratch.password.assign(scratch.password.size(), '\0');
    return statement;
}

void SqliteConnection::doBegin()
{
    // IMMEDIATE: an editor starts a transaction to write; taking the write lock up front makes
    // a second writer wait on the busy timeout instead of failing at its first write.
    const int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        raise(m_db, rc, "BEGIN IMMEDIATE");
}

void SqliteConnection::doCommit()
{
    const int rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        raise(m_db, rc, "COMMIT");
}

void SqliteConnection::doRollback()
{
    const int rc = sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        raise(m_db, rc, "ROLLBACK");
}

void SqliteConnection::doReleaseSavepoint(const std::string& name)
{
    execute("RELEASE SAVEPOINT " + name);
}

bool SqliteConnection::doInTransaction() const
{
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

void* SqliteConnection::doNativeHandle() const
{
    return m_db;
}

bool SqliteConnection::doOwnsHandle() const
{
    return m_owned;
}

void* SqliteConnection::doRelease()
{
    sqlite3* db = m_db;
    if (db && d->lent) {
        d->lent->giveBack(db);
        d->lent.reset();
    }
    m_db = nullptr;
    m_owned = false;
    return db;
}

void setSessionOpener(SessionOpener opener)
{
    std::lock_guard lock(openerMutex());
    sessionOpener() = std::move(opener);
}

void registerSqliteDriver()
{
    DriverFactory factory;
    factory.open = [](const ParamList& params) -> std::unique_ptr<Connection> {
        SessionOpener opener;
        {
            std::lock_guard lock(openerMutex());
            opener = sessionOpener();
        }
        if (opener.open) {
            sqlite3* handle = opener.open(params);
            return SqliteConnection::own(handle, opener.close);
        }
        std::string path = params.value("DATABASE NAME");
        if (path.empty())
            path = params.value("SERVER NAME");
        if (path.empty())
            throw DatabaseError("No database to open: set DATABASE NAME in the parameters");
        struct stat st
        {
        };
        if (::stat(path.c_str(), &st) != 0)
            throw DatabaseError("Cannot open database '" + path + "': no such file");
        return SqliteConnection::openFile(path);
    };
    factory.adopt = [](void* handle) -> std::unique_ptr<Connection> {
        return SqliteConnection::adopt(static_cast<sqlite3*>(handle));
    };
    registerDriver("SQLITE", std::move(factory));
}

} // namespace db::sqlite
