// The application's statements (the statement corpus the dialect tests read) prepare on the
// server through the PostgreSQL driver, as they do on the embedded database.
#include "ServerDemo.h"

#include "db/DatabaseError.h"
#include "db/pq/PqDriver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#ifndef SOL_STATEMENTS_FILE
#error "SOL_STATEMENTS_FILE must name the statement corpus"
#endif

namespace servertest {
namespace {

struct Named
{
    std::string name;
    std::string sql;
};

std::vector<Named> corpus()
{
    std::ifstream in(SOL_STATEMENTS_FILE);
    std::vector<Named> out;
    std::string line;
    const std::string marker = "-- statement: ";
    while (std::getline(in, line)) {
        if (line.rfind(marker, 0) == 0) {
            out.push_back({line.substr(marker.size()), {}});
            continue;
        }
        if (out.empty() || line.rfind("--", 0) == 0)
            continue;
        out.back().sql += line + "\n";
    }
    return out;
}

// Statements the server cannot take as the application writes them, and why.
const std::map<std::string, std::string>& knownGaps()
{
    // The (+) outer join: the embedded target rewrites it to LEFT JOIN on its query tree;
    // the server's token rewrite refuses it (loudly) until it has the same rewrite.
    const std::string outerJoin = "(+) is refused on the server, not yet made LEFT JOIN";
    static const std::map<std::string, std::string> gaps = {
        {"single request under the cursor", outerJoin},
        {"requests of a batch", outerJoin},
        {"closing report", outerJoin},
        {"material stock record of the request", outerJoin},
        {"stock panel", outerJoin},
        {"account validation", outerJoin},
        {"cost objects of an account", outerJoin},
        {"pending requests", outerJoin},
        {"material of the warehouse for the user", outerJoin},
    };
    return gaps;
}

TEST(ServerStatements, EveryApplicationStatementPreparesOnTheServer)
{
    const auto& demo = ServerDemo::instance();
    auto connection = db::pq::PqConnection::connect(demo.login("demo"));
    const auto statements = corpus();
    ASSERT_GT(statements.size(), 50u);
    int failed = 0;
    for (const auto& s : statements) {
        const bool gap = knownGaps().count(s.name) > 0;
        try {
            connection->prepare(s.sql);
            EXPECT_FALSE(gap) << s.name << ": prepares now; take it off the list of gaps";
        } catch (const db::DatabaseError& e) {
            if (gap) {
                EXPECT_NE(e.message().find("(+)"), std::string::npos)
                    << s.name << ": " << e.message() << " (expected: " << knownGaps().at(s.name)
                    << ")";
            } else {
                ++failed;
                ADD_FAILURE() << s.name << ": " << e.message() << "\n" << s.sql;
            }
        }
    }
    EXPECT_EQ(failed, 0);
}

} // namespace
} // namespace servertest
