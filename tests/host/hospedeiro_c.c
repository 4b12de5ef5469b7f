/*
 * A host without Qt, written in C, that loads the plug-in for each use: load, DBSync, open the
 * purchase requests, LibExit, unload, three times in one process. Each round must get a working
 * library: DBSync takes the round's session rows (a library left dead by the round before
 * would leave them), and the host's session keeps working after every unload.
 *
 *     hospedeiro_c PLUGIN.so
 *
 * Exit status 0 when every round worked; otherwise the failing step is on stderr.
 */

#define _XOPEN_SOURCE 700

#include "erpdb.h"
#include "solcompra.h"

#include <dlfcn.h>
#include <ftw.h>
#include <sqlite3.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int falha(const char* passo, int rodada, const char* motivo)
{
    fprintf(stderr, "round %d, %s: %s\n", rodada, passo, motivo ? motivo : "");
    return 1;
}

static int apagaItem(const char* caminho, const struct stat* info, int tipo, struct FTW* ftw)
{
    (void)info;
    (void)tipo;
    (void)ftw;
    return remove(caminho);
}

static int linhasDaBiblioteca(sqlite3* db)
{
    sqlite3_stmt* st = NULL;
    int n = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM korta.korta_session WHERE name LIKE '*BDE*%'",
                           -1, &st, NULL) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return n;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s PLUGIN.so\n", argv[0]);
        return 2;
    }
    char dir[] = "/tmp/hospedeiro_c-XXXXXX";
    if (!mkdtemp(dir))
        return falha("mkdtemp", 0, dir);

    const char* usuarios[] = {"TESTE", NULL};
    erpdb_init_options opcoes;
    memset(&opcoes, 0, sizeof opcoes);
    opcoes.size = sizeof opcoes;
    opcoes.content = ERPDB_CONTENT_EMPTY;
    opcoes.role_password = "HOSPEDEIROC000000000000000000";
    opcoes.users = usuarios;
    erpdb_session* sessao = NULL;
    opcoes.role_password_iterations = 1000;
    if (erpdb_init(dir, &opcoes) != 0 || erpdb_open(dir, "TESTE", &sessao) != 0)
        return falha("erpdb", 0, erpdb_errmsg(NULL));
    /* The host's session writes its parameter rows with the role enabled. */
    if (erpdb_set_role(sessao, "KORTA_USER", opcoes.role_password) != 0)
        return falha("erpdb_set_role", 0, erpdb_errmsg(sessao));
    sqlite3* db = (sqlite3*)erpdb_native(sessao);

    int resultado = 0;
    for (int rodada = 1; rodada <= 3 && resultado == 0; ++rodada) {
        void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return falha("dlopen", rodada, dlerror());
        solcompra_DBSync_fn dbSync = (solcompra_DBSync_fn)dlsym(lib, "DBSync");
        solcompra_ex_solicitacao_compra_usuario_fn abre =
            (solcompra_ex_solicitacao_compra_usuario_fn)dlsym(lib, "ex_solicitacao_compra_usuario");
        solcompra_LibExit_fn libExit = (solcompra_LibExit_fn)dlsym(lib, "LibExit");
        if (!dbSync || !abre || !libExit)
            return falha("dlsym", rodada, dlerror());

        char sql[200];
        snprintf(sql, sizeof sql,
                 "INSERT INTO korta.korta_session (name, c_value, n_value) "
                 "VALUES ('*BDE*LANGUAGE', '%d', 1), ('*BDE*DEFAULT COMPANY', '1', 2)",
                 rodada);
        if (erpdb_exec(sessao, sql) != 0)
            return falha("session rows", rodada, erpdb_errmsg(sessao));

        solcompra_db_handle handle = {sizeof(solcompra_db_handle), SOLCOMPRA_DB_SQLITE, db};
        dbSync(NULL, &handle, NULL);
        if (linhasDaBiblioteca(db) != 0)
            resultado = falha("DBSync", rodada, "the library did not take its session rows");
        abre(NULL, 0); /* the batch list, modeless: left to the library's application object */

        libExit();
        if (dlclose(lib) != 0)
            resultado = falha("dlclose", rodada, dlerror());

        if (erpdb_exec(sessao, "CREATE TEMP TABLE IF NOT EXISTS depois (x); "
                               "INSERT INTO depois VALUES (1)") != 0)
            resultado = falha("host session", rodada, erpdb_errmsg(sessao));
        if (sqlite3_get_autocommit(db) != 1)
            resultado = falha("host session", rodada, "a transaction was left open");
    }

    erpdb_close(sessao);
    if (nftw(dir, apagaItem, 8, FTW_DEPTH | FTW_PHYS) != 0)
        fprintf(stderr, "could not remove %s\n", dir);
    return resultado;
}
