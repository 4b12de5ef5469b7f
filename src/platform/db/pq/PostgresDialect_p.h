#pragma once
// The application's Oracle SQL as PostgreSQL SQL (with orafce), for the ERP database on a
// server. A token-level rewrite: strings, quoted names and comments pass through, and what
// PostgreSQL would read with another meaning is either rewritten or refused with an error
// naming the construct, never sent as it stands.
//
//   :name / :1              $n, one per occurrence (markerNames[n-1] names its parameter)
//   ''                      NULL (Oracle's empty text is NULL)
//   SYSDATE                 localtimestamp(0), the server session's time zone
//   USER                    the login's name in upper case (a lent role does not change it)
//   seq.NEXTVAL / CURRVAL   nextval('seq') / currval('seq')
//   NVL(a, b)               coalesce(a, b) (orafce's nvl refuses untyped literals)
//   MINUS                   EXCEPT
//   DELETE t                DELETE FROM t
//   owner.package.routine   owner.package_routine, the server's name for it, with () when
//                           written without arguments
//   "NAME" (upper case)     name: Oracle folds unquoted names up, PostgreSQL down
//   SET ROLE r IDENTIFIED BY p   SELECT erpdb.set_role($1, $2), role and password bound
//
//   BEGIN a; b; END;        its statements, each translated (see PgTranslation::block)
//
// Refused, naming the construct: ROWNUM, CONNECT BY, the (+) outer join, PL/SQL beyond a list
// of statements (DECLARE, IF, LOOP, EXCEPTION, nested blocks), TIMESTAMP and INTERVAL
// literals.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace db::pq {

class DialectError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct PgTranslation
{
    std::string text;
    std::vector<std::string> markerNames; // the parameter of each $n, in order
    bool setRole = false;                 // SET ROLE: never cached; role and password below
    std::string role;
    std::string password;
    // An anonymous block BEGIN ... END;: its statements, run in order, all or nothing, with the
    // block's binds (a routine called as a statement becomes SELECT routine(...)).
    std::vector<PgTranslation> block;
};

// Tells whether a lower-case name ("korta.pkg_korta_get_empresa") is a routine of the server.
using RoutineLookup = std::function<bool(std::string_view)>;

PgTranslation translateToPostgres(std::string_view oracleSql, const RoutineLookup& isRoutine);

} // namespace db::pq
