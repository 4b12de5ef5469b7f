#pragma once
// A named database connection, like the ERP's "Data_Base".
//
// Databases live in a process-wide registry keyed by name without regard to case
// ("Data_Base" and "data_base" are one). A Database either opens its own connection from its
// parameter list (running afterConnect) or adopts a native handle that it never closes.
// Queries name their database and find it through the registry.
//
//     db::Database base("Data_Base");
//     base.adoptHandle(sqlite, "SQLITE");     // the host's session, not owned
//     {
//         db::TransactionGuard tx(base);
//         ...                                 // statements on base
//         tx.commit();                        // otherwise rolled back on scope exit
//     }
//
// Not thread-safe: one thread (the UI thread) uses a Database and its queries.

#include "Driver.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class Database;

// What a Database needs from the datasets registered with it; db::Query implements it.
class DatasetClient {
public:
    virtual void close() = 0;                            // Database::closeDatasets()
    virtual void detachDatabase(Database* database) = 0; // the database is being destroyed
    // Changes that closing would drop: cached updates not applied, or an edit not posted.
    virtual bool hasUnsavedChanges() const { return false; }
protected:
    ~DatasetClient() = default;
};

class Database {
public:
    // Registers the database under its name; throws DatabaseError when the name is taken.
    explicit Database(std::string name, std::string driverName = "SQLITE");
    ~Database(); // closes its datasets and its connection (an adopted handle stays open)
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // nullptr when no database has that name.
    static Database* find(std::string_view name);
    // Throws DatabaseError "Database '<name>' not found".
    static Database& byName(std::string_view name);

    const std::string& name() const { return m_name; }
    const std::string& driverName() const { return m_driverName; }
    void setDriverName(std::string driverName);

    // Replaceable only while not connected (throws DatabaseError otherwise).
    void setParams(ParamList params);
    const ParamList& params() const { return m_params; }

    // Opens a connection of its own from the parameter list through the driver, then runs
    // afterConnect. Does nothing when already connected. When afterConnect throws, the
    // connection is closed again and the error propagates.
    void open();
    // Closes every dataset, then the connection (an adopted handle is only let go).
    void close();
    bool isConnected() const { return m_connection != nullptr; }

    // Uses a native handle (sqlite3* or SQLHDBC) owned by someone else. Closes any current
    // connection first. afterConnect does not run: the owner prepared the session.
    void adoptHandle(void* handle, std::string_view driverName = {});
    // Lets go of an adopted handle without closing it and returns it; datasets are closed.
    void* detachHandle();
    void* nativeHandle() const;

    std::function<void(Database&)> afterConnect;

    void closeDatasets();
    // True when closeDatasets() would drop changes a user made (see DatasetClient).
    bool datasetsHaveUnsavedChanges() const;

    void startTransaction(); // throws when one is open (the host's counts)
    void commit();
    void rollback();
    bool inTransaction() const;

    // The open connection; throws DatabaseError "Database '<name>' is not connected".
    Connection& connection() const;

    // Datasets register themselves so closeDatasets() and close() reach them. A Database that
    // is destroyed first calls detachDatabase(this) on each of them.
    void registerDataset(DatasetClient* dataset);
    void unregisterDataset(DatasetClient* dataset);

private:
    std::string m_name;
    std::string m_driverName;
    ParamList m_params;
    std::unique_ptr<Connection> m_connection;
    std::vector<DatasetClient*> m_datasets;
};

// Rolls back the open transaction on scope exit unless commit() ran. Starts a transaction only
// when none is open; commit() commits whatever transaction is open (also one that was open
// before), as the record editors save.
class TransactionGuard {
public:
    explicit TransactionGuard(Database& database);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    void commit();
    bool startedHere() const { return m_startedHere; }

private:
    Database& m_database;
    bool m_startedHere = false;
    bool m_done = false;
};

} // namespace db
