/*
 * Opens, serves and closes one user's session on an ERP database made of a main SQLite file, six
 * attached schema files and a separate connection for sequences. Opening checks the files,
 * attaches them, registers functions and private tables, starts the trace and the authorizer, and
 * then looks up the user and draws a session number. The trace marks where an outer statement
 * starts and ends, on which the frozen clock and the remembered permissions depend. Sequence
 * values commit on their own connection, so rolling back the user's work does not return them. The
 * destructor removes the session's private rows before it closes both connections.
 */
#include "Session.h"

#include "ColumnTypes.h"
#include "OraError.h"
#include "Text.h"

#include "Dates.h"

#include <sqlite3.h>

#include <cctype>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace erpdb {

// Each name serves both as the attached schema's name and, with .db added, as its file name.
const char* const kSchemas[6] = {"korta",    "korta_fis", "korta_mat",
                                 "korta_rh", "korta_man", "korta_ger"};

namespace fs = std::filesystem;

std::string schemaFile(const std::string& dir, const std::string& schema)
{
    return (fs::path(dir) / (schema + ".db")).string();
}

std::string mainFile(const std::string& dir)
{
    return (fs::path(dir) / "main.db").string();
}

std::string sequencesFile(const std::string& dir)
{
    return (fs::path(dir) / "sequences.db").string();
}

namespace {

// A read-write URI that never creates the file.
std::string existingFileUri(const std::string& path)
{
    std::string absolute = fs::absolute(path).string();
    std::string uri = "file:";
    // Escapes every byte but letters, digits, / and a few marks, so that a ? or # in a path is not
    // read as part of the URI: "/a b?.db" becomes "file:/a%20b%3F.db?mode=rw". The byte is
    // unsigned because isalnum is undefined for negative values.
    for (unsigned char c : absolute) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            uri.push_back(static_cast<char>(c));
        else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            uri += buf;
        }
    }
    return uri + "?mode=rw";
}

sqlite3* openExisting(const std::string& path)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(existingFileUri(path).c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails. The message is copied before
        // the close that would invalidate it.
        const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + path + ": " + message);
    }
    // Waits up to five seconds for another session's lock before giving up as busy.
    sqlite3_busy_timeout(db, 5000);
    return db;
}

void configure(sqlite3* db)
{
    // Double-quoted strings off: a misspelt quoted name fails instead of becoming a text.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // The views and triggers of the ERP database call its own functions.
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 1, nullptr);
    // SQLite leaves foreign keys to each connection, so this is needed on every one opened.
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FKEY, 1, nullptr);
}

} // namespace

// Expects a name already trimmed. A dot cannot pass, which keeps the owner and the name apart in
// resolveSequence's "USER.NAME".
bool isValidUserName(const std::string& name)
{
    if (name.empty() || name.size() > 128)
        return false;
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '_' || c == '$' || c == '#'))
            return false;
    return true;
}

namespace {

std::string trimmed(std::string_view s)
{
    const auto a = s.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos)
        return {};
    const auto b = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(a, b - a + 1));
}

} // namespace

