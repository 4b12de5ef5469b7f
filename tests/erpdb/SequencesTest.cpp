// Sequences: values are never given back and never repeat across sessions.

#include "ErpdbFixture.h"

#include <set>
#include <thread>

using namespace erpdbtest;

// Draws values with ora_nextval and ora_currval through plain SQL. The numeric checks are relative
// to a value drawn earlier in the same test, so they hold wherever a sequence happens to stand.
// Tests about session boundaries open further sessions beside the fixture's own and compare what
// each one sees.
class ErpdbSequences : public ErpdbTest
{
};

TEST_F(ErpdbSequences, NextvalCountsUpAndCurrvalRepeatsTheLastValueOfTheSession)
{
    const double first = *number("SELECT ora_nextval('KORTA_MAT.SQ_SOLICITACAO_LOTE')");
    EXPECT_EQ(number("SELECT ora_nextval('korta_mat.sq_solicitacao_lote')"), first + 1);
    EXPECT_EQ(number("SELECT ora_currval('KORTA_MAT.SQ_SOLICITACAO_LOTE')"), first + 1);
    EXPECT_EQ(number("SELECT ora_currval('KORTA_MAT.SQ_SOLICITACAO_LOTE')"), first + 1);
}

TEST_F(ErpdbSequences, AValueTakenInsideARolledBackTransactionIsNotGivenBack)
{
    const double before = *number("SELECT ora_nextval('KORTA_MAT.SQ_SOLICITACAO_COMPRA')");
    exec("BEGIN");
    EXPECT_EQ(number("SELECT ora_nextval('KORTA_MAT.SQ_SOLICITACAO_COMPRA')"), before + 1);
    exec("ROLLBACK");
    // The rolled back draw used up before + 1, so the next one is before + 2. With a first value
    // of 7, the three draws give 7, 8 and 9.
    EXPECT_EQ(number("SELECT ora_nextval('KORTA_MAT.SQ_SOLICITACAO_COMPRA')"), before + 2);
}

TEST_F(ErpdbSequences, CurrvalBeforeAnyNextvalOfTheSessionFails)
{
    // Drawing here first gives the sequence a last value in the fixture's session, so the failure
    // below shows that ora_currval looks at its own session only.
    exec("SELECT ora_nextval('KORTA_MAT.SQ_SOLICITACAO_LOTE')");
    erpdb_session* other = openSession("OUTRO");
    const std::string message =
        errorOf("SELECT ora_currval('KORTA_MAT.SQ_SOLICITACAO_LOTE')", other);
    EXPECT_EQ(message.rfind("ORA-08002", 0), 0u) << message;
}

TEST_F(ErpdbSequences, AnUnknownSequenceFailsWithOraclesMessage)
{
    EXPECT_EQ(errorOf("SELECT ora_nextval('KORTA_MAT.SQ_NAO_EXISTE')"),
              "ORA-02289: sequence does not exist");
    EXPECT_EQ(errorOf("SELECT ora_currval('KORTA_MAT.SQ_NAO_EXISTE')"),
              "ORA-02289: sequence does not exist");
}

TEST_F(ErpdbSequences, AnUnqualifiedNameFindsTheOnlySequenceOfThatName)
{
    const double a = *number("SELECT ora_nextval('SQ_SOLICITACAO_COMPRA_ANEXOS')");
    EXPECT_EQ(number("SELECT ora_nextval('KORTA_MAT.SQ_SOLICITACAO_COMPRA_ANEXOS')"), a + 1);
}

TEST_F(ErpdbSequences, TwoSessionsNeverGetTheSameValue)
{
    erpdb_session* a = openSession("TESTE");
    erpdb_session* b = openSession("OUTRO");
    std::vector<std::int64_t> got[2];
    // Each thread has its own session, statement and vector, so nothing here needs a lock. The
    // checks wait until both threads are joined.
    auto draw = [](erpdb_session* s, std::vector<std::int64_t>& out) {
        auto* db = static_cast<sqlite3*>(erpdb_native(s));
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT ora_nextval('KORTA_MAT.SQ_SOLICITACAO_COMPRA')", -1, &stmt,
                           nullptr);
        for (int i = 0; i < 150; ++i) {
            // A failed step adds nothing, so it surfaces later as a vector shorter than 150.
            if (sqlite3_step(stmt) == SQLITE_ROW)
                out.push_back(sqlite3_column_int64(stmt, 0));
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
    };
    std::thread ta(draw, a, std::ref(got[0]));
    std::thread tb(draw, b, std::ref(got[1]));
    ta.join();
    tb.join();
    ASSERT_EQ(got[0].size(), 150u);
    ASSERT_EQ(got[1].size(), 150u);
    std::set<std::int64_t> all(got[0].begin(), got[0].end());
    all.insert(got[1].begin(), got[1].end());
    EXPECT_EQ(all.size(), 300u);
    // 300 distinct values whose ends lie 299 apart leave no gap, as in 11 to 310.
    EXPECT_EQ(*all.rbegin() - *all.begin(), 299) << "no value skipped or repeated";
}

TEST_F(ErpdbSequences, SessionsGetDistinctSessionIds)
{
    erpdb_session* other = openSession("OUTRO");
    EXPECT_NE(number("SELECT userenv('SESSIONID')"), number("SELECT userenv('SESSIONID')", other));
}
