/*
 * Keeps one database session of the ERP and runs SQL on it through the SQLite C API. open stores
 * the session in m_session, and native hands the SQLite connection inside it to value, exec and
 * companies, so open has to succeed first. Single values go through value, statements run for
 * their effect through exec. Stored routines of the ERP are called as SQL functions in a SELECT,
 * so they do their work when the statement is stepped. users works apart, on a read-only
 * connection of its own.
 */
#include "ErpSession.h"

#include <QDir>

#include <sqlite3.h>

namespace {

// SQLite numbers parameters from 1 and the list from 0, so binds[0] fills ?1. Types not named
// here, bool included, go as text. SQLITE_TRANSIENT makes SQLite copy the bytes, which belong to a
// temporary that dies at the end of the statement.
bool bindAll(sqlite3_stmt* st, const QVariantList& binds)
{
    for (int i = 0; i < binds.size(); ++i) {
        const QVariant& v = binds[i];
        int rc = SQLITE_OK;
        if (v.isNull())
            rc = sqlite3_bind_null(st, i + 1);
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            rc = sqlite3_bind_int64(st, i + 1, v.toLongLong());
        else if (v.typeId() == QMetaType::Double)
            rc = sqlite3_bind_double(st, i + 1, v.toDouble());
        else
            rc = sqlite3_bind_text(st, i + 1, v.toString().toUtf8().constData(), -1,
                                   SQLITE_TRANSIENT);
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

// Whatever is not an integer, a float or NULL comes back as text, blobs included. The QString
// copies the bytes, as SQLite's pointer is good only until the statement is stepped again or
// finalized.
QVariant column(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qlonglong>(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT:
        return sqlite3_column_double(st, i);
    case SQLITE_NULL:
        return QVariant();
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
    }
}

} // namespace

ErpSession::~ErpSession()
{
    erpdb_close(m_session);
}

QStringList ErpSession::users(const QString& dir)
{
    QStringList out;
    sqlite3* db = nullptr;
    const QByteArray path = QDir(dir).filePath(QStringLiteral("main.db")).toUtf8();
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(
                db,
                "SELECT USERNAME FROM ALL_USERS WHERE USERNAME NOT IN ('SYS', 'SYSTEM') "
                "AND USERNAME NOT LIKE 'KORTA%' ORDER BY USERNAME",
                -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        }
        // Finalizing comes before closing, since sqlite3_close refuses a connection with open
        // statements. Both take a null pointer, and a failed open can still leave a handle to
        // close.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

bool ErpSession::open(const QString& dir, const QString& user, QString* error)
{
    erpdb_session* s = nullptr;
    if (erpdb_open(dir.toUtf8().constData(), user.toUtf8().constData(), &s) != 0) {
        *error = QString::fromUtf8(erpdb_errmsg(nullptr));
        return false;
    }
    // The old session is closed only once the new one is open, so a refused login leaves the
    // object as it was.
    erpdb_close(m_session);
    m_session = s;
    m_dir = dir;
    // The ERP enables its role and national settings in every session it opens; the role's
    // password is the installation's setting, handed to the process in the environment.
    const QByteArray password = qgetenv("SOLCOMPRA_ROLE_PASSWORD");
    // With no password in the environment the role step is skipped. If the role is refused, the
    // new session is closed again and isOpen turns false.
    if (!password.isEmpty() &&
        !exec("SELECT ora_set_role('KORTA_USER', ?1)", {QString::fromUtf8(password)}, error)) {
        erpdb_close(m_session);
        m_session = nullptr;
        return false;
    }
    return exec("SELECT \"korta.set_nls_parameters\"()", {}, error);
}

sqlite3* ErpSession::native() const
{
    return m_session ? static_cast<sqlite3*>(erpdb_native(m_session)) : nullptr;
}

QString ErpSession::user() const
{
    return m_session ? QString::fromUtf8(erpdb_user(m_session)) : QString();
}

// A query without rows is no error: the result is an invalid QVariant and error stays untouched.
// Since error is written only on failure, callers that test it must pass it in empty.
QVariant ErpSession::value(const char* sql, const QVariantList& binds, QString* error) const
{
    sqlite3_stmt* st = nullptr;
    QVariant out;
    if (sqlite3_prepare_v2(native(), sql, -1, &st, nullptr) == SQLITE_OK && bindAll(st, binds)) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            out = column(st, 0);
        else if (rc != SQLITE_DONE && error)
            *error = QString::fromUtf8(sqlite3_errmsg(native()));
    } else if (error) {
        *error = QString::fromUtf8(sqlite3_errmsg(native()));
    }
    sqlite3_finalize(st);
    return out;
}

bool ErpSession::exec(const char* sql, const QVariantList& binds, QString* error) const
{
    sqlite3_stmt* st = nullptr;
    bool ok =
        sqlite3_prepare_v2(native(), sql, -1, &st, nullptr) == SQLITE_OK && bindAll(st, binds);
    if (ok) {
        int rc;
        // Rows are read and dropped, so a SELECT that calls a function runs to its end; only
        // SQLITE_DONE counts as success.
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
        ok = rc == SQLITE_DONE;
    }
    if (!ok && error)
        *error = QString::fromUtf8(sqlite3_errmsg(native()));
    sqlite3_finalize(st);
    return ok;
}

QList<QPair<int, QString>> ErpSession::companies(QString* error) const
{
    QList<QPair<int, QString>> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(native(),
                           "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM korta_fis.EMPRESA "
                           "ORDER BY CODIGO_EMPRESA",
                           -1, &st, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(native()));
        return out;
    }
    while (sqlite3_step(st) == SQLITE_ROW)
        out.append({sqlite3_column_int(st, 0),
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)))});
    sqlite3_finalize(st);
    return out;
}

int ErpSession::currentCompany() const
{
    return value("SELECT \"korta.pkg_korta.get_empresa\"()").toInt();
}

bool ErpSession::setCompany(int code, QString* error)
{
    return exec("SELECT \"korta.pkg_korta.set_empresa\"(?1)", {code}, error);
}

bool ErpSession::writeParameters(const QList<QPair<QString, QString>>& params, QString* error)
{
    // In LIKE the asterisks are plain characters and only % is a wildcard here. n_value keeps the
    // list's order from 1 up: five parameters give 1 to 5.
    if (!exec("DELETE FROM korta.korta_session WHERE name LIKE '*BDE*%'", {}, error))
        return false;
    int order = 0;
    for (const auto& [name, value] : params) {
        if (!exec("INSERT INTO korta.korta_session (name, c_value, n_value) VALUES (?1, ?2, ?3)",
                  {QStringLiteral("*BDE*") + name, value, ++order}, error))
            return false;
    }
    return true;
}

int ErpSession::pendingParameterRows() const
{
    QString error;
    const QVariant rows =
        value("SELECT count(*) FROM korta.korta_session WHERE name LIKE '*BDE*%'", {}, &error);
    // -1 keeps a failed count apart from 0, which HostWindow::synchronise reads as all rows taken.
    return error.isEmpty() ? rows.toInt() : -1;
}
