#include "SqliteDriver.h"

#include "db/sqlite/dialect/OracleDialect.h"
#include "db/Ascii.h"
#include "db/DatabaseError.h"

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

// The engine's message; a statement the connection's authorizer refused (the ERP database
// gates writes by the session's role) is Oracle's ORA-01031.
std::string engineMessage(sqlite3* db, int rc)
{
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    if ((code & 0xff) == SQLITE_AUTH)
        return "ORA-01031: insufficient privileges";
    return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

// The one place that turns the engine's state into a DatabaseError. The application's SQL is
// attached (and redacted) by Connection and Statement; `sql` is only for the driver's own.
[[noreturn]] void raise(sqlite3* db, int rc, const char* sql = "")
{
    std::string message = engineMessage(db, rc);
    int code = db ? sqlite3_extended_errcode(db) : rc;
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        message = "The database is busy: another session holds a lock (" + message + ")";
    throw DatabaseError(std::move(message), code, sql);
}

FieldType typeFromDeclaration(const char* decl)
{
    if (!decl)
        return FieldType::Unknown;
    const std::string d = toUpperAscii(decl);
    if (d.find("DATE") != std::string::npos || d.find("TIME") != std::string::npos)
        return FieldType::DateTime;
    if (d.find("CHAR") != std::string::npos || d.find("CLOB") != std::string::npos ||
        d.find("TEXT") != std::string::npos)
        return FieldType::Text;
    if (d.find("BLOB") != std::string::npos || d.find("RAW") != std::string::npos)
        return FieldType::Blob;
    if (d.find("INT") != std::string::npos)
        return FieldType::Integer;
    if (d.find("NUMBER") != std::string::npos || d.find("NUMERIC") != std::string::npos ||
        d.find("DECIMAL") != std::string::npos) {
        // NUMBER(p) and NUMBER(p,0) hold integers; NUMBER and NUMBER(p,s>0) do not.
        const auto open = d.find('(');
        if (open == std::string::npos)
            return FieldType::Float;
        const auto comma = d.find(',', open);
        if (comma == std::string::npos)
            return FieldType::Integer;
        const auto close = d.find(')', comma);
        const std::string scale = d.substr(comma + 1, close - comma - 1);
        return std::all_of(scale.begin(), scale.end(),
                           [](char c) { return c == '0' || c == ' '; })
                   ? FieldType::Integer
                   : FieldType::Float;
    }
    if (d.find("REAL") != std::string::npos || d.find("FLOA") != std::string::npos ||
        d.find("DOUB") != std::string::npos)
        return FieldType::Float;
    return FieldType::Unknown;
}

void bindValue(sqlite3* db, sqlite3_stmt* stmt, int index, const Variant& value)
{
    int rc = SQLITE_OK;
    switch (value.type()) {
    case Variant::Type::Null: rc = sqlite3_bind_null(stmt, index); break;
    case Variant::Type::Integer: rc = sqlite3_bind_int64(stmt, index, value.toInteger()); break;
    case Variant::Type::Float:
    case Variant::Type::DateTime: rc = sqlite3_bind_double(stmt, index, value.toFloat()); break;
    case Variant::Type::Text: {
        const std::string text = value.toText();
        rc = text.empty() ? sqlite3_bind_null(stmt, index)
                          : sqlite3_bind_text(stmt, index, text.data(),
                                              static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
    }
    case Variant::Type::Blob: {
        const auto& blob = value.toBlob();
        rc = sqlite3_bind_blob(stmt, index, blob.data(), static_cast<int>(blob.size()),
                               SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK)
        raise(db, rc);
}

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

class SqliteStatement;

// The statements of one connection, so that a write can first read every result still being
// read to its end.
class OpenResults {
public:
    void add(SqliteStatement* statement) { m_statements.push_back(statement); }
    void remove(SqliteStatement* statement)
    {
        m_statements.erase(std::remove(m_statements.begin(), m_statements.end(), statement),
                           m_statements.end());
    }
    void finishAll(const SqliteStatement* writer);

private:
    std::vector<SqliteStatement*> m_statements;
};

class SqliteStatement : public Statement {
public:
    struct Piece {
        sqlite3_stmt* stmt = nullptr;
        std::vector<std::pair<std::string, int>> params; // upper-case name, index
    };

    SqliteStatement(sqlite3* db, std::shared_ptr<OpenResults> open, const std::string& sql,
                    Translation::Kind kind, std::vector<Piece> pieces,
                    std::vector<std::string> names, std::vector<SqlType> inferred)
        : Statement(sql, std::move(names)), m_db(db), m_open(std::move(open)), m_kind(kind),
          m_pieces(std::move(pieces)), m_inferred(std::move(inferred))
    {
        if (m_kind != Translation::Kind::Block && !m_pieces.empty())
            m_single = m_pieces.front().stmt;
        m_writes = std::any_of(m_pieces.begin(), m_pieces.end(),
                               [](const Piece& p) { return !sqlite3_stmt_readonly(p.stmt); });
        m_open->add(this);
    }

    ~SqliteStatement() override
    {
        m_open->remove(this);
        for (auto& p : m_pieces)
            sqlite3_finalize(p.stmt);
    }

    // An open result shows the rows as they were when it was opened, like Oracle's consistent
    // read. SQLite gives no such promise to a statement still stepping while the same
    // connection writes (rows may be skipped or seen twice), so before a write the rest of the
    // result is read into memory, the current row included (its reader may not be done with it).
    void readToEnd()
    {
        if (m_kind == Translation::Kind::Block || !m_started || m_done || m_buffering)
            return;
        m_buffered.push_back(currentRow());
        int rc;
        while ((rc = sqlite3_step(m_single)) == SQLITE_ROW)
            m_buffered.push_back(currentRow());
        sqlite3_reset(m_single);
        if (rc != SQLITE_DONE) {
            m_buffered.clear();
            m_done = true;
            raise(m_db, rc);
        }
        m_buffering = true;
        m_bufferPos = 0;
    }

    void bindSecret(int index, const std::string& text)
    {
        sqlite3_bind_text(m_pieces.front().stmt, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }

private:
    void doBind(std::string_view name, const Variant& value) override
    {
        const std::string key = toUpperAscii(name);
        for (auto& piece : m_pieces)
            for (const auto& [paramName, index] : piece.params)
                if (paramName == key)
                    bindValue(m_db, piece.stmt, index, value);
    }

    void doClearBindings() override
    {
        for (auto& piece : m_pieces)
            sqlite3_clear_bindings(piece.stmt);
    }

    bool doStep() override
    {
        if (m_buffering)
            return nextBuffered();
        if (m_kind == Translation::Kind::Block) {
            if (!m_done && m_writes)
                m_open->finishAll(this);
            return runBlock();
        }
        if (!m_single || m_done)
            return false;
        if (!m_started) {
            m_started = true;
            if (m_writes)
                m_open->finishAll(this);
        }
        const int rc = sqlite3_step(m_single);
        if (rc == SQLITE_ROW)
            return true;
        m_done = true;
        if (rc == SQLITE_DONE) {
            m_changes = sqlite3_stmt_readonly(m_single) ? 0 : sqlite3_changes64(m_db);
            sqlite3_reset(m_single);
            return false;
        }
        sqlite3_reset(m_single);
        raise(m_db, rc);
    }

    // Oracle runs an anonymous block as one unit: a failing statement undoes the block's
    // earlier writes, not the caller's transaction.
    bool runBlock()
    {
        if (m_done)
            return false;
        m_done = true;
        exec("SAVEPOINT sol_block");
        m_changes = 0;
        for (auto& piece : m_pieces) {
            int rc;
            while ((rc = sqlite3_step(piece.stmt)) == SQLITE_ROW) {
            }
            if (rc != SQLITE_DONE) {
                std::string message = engineMessage(m_db, rc);
                const int code = sqlite3_extended_errcode(m_db);
                sqlite3_reset(piece.stmt);
                exec("ROLLBACK TO sol_block");
                exec("RELEASE sol_block");
                throw DatabaseError(std::move(message), code);
            }
            if (!sqlite3_stmt_readonly(piece.stmt))
                m_changes += sqlite3_changes64(m_db);
            sqlite3_reset(piece.stmt);
        }
        exec("RELEASE sol_block");
        return false;
    }

    void exec(const char* text)
    {
        const int rc = sqlite3_exec(m_db, text, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            raise(m_db, rc);
    }

    bool nextBuffered()
    {
        if (m_bufferPos + 1 < m_buffered.size()) {
            ++m_bufferPos;
            return true;
        }
        m_buffered.clear();
        m_buffering = false;
        m_done = true;
        return false;
    }

    struct BufferedRow {
        std::vector<Variant> values;
        std::vector<std::string> texts;
    };

    BufferedRow currentRow() const
    {
        const int n = sqlite3_column_count(m_single);
        BufferedRow row;
        row.values.reserve(static_cast<std::size_t>(n));
        row.texts.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            row.values.push_back(liveValue(i));
            row.texts.emplace_back(liveText(i));
        }
        return row;
    }

    void doReset() override
    {
        for (auto& piece : m_pieces)
            sqlite3_reset(piece.stmt);
        m_done = false;
        m_started = false;
        m_buffering = false;
        m_buffered.clear();
    }

    int doColumnCount() const override { return m_single ? sqlite3_column_count(m_single) : 0; }

    ColumnInfo doColumn(int index) const override
    {
        ColumnInfo info;
        const char* name = sqlite3_column_name(m_single, index);
        info.name = name ? name : "";
        info.type = columnType(index);
        return info;
    }

    // The declared type; for an expression, the translator's: SQLite declares no type for
    // it, and a computed date would otherwise read as a number.
    FieldType columnType(int index) const
    {
        const FieldType declared = typeFromDeclaration(sqlite3_column_decltype(m_single, index));
        const auto i = static_cast<std::size_t>(index);
        if (declared == FieldType::Unknown && i < m_inferred.size() &&
            m_inferred[i] == SqlType::Date)
            return FieldType::DateTime;
        return declared;
    }

    Variant doValue(int index) const override
    {
        if (m_buffering)
            return m_buffered[m_bufferPos].values[static_cast<std::size_t>(index)];
        return liveValue(index);
    }

    Variant liveValue(int index) const
    {
        switch (sqlite3_column_type(m_single, index)) {
        case SQLITE_NULL: return {};
        case SQLITE_INTEGER: {
            const auto v = static_cast<long long>(sqlite3_column_int64(m_single, index));
            if (columnIsDate(index))
                return Variant::fromDateTime(static_cast<double>(v));
            return Variant(v);
        }
        case SQLITE_FLOAT: {
            const double v = sqlite3_column_double(m_single, index);
            return columnIsDate(index) ? Variant::fromDateTime(v) : Variant(v);
        }
        case SQLITE_BLOB: {
            const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(m_single, index));
            const int n = sqlite3_column_bytes(m_single, index);
            return Variant(db::Blob(p, p + n));
        }
        default: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_single, index));
            return Variant(std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(m_single, index))));
        }
        }
    }

    bool columnIsDate(int index) const
    {
        if (m_dateColumns.empty()) {
            const int n = sqlite3_column_count(m_single);
            m_dateColumns.assign(static_cast<std::size_t>(n) + 1, 0);
            for (int i = 0; i < n; ++i)
                m_dateColumns[static_cast<std::size_t>(i)] =
                    columnType(i) == FieldType::DateTime;
        }
        return m_dateColumns[static_cast<std::size_t>(index)] != 0;
    }

    std::string_view doText(int index) const override
    {
        if (m_buffering)
            return m_buffered[m_bufferPos].texts[static_cast<std::size_t>(index)];
        return liveText(index);
    }

    std::string_view liveText(int index) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_single, index));
        if (!p)
            return {};
        return {p, static_cast<std::size_t>(sqlite3_column_bytes(m_single, index))};
    }

    long long doRowsAffected() const override { return m_changes; }

    sqlite3* m_db;
    std::shared_ptr<OpenResults> m_open;
    Translation::Kind m_kind;
    std::vector<Piece> m_pieces;
    sqlite3_stmt* m_single = nullptr;
    bool m_writes = false;
    bool m_started = false; // stepped, and on a row unless done
    bool m_done = false;
    // The rest of the result, read before a write on this connection; m_bufferPos is the
    // current row.
    bool m_buffering = false;
    std::vector<BufferedRow> m_buffered;
    std::size_t m_bufferPos = 0;
    long long m_changes = 0;
    mutable std::vector<char> m_dateColumns;
    std::vector<SqlType> m_inferred;
};

