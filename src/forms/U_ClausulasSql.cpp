#include "U_ClausulasSql.h"

#include "db/Query.h"
#include "ui/core/WaitCursor.h"

namespace {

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
    for (int i = sql.count() - 1; i >= aPartirDe && i >= 0; --i)
        if (sql.at(i).find(marcador) != std::string::npos)
            return i;
    return -1;
}

void ReescreveOrdenacao(db::SqlLines& sql, std::string_view campo, std::string_view direcao,
                        AcrescentaMarcadorWhere regra)
{
    const bool textoTemWhere = sql.text().find(MarcadorWhere) != std::string::npos;
    sql.beginUpdate();
    try {
        // The first line is the statement's head, never a marker line.
        const int linhaOrderBy = UltimaLinhaCom(sql, MarcadorOrderBy, 1);
        if (linhaOrderBy >= 0)
            while (sql.count() > linhaOrderBy)
                sql.removeAt(sql.count() - 1);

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
