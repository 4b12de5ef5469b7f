#ifndef ERPDB_H
#define ERPDB_H
/*
 * The ERP database of the embedded default: a directory with main.db, one SQLite file per
 * Oracle schema (korta, korta_fis, korta_mat, korta_rh, korta_man, korta_ger) attached under
 * the schema's name, and sequences.db.
 *
 * A session is one SQLite connection on such a directory with the ERP database's functions
 * registered (Oracle built-ins, sequences, SET ROLE, the ERP packages) and a session user
 * (Oracle's USER). Hosts hand the connection (erpdb_native) to whatever runs the ERP's
 * statements; sessions wait up to 5 seconds for a lock another session holds.
 *
 * All text is UTF-8. Functions are safe to call from any thread, but one session must be used
 * by one thread at a time. Nothing here takes ownership of the caller's strings.
 *
 * Usage:
 *     erpdb_session* s = NULL;
 *     if (erpdb_open("/var/lib/erp", "DEMO", &s) != 0) {
 *         fprintf(stderr, "%s\n", erpdb_errmsg(NULL));   // why the open failed
 *         return 1;
 *     }
 *     sqlite3* db = erpdb_native(s);
 *     ...
 *     erpdb_close(s);
 */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct erpdb_session erpdb_session;

/*
 * Opens a session for a database user (any case; kept upper case, like Oracle's USER).
 * Returns 0 and sets *out on success. On failure returns non-zero, sets *out to NULL and
 * leaves the reason in erpdb_errmsg(NULL) of the calling thread. Fails, creating nothing, when
 * dir is not an ERP database, a schema file is missing, or the user is not one of its users.
 * The session starts with the user's default company (KORTA.USUARIO) as current company.
 */
int erpdb_open(const char* dir, const char* user, erpdb_session** out);

/* Closes the session and its connections; the session's temporary rows go with it.
 * NULL is ignored. */
void erpdb_close(erpdb_session* session);

/* The session's sqlite3* connection, owned by the session. */
void* erpdb_native(erpdb_session* session);

/* The session's database user, upper case. */
const char* erpdb_user(const erpdb_session* session);

/*
 * Enables a role of the session user, as SET ROLE role IDENTIFIED BY password does ("NONE"
 * disables every role; password may then be NULL). Without role KORTA_USER a session reads the
 * ERP schemas but writes nothing there (ORA-01031). Returns 0 on success; otherwise the reason,
 * which never repeats the password, is in erpdb_errmsg(session).
 */
int erpdb_set_role(erpdb_session* session, const char* role, const char* password);

/*
 * Enables role KORTA_USER with the installation's password: the line ERPDB_ROLE_PASSWORD=...
 * of the settings file, or, when settings_file is NULL, the environment variable
 * ERPDB_ROLE_PASSWORD. Returns 0 on success; otherwise the reason is in erpdb_errmsg(session).
 */
int erpdb_enable_installation_role(erpdb_session* session, const char* settings_file);

/*
 * Runs one or more SQLite statements (not Oracle SQL) on the session, discarding rows.
 * Returns 0 on success; otherwise the engine's message is in erpdb_errmsg(session).
 */
int erpdb_exec(erpdb_session* session, const char* sqlite_sql);

/*
 * The message of the session's last failure, or "" when there was none. With NULL: the last
 * failure of erpdb_open or erpdb_init on the calling thread. Valid until the next call on the
 * same session (or thread).
 */
const char* erpdb_errmsg(const erpdb_session* session);

/*
 * Fixes the server clock (SYSDATE) of the session at a day count (epoch 30/12/1899, time of
 * day as fraction); 0 returns to the real clock. For tests and reproducible runs.
 */
void erpdb_set_sysdate(erpdb_session* session, double day_count);

/* What erpdb_init puts into a new database. */
enum erpdb_content {
    ERPDB_CONTENT_EMPTY = 0, /* the schema, the configuration row, no business data */
    ERPDB_CONTENT_DEMO = 1,  /* a realistic Brazilian demo installation */
    ERPDB_CONTENT_SCALE = 2  /* scale_requests requests in scale_requests/10 batches */
};

enum erpdb_init_flags {
    ERPDB_INIT_FORCE = 1, /* replace an ERP database that already is in dir */
    ERPDB_INIT_GROUP = 2  /* a new dir and the files for the owner's group too (0770/0660);
                             without it, for the owner alone (0700/0600) */
};

typedef struct erpdb_init_options
{
    unsigned size;             /* sizeof(erpdb_init_options) */
    int flags;                 /* erpdb_init_flags */
    int content;               /* erpdb_content */
    long scale_requests;       /* for ERPDB_CONTENT_SCALE */
    const char* role_password; /* required: the installation's password of role KORTA_USER;
                                  only a salted hash of it is stored */
    double today;              /* day count the demo dates are relative to; 0: today */
    const char* const* users;  /* optional NULL-terminated list of database users to create,
                                  each an ERP user of every company with role KORTA_USER */
    unsigned role_password_iterations; /* PBKDF2 iterations of the role's hash; 0: the current
                                          default (600,000); test databases choose fewer */
} erpdb_init_options;

/*
 * Builds a new ERP database in dir (created when missing, owner-only unless ERPDB_INIT_GROUP).
 * Files are created exclusively, never through a symbolic link; a name of the database already
 * in dir, a link included, is refused unless ERPDB_INIT_FORCE, which removes it first. Returns 0 on success; otherwise the reason is in
 * erpdb_errmsg(NULL). A database whose build failed is not openable.
 */
int erpdb_init(const char* dir, const erpdb_init_options* options);

/*
 * Replaces the password of a password-protected role (KORTA_USER) in an existing database. Returns
 * 0 on success; otherwise the reason is in erpdb_errmsg(NULL).
 */
int erpdb_set_role_password(const char* dir, const char* role, const char* password);

#ifdef __cplusplus
}
#endif

#endif /* ERPDB_H */