void OpenResults::finishAll(const SqliteStatement* writer)
{
    for (SqliteStatement* statement : std::vector<SqliteStatement*>(m_statements))
        if (statement != writer)
            statement->readToEnd();
}

} // namespace

namespace {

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

struct SqliteConnection::Private {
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
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   nullptr);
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

void SqliteConnection::setBusyTimeout(int milliseconds) { sqlite3_busy_timeout(m_db, milliseconds); }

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
                d->routines.insert(toLowerAscii(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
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
            throw DatabaseError(e.message(), e.nativeCode(),
                                redactSecrets(std::string(oracleSql)));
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

    std::vector<SqliteStatement::Piece> pieces;
    std::vector<std::string> names;
    auto cleanup = [&pieces] {
        for (auto& p : pieces)
            sqlite3_finalize(p.stmt);
    };
    const std::vector<std::string> setRoleText{kSetRoleSql};
    const auto& texts =
        translation.kind == Translation::Kind::SetRole ? setRoleText : translation.statements;
    for (const auto& text : texts) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(m_db, text.c_str(), static_cast<int>(text.size()) + 1,
                                          &stmt, &tail);
        if (rc != SQLITE_OK) {
            cleanup();
            raise(m_db, rc, setRole ? shown.c_str() : "");
        }
        if (tail && std::strspn(tail, " \t\r\n;") != std::strlen(tail)) {
            sqlite3_finalize(stmt);
            cleanup();
            throw DatabaseError("Only one statement can be run at a time", SQLITE_MISUSE);
        }
        if (!stmt)
            continue; // only comments: nothing to run
        SqliteStatement::Piece piece{stmt, {}};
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
    auto statement = std::make_unique<SqliteStatement>(m_db, d->openResults, shown, translation.kind,
                                                       std::move(pieces), std::move(names),
                                                       translation.columns);
    if (translation.kind == Translation::Kind::SetRole) {
        statement->bindSecret(1, translation.role);
        statement->bindSecret(2, translation.password);
        scratch.password.assign(scratch.password.size(), '\0');
    }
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

bool SqliteConnection::doInTransaction() const { return m_db && sqlite3_get_autocommit(m_db) == 0; }

void* SqliteConnection::doNativeHandle() const { return m_db; }

bool SqliteConnection::doOwnsHandle() const { return m_owned; }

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
        struct stat st {};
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
