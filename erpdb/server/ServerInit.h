#pragma once
// Building the ERP database on a PostgreSQL server (with orafce): `erpdb init --server`.
//
// The embedded database's schema files stay the one description of the ERP's tables. The
// server's tables, keys, constraints, indexes and views are made from them (the same CREATE
// statements with the types spelt for the server), and its rows are those of an embedded
// database built with the same options, copied row for row; sequences continue where the
// embedded ones stand. The routines, the session's private tables and the role are the
// server's own (erpdb/server/pg/*.sql).

#include "erpdb.h"

#include <optional>
#include <string>

namespace erpdb::server {

struct ServerOptions
{
    std::string conninfo;
    // The password of the logins init creates for the ERP's users; without one they are
    // created without a password (an administrator sets it).
    std::optional<std::string> loginPassword;
    bool force = false;
};

struct ServerInitTimes
{
    double embeddedSeconds = 0; // building the embedded database the rows come from
    double totalSeconds = 0;
};

// Throws std::runtime_error with a message fit for a person; on failure nothing is left on
// the server (one transaction).
ServerInitTimes initServer(const erpdb_init_options& options, const ServerOptions& server);

// Replaces the stored hash of a role's password on the server.
void setServerRolePassword(const std::string& conninfo, const std::string& role,
                           const std::string& password);

// The server's form of a CREATE TABLE and of a CREATE VIEW of the schema files.
std::string serverCreateTable(const std::string& sqliteSql);
std::string serverView(const std::string& sqliteSql);

} // namespace erpdb::server
