#pragma once
// Rewriting a screen's statement at its marker comments, and writing names and typed values
// into statement text safely.
//
// A statement whose filter or order the framework may replace carries two comment lines:
// a line containing MarcadorWhere (everything from it to the ORDER BY marker is the filter
// part) and a line containing MarcadorOrderBy followed by the order clause (everything from it
// to the end is the order part). Being comments they never change what the statement does.
// A marker counts only where it stands as a comment of the statement: the same text inside a
// text literal (a typed filter value or search word), a quoted name or another comment is
// data, not a marker.
//
// Anything a user typed reaches statement text only through LiteralSql (a text literal with
// every quote doubled) or after validation as a number or date; a column name only through
// IdentificadorSql, and only a name taken from the query's own fields.

#include "db/SqlLines.h"

#include <string>
#include <string_view>

namespace db {
class Query;
}

inline constexpr std::string_view MarcadorWhere = "/* Clausula WHERE */";
inline constexpr std::string_view MarcadorOrderBy = "/* Clausula ORDER BY */";

// `nome` in double quotes, inner double quotes doubled: "Código", "a""b".
std::string IdentificadorSql(std::string_view nome);
// `texto` in single quotes, inner single quotes doubled: 'D''Ávila'.
std::string LiteralSql(std::string_view texto);

// Index of the last line at or after `aPartirDe` in which `marcador` (a block comment) stands
// as a comment, or -1. Literals, quoted names and comments may span lines.
int UltimaLinhaCom(const db::SqlLines& sql, std::string_view marcador, int aPartirDe = 0);

// When an order rewrite also appends a WHERE marker line before the order part.
enum class AcrescentaMarcadorWhere {
    SeOTextoNaoTemWhere, // the whole text has no WHERE marker (list form)
    SeNaoHaviaOrderBy,   // no ORDER BY marker line was found (editors, consultation, lookups)
};

// Orders the statement by `campo`: deletes the last ORDER BY marker line other than the first
// line and everything after it, appends the WHERE marker line by `regra`, the ORDER BY marker
// line and "ORDER BY <campo quoted>" plus " <direcao>" when a direction is given. One batch
// of edits, so the query closes once; parameter values survive (names do not change).
void ReescreveOrdenacao(db::SqlLines& sql, std::string_view campo, std::string_view direcao,
                        AcrescentaMarcadorWhere regra);

// A title click: with the hourglass, ReescreveOrdenacao on the query's statement, then opens
// it again. A failing open propagates after the cursor is restored; the statement keeps the
// new order lines.
void OrdenaConsulta(db::Query& consulta, std::string_view campo, std::string_view direcao,
                    AcrescentaMarcadorWhere regra);
