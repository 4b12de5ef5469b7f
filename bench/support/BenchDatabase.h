#pragma once
// The ERP database a benchmark runs on: the one named by --db DIR, or one built for the run in a
// temporary folder (removed by close()). The session has role KORTA_USER enabled.
//
//     BenchDatabase database("closing", "DEMO", ERPDB_CONTENT_SCALE, 10000);
//     if (!database.open(argc, argv)) return 1;
//     benchmark::Initialize(&database.argc, database.args.data());
//     ...
//     database.close();

#include "BenchRole.h"
#include "erpdb.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

class BenchDatabase
{
public:
    // `content` is ERPDB_CONTENT_SCALE (with `scaleRequests` requests) or ERPDB_CONTENT_DEMO.
    // The session is `user`'s, or DEMO's on a database without that user.
    BenchDatabase(const char* name, const char* user, int content, int scaleRequests = 0)
        : m_name(name), m_user(user), m_content(content), m_scaleRequests(scaleRequests)
    {
    }
    BenchDatabase(const BenchDatabase&) = delete;
    BenchDatabase& operator=(const BenchDatabase&) = delete;
    ~BenchDatabase() { close(); }

    // Reads --db and --smoke from the command line (the rest stays in `args` for Google
    // Benchmark), builds the database when none was given, and opens a session. False, with a
    // message, on failure. --smoke builds the smallest database worth running on: the suite
    // runs every program so, to see that it still runs, not to time it.
    bool open(int argc, char** argv)
    {
        std::string dir;
        args.assign(1, argv[0]);
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], "--db") == 0 && i + 1 < argc)
                dir = argv[++i];
            else if (std::strcmp(argv[i], "--smoke") == 0)
                smoke = true;
            else
                args.push_back(argv[i]);
        }
        this->argc = static_cast<int>(args.size());
        if (smoke && m_scaleRequests > kSmokeScale)
            m_scaleRequests = kSmokeScale;
        if (dir.empty() && !build(dir))
            return false;
        if (erpdb_open(dir.c_str(), m_user, &session) != 0 &&
            (std::strcmp(m_user, "DEMO") == 0 || erpdb_open(dir.c_str(), "DEMO", &session) != 0)) {
            std::fprintf(stderr, "erpdb open: %s\n", erpdb_errmsg(nullptr));
            return false;
        }
        enableBenchRole(session, m_temp.empty() ? nullptr : kPassword);
        return true;
    }

    void close()
    {
        if (session)
            erpdb_close(session);
        session = nullptr;
        if (!m_temp.empty())
            std::filesystem::remove_all(m_temp);
        m_temp.clear();
    }

    erpdb_session* session = nullptr;
    std::vector<char*> args; // the command line without --db and --smoke
    int argc = 0;
    bool smoke = false;

private:
    static constexpr const char* kPassword = "BENCHMARKONLY";
    static constexpr int kSmokeScale = 1000;

    bool build(std::string& dir)
    {
        m_temp = std::filesystem::temp_directory_path() /
                 ("bench-" + std::string(m_name) + "-" + std::to_string(::getpid()));
        dir = m_temp.string();
        erpdb_init_options options{};
        options.size = sizeof options;
        options.content = m_content;
        options.scale_requests = m_scaleRequests;
        options.role_password = kPassword;
        const auto start = std::chrono::steady_clock::now();
        if (erpdb_init(dir.c_str(), &options) != 0) {
            std::fprintf(stderr, "erpdb init: %s\n", erpdb_errmsg(nullptr));
            return false;
        }
        if (m_content == ERPDB_CONTENT_SCALE)
            std::printf(
                "built a --scale %d database in %.1f s\n", m_scaleRequests,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        return true;
    }

    const char* m_name;
    const char* m_user;
    int m_content;
    int m_scaleRequests;
    std::filesystem::path m_temp;
};
