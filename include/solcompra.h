#ifndef SOLCOMPRA_H
#define SOLCOMPRA_H
/*
 * The purchase-request plug-in (libsolcompra.so): the three functions a host ERP calls.
 *
 * Order: load the library (dlopen), DBSync, any number of ex_solicitacao_compra_usuario,
 * LibExit once, unload. Everything runs on the host's user-interface thread (the thread of its
 * Qt event loop when it has one; without one the library makes its own QApplication).
 *
 * Before DBSync the host writes its connection parameters into its own session as rows of
 * korta.korta_session named "*BDE*" + NAME (for example "*BDE*LANGUAGE" = "3",
 * "*BDE*DEFAULT COMPANY" = "12"), ordered by n_value. DBSync reads and deletes them.
 *
 * The host keeps owning its connection: the library runs its statements on it (one session,
 * one transaction) and never closes it, not even in LibExit.
 *
 * Failures: the functions return nothing. An error inside one of them (a refused handle, a
 * database error while reading the session rows or the server clock) is shown to the user in
 * an error message box and the call returns; errors inside the library's screens go to its
 * error dialog.
 *
 *     solcompra_db_handle h = { sizeof h, SOLCOMPRA_DB_SQLITE, sqlite_connection };
 *     DBSync(NULL, &h, NULL);
 *     ex_solicitacao_compra_usuario(NULL, 1);   // modal: returns when the user closes it
 *     LibExit();
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(SOLCOMPRA_BUILDING_LIBRARY)
#define SOLCOMPRA_API __attribute__((visibility("default")))
#else
#define SOLCOMPRA_API
#endif

/* Kinds of native connection a handle can carry. */
enum {
    SOLCOMPRA_DB_SQLITE = 1,    /* native: the sqlite3* of an ERP database session */
    SOLCOMPRA_DB_ODBC = 2,      /* native: an SQLHDBC connected to the ERP database */
    SOLCOMPRA_DB_POSTGRESQL = 3 /* native: the PGconn* of a session on the ERP database server */
};

/* The host's connection. size must be sizeof(solcompra_db_handle); a handle of another size
 * or of an unknown kind is refused. */
typedef struct solcompra_db_handle
{
    uint32_t size;
    uint32_t kind;
    void* native;
} solcompra_db_handle;

/* Makes the library run on the host's connection, takes over the host's session parameters
 * and switches the screens' language (LANGUAGE: 1 Portuguese, 2 Spanish, 3 English; anything
 * else is 1). May be called again; the first and third arguments are not used. */
SOLCOMPRA_API void DBSync(void* unused1, solcompra_db_handle* database, void* unused2);

/* Opens the purchase request batch list. modal != 0: checks that the server's clock and the
 * workstation's agree within 3 hours, shows the list modally and returns when it is closed;
 * modal == 0: shows it and returns at once. The first argument is not used. */
SOLCOMPRA_API void ex_solicitacao_compra_usuario(void* unused, unsigned char modal);

/* Frees the library's dialogs, its data module and its windows. Call once, right before
 * unloading; nothing may be called afterwards. The host's connection stays open. */
SOLCOMPRA_API void LibExit(void);

/* Function pointer types for dlsym. */
typedef void (*solcompra_DBSync_fn)(void*, solcompra_db_handle*, void*);
typedef void (*solcompra_ex_solicitacao_compra_usuario_fn)(void*, unsigned char);
typedef void (*solcompra_LibExit_fn)(void);

#ifdef __cplusplus
}
#endif

#endif /* SOLCOMPRA_H */
