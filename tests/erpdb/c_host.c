/* A C host of the ERP database: the header is plain C and the library needs only sqlite3
 * besides itself. Builds a database in a fresh temporary directory, opens a session and reads
 * through the native handle. Exits non-zero on any failure. */

#define _POSIX_C_SOURCE 200809L
#include "erpdb.h"

#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int fail(const char* what, const char* why)
{
    fprintf(stderr, "c_host: %s: %s\n", what, why);
    return 1;
}

int main(void)
{
    char base[] = "/tmp/erpdb-c-host-XXXXXX";
    if (!mkdtemp(base))
        return fail("mkdtemp", "cannot create a directory");
    char dir[64];
    snprintf(dir, sizeof dir, "%s/erp", base);

    const char* users[] = {"HOST", NULL};
    erpdb_init_options options;
    memset(&options, 0, sizeof options);
    options.size = sizeof options;
    options.content = ERPDB_CONTENT_EMPTY;
    options.role_password = "CHOSTROLEPASSWORD";
    options.users = users;
    options.role_password_iterations = 1000;
    if (erpdb_init(dir, &options) != 0)
        return fail("erpdb_init", erpdb_errmsg(NULL));

    erpdb_session* session = NULL;
    if (erpdb_open(dir, "host", &session) != 0)
        return fail("erpdb_open", erpdb_errmsg(NULL));
    /* Without the role the session reads but does not write; with it, it writes. */
    if (erpdb_exec(session, "INSERT INTO korta_fis.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                            "VALUES (1, 'A')") == 0)
        return fail("erpdb_exec", "a session without the role wrote");
    if (erpdb_set_role(session, "KORTA_USER", "CHOSTROLEPASSWORD") != 0)
        return fail("erpdb_set_role", erpdb_errmsg(session));
    if (erpdb_exec(session, "INSERT INTO korta_fis.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                            "VALUES (1, 'A')") != 0)
        return fail("erpdb_exec", erpdb_errmsg(session));
    if (erpdb_exec(session, "SELECT \"korta.pkg_korta.set_empresa\"(3)") != 0)
        return fail("erpdb_exec", erpdb_errmsg(session));

    sqlite3* db = (sqlite3*)erpdb_native(session);
    sqlite3_stmt* stmt = NULL;
    if (sqlite3_prepare_v2(db, "SELECT ora_user() || ':' || \"korta.pkg_korta.get_empresa\"()", -1,
                           &stmt, NULL) != SQLITE_OK)
        return fail("prepare", sqlite3_errmsg(db));
    if (sqlite3_step(stmt) != SQLITE_ROW)
        return fail("step", sqlite3_errmsg(db));
    const char* got = (const char*)sqlite3_column_text(stmt, 0);
    const int ok = got && strcmp(got, "HOST:3") == 0;
    if (!ok)
        fprintf(stderr, "c_host: expected HOST:3, got %s\n", got ? got : "(null)");
    sqlite3_finalize(stmt);
    erpdb_close(session);

    char command[128];
    snprintf(command, sizeof command, "rm -rf '%s'", base);
    if (system(command) != 0)
        fprintf(stderr, "c_host: could not remove %s\n", base);
    return ok ? 0 : 1;
}
