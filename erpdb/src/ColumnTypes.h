#pragma once
// The declared Oracle types of the ERP tables, enforced for every writer as Oracle enforces
// them. SQLite only gives a column an affinity, so a 150-character text would go into a
// VARCHAR2(100) and 'abc' into a NUMBER key. Each table gets two triggers, built from its
// declared types when the database is created:
//
//   AFTER INSERT / AFTER UPDATE ... WHEN erpdb_tipos('<column types of the table>', NEW.c1, ...)
//     BEGIN UPDATE t SET n = erpdb_converte('<type>', n), ... WHERE rowid = NEW.rowid; END
//
// erpdb_tipos raises Oracle's error for a value the column cannot hold (ORA-12899 naming the
// column with both sizes, ORA-01438, ORA-01722, the date errors of TO_DATE) and is true only
// when a value must still be converted: a number rounded to the column's scale, a text read as
// a number or, in the session's date format, as a date. A row that needs nothing costs one
// function call; the statement's change count is the statement's own.
//
// Types: VARCHAR2(n) / CHAR(n) count characters; NUMBER(p[,s]) rounds half away from zero to s
// places and refuses more than p - s digits before the point; NUMBER without precision takes
// any number; DATE takes day counts, or a text in the session's date format. Other declared
// types (INTEGER keys, BLOB) are left to SQLite.

#include <sqlite3.h>

#include <string>

namespace erpdb {

class Session;

// Creates the type triggers of every table of the connection's main schema; `schema` is the
// Oracle schema name the errors name ("KORTA_MAT").
void createColumnTypeTriggers(sqlite3* db, const std::string& schema);

// Registers erpdb_tipos and erpdb_converte on a session.
void registerColumnTypeFunctions(Session& session);

} // namespace erpdb
