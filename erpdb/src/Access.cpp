// What SQL on a session may do, decided by SQLite's authorizer when a statement is prepared
// (and prepared again after the enabled roles change): the ERP schemas are read by every
// session and written only with the role KORTA_USER enabled; the dictionary (users, roles,
// grants, the role's hash) and the private tables' base tables are left to the session's own
// code; nothing reaches other files or changes how the files are kept.
//
// No decision rests on the name of the view, trigger or common table expression the engine
// reports as the accessor: a statement chooses the names of its CTEs, and the engine reports
// the innermost one, so any name can be worn. The private tables' views read and write through
// the session's functions instead (PrivateTables.cpp).

#include "OraError.h"
#include "Session.h"
#include "Text.h"

#include <sqlite3.h>

namespace erpdb {
namespace {

const char* const kErpRole = "KORTA_USER";

std::string upper(const char* s)
{
    return s ? text::asciiUpper(s) : std::string();
}

bool isErpSchema(const std::string& db)
{
    for (const char* schema : kSchemas)
        if (text::asciiUpper(schema) == db)
            return true;
    return false;
}

// Pragmas that only report, whatever their argument names.
bool isReportingPragma(const std::string& name)
{
    static const char* const names[] = {
        "TABLE_INFO",    "TABLE_XINFO",    "TABLE_LIST",       "INDEX_LIST",
        "INDEX_INFO",    "INDEX_XINFO",    "FOREIGN_KEY_LIST", "FOREIGN_KEY_CHECK",
        "FUNCTION_LIST", "COLLATION_LIST", "DATABASE_LIST",    "COMPILE_OPTIONS",
        "PRAGMA_LIST",   "MODULE_LIST",    "INTEGRITY_CHECK",  "QUICK_CHECK"};
    for (const char* n : names)
        if (name == n)
            return true;
    return false;
}

// Settings a session may read but, from SQL, not change.
bool isReadableSetting(const std::string& name)
{
    static const char* const names[] = {
        "USER_VERSION",       "SCHEMA_VERSION",     "APPLICATION_ID", "DATA_VERSION",
        "PAGE_SIZE",          "PAGE_COUNT",         "MAX_PAGE_COUNT", "FREELIST_COUNT",
        "ENCODING",           "JOURNAL_MODE",       "SYNCHRONOUS",    "FOREIGN_KEYS",
        "BUSY_TIMEOUT",       "CACHE_SIZE",         "TEMP_STORE",     "AUTO_VACUUM",
        "LOCKING_MODE",       "QUERY_ONLY",         "SECURE_DELETE",  "TRUSTED_SCHEMA",
        "RECURSIVE_TRIGGERS", "DEFER_FOREIGN_KEYS", "AUTOMATIC_INDEX"};
    for (const char* n : names)
        if (name == n)
            return true;
    return false;
}

// The private tables' base tables, reached only by the session's own code.
bool isPrivateBase(const std::string& table)
{
    return table == "KORTA_SESSION_GTT" || table == "INCONSISTENCIA_CONTABILIZACAO_GTT";
}

// Tables the session's own code writes: a temporary trigger on one would run inside that code.
// Compared by name in any schema: a temporary table of the same name loses nothing by it.
bool isWrittenByTheSession(const std::string& table)
{
    return isPrivateBase(table) || table == "ALL_USERS" || table == "DBA_ROLES" ||
           table == "DBA_ROLE_PRIVS" || table == "ERPDB_INFO";
}

// The engine's extras that reach below the tables: dbstat reports the pages and sizes of every
// table, the dictionary's included; sqlite_stmt lists the connection's statements, the
// session's own among them.
bool isEngineInternals(const std::string& table)
{
    return table == "DBSTAT" || table == "SQLITE_STMT";
}

// fts3_tokenizer() hands out the address of a tokenizer and, given two arguments, replaces
// one with any pointer; load_extension loads code.
bool isRefusedFunction(const std::string& name)
{
    return name == "LOAD_EXTENSION" || name == "FTS3_TOKENIZER";
}

} // namespace

void Session::setEnabledRoles(std::set<std::string> roles)
{
    m_enabledRoles = std::move(roles);
    // Setting the authorizer again expires every prepared statement: each is authorized anew,
    // under the roles now enabled, before it runs again.
    installAuthorizer();
}

void Session::installAuthorizer()
{
    sqlite3_set_authorizer(m_db, &Session::authorize, this);
}

int Session::authorize(void* self, int action, const char* a, const char* b, const char* db,
                       const char* accessor)
{
    return static_cast<Session*>(self)->decide(action, a, b, db, accessor);
}

int Session::decide(int action, const char* a, const char* b, const char* dbName,
                    const char* accessor)
{
    const std::string by = upper(accessor);
    // A temporary trigger or view of the session stays under the rules even inside the
    // session's own code; with no temporary trigger on the tables that code writes (refused
    // below) none fires there.
    const bool fromTemporary = !by.empty() && m_temporaryObjects.count(by) > 0;
    if (m_internal > 0 && !fromTemporary)
        return SQLITE_OK;

    const std::string db = upper(dbName);
    auto isSecretDictionary = [&](const std::string& table) {
        return db == "MAIN" &&
               (table == "ALL_USERS" || table == "DBA_ROLES" || table == "DBA_ROLE_PRIVS");
    };

    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ: {
        const std::string table = upper(a);
        return isSecretDictionary(table) || isPrivateBase(table) || isEngineInternals(table)
                   ? SQLITE_DENY
                   : SQLITE_OK;
    }
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE: {
        const std::string table = upper(a);
        // The engine's own bookkeeping (a virtual table declaring itself); SQL cannot write
        // the schema table while writable_schema, which no SQL may set, is off.
        if (db == "TEMP" || table == "SQLITE_MASTER" || table == "SQLITE_TEMP_MASTER")
            return SQLITE_OK;
        if (!isErpSchema(db) || isPrivateBase(table))
            return SQLITE_DENY;
        return m_enabledRoles.count(kErpRole) ? SQLITE_OK : SQLITE_DENY;
    }
    case SQLITE_FUNCTION:
        return isRefusedFunction(upper(b)) ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_PRAGMA: {
        const std::string name = upper(a);
        if (isReportingPragma(name) || (!b && isReadableSetting(name)))
            return SQLITE_OK;
        return SQLITE_DENY;
    }
    case SQLITE_CREATE_TEMP_TRIGGER:
        if (isWrittenByTheSession(upper(b)))
            return SQLITE_DENY;
        m_temporaryObjects.insert(upper(a));
        return SQLITE_OK;
    case SQLITE_CREATE_TEMP_VIEW:
        m_temporaryObjects.insert(upper(a));
        return SQLITE_OK;
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_DROP_TEMP_VIEW:
        return SQLITE_OK;
    case SQLITE_ALTER_TABLE:
        return upper(a) == "TEMP" ? SQLITE_OK : SQLITE_DENY;
    default:
        // ATTACH, DETACH, VACUUM's attachment, schema changes, ANALYZE, REINDEX, virtual tables.
        return SQLITE_DENY;
    }
}

} // namespace erpdb
