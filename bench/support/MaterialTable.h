#pragma once
// An in-memory table of materials for the benchmarks of list screens: `rows` rows of texts,
// numbers, dates and situations, as a list shows them. A failure ends the program.

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

inline void execOrExit(sqlite3* db, const std::string& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", message ? message : "?");
        sqlite3_free(message);
        std::exit(1);
    }
}

inline void createMaterialTable(sqlite3* db, long rows)
{
    execOrExit(db, "CREATE TABLE MATERIAL (CODIGO NUMBER(8), NOME VARCHAR2(60), UNIDADE "
                   "VARCHAR2(3), QUANTIDADE NUMBER(12,3), PRECO NUMBER(12,2), DATA DATE, "
                   "ALMOXARIFADO NUMBER(4), SITUACAO VARCHAR2(20))");
    execOrExit(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                       std::to_string(rows) +
                       ") INSERT INTO MATERIAL SELECT i, 'Material de consumo número ' || i, "
                       "'UN', i * 1.5, i * 2.25, 45000 + i % 300, 1 + i % 7, CASE i % 3 WHEN 0 "
                       "THEN 'Aprovada' WHEN 1 THEN 'Pendente' ELSE 'Comprada' END FROM n");
}
