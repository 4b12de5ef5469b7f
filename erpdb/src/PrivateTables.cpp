// The private tables, KORTA.KORTA_SESSION and KORTA_FIS.INCONSISTENCIA_CONTABILIZACAO: as in
// Oracle's global temporary tables, a session sees and changes only its own rows. The rows are
// kept in a base table keyed by the session (KORTA_SESSION_GTT, ...) that no SQL may touch:
// the authorizer cannot tell the view's own read of it from a common table expression named
// like the view, since it only learns the name of the innermost view, trigger or CTE. So the
// view reads a table function of the session (erpdb_private_<view>), and the view's triggers
// call the session's functions, which read and write only the session's rows.

#include "OraError.h"
#include "Session.h"
#include "Text.h"
#include "Udf.h"

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

namespace erpdb {
namespace {

// The role that checkWrite demands before any of the three write functions touches a row.
const char* const kRole = "KORTA_USER";

// What one private view needs at run time. SQLite keeps the address of this object as the module's
// argument, so it must neither move nor be freed while the connection is in use. columns and types
// run in parallel and leave out SESSION_ID.
struct PrivateTable
{
    Session* session = nullptr;
    std::string view;   // "KORTA.KORTA_SESSION"
    std::string schema; // "korta"
    std::string base;   // "KORTA_SESSION_GTT"
    std::vector<std::string> columns;
    std::vector<std::string> types;
    // Set for KORTA_SESSION alone; it turns on the line break check in checkWrite.
    bool sessionParameters = false;

