// The C API of erpdb.h over the C++ session.

#include "erpdb.h"

#include "Init.h"
#include "Session.h"
#include "Settings.h"

#include <sqlite3.h>

#include <cstring>
#include <string>

// The handle C callers hold. It owns the session and keeps the text of its latest error, so
// messages of different sessions do not mix.
struct erpdb_session
{
    std::unique_ptr<erpdb::Session> session;
    std::string error;
};

namespace {

// Holds errors of calls that have no session to store them in, such as a failed open or init.
// Being per thread, it must be read on the thread that made the call.
thread_local std::string t_lastError;

// Returns 1 so that callers can store the message and fail in one statement.
int fail(const std::string& message)
{
    t_lastError = message;
    return 1;
}

} // namespace

extern "C" {

int erpdb_open(const char* dir, const char* user, erpdb_session** out)
{
    if (!out)
        return fail("erpdb_open: no place for the session was given");
    *out = nullptr;
    // The output was cleared first, so a caller who gets an error from here on finds a null
    // handle.
    if (!dir || !user)
        return fail("erpdb_open: the directory and the user are required");
    try {
        auto handle = std::make_unique<erpdb_session>();
        // If this throws, the unique_ptr frees the half-built handle; ownership passes to the
        // caller only at release().
        handle->session = erpdb::Session::open(dir, user);
        *out = handle.release();
        t_lastError.clear();
        return 0;
    } catch (const std::exception& e) {
        // Exceptions are turned into a code and a message here, as they must not reach a C caller.
        return fail(e.what());
    }
}

// A null session is accepted, as deleting null does nothing. Pointers obtained from erpdb_errmsg
// for this session are invalid afterwards.
void erpdb_close(erpdb_session* session)
{
    delete session;
}

void* erpdb_native(erpdb_session* session)
{
    return session ? session->session->db() : nullptr;
}

const char* erpdb_user(const erpdb_session* session)
{
    return session ? session->session->user().c_str() : "";
}

// Runs the SQL without a row callback, so rows are discarded. A failure inside SQLite returns its
// own result code, while missing arguments return 1.
int erpdb_exec(erpdb_session* session, const char* sqlite_sql)
{
    if (!session)
        return fail("erpdb_exec: no session");
    if (!sqlite_sql) {
        session->error = "erpdb_exec: no statement";
        return 1;
    }
    char* message = nullptr;
    const int rc = sqlite3_exec(session->session->db(), sqlite_sql, nullptr, nullptr, &message);
    // The tests below mask with 0xff because an extended code carries its primary code in the low
    // byte.
    if (rc != SQLITE_OK) {
        // A write lock refused to a session without the role is stopped as an interrupt.
        session->error = (rc & 0xff) == SQLITE_INTERRUPT && session->session->lockRefused()
                             ? "ORA-01031: insufficient privileges"
                         : (rc & 0xff) == SQLITE_AUTH || !message
                             ? erpdb::engineMessage(session->session->db())
                             : message;
        // The text has been copied into session->error by now; sqlite3_free also accepts the null
        // left when SQLite gave no message.
        sqlite3_free(message);
        return rc;
    }
    session->error.clear();
    return 0;
}

int erpdb_set_role(erpdb_session* session, const char* role, const char* password)
{
    if (!session)
        return fail("erpdb_set_role: no session");
    if (!role) {
        session->error = "erpdb_set_role: no role";
        return 1;
    }
    try {
        // The role is set through an SQL function with bound values, so quotes in the role or
        // password need no escaping.
        erpdb::Statement st =
            erpdb::prepareOnce(session->session->db(), "SELECT ora_set_role(?1, ?2)");
        st.bind(1, role);
        // Without a password, ?2 stays unbound, which SQLite reads as NULL.
        if (password)
            st.bind(2, password);
        st.run();
        session->error.clear();
        return 0;
    } catch (const std::exception& e) {
        session->error = e.what();
        return 1;
    }
}

int erpdb_enable_installation_role(erpdb_session* session, const char* settings_file)
{
    if (!session)
        return fail("erpdb_enable_installation_role: no session");
    try {
        // A null file name is passed on as an empty one, because a std::string cannot be built
        // from null.
        const auto password = erpdb::installationRolePassword(settings_file ? settings_file : "");
        if (!password) {
            session->error = settings_file ? std::string("the settings file ") + settings_file +
                                                 " sets no ERPDB_ROLE_PASSWORD"
                                           : "the installation's role password is not set "
                                             "(ERPDB_ROLE_PASSWORD)";
            return 1;
        }
        // This call records its own error in the session, so its result is returned unchanged.
        return erpdb_set_role(session, "KORTA_USER", password->c_str());
    } catch (const std::exception& e) {
        session->error = e.what();
        return 1;
    }
}

// Pass null after a failed erpdb_open, erpdb_init or erpdb_set_role_password to read this thread's
// message. The pointer refers to the stored string, so copy the text before a later call replaces
// it.
const char* erpdb_errmsg(const erpdb_session* session)
{
    return session ? session->error.c_str() : t_lastError.c_str();
}

void erpdb_set_sysdate(erpdb_session* session, double day_count)
{
    if (!session)
        return;
    // Zero is the signal to return to the real clock, so the clock cannot be fixed at day count 0.
    if (day_count == 0)
        session->session->useRealClock();
    else
        session->session->setFixedClock(day_count);
}

int erpdb_init(const char* dir, const erpdb_init_options* options)
{
    if (!dir || !options)
        return fail("erpdb_init: the directory and the options are required");
    // A caller built with a shorter structure is refused, because the fields read below would lie
    // beyond its end. A longer one passes and its extra fields are ignored.
    if (options->size < sizeof(erpdb_init_options))
        return fail("erpdb_init: options of an unknown size");
    erpdb::InitSpec spec;
    spec.dir = dir;
    spec.force = (options->flags & ERPDB_INIT_FORCE) != 0;
    spec.groupShared = (options->flags & ERPDB_INIT_GROUP) != 0;
    switch (options->content) {
    case ERPDB_CONTENT_EMPTY:
        spec.content = erpdb::InitSpec::Content::Empty;
        break;
    case ERPDB_CONTENT_DEMO:
        spec.content = erpdb::InitSpec::Content::Demo;
        break;
    case ERPDB_CONTENT_SCALE:
        spec.content = erpdb::InitSpec::Content::Scale;
        break;
    default:
        return fail("erpdb_init: unknown content");
    }
    spec.scaleRequests = options->scale_requests;
    spec.rolePassword = options->role_password ? options->role_password : "";
    spec.today = options->today;
    spec.rolePasswordIterations = options->role_password_iterations;
    // The list ends at a null pointer; leaving it out altogether adds no users.
    if (options->users)
        for (const char* const* u = options->users; *u; ++u)
            spec.users.emplace_back(*u);
    try {
        erpdb::initDatabase(spec);
        t_lastError.clear();
        return 0;
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}

// Works on a directory rather than an open session, so its errors go to the thread's message.
int erpdb_set_role_password(const char* dir, const char* role, const char* password)
{
    if (!dir || !role || !password)
        return fail("erpdb_set_role_password: the directory, role and password are required");
    try {
        erpdb::setRolePassword(dir, role, password);
        t_lastError.clear();
        return 0;
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}

} // extern "C"
