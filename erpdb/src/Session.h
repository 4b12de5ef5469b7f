#pragma once
// A session of the ERP database: one SQLite connection on main.db with the schema files
// attached under their names, the functions of the ERP database registered on it, a session
// user, and the session's package state (current company, language parameters, enabled roles,
// pending accounting inconsistencies). Sequences are served from sequences.db through a
// connection of the session's own, so a rollback on the main connection never returns a value.
//
// A session belongs to one thread at a time.

#include "Nls.h"
#include "Sql.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct sqlite3;

namespace erpdb {

// Schema files, in the order they are attached.
extern const char* const kSchemas[6];

struct PendingInconsistency
{
    Value codigoEmpresa, data, chave, especie, documento, descricaoErro;
};

class Session
{
public:
    struct Options
    {
        // Opens a directory that init is still building (no format mark yet).
        bool duringInit = false;
    };

    // Throws std::runtime_error with a message fit for a person; creates nothing.
    static std::unique_ptr<Session> open(const std::string& dir, const std::string& user,
                                         const Options& options);
    static std::unique_ptr<Session> open(const std::string& dir, const std::string& user)
    {
        return open(dir, user, Options{});
    }
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    sqlite3* db() const { return m_db; }
    const std::string& user() const { return m_user; }
    const std::string& dir() const { return m_dir; }
    long long sessionId() const { return m_sessionId; }

    // The server clock as a day count (local time, whole seconds), or the fixed value set for
    // tests and demo builds.
    double clock() const;
    void setFixedClock(double dayCount) { m_fixedClock = dayCount; }
    void useRealClock() { m_fixedClock.reset(); }

    // SYSDATE: one reading of the clock for all the rows of the statement that is running (the
    // outermost one, when a routine runs statements of its own); the clock itself between
    // statements. The session keeps the connection's trace (sqlite3_trace_v2) for this.
    double statementClock();
    // Per-statement answers of KORTA.PERMISSAO_EMPRESA by company; null when no statement is
    // known to run, so nothing may be kept.
    std::map<double, int>* statementPermissions();

    Statement prepare(std::string_view sql) { return m_statements->prepare(sql); }

    // Sequences: names are "SCHEMA.NAME" in any case; an unqualified name is looked up in the
    // user's schema, then in any schema that has exactly one sequence of that name.
    long long nextval(std::string_view name);
    long long currval(std::string_view name);
    // Moves every sequence past the highest key of the column it feeds.
    void alignSequences();

    // Package state.
    std::optional<double> currentCompany;
    // The private tables' descriptions, owned for the connection's table functions
    // (PrivateTables.cpp).
    std::shared_ptr<void> privateTables;
    Nls nls;
    std::vector<PendingInconsistency> pendingInconsistencies;

    // Roles enabled by SET ROLE; without KORTA_USER the session reads the ERP schemas but
    // writes nothing there.
    const std::set<std::string>& enabledRoles() const { return m_enabledRoles; }
    void setEnabledRoles(std::set<std::string> roles);
    // Whether the last statement was stopped because it asked for a write lock (BEGIN
    // IMMEDIATE or EXCLUSIVE) without the role; the engine reports it as interrupted.
    bool lockRefused() const { return m_lockRefused; }

    // While one lives, statements the session's own code prepares reach the dictionary and the
    // private tables' base tables. No temporary trigger of the session can fire in them: none
    // may be created on the tables that code writes, and the end of the session drops them all
    // before its clean-up.
    class Internal
    {
    public:
        explicit Internal(Session& s) : m_s(s) { ++m_s.m_internal; }
        ~Internal() { --m_s.m_internal; }
        Internal(const Internal&) = delete;
        Internal& operator=(const Internal&) = delete;

    private:
        Session& m_s;
    };

private:
    Session() = default;
    std::string resolveSequence(std::string_view name);
    // Statement start and end, from the connection's trace (sqlite3_trace_v2).
    static int onTrace(unsigned event, void* self, void* statement, void* detail);
    // SQLite's authorizer: what SQL on the connection may do (Access.cpp).
    static int authorize(void* self, int action, const char* a, const char* b, const char* db,
                         const char* accessor);
    int decide(int action, const char* a, const char* b, const char* db, const char* accessor);
    void installAuthorizer();
    bool outerStatementRunning();
    // Ends the session's private rows and everything it created (Session.cpp).
    void endSession();

    sqlite3* m_db = nullptr;
    sqlite3* m_sequences = nullptr;
    std::string m_dir;
    std::string m_user;
    long long m_sessionId = 0;
    std::optional<double> m_fixedClock;
    std::unique_ptr<StatementCache> m_statements;
    std::unique_ptr<StatementCache> m_sequenceStatements;
    std::map<std::string, long long> m_currval;
    // The outermost statement running, with what is kept for its duration.
    void* m_outerStatement = nullptr;
    std::optional<double> m_statementClock;
    std::map<double, int> m_statementPermissions;
    std::set<std::string> m_enabledRoles;
    int m_internal = 0;
    // Upper-case names of the temporary triggers and views the session created.
    std::set<std::string> m_temporaryObjects;
    // A write lock (BEGIN IMMEDIATE or EXCLUSIVE) refused to a session without the role.
    bool m_lockRefused = false;
};

// Registers every function of the ERP database on the session's connection.
void registerFunctions(Session& session);
void registerBuiltins(Session& session);
void registerPackages(Session& session);
void registerStockFunctions(Session& session);
void registerPrivateTables(Session& session);

// Oracle-style user names: letters, digits, _ $ #, at most 128 characters.
bool isValidUserName(const std::string& name);

// Path helpers.
std::string schemaFile(const std::string& dir, const std::string& schema);
std::string mainFile(const std::string& dir);
std::string sequencesFile(const std::string& dir);

} // namespace erpdb
