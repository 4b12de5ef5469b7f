/*
 * Quotes names and values for SQL text and replaces the order part of a statement held as lines.
 * UltimaLinhaCom finds the marker comments with a small scanner; ReescreveOrdenacao cuts and
 * appends lines at the place it reports. OrdenaConsulta wraps that rewrite and the reopening of
 * the query.
 */
#include "U_ClausulasSql.h"

#include "db/Query.h"
#include "ui/core/WaitCursor.h"

namespace {

// Doubling the quote keeps the text from ending early; an empty text still yields the two outer
// quotes.
std::string entre(std::string_view texto, char aspa)
{
    std::string out;
    out.reserve(texto.size() + 2);
    out += aspa;
    for (char c : texto) {
        out += c;
        if (c == aspa)
            out += aspa;
    }
    out += aspa;
    return out;
}

} // namespace

std::string IdentificadorSql(std::string_view nome)
{
    return entre(nome, '"');
}

std::string LiteralSql(std::string_view texto)
{
    return entre(texto, '\'');
}

int UltimaLinhaCom(const db::SqlLines& sql, std::string_view marcador, int aPartirDe)
{
    // The state lives outside both loops, so a literal opened on one line still hides a marker on
    // the next.
    int ultima = -1;
    // Walks the whole text: a literal or a comment may span lines.
    enum class Em { Codigo, Literal, Nome, Comentario } em = Em::Codigo;
    for (int l = 0; l < sql.count(); ++l) {
        const std::string& linha = sql.at(l);
        for (std::size_t i = 0; i < linha.size(); ++i) {
            const char c = linha[i];
            const char seguinte = i + 1 < linha.size() ? linha[i + 1] : '\0';
            switch (em) {
            case Em::Codigo:
                if (c == '\'') {
                    em = Em::Literal;
                } else if (c == '"') {
                    em = Em::Nome;
                } else if (c == '-' && seguinte == '-') {
                    // One entry may hold several physical lines, so a -- comment ends at an
                    // embedded newline, or else at the end of the entry.
                    const std::size_t fim = linha.find('\n', i);
                    i = fim == std::string::npos ? linha.size() : fim;
                } else if (c == '/' && seguinte == '*') {
                    if (linha.compare(i, marcador.size(), marcador) == 0) {
                        // Markers before aPartirDe are still stepped over, but not recorded.
                        if (l >= aPartirDe)
                            ultima = l;
                        i += marcador.size() - 1;
                    } else {
                        em = Em::Comentario;
                        ++i;
                    }
                }
                break;
            case Em::Literal: // a doubled quote closes and opens again
                if (c == '\'')
                    em = Em::Codigo;
                break;
            case Em::Nome:
                if (c == '"')
                    em = Em::Codigo;
                break;
            case Em::Comentario:
                if (c == '*' && seguinte == '/') {
                    em = Em::Codigo;
                    ++i;
                }
                break;
            }
        }
    }
    return ultima;
}

void ReescreveOrdenacao(db::SqlLines& sql, std::string_view campo, std::string_view direcao,
                        AcrescentaMarcadorWhere regra)
{
    const bool textoTemWhere = UltimaLinhaCom(sql, MarcadorWhere) >= 0;
    sql.beginUpdate();
    try {
        // The first line is the statement's head, never a marker line.
        const int linhaOrderBy = UltimaLinhaCom(sql, MarcadorOrderBy, 1);
        if (linhaOrderBy >= 0)
            while (sql.count() > linhaOrderBy)
                sql.removeAt(sql.count() - 1);

        // With SeNaoHaviaOrderBy the first title click adds both markers; the next one finds the
        // ORDER BY marker, cuts from there and adds no second WHERE marker.
        const bool acrescentaWhere = regra == AcrescentaMarcadorWhere::SeOTextoNaoTemWhere
                                         ? !textoTemWhere
                                         : linhaOrderBy < 0;
        if (acrescentaWhere)
            sql.add(std::string(MarcadorWhere));
        sql.add(std::string(MarcadorOrderBy));
        std::string ordem = "ORDER BY " + IdentificadorSql(campo);
        if (!direcao.empty())
            ordem += " " + std::string(direcao);
        sql.add(std::move(ordem));
    } catch (...) {
        // Closes the batch on failure too, so beginUpdate is never left unmatched.
        sql.endUpdate();
        throw;
    }
    sql.endUpdate();
}

void OrdenaConsulta(db::Query& consulta, std::string_view campo, std::string_view direcao,
                    AcrescentaMarcadorWhere regra)
{
    ui::WaitCursor ampulheta;
    ReescreveOrdenacao(consulta.sql(), campo, direcao, regra);
    consulta.open();
}