// The order of the steps matters, as later ones use what earlier ones set up. When a step throws,
// the unique_ptr destroys the half-built session; endSession then does nothing as long as no
// session number was drawn.
std::unique_ptr<Session> Session::open(const std::string& dir, const std::string& userName,
                                       const Options& options)
{
    if (dir.empty() || !fs::is_directory(dir))
        throw std::runtime_error("\"" + dir + "\" is not a directory");
    if (!fs::is_regular_file(mainFile(dir)))
        throw std::runtime_error("\"" + dir + "\" is not an ERP database: main.db is missing");
    // All the missing files are gathered first, so that one message names them together.
    std::string missing;
    for (const char* schema : kSchemas)
        if (!fs::is_regular_file(schemaFile(dir, schema)))
            missing += std::string(missing.empty() ? "" : ", ") + schema + ".db";
    if (!fs::is_regular_file(sequencesFile(dir)))
        missing += std::string(missing.empty() ? "" : ", ") + "sequences.db";
    if (!missing.empty())
        throw std::runtime_error("the ERP database in \"" + dir + "\" is incomplete: missing " +
                                 missing);

    // " demo " and "DEMO" open the same user.
    const std::string user = text::asciiUpper(trimmed(userName));
    if (!isValidUserName(user))
        throw std::runtime_error("\"" + userName + "\" is not a valid database user name");

    std::unique_ptr<Session> s(new Session);
    s->m_dir = dir;
    s->m_user = user;
    s->m_db = openExisting(mainFile(dir));
    configure(s->m_db);
    s->m_statements = std::make_unique<StatementCache>(s->m_db);

    {
        sqlite3_stmt* probe = nullptr;
        const int rc =
            sqlite3_prepare_v2(s->m_db, "SELECT VALOR FROM main.ERPDB_INFO WHERE CHAVE = 'FORMATO'",
                               -1, &probe, nullptr);
        // A file without this table, or one that is no database at all, already fails at prepare.
        if (rc != SQLITE_OK) {
            sqlite3_finalize(probe);
            throw std::runtime_error("\"" + dir +
                                     "\" is not an ERP database: " + sqlite3_errmsg(s->m_db));
        }
        const bool marked = sqlite3_step(probe) == SQLITE_ROW;
        const std::string format =
            marked ? reinterpret_cast<const char*>(sqlite3_column_text(probe, 0)) : "";
        sqlite3_finalize(probe);
        // While a database is being created its format mark may not be there yet, so duringInit
        // skips this test.
        if (!options.duringInit && format != "2")
            throw std::runtime_error(
                "\"" + dir + "\" is not a complete ERP database of a known format (" +
                (marked ? "format " + format : "its creation did not finish") + ")");
    }

    for (const char* schema : kSchemas) {
        Statement attach = prepareOnce(s->m_db, std::string("ATTACH DATABASE ?1 AS ") + schema);
        // The URI's mode=rw matters here as well: a plain ATTACH of a missing file would create an
        // empty database.
        attach.bind(1, existingFileUri(schemaFile(dir, schema)));
        try {
            attach.run();
        } catch (const SqlError& e) {
            throw std::runtime_error("cannot attach " + schemaFile(dir, schema) + ": " + e.what());
        }
    }
    // Oracle's LIKE tells upper from lower case. Statement journals (every statement that
    // fires a trigger has one) stay in memory.
    execute(s->m_db, "PRAGMA case_sensitive_like = ON; PRAGMA temp_store = MEMORY");

    // A separate connection has its own transactions, which lets nextval commit while the user's
    // transaction stays open.
    s->m_sequences = openExisting(sequencesFile(dir));
    configure(s->m_sequences);
    s->m_sequenceStatements = std::make_unique<StatementCache>(s->m_sequences);

    registerFunctions(*s);
    registerPrivateTables(*s);
    // SYSDATE and the permission answers hold for one statement: its start and end are
    // what the trace reports.
    sqlite3_trace_v2(s->m_db, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, &Session::onTrace, s.get());

    s->installAuthorizer();
    // Covers the rest of open, whose queries are the session's own and not the user's.
    Internal internal(*s);

    {
        Statement known = s->prepare("SELECT 1 FROM main.ALL_USERS WHERE USERNAME = ?1");
        known.bind(1, user);
        if (!known.step())
            throw std::runtime_error("\"" + user + "\" is not a user of the ERP database in \"" +
                                     dir + "\"");
    }
    // From here on the number is not zero, and endSession has rows to clean up.
    s->m_sessionId = s->nextval("SYS.SQ_SESSAO");
    // Drawing the session number left an entry here. Clearing it means CURRVAL stays undefined
    // until the user calls NEXTVAL.
    s->m_currval.clear();

    Statement company =
        s->prepare("SELECT CODIGO_EMPRESA_PADRAO FROM korta.USUARIO WHERE USERNAME = ?1");
    company.bind(1, user);
    // Without a row, or with a null in it, currentCompany keeps its initial value.
    if (company.step() && !company.isNull(0))
        s->currentCompany = company.number(0);
    return s;
}

