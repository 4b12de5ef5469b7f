/*
 * Sets up one demo twice, first embedded and then on the cluster, from a single options struct, so
 * that both copies get the same content, role password and day. The work happens in the
 * constructor, on the first call of instance(); an EmbeddedSession goes through instance() too, so
 * opening one is enough to trigger it.
 */
#include "ServerDemo.h"

#include "Dates.h"
#include "PgCluster.h"
#include "ServerInit.h"

#include <stdexcept>

namespace servertest {

ServerDemo& ServerDemo::instance()
{
    // Built on the first call. If the constructor throws, the object stays unbuilt and the next
    // call runs it again.
    static ServerDemo demo;
    return demo;
}

ServerDemo::ServerDemo()
{
    auto& cluster = testsupport::PgCluster::instance();
    // Carries no user, so that login() can append the one it is given.
    m_base = "host=" + erpdb::server::conninfoValue(cluster.socketDir()) +
             " port=" + cluster.port() + " dbname=erp";
    m_admin = m_base + " user=" + erpdb::server::conninfoValue(cluster.user()) +
              " password=" + erpdb::server::conninfoValue(cluster.password());
    {
        // Connects to the postgres database because erp does not exist until this statement has
        // run.
        erpdb::server::Connection postgres(
            "host=" + erpdb::server::conninfoValue(cluster.socketDir()) +
            " port=" + cluster.port() +
            " dbname=postgres user=" + erpdb::server::conninfoValue(cluster.user()) +
            " password=" + erpdb::server::conninfoValue(cluster.password()));
        postgres.execute("CREATE DATABASE erp");
    }
    m_today = static_cast<double>(erpdb::dates::daysFromCivil(2025, 6, 15));
    erpdb_init_options options{};
    options.size = sizeof options;
    options.content = ERPDB_CONTENT_DEMO;
    options.role_password = kRolePassword;
    options.role_password_iterations = 1000;
    options.today = m_today;
    m_dir = m_temp.file("demo");
    if (erpdb_init(m_dir.c_str(), &options) != 0)
        throw std::runtime_error(std::string("embedded demo: ") + erpdb_errmsg(nullptr));
    erpdb::server::ServerOptions server;
    server.conninfo = m_admin;
    server.loginPassword = kLoginPassword;
    erpdb::server::initServer(options, server);
}

std::string ServerDemo::login(const std::string& user, const std::string& password) const
{
    return m_base + " user=" + erpdb::server::conninfoValue(user) +
           " password=" + erpdb::server::conninfoValue(password);
}

EmbeddedSession::EmbeddedSession(const std::string& user)
{
    if (erpdb_open(ServerDemo::instance().dir().c_str(), user.c_str(), &m_session) != 0)
        throw std::runtime_error(std::string("embedded session: ") + erpdb_errmsg(nullptr));
    // Half a day past midnight: the session's clock stands at noon of the demo's day.
    erpdb_set_sysdate(m_session, ServerDemo::instance().today() + 0.5);
}

EmbeddedSession::~EmbeddedSession()
{
    erpdb_close(m_session);
}

} // namespace servertest