    // The schema goes in unquoted, so it has to be a plain identifier, as the two literals in
    // registerPrivateTables are.
    std::string qualifiedBase() const { return schema + "." + quoteIdentifier(base); }
};

// --- the table function the view reads

struct Cursor
{
    // Must stay the first member: SQLite hands back a pointer to it, and the callbacks cast that
    // pointer to the whole struct. The same holds for Table.
    sqlite3_vtab_cursor base{};
    std::vector<std::vector<Value>> rows;
    std::size_t at = 0;
};

struct Table
{
    sqlite3_vtab base{};
    PrivateTable* table = nullptr;
};

// Declares the table's shape from the columns found at registration: columns A and B of types TEXT
// and REAL give CREATE TABLE x(A TEXT, B REAL), with the names quoted. The order matters, because
// column() is later asked by position in this list.
int connect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char** error)
{
    auto* t = static_cast<PrivateTable*>(aux);
    std::string ddl = "CREATE TABLE x(";
    for (std::size_t i = 0; i < t->columns.size(); ++i)
        ddl += (i ? ", " : "") + quoteIdentifier(t->columns[i]) + " " + t->types[i];
    ddl += ")";
    const int rc = sqlite3_declare_vtab(db, ddl.c_str());
    // The message has to come from sqlite3_mprintf, since SQLite releases it with sqlite3_free.
    if (rc != SQLITE_OK) {
        *error = sqlite3_mprintf("%s", sqlite3_errmsg(db));
        return rc;
    }
    // The ERP schema's views read it; it shows nothing but the session's own rows.
    sqlite3_vtab_config(db, SQLITE_VTAB_INNOCUOUS);
    auto* vtab = new Table;
    vtab->table = t;
    *out = &vtab->base;
    return SQLITE_OK;
}

int disconnect(sqlite3_vtab* vtab)
{
    delete reinterpret_cast<Table*>(vtab);
    return SQLITE_OK;
}

// Claims no constraint, so every plan is a full scan and SQLite tests the WHERE terms itself. The
// two tens are fixed guesses that do not depend on the data.
int bestIndex(sqlite3_vtab*, sqlite3_index_info* info)
{
    info->estimatedCost = 10;
    info->estimatedRows = 10;
    return SQLITE_OK;
}

int openCursor(sqlite3_vtab*, sqlite3_vtab_cursor** out)
{
    *out = &(new Cursor)->base;
    return SQLITE_OK;
}

int closeCursor(sqlite3_vtab_cursor* cursor)
{
    delete reinterpret_cast<Cursor*>(cursor);
    return SQLITE_OK;
}

// Reads all the session's rows into the cursor at once; next, eof, column and rowid then only walk
// that copy. SQLite may call it again on the same cursor, for instance in the inner loop of a
// join, so the old rows and position are cleared first. Rows written after this call do not show
// up in the running scan.
int filter(sqlite3_vtab_cursor* cursor, int, const char*, int, sqlite3_value**)
{
    auto* c = reinterpret_cast<Cursor*>(cursor);
    const PrivateTable& t = *reinterpret_cast<Table*>(cursor->pVtab)->table;
    c->rows.clear();
    c->at = 0;
    try {
        std::string sql = "SELECT ";
        for (std::size_t i = 0; i < t.columns.size(); ++i)
            sql += (i ? ", " : "") + quoteIdentifier(t.columns[i]);
        sql += " FROM " + t.qualifiedBase() + " WHERE SESSION_ID = ?1";
        // Taken before prepare, because SQLite consults the authorizer while it compiles, and the
        // base table is closed to ordinary SQL.
        Session::Internal internal(*t.session);
        Statement st = t.session->prepare(sql);
        st.bind(1, t.session->sessionId());
        while (st.step()) {
            std::vector<Value> row;
            for (std::size_t i = 0; i < t.columns.size(); ++i)
                row.push_back(Value::fromSqlite(st.value(static_cast<int>(i))));
            c->rows.push_back(std::move(row));
        }
    } catch (const std::exception& e) {
        // An exception must not pass through SQLite's C frames, so it becomes an error code with a
        // message. The previous message is freed first, or it would leak.
        sqlite3_free(cursor->pVtab->zErrMsg);
        cursor->pVtab->zErrMsg = sqlite3_mprintf("%s", e.what());
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}

int next(sqlite3_vtab_cursor* cursor)
{
    ++reinterpret_cast<Cursor*>(cursor)->at;
    return SQLITE_OK;
}

int eof(sqlite3_vtab_cursor* cursor)
{
    const auto* c = reinterpret_cast<Cursor*>(cursor);
    return c->at >= c->rows.size();
}

// SQLite asks for a column only while eof is false, so at lies inside rows. filter selects in the
// order connect declared, which makes i valid for both.
int column(sqlite3_vtab_cursor* cursor, sqlite3_context* ctx, int i)
{
    const auto* c = reinterpret_cast<Cursor*>(cursor);
    c->rows[c->at][static_cast<std::size_t>(i)].resultTo(ctx);
    return SQLITE_OK;
}

// The position in this scan counted from 1, so at = 2 gives 3. It is not the base table's rowid
// and may name another row in the next scan.
int rowid(sqlite3_vtab_cursor* cursor, sqlite3_int64* out)
{
    *out = static_cast<sqlite3_int64>(reinterpret_cast<Cursor*>(cursor)->at + 1);
    return SQLITE_OK;
}

// Members not set here stay null. With no xUpdate among them the table is read-only, and writes
// have to go through the view's triggers.
sqlite3_module makeModule()
{
    sqlite3_module m{};
    m.iVersion = 1;
    m.xCreate = nullptr; // eponymous only: it cannot be created as a table
    m.xConnect = connect;
    m.xBestIndex = bestIndex;
    m.xDisconnect = disconnect;
    m.xDestroy = disconnect;
    m.xOpen = openCursor;
    m.xClose = closeCursor;
    m.xFilter = filter;
    m.xNext = next;
    m.xEof = eof;
    m.xColumn = column;
    m.xRowid = rowid;
    return m;
}

// Static, because SQLite keeps the pointer to the module rather than a copy of it.
const sqlite3_module kModule = makeModule();

// --- the view's triggers

PrivateTable& tableOf(Args& a)
{
    // The first argument names the view in any letter case; "korta.korta_session" finds
    // KORTA.KORTA_SESSION. A null or unknown name ends in error 942.
    const std::string view = text::asciiUpper(a.text(0).value_or(""));
    auto* tables =
        static_cast<std::vector<std::unique_ptr<PrivateTable>>*>(a.session().privateTables.get());
    for (auto& t : *tables)
        if (t->view == view)
            return *t;
    throw OraError(942, "table or view does not exist");
}

// What a write through the view needs, also when the function is called by itself.
void checkWrite(const PrivateTable& t, Args& a, int firstNew)
{
    if (!t.session->enabledRoles().count(kRole))
        throw OraError(1031, "insufficient privileges");
    // firstNew is the index of the first value to check. With three columns, insert and delete
    // take 1 + 3 = 4 arguments, and update takes 1 + 3 + 3 = 7. The count also keeps the later
    // a.raw calls within the arguments.
    if (a.count() != firstNew + static_cast<int>(t.columns.size()))
        throw OraError(909, "invalid number of arguments");
    if (t.sessionParameters) {
        // The library joins its parameters one a line: a line break would add parameters.
        const auto name = a.text(firstNew);
        // The first two columns of the base table are taken as name and value, so this check
        // depends on their order.
        const auto value = a.text(firstNew + 1);
        auto breaks = [](const std::optional<std::string>& s) {
            return s && s->find_first_of("\r\n") != std::string::npos;
        };
        if (name && name->rfind("*BDE*", 0) == 0 && (breaks(name) || breaks(value)))
            throw OraError(20000, "a session parameter may not hold a line break");
    }
}

// Finds a row by all its values, since the view offers no key. IS is used because = would never
// match a null. With firstParameter 2 and columns A and B the tail reads SESSION_ID = ?1 AND A IS
// ?2 AND B IS ?3. Identical rows of the session all match together.
std::string matchingRow(const PrivateTable& t, int firstParameter)
{
    std::string where = " WHERE SESSION_ID = ?1";
    for (std::size_t i = 0; i < t.columns.size(); ++i)
        where += " AND " + quoteIdentifier(t.columns[i]) + " IS ?" +
                 std::to_string(firstParameter + static_cast<int>(i));
    return where;
}

// Argument 0 is the view's name, so column i arrives as argument i + 1 and is bound to ?(i + 2);
// ?1 is the session's number, which the caller cannot supply.
void privateInsert(Args& a)
{
    PrivateTable& t = tableOf(a);
    checkWrite(t, a, 1);
    std::string names = "SESSION_ID", values = "?1";
    for (std::size_t i = 0; i < t.columns.size(); ++i) {
        names += ", " + quoteIdentifier(t.columns[i]);
        values += ", ?" + std::to_string(i + 2);
    }
    Session::Internal internal(*t.session);
    Statement st = t.session->prepare("INSERT INTO " + t.qualifiedBase() + " (" + names +
                                      ") VALUES (" + values + ")");
    st.bind(1, t.session->sessionId());
    for (std::size_t i = 0; i < t.columns.size(); ++i)
        st.bind(static_cast<int>(i) + 2, a.raw(static_cast<int>(i) + 1));
    st.run();
    a.resultNull();
}

// The arguments after the view's name are the old values of the row; duplicates of it go too.
void privateDelete(Args& a)
{
    PrivateTable& t = tableOf(a);
    checkWrite(t, a, 1);
    Session::Internal internal(*t.session);
    Statement st = t.session->prepare("DELETE FROM " + t.qualifiedBase() + matchingRow(t, 2));
    st.bind(1, t.session->sessionId());
    for (std::size_t i = 0; i < t.columns.size(); ++i)
        st.bind(static_cast<int>(i) + 2, a.raw(static_cast<int>(i) + 1));
    st.run();
    a.resultNull();
}

// Takes the view's name, the n old values and then the n new ones. For n = 3 the old values fill
// ?2 to ?4 for the WHERE and the new ones ?5 to ?7 for the SET, so one loop over 2n arguments
// binds both.
void privateUpdate(Args& a)
{
    PrivateTable& t = tableOf(a);
    const int n = static_cast<int>(t.columns.size());
    checkWrite(t, a, 1 + n);
    std::string set;
    for (int i = 0; i < n; ++i)
        set += std::string(i ? ", " : "") +
               quoteIdentifier(t.columns[static_cast<std::size_t>(i)]) + " = ?" +
               std::to_string(2 + n + i);
    Session::Internal internal(*t.session);
    Statement st =
        t.session->prepare("UPDATE " + t.qualifiedBase() + " SET " + set + matchingRow(t, 2));
    st.bind(1, t.session->sessionId());
    for (int i = 0; i < 2 * n; ++i)
        st.bind(i + 2, a.raw(i + 1));
    st.run();
    a.resultNull();
}

} // namespace

// Needs the schemas attached already, as it reads the columns from the base tables themselves.
void registerPrivateTables(Session& s)
{
    auto tables = std::make_shared<std::vector<std::unique_ptr<PrivateTable>>>();
    for (const auto& [schema, view] :
         {std::pair<const char*, const char*>{"korta", "KORTA_SESSION"},
          std::pair<const char*, const char*>{"korta_fis", "INCONSISTENCIA_CONTABILIZACAO"}}) {
        auto t = std::make_unique<PrivateTable>();
        t->session = &s;
        t->schema = schema;
        t->view = text::asciiUpper(schema) + "." + view;
        t->base = std::string(view) + "_GTT";
        t->sessionParameters = std::string(view) == "KORTA_SESSION";
        Statement columns =
            prepareOnce(s.db(), "SELECT name, type FROM pragma_table_info(?1, ?2) ORDER BY cid");
        columns.bind(1, t->base).bind(2, schema);
        while (columns.step()) {
            if (text::asciiUpper(columns.text(0)) == "SESSION_ID")
                continue;
            t->columns.push_back(columns.text(0));
            t->types.push_back(columns.text(1));
        }
        if (t->columns.empty())
            throw std::runtime_error(std::string("the ERP database lacks ") + schema + "." +
                                     t->base);
        const std::string module = "erpdb_private_" + text::lower(view);
        // The null destructor leaves ownership with the session: SQLite only borrows t.
        if (sqlite3_create_module_v2(s.db(), module.c_str(), &kModule, t.get(), nullptr) !=
            SQLITE_OK)
            throw std::runtime_error("cannot register " + module + ": " + sqlite3_errmsg(s.db()));
        tables->push_back(std::move(t));
    }
    // tableOf looks the tables up here, so they must be in place before any of the three functions
    // runs.
    s.privateTables = tables;
    // An argument count of -1 accepts any number, because it differs by table; checkWrite enforces
    // the right one.
    define<privateInsert>(s, "erpdb_private_insert", -1, Volatile);
    define<privateDelete>(s, "erpdb_private_delete", -1, Volatile);
    define<privateUpdate>(s, "erpdb_private_update", -1, Volatile);
}

} // namespace erpdb