namespace {

// Whether a statement's text starts with the keyword BEGIN, past blanks and comments.
bool startsWithBegin(const char* sql)
{
    const char* p = sql;
    while (*p) {
        if (std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        else if (p[0] == '-' && p[1] == '-') {
            while (*p && *p != '\n')
                ++p;
        } else if (p[0] == '/' && p[1] == '*') {
            // A comment that never closes runs to the end of the text, so no keyword follows it.
            const char* end = std::strstr(p + 2, "*/");
            if (!end)
                return false;
            p = end + 2;
        } else
            break;
    }
    return sqlite3_strnicmp(p, "BEGIN", 5) == 0 &&
           !(std::isalnum(static_cast<unsigned char>(p[5])) || p[5] == '_' || p[5] == '$');
}

} // namespace

// SQLite calls this as a statement starts and as it ends. The first statement to start while none
// is running becomes the outer one; those that functions run inside it leave its clock and
// permissions alone.
int Session::onTrace(unsigned event, void* self, void* statement, void* detail)
{
    auto* s = static_cast<Session*>(self);
    if (event == SQLITE_TRACE_STMT) {
        // A trigger's program reports itself as "-- TRIGGER name": it belongs to its statement.
        const auto* text = static_cast<const char*>(detail);
        if (text && text[0] == '-' && text[1] == '-')
            return 0;
        auto* stmt = static_cast<sqlite3_stmt*>(statement);
        // A BEGIN that the engine compiled to take a write lock (IMMEDIATE, EXCLUSIVE) would
        // let a session that may not write lock every other session out: it is stopped
        // before its first instruction.
        if (!s->outerStatementRunning()) {
            // Cleared at each new outer statement, so that a refusal marks only the one it
            // stopped.
            s->m_lockRefused = false;
            // A plain BEGIN counts as read-only in SQLite and passes; the IMMEDIATE and EXCLUSIVE
            // forms do not. The session's own SQL and sessions with the role enabled are exempt.
            if (s->m_internal == 0 && !s->m_enabledRoles.count("KORTA_USER") &&
                !sqlite3_stmt_readonly(stmt) && startsWithBegin(sqlite3_sql(stmt))) {
                s->m_lockRefused = true;
                sqlite3_interrupt(s->m_db);
                return 0;
            }
        }
        if (!s->outerStatementRunning()) {
            s->m_outerStatement = statement;
            s->m_statementClock.reset();
            s->m_statementPermissions.clear();
        }
    } else if (event == SQLITE_TRACE_PROFILE && statement == s->m_outerStatement) {
        // Inner statements end with this event too; only the outer one's own end clears it.
        s->m_outerStatement = nullptr;
    }
    return 0;
}

// The statement is forgotten at its end (the trace's profile event, which also comes when it
// is reset or finalized), so a remembered statement is a live one. Someone who takes the trace
// over between statements leaves none remembered: SYSDATE then reads the clock at each call.
bool Session::outerStatementRunning()
{
    if (m_outerStatement && sqlite3_stmt_busy(static_cast<sqlite3_stmt*>(m_outerStatement)))
        return true;
    m_outerStatement = nullptr;
    return false;
}

// The first call within a statement reads the clock and later ones repeat it, so an UPDATE running
// past midnight gives all its rows one time. Outside a statement each call reads the clock afresh.
double Session::statementClock()
{
    if (!outerStatementRunning())
        return clock();
    if (!m_statementClock)
        m_statementClock = clock();
    return *m_statementClock;
}

// Null outside a statement, when there is nothing to remember answers for. The map is emptied as
// the next outer statement starts, so the pointer's contents should not be relied on beyond the
// current one.
std::map<double, int>* Session::statementPermissions()
{
    return outerStatementRunning() ? &m_statementPermissions : nullptr;
}

// Like a global temporary table, the session's rows end with the session, also when a
// transaction is still open (it is rolled back, as a session that ends without COMMIT is).
// The session's temporary triggers are dropped first: nothing the session created runs while
// its own code cleans up.
void Session::endSession()
{
    if (!m_db || m_sessionId == 0)
        return;
    // Binds the session number to ?1; for SQL without a parameter that bind fails and is ignored.
    // Other failures are ignored as well, since this runs from the destructor and one failed step
    // should not stop the next.
    auto run = [&](const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
            sqlite3_bind_int64(stmt, 1, m_sessionId);
            while (sqlite3_step(stmt) == SQLITE_ROW) {
            }
        }
        sqlite3_finalize(stmt);
    };
    if (m_statements)
        m_statements->clear();
    Internal internal(*this);
    // The rollback comes before the deletes: made inside the open transaction, they would be
    // undone with it.
    if (!sqlite3_get_autocommit(m_db)) {
        // A statement still stepping would keep the transaction open.
        for (sqlite3_stmt* st = sqlite3_next_stmt(m_db, nullptr); st;
             st = sqlite3_next_stmt(m_db, st))
            sqlite3_reset(st);
        run("ROLLBACK");
    }
    // The names are collected and the query finalized before anything is dropped, because DROP
    // TRIGGER changes the very table being read.
    std::vector<std::string> triggers;
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT name FROM temp.sqlite_master WHERE type = 'trigger'",
                               -1, &stmt, nullptr) == SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW)
                triggers.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
    }
    for (const auto& name : triggers)
        run("DROP TRIGGER temp." + quoteIdentifier(name));
    // These two names must match the base tables that registerPrivateTables derives from the
    // views.
    run("DELETE FROM korta.KORTA_SESSION_GTT WHERE SESSION_ID = ?1");
    run("DELETE FROM korta_fis.INCONSISTENCIA_CONTABILIZACAO_GTT WHERE SESSION_ID = ?1");
}

