#pragma once
// Makes the statements of one SQLite connection whose SQL holds a fragment fail while the
// object lives, as a lost connection or a broken disk would make a read fail: the engine
// interrupts them ("interrupted", SQLITE_INTERRUPT) at their first step.
//
//     testsupport::FailingReads falha(native, "SOLICITACAO_COMPRA");
//     ... code that rereads the requests ...
//     EXPECT_GT(falha.failures(), 0);

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace testsupport {

class FailingReads
{
public:
    FailingReads(sqlite3* db, std::string fragment) : m_db(db), m_fragment(upper(fragment))
    {
        sqlite3_progress_handler(m_db, 1, &FailingReads::onProgress, this);
    }
    ~FailingReads() { sqlite3_progress_handler(m_db, 0, nullptr, nullptr); }
    FailingReads(const FailingReads&) = delete;
    FailingReads& operator=(const FailingReads&) = delete;

    int failures() const { return m_failures; }

private:
    static int onProgress(void* self)
    {
        auto* f = static_cast<FailingReads*>(self);
        for (sqlite3_stmt* s = sqlite3_next_stmt(f->m_db, nullptr); s;
             s = sqlite3_next_stmt(f->m_db, s)) {
            const char* sql = sqlite3_sql(s);
            if (sqlite3_stmt_busy(s) && sql && upper(sql).find(f->m_fragment) != std::string::npos) {
                ++f->m_failures;
                return 1;
            }
        }
        return 0;
    }

    static std::string upper(std::string s)
    {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return s;
    }

    sqlite3* m_db;
    std::string m_fragment;
    int m_failures = 0;
};

} // namespace testsupport
