#pragma once
// The demo host's own ERP session: one erpdb session for the logged-in user, prepared as the
// ERP prepares its sessions (role enabled, NLS parameters), plus the few questions and writes
// the host makes on it. Every statement binds its values; nothing typed is pasted into SQL.

#include "erpdb.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3;

class ErpSession
{
public:
    ErpSession() = default;
    ~ErpSession();
    ErpSession(const ErpSession&) = delete;
    ErpSession& operator=(const ErpSession&) = delete;

    // The people who can log in to an ERP database directory (its database users but the
    // schema owners and the system), read without a session.
    static QStringList users(const QString& dir);

    // Opens the session and prepares it; false with the reason in error.
    bool open(const QString& dir, const QString& user, QString* error);
    bool isOpen() const { return m_session != nullptr; }
    sqlite3* native() const;
    QString dir() const { return m_dir; }
    QString user() const;

    // Companies as (code, name), by code.
    QList<QPair<int, QString>> companies(QString* error) const;
    int currentCompany() const;
    bool setCompany(int code, QString* error);

    // Replaces the host's "*BDE*" rows of korta.korta_session by these parameters, in order.
    bool writeParameters(const QList<QPair<QString, QString>>& params, QString* error);
    // The "*BDE*" rows still in korta.korta_session; -1 when they cannot be counted.
    int pendingParameterRows() const;

    // One value of a query (SQLite SQL of the ERP database), or an invalid QVariant.
    QVariant value(const char* sql, const QVariantList& binds = {}, QString* error = nullptr) const;
    bool exec(const char* sql, const QVariantList& binds, QString* error) const;

private:
    erpdb_session* m_session = nullptr;
    QString m_dir;
};
