/*
 * Keeps named databases in a process-wide registry and manages the connection each one holds,
 * whether opened through a driver or adopted from an existing native handle. Datasets register
 * with their database, and every path that drops the connection closes them first. Transactions
 * pass straight to the connection, and TransactionGuard rolls back on scope exit unless its commit
 * was reached.
 */
#include "Database.h"

#include "Ascii.h"
#include "DatabaseError.h"

#include <algorithm>
#include <map>

namespace db {

namespace {

// Folding the case makes "Main" and "MAIN" the same database; only ASCII letters are folded.
std::string key(std::string_view name)
{
    return toLowerAscii(name);
}

std::map<std::string, Database*>& registry()
{
    // Built on first use, so a Database constructed during static initialization can already
    // register, and the map outlives it.
    static std::map<std::string, Database*> databases;
    return databases;
}

} // namespace

Database::Database(std::string name, std::string driverName)
    : m_name(std::move(name)), m_driverName(std::move(driverName))
{
    auto [it, inserted] = registry().emplace(key(m_name), this);
    // The first owner keeps its entry: emplace does not overwrite, and the destructor, which would
    // erase the key, does not run for an object whose constructor threw.
    if (!inserted)
        throw DatabaseError("Database name '" + m_name + "' is already in use");
}

Database::~Database()
{
    try {
        close();
    } catch (...) {
        // A destructor must not throw; the connection is gone either way.
    }
    // Walks a copy, because a dataset may unregister itself while being detached.
    for (DatasetClient* query : std::vector<DatasetClient*>(m_datasets))
        query->detachDatabase(this);
    registry().erase(key(m_name));
}

Database* Database::find(std::string_view name)
{
    auto it = registry().find(key(name));
    return it == registry().end() ? nullptr : it->second;
}

Database& Database::byName(std::string_view name)
{
    if (Database* found = find(name))
        return *found;
    throw DatabaseError("Database '" + std::string(name) + "' not found");
}

void Database::setDriverName(std::string driverName)
{
    if (isConnected())
        throw DatabaseError("Cannot change the driver of database '" + m_name +
                            "' while it is connected");
    m_driverName = std::move(driverName);
}

void Database::setParams(ParamList params)
{
    if (isConnected())
        throw DatabaseError("Cannot change the parameters of database '" + m_name +
                            "' while it is connected");
    m_params = std::move(params);
}

void Database::open()
{
    if (isConnected())
        return;
    m_connection = driver(m_driverName).open(m_params);
    // The connection is already in place, so the hook can use this database. If the hook throws,
    // the connection is closed again and the caller gets the original exception.
    if (afterConnect) {
        try {
            afterConnect(*this);
        } catch (...) {
            close();
            throw;
        }
    }
}

void Database::close()
{
    if (!m_connection)
        return;
    closeDatasets();
    // A handle that belongs to someone else is released before the connection object is destroyed.
    if (!m_connection->ownsHandle())
        m_connection->release();
    m_connection.reset();
}

void Database::adoptHandle(void* handle, std::string_view driverName)
{
    // Checked before close, so a null handle leaves the present connection and its datasets as
    // they were.
    if (!handle)
        throw DatabaseError("Cannot adopt a null database handle");
    close();
    // An empty name keeps the driver already set.
    if (!driverName.empty())
        m_driverName = std::string(driverName);
    m_connection = driver(m_driverName).adopt(handle);
}

void* Database::detachHandle()
{
    if (!m_connection)
        return nullptr;
    closeDatasets();
    // Ownership of the handle moves to the caller; only the wrapper is destroyed here. Without a
    // connection the result is null.
    void* handle = m_connection->release();
    m_connection.reset();
    return handle;
}

void* Database::nativeHandle() const
{
    return m_connection ? m_connection->nativeHandle() : nullptr;
}

void Database::closeDatasets()
{
    for (DatasetClient* query : std::vector<DatasetClient*>(m_datasets))
        query->close();
}

bool Database::datasetsHaveUnsavedChanges() const
{
    for (const DatasetClient* dataset : m_datasets)
        if (dataset->hasUnsavedChanges())
            return true;
    return false;
}

// These three throw DatabaseError when not connected, whereas inTransaction simply answers false.
void Database::startTransaction() { connection().beginTransaction(); }
void Database::commit() { connection().commit(); }
void Database::rollback() { connection().rollback(); }
bool Database::inTransaction() const { return m_connection && m_connection->inTransaction(); }

Connection& Database::connection() const
{
    if (!m_connection)
        throw DatabaseError("Database '" + m_name + "' is not connected");
    return *m_connection;
}

void Database::registerDataset(DatasetClient* query)
{
    if (std::find(m_datasets.begin(), m_datasets.end(), query) == m_datasets.end())
        m_datasets.push_back(query);
}

void Database::unregisterDataset(DatasetClient* query)
{
    m_datasets.erase(std::remove(m_datasets.begin(), m_datasets.end(), query), m_datasets.end());
}

TransactionGuard::TransactionGuard(Database& database) : m_database(database)
{
    if (!m_database.inTransaction()) {
        m_database.startTransaction();
        m_startedHere = true;
    }
}

TransactionGuard::~TransactionGuard()
{
    if (m_done)
        return;
    try {
        m_database.rollback();
    } catch (...) {
        // Rolling back during unwinding: the original failure is the one to report.
    }
}

void TransactionGuard::commit()
{
    if (m_database.inTransaction())
        m_database.commit();
    // Set only after the commit has succeeded: if it throws, the destructor still tries to roll
    // back. With no transaction active, the guard is just marked done.
    m_done = true;
}

} // namespace db
