#pragma once
// The demo ERP database on both engines, built once per test binary with the same day: an
// embedded one in a temporary folder and one on this binary's throwaway PostgreSQL cluster
// (tests/support/pg-cluster), whose demo users are logins with a test password.

#include "Pg.h"
#include "TempDir.h"
#include "erpdb.h"

#include <string>

namespace servertest {

inline const char* kRolePassword = "SENHA-DO-PAPEL-DE-TESTE-0123456789";
inline const char* kLoginPassword = "SENHA-DAS-CONTAS-DE-TESTE-9876543210";

class ServerDemo
{
public:
    static ServerDemo& instance();

    // The embedded demo's folder.
    const std::string& dir() const { return m_dir; }
    // The administrator's connection string (the installation's owner).
    const std::string& admin() const { return m_admin; }
    // A connection string for a login of the demo (lower case: "demo").
    std::string login(const std::string& user, const std::string& password = kLoginPassword) const;
    // The day the demo's dates are relative to, 15/06/2025.
    double today() const { return m_today; }

private:
    ServerDemo();
    testsupport::TempDir m_temp;
    std::string m_dir, m_admin, m_base;
    double m_today = 0;
};

// A session on the embedded demo.
class EmbeddedSession
{
public:
    explicit EmbeddedSession(const std::string& user);
    ~EmbeddedSession();
    erpdb_session* get() const { return m_session; }

private:
    erpdb_session* m_session = nullptr;
};

} // namespace servertest