Session::~Session()
{
    endSession();
    if (m_statements)
        m_statements->clear();
    if (m_sequenceStatements)
        m_sequenceStatements->clear();
    if (m_db) {
        // sqlite3_close_v2 keeps a connection alive while statements on it remain, so the trace
        // must be taken off first or it could call into a destroyed session.
        sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
        sqlite3_close_v2(m_db);
    }
    if (m_sequences)
        sqlite3_close_v2(m_sequences);
}

// Local time in whole seconds, unless a fixed clock is set.
double Session::clock() const
{
    if (m_fixedClock)
        return *m_fixedClock;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    dates::DateTime dt;
    dt.year = local.tm_year + 1900;
    dt.month = local.tm_mon + 1;
    dt.day = local.tm_mday;
    dt.hour = local.tm_hour;
    dt.minute = local.tm_min;
    // A leap second arrives as 60 and is held at 59.
    dt.second = std::min(local.tm_sec, 59);
    return dates::compose(dt);
}

// A name with a dot is taken as it stands. Otherwise the user's own sequence wins, then the only
// one of that name under any owner: for user DEMO, "sq_x" gives DEMO.SQ_X if it exists, or else
// KORTA_MAT.SQ_X if that is the sole match. With none or several the user's own name is returned,
// and the caller then finds no such sequence.
std::string Session::resolveSequence(std::string_view rawName)
{
    const std::string name = text::asciiUpper(trimmed(rawName));
    if (name.find('.') != std::string::npos)
        return name;
    const std::string own = m_user + "." + name;
    Statement exact = m_sequenceStatements->prepare("SELECT NOME FROM SEQUENCIA WHERE NOME = ?1");
    exact.bind(1, own);
    if (exact.step())
        return own;
    Statement any = m_sequenceStatements->prepare(
        "SELECT NOME FROM SEQUENCIA WHERE substr(NOME, instr(NOME, '.') + 1) = ?1");
    any.bind(1, name);
    std::vector<std::string> found;
    while (any.step())
        found.push_back(any.text(0));
    return found.size() == 1 ? found.front() : own;
}

