#pragma once
// The throwaway PostgreSQL cluster of a test run or a benchmark (see tests/support/pg-cluster).
//
// When the run started one (SOL_PG_CLUSTER names its state file: ctest does so for the tests
// that need it), that one is used; otherwise the first caller starts one of its own, stopped
// when the process ends. A server that cannot start is an error, never a skipped test.

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef SOL_PG_CLUSTER_SCRIPT
#error "SOL_PG_CLUSTER_SCRIPT must name tests/support/pg-cluster"
#endif

namespace testsupport {

class PgCluster
{
public:
    static PgCluster& instance()
    {
        static PgCluster cluster;
        return cluster;
    }
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    std::string socketDir() const { return m_dir; }
    std::string port() const { return m_port; }
    std::string user() const { return m_user; }
    std::string password() const { return m_password; }
    // psqlODBC's Unicode driver library.
    std::string odbcDriver() const { return m_driver; }

    ~PgCluster()
    {
        if (m_ownState)
            run("stop", /*mayFail=*/true);
        removeDriverLogs();
    }

private:
    PgCluster()
    {
        if (const char* shared = std::getenv("SOL_PG_CLUSTER"); shared && *shared) {
            m_state = shared;
        } else {
            std::random_device random;
            m_state = (std::filesystem::temp_directory_path() /
                       ("sol-pg-state-" + std::to_string(random()) + std::to_string(random())))
                          .string();
            run("start");
            m_ownState = true;
        }
        m_dir = readLine(m_state);
        m_port = readLine(m_dir + "/port");
        m_user = readLine(m_dir + "/user");
        m_password = readLine(m_dir + "/password");
        m_driver = readLine(m_dir + "/driver");
    }

    // Debian registers psqlODBC with its communication log on: the driver writes a file per
    // process into the temp folder ("psqlodbc_<program>_<user><pid>.log"), which goes here.
    static void removeDriverLogs()
    {
        const std::string suffix = std::to_string(getpid()) + ".log";
        std::error_code error;
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("psqlodbc_", 0) == 0 && name.size() > suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
                !std::isdigit(static_cast<unsigned char>(name[name.size() - suffix.size() - 1])))
                std::filesystem::remove(entry.path(), error);
        }
    }

    static std::string readLine(const std::string& path)
    {
        std::ifstream in(path);
        std::string line;
        if (!in || !std::getline(in, line) || line.empty())
            throw std::runtime_error("PostgreSQL test cluster: cannot read " + path +
                                     " (did tests/support/pg-cluster start fail?)");
        return line;
    }

    void run(const char* command, bool mayFail = false) const
    {
        const pid_t pid = fork();
        if (pid == 0) {
            const char* script = SOL_PG_CLUSTER_SCRIPT;
            execl(script, script, command, m_state.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            if (!mayFail)
                throw std::runtime_error(std::string("PostgreSQL test cluster: 'pg-cluster ") +
                                         command + "' failed (its message is above)");
        }
    }

    std::string m_state;
    bool m_ownState = false;
    std::string m_dir, m_port, m_user, m_password, m_driver;
};

} // namespace testsupport
