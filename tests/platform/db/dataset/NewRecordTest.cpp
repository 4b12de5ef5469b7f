// A row being inserted, as the classic components treat it: not a record until it is posted.
// The usual "number := RecordCount + 1" in OnNewRecord skipped a number, Cancel after Append
// went back to the row before, and the pending row had a bookmark.

#include "DatasetFixture.h"
#include "db/UpdateSql.h"

using datasettest::DatasetTest;
using db::Query;
using db::Variant;

namespace {

class NewRecordTest : public DatasetTest
{
protected:
    void SetUp() override
    {
        DatasetTest::SetUp();
        exec("CREATE TABLE item (numero INTEGER, nome VARCHAR2(20))");
        upd.insertSql().add("INSERT INTO item (numero, nome) VALUES (:NUMERO, :NOME)");
        q.setDatabaseName("Data_Base");
        q.sql().add("SELECT numero, nome FROM item ORDER BY numero");
        q.setCachedUpdates(true);
        q.setUpdateObject(&upd);
    }
    void givenItems(int n)
    {
        for (int i = 1; i <= n; ++i)
            exec("INSERT INTO item VALUES (" + std::to_string(i) + ", 'item " + std::to_string(i) +
                 "')");
    }

    // q is handed a pointer to upd. Members are destroyed in reverse order of declaration, so upd
    // stays above q to outlive it.
    db::UpdateSql upd{"UPD_Item"};
    Query q{"Q_Item"};
};

TEST_F(NewRecordTest, OnNewRecordNumbersTheRowFromThePostedRecords)
{
    givenItems(6);
    // The handler relies on recordCount() leaving out the row being inserted: six posted rows give
    // 6 + 1 = 7, and after the post 7 + 1 = 8. If the pending row were counted, the first number
    // would be 8.
    q.onNewRecord = [](Query& d) { d.fieldByName("NUMERO").setAsInteger(d.recordCount() + 1); };
    q.open();
    q.append();
    EXPECT_EQ(q.recordCount(), 6);
    EXPECT_EQ(q.visibleRowCount(), 7) << "a grid still shows the new row";
    EXPECT_EQ(q.fieldByName("NUMERO").asInteger(), 7);
    q.fieldByName("NOME").setAsText("novo");
    q.post();
    EXPECT_EQ(q.recordCount(), 7);
    q.insert();
    EXPECT_EQ(q.fieldByName("NUMERO").asInteger(), 8);
    // Dropping the row numbered 8 leaves the count at the seven posted records.
    q.cancel();
    EXPECT_EQ(q.recordCount(), 7);
}

// bof and eof are the values expected while the new row is still pending, not after the post.
struct EndsCase
{
    const char* name;
    int rows;
    bool append;
    bool bof;
    bool eof;
};

class NewRecordEndsTest : public NewRecordTest, public ::testing::WithParamInterface<EndsCase>
{
};

TEST_P(NewRecordEndsTest, BofAndEofWhileTheRowIsPending)
{
    givenItems(GetParam().rows);
    q.open();
    // With three rows the cursor goes to record 2, so an insert has a neighbour on both sides and
    // neither end is reported. With no rows there is no record to move to.
    if (GetParam().rows > 1)
        q.setRecNo(2);
    GetParam().append ? q.append() : q.insert();
    EXPECT_EQ(q.bof(), GetParam().bof);
    EXPECT_EQ(q.eof(), GetParam().eof);
    EXPECT_TRUE(q.bookmark().isNull()) << "no bookmark until it is posted";
    q.fieldByName("NUMERO").setAsInteger(99);
    q.post();
    // Once posted, the row is an ordinary current record, so both flags drop even where it is the
    // sole row of the dataset.
    EXPECT_FALSE(q.bof());
    EXPECT_FALSE(q.eof());
    const db::Bookmark posted = q.bookmark();
    EXPECT_TRUE(q.bookmarkValid(posted));
}

INSTANTIATE_TEST_SUITE_P(
    States, NewRecordEndsTest,
    ::testing::Values(EndsCase{"append_to_rows", 3, true, false, true},
                      EndsCase{"insert_between_rows", 3, false, false, false},
                      EndsCase{"insert_into_an_empty_dataset", 0, false, true, true},
                      EndsCase{"append_to_an_empty_dataset", 0, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NewRecordTest, CancelAfterAppendLeavesTheLastRecordCurrent)
{
    givenItems(3);
    q.open();
    q.first();
    q.append();
    q.cancel();
    // The append began on record 1, yet the cancel lands on 3: the position before the append is
    // not restored.
    EXPECT_EQ(q.recNo(), 3);
    EXPECT_EQ(q.fieldByName("NUMERO").asInteger(), 3);

    // Insert puts the row before the current one; Cancel goes back to that one.
    q.setRecNo(2);
    q.insert();
    q.cancel();
    EXPECT_EQ(q.recNo(), 2);
    EXPECT_EQ(q.fieldByName("NUMERO").asInteger(), 2);
}

} // namespace