long long Session::nextval(std::string_view rawName)
{
    const std::string name = resolveSequence(rawName);
    // Its own short transaction: the value is committed before the caller sees it.
    Statement begin = m_sequenceStatements->prepare("BEGIN IMMEDIATE");
    // IMMEDIATE takes the write lock at the start, so two sessions cannot draw the same value. It
    // stands outside the try because a failed BEGIN leaves nothing to roll back.
    begin.run();
    try {
        Statement update = m_sequenceStatements->prepare(
            "UPDATE SEQUENCIA SET ULTIMO_VALOR = ULTIMO_VALOR + INCREMENTO WHERE NOME = ?1 "
            "RETURNING ULTIMO_VALOR, VALOR_MINIMO, VALOR_MAXIMO");
        update.bind(1, name);
        if (!update.step())
            throw OraError(2289, "sequence does not exist");
        const long long value = update.integer(0);
        const long long minimum = update.integer(1);
        const long long maximum = update.integer(2);
        // SQLite refuses to commit while a writing statement is unfinished, so the update is
        // brought to its end first.
        update.run();
        // Throwing here rolls the step back. With a maximum of 10 and a last value of 10, the
        // update yields 11, fails, and the stored value stays 10.
        if (value > maximum || value < minimum)
            throw OraError(8004, "sequence " + name +
                                     ".NEXTVAL exceeds MAXVALUE and cannot be instantiated");
        Statement commit = m_sequenceStatements->prepare("COMMIT");
        commit.run();
        // Set only after the commit, so CURRVAL cannot show a value that was rolled back.
        m_currval[name] = value;
        return value;
    } catch (...) {
        // SQLite may already have rolled back by itself after some errors, and a second ROLLBACK
        // would then fail and hide the first error.
        if (!sqlite3_get_autocommit(m_sequences)) {
            Statement rollback = m_sequenceStatements->prepare("ROLLBACK");
            rollback.run();
        }
        throw;
    }
}

long long Session::currval(std::string_view rawName)
{
    const std::string name = resolveSequence(rawName);
    // Keyed by the resolved name, so the short and the qualified spelling share one value.
    const auto it = m_currval.find(name);
    if (it != m_currval.end())
        return it->second;
    // Tells a sequence that does not exist (2289) from one not yet used in this session (8002).
    Statement exists = m_sequenceStatements->prepare("SELECT 1 FROM SEQUENCIA WHERE NOME = ?1");
    exists.bind(1, name);
    if (!exists.step())
        throw OraError(2289, "sequence does not exist");
    throw OraError(8002, "sequence " + name + ".CURRVAL is not yet defined in this session");
}

// Raises each sequence that feeds a table column to the highest value found there, and never
// lowers it: a last value of 40 with 57 in the table becomes 57, while 12 in the table leaves 40.
void Session::alignSequences()
{
    struct Feed
    {
        std::string name, table, column;
    };
    std::vector<Feed> feeds;
    {
        Statement list = m_sequenceStatements->prepare(
            "SELECT NOME, TABELA, COLUNA FROM SEQUENCIA WHERE TABELA IS NOT NULL");
        while (list.step())
            feeds.push_back({list.text(0), list.text(1), list.text(2)});
    }
    for (const auto& f : feeds) {
        // The table is stored as OWNER.TABLE; the owner is put in lower case to match the attached
        // schemas, so KORTA_MAT.MATERIAL is read as korta_mat.MATERIAL.
        const auto dot = f.table.find('.');
        const std::string sql = "SELECT max(" + quoteIdentifier(f.column) + ") FROM " +
                                quoteIdentifier(text::lower(f.table.substr(0, dot))) + "." +
                                quoteIdentifier(f.table.substr(dot + 1));
        Statement highest = prepareOnce(m_db, sql);
        // An empty table gives a null maximum. It must be skipped, because SQLite's two-argument
        // max returns null if either side is null and would wipe the last value.
        if (!highest.step() || highest.isNull(0))
            continue;
        Statement update = m_sequenceStatements->prepare(
            "UPDATE SEQUENCIA SET ULTIMO_VALOR = max(ULTIMO_VALOR, ?1) WHERE NOME = ?2");
        update.bind(1, highest.integer(0)).bind(2, f.name);
        update.run();
    }
}

// Runs in open before registerPrivateTables, which adds the three write functions of the private
// views itself.
void registerFunctions(Session& session)
{
    registerBuiltins(session);
    registerPackages(session);
    registerStockFunctions(session);
    registerColumnTypeFunctions(session);
}

} // namespace erpdb
