/*
 * Checks that a query with cached updates keeps edits, inserts and deletes to itself until
 * applyUpdates() sends them through the update object's statements, and that commitUpdates() then
 * makes the sent values the old ones. The fixture opens three rows of lote in q. Tests change them
 * through editRow(), insertRow() and remove(), then compare allRows(q), the cached view, with
 * table(), which reads the database through a separate statement. A failed apply undoes its own
 * writes but keeps the cache, so the caller can correct a row and apply again, or cancel. A
 * derived fixture turns caching off to check immediate writes.
 */
#include "DatasetFixture.h"
#include "db/UpdateSql.h"

using datasettest::DatasetTest;
using db::DatabaseError;
using db::Query;
using db::UpdateStatus;
using db::Variant;

namespace {

// Rows are compared as "id|descricao|qtd"; whole numbers print without decimals and a null prints
// as NULL.
const std::vector<std::string> kOriginal = {"1|A|1.5", "2|B|2", "3|C|3"};

class CachedUpdates : public DatasetTest
{
protected:
    void SetUp() override
    {
        DatasetTest::SetUp();
        exec("CREATE TABLE lote (id INTEGER PRIMARY KEY, descricao VARCHAR2(30) NOT NULL, "
             "qtd NUMBER(10,2), usuario VARCHAR2(30))");
        exec("INSERT INTO lote (id, descricao, qtd) VALUES (1, 'A', 1.5), (2, 'B', 2), "
             "(3, 'C', 3)");
        upd.insertSql().add("INSERT INTO lote (id, descricao, qtd, usuario)");
        // Parameters named after fields of q take the row's values. USUARIO is not selected by q,
        // so its value can only be set by hand.
        upd.insertSql().add("VALUES (:ID, :DESCRICAO, :QTD, :USUARIO)");
        upd.modifySql().add("UPDATE lote SET id = :ID, descricao = :DESCRICAO, qtd = :QTD");
        // The OLD_ prefix binds the value as it was read, so a row whose key was edited is still
        // found by its former key.
        upd.modifySql().add(" WHERE id = :OLD_ID");
        upd.deleteSql().add("DELETE FROM lote WHERE id = :OLD_ID");
        q.setDatabaseName("Data_Base");
        q.sql().add("SELECT id, descricao, qtd FROM lote ORDER BY id");
        q.setCachedUpdates(true);
        q.setUpdateObject(&upd);
        q.open();
    }

    std::vector<std::string> table()
    {
        return rows("SELECT id, descricao, qtd FROM lote ORDER BY id");
    }

    // Leaves the edited row current, which the revertRecord test needs. A failed ASSERT here ends
    // only this helper, not the test that called it.
    void editRow(int id, const char* descricao)
    {
        ASSERT_TRUE(q.locate("ID", Variant(id)));
        q.edit();
        q.fieldByName("DESCRICAO").setAsText(descricao);
        q.post();
    }

    // The new row goes to the end and stays current after the post, so a following remove() or
    // revertRecord() acts on it.
    void insertRow(int id, const char* descricao, double qtd)
    {
        q.append();
        q.fieldByName("ID").setAsInteger(id);
        q.fieldByName("DESCRICAO").setAsText(descricao);
        q.fieldByName("QTD").setAsFloat(qtd);
        q.post();
    }

    // "id:status" of every visible row, in order.
    std::vector<std::string> statuses()
    {
        // The status is cast to an index, so these names must stay in the order of the
        // UpdateStatus values.
        static const char* names[] = {"unmodified", "modified", "inserted", "deleted"};
        std::vector<std::string> out;
        // This walk moves the cursor past the last row, so a test that needs a certain row
        // afterwards has to locate it again.
        for (q.first(); !q.eof(); q.next())
            out.push_back(q.fieldByName("ID").asText() + ":" +
                          names[static_cast<int>(q.updateStatus())]);
        return out;
    }

    // Declared before q and so destroyed after it: the query never outlives its update object at
    // teardown.
    db::UpdateSql upd{"UPD_MainTable"};
    Query q{"MainTable"};
};

TEST_F(CachedUpdates, PostOnlyChangesTheCacheUntilApplied)
{
    editRow(1, "A2");
    insertRow(10, "J", 10);
    ASSERT_TRUE(q.locate("ID", Variant(2)));
    q.remove();

    EXPECT_EQ(table(), kOriginal);
    EXPECT_TRUE(q.updatesPending());
    EXPECT_EQ(allRows(q), (std::vector<std::string>{"1|A2|1.5", "3|C|3", "10|J|10"}))
        << "the deleted row is hidden";
    EXPECT_EQ(statuses(), (std::vector<std::string>{"1:modified", "3:unmodified", "10:inserted"}));
}

TEST_F(CachedUpdates, AppliedInsideTheCallersTransactionThenCommitted)
{
    editRow(1, "A2");
    insertRow(10, "J", 10);
    ASSERT_TRUE(q.locate("ID", Variant(2)));
    q.remove();

    database->startTransaction();
    q.applyUpdates();
    EXPECT_TRUE(database->inTransaction()) << "applyUpdates never commits the caller's transaction";
    // The changes are already visible here although nothing is committed, as the read runs inside
    // the same transaction.
    EXPECT_EQ(table(), (std::vector<std::string>{"1|A2|1.5", "3|C|3", "10|J|10"}));
    EXPECT_TRUE(q.updatesPending()) << "the cache is cleared by commitUpdates only";
    // The database commits first. Were the cache cleared before that and the commit then failed,
    // the changes would be lost on both sides.
    database->commit();
    q.commitUpdates();

    EXPECT_FALSE(q.updatesPending());
    EXPECT_EQ(statuses(),
              (std::vector<std::string>{"1:unmodified", "3:unmodified", "10:unmodified"}));
    ASSERT_TRUE(q.locate("ID", Variant(1)));
    EXPECT_EQ(q.fieldByName("DESCRICAO").oldValue(), Variant("A2"))
        << "applied values are the old ones now";
}

TEST_F(CachedUpdates, FailingStatementInTheMiddleLeavesTableCacheAndStatusesAsBefore)
{
    // The changes apply in this order: the update of row 1 succeeds, the insert of key 2 fails,
    // and the update of row 3 is not reached.
    editRow(1, "A2");
    insertRow(2, "duplicate key", 9); // the second change violates the primary key
    editRow(3, "C2");

    database->startTransaction();
    EXPECT_THROW(q.applyUpdates(), DatabaseError);

    EXPECT_EQ(table(), kOriginal) << "the first row's update was undone";
    EXPECT_TRUE(database->inTransaction()) << "only the savepoint was rolled back";
    EXPECT_TRUE(q.updatesPending());
    // Two cached rows now have ID 2: the untouched original and the rejected insert, which stays
    // at the end.
    EXPECT_EQ(statuses(),
              (std::vector<std::string>{"1:modified", "2:unmodified", "3:modified", "2:inserted"}));
    EXPECT_EQ(allRows(q),
              (std::vector<std::string>{"1|A2|1.5", "2|B|2", "3|C2|3", "2|duplicate key|9"}));
    database->rollback();

    // The caller corrects the row and applies again: everything is sent once more.
    ASSERT_TRUE(q.locate("DESCRICAO", Variant("duplicate key")));
    // The row was located by its text because ID 2 is also held by the original row, which comes
    // first.
    q.edit();
    q.fieldByName("ID").setAsInteger(20);
    q.post();
    EXPECT_EQ(q.updateStatus(), UpdateStatus::Inserted)
        << "editing a cached insert keeps it an insert";
    database->startTransaction();
    q.applyUpdates();
    database->commit();
    q.commitUpdates();
    EXPECT_EQ(table(),
              (std::vector<std::string>{"1|A2|1.5", "2|B|2", "3|C2|3", "20|duplicate key|9"}));
}

TEST_F(CachedUpdates, WithoutATransactionApplyRunsInItsOwnAndRollsItBack)
{
    editRow(1, "A2");
    insertRow(2, "duplicate key", 9);
    // No transaction is open, so applyUpdates() starts one itself and has to end it on failure
    // too; row 1's update goes with it.
    EXPECT_THROW(q.applyUpdates(), DatabaseError);
    EXPECT_FALSE(database->inTransaction());
    EXPECT_EQ(table(), kOriginal);

    q.revertRecord(); // drops the bad insert, the current row
    // With the insert gone, the edit of row 1 is still cached and is the one change sent.
    q.applyUpdates();
    EXPECT_FALSE(database->inTransaction()) << "its own transaction was committed";
    EXPECT_EQ(table(), (std::vector<std::string>{"1|A2|1.5", "2|B|2", "3|C|3"}));
}

TEST_F(CachedUpdates, OldValuesBindTheKeyAsReadAfterAKeyEdit)
{
    ASSERT_TRUE(q.locate("ID", Variant(1)));
    q.edit();
    q.fieldByName("ID").setAsInteger(100);
    q.post();
    EXPECT_EQ(q.fieldByName("ID").oldValue(), Variant(1));
    EXPECT_EQ(q.fieldByName("ID").newValue(), Variant(100));
    EXPECT_EQ(q.fieldByName("ID").value(), Variant(100));

    // Sends SET id = 100 with WHERE id = 1. Binding the new key in the condition would reach no
    // row.
    q.applyUpdates();
    q.commitUpdates();
    EXPECT_EQ(table(), (std::vector<std::string>{"2|B|2", "3|C|3", "100|A|1.5"}));
    // From here on, a further edit of this row would bind 100 as :OLD_ID.
    EXPECT_EQ(q.fieldByName("ID").oldValue(), Variant(100));
}

TEST_F(CachedUpdates, RowsAreAppliedInTheOrderTheyWereFirstChanged)
{
    // The unique index makes the order observable: two rows may not share a descricao even for a
    // moment between two statements.
    exec("CREATE UNIQUE INDEX lote_descricao ON lote (descricao)");
    // B -> Z frees "B" for row 1; applied in row order, row 1 would clash with row 2.
    editRow(2, "Z");
    editRow(1, "B");
    q.applyUpdates();
    EXPECT_EQ(table(), (std::vector<std::string>{"1|B|1.5", "2|Z|2", "3|C|3"}));
}

TEST_F(CachedUpdates, ARowInsertedAndDeletedBeforeApplyingSendsNothing)
{
    insertRow(50, "temporario", 1);
    // The row existed only in the cache, so deleting it leaves neither an insert nor a delete to
    // send.
    q.remove();
    EXPECT_FALSE(q.updatesPending());
    upd.insertSql().clear();
    upd.insertSql().add("INSERT INTO tabela_que_nao_existe VALUES (:ID)");
    q.applyUpdates(); // would fail if the insert were sent
    EXPECT_EQ(table(), kOriginal);
}

TEST_F(CachedUpdates, CancelUpdatesRestoresEveryRowInItsPlace)
{
    editRow(3, "C2");
    ASSERT_TRUE(q.locate("ID", Variant(2)));
    q.remove();
    insertRow(10, "J", 10);
    ASSERT_TRUE(q.locate("ID", Variant(1)));
    q.edit();
    q.fieldByName("QTD").setAsFloat(7); // left unposted: cancelled too

    // Undoes four kinds of change at once: the posted edit of row 3, the delete of row 2, the
    // insert of row 10 and the open edit of row 1. Row 2 has to return between its neighbours, not
    // at the end.
    q.cancelUpdates();
    EXPECT_EQ(q.state(), db::DataState::Browse);
    EXPECT_FALSE(q.updatesPending());
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 1) << "the current row stays current";
    EXPECT_EQ(allRows(q), (std::vector<std::string>{"1|A|1.5", "2|B|2", "3|C|3"}));
}

TEST_F(CachedUpdates, FailedDeleteIsUndoneByCancelUpdatesAndTheRowComesBack)
{
    // RAISE(ABORT) undoes the failing statement but leaves the transaction open, so the handler
    // below still has one to roll back.
    exec("CREATE TRIGGER lote_filhos BEFORE DELETE ON lote WHEN old.id = 2 "
         "BEGIN SELECT RAISE(ABORT, 'ORA-02292: registro filho encontrado'); END");
    ASSERT_TRUE(q.locate("ID", Variant(2)));
    q.remove();
    database->startTransaction();
    try {
        q.applyUpdates();
        FAIL() << "the trigger refuses the delete";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("ORA-02292"), std::string::npos) << e.what();
        // Rolls back the database and then the cache, so both are back at the rows as first read.
        database->rollback();
        q.cancelUpdates();
    }
    // Removing row 2 made row 3 current. The restored row reappears before it without taking the
    // cursor.
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 3) << "the row current after the delete stays so";
    EXPECT_EQ(allRows(q), (std::vector<std::string>{"1|A|1.5", "2|B|2", "3|C|3"}));
}

TEST_F(CachedUpdates, RevertRecordUndoesOnlyTheCurrentRow)
{
    editRow(1, "A2");
    editRow(2, "B2");
    // editRow() left row 2 current, so that edit is undone while row 1 stays modified.
    q.revertRecord();
    EXPECT_EQ(q.fieldByName("DESCRICAO").asText(), "B");
    EXPECT_EQ(statuses(), (std::vector<std::string>{"1:modified", "2:unmodified", "3:unmodified"}));
}

TEST_F(CachedUpdates, CloseDiscardsUnpostedEditsAndCachedUpdates)
{
    editRow(1, "A2");
    ASSERT_TRUE(q.locate("ID", Variant(2)));
    q.edit();
    q.fieldByName("DESCRICAO").setAsText("B2");
    // Row 1's edit is posted to the cache and row 2's is still open; close() posts neither and
    // drops both.
    q.close();
    EXPECT_FALSE(q.updatesPending());
    q.open();
    EXPECT_EQ(allRows(q), kOriginal);
    EXPECT_EQ(table(), kOriginal);
}

TEST_F(CachedUpdates, OtherParametersOfTheUpdateObjectKeepTheValuesSetByHand)
{
    // Binding a row fills only the parameters that match its fields, so this value is still there
    // when the insert runs.
    upd.paramByName("USUARIO").setAsText("JOAO");
    insertRow(10, "J", 10);
    q.applyUpdates();
    EXPECT_EQ(rows("SELECT usuario FROM lote WHERE id = 10"), std::vector<std::string>{"JOAO"});
}

TEST_F(CachedUpdates, ApplyWithoutAnUpdateObjectRaisesAndKeepsTheCache)
{
    q.setUpdateObject(nullptr);
    editRow(1, "A2");
    // There is no statement to send the row with. Raising, rather than skipping it, keeps the
    // caller from taking the change as saved.
    EXPECT_THROW(q.applyUpdates(), DatabaseError);
    EXPECT_TRUE(q.updatesPending());
}

TEST_F(CachedUpdates, CommentOnlyStatementsKeepRowsInTheCache)
{
    exec("CREATE TABLE criterio (conector VARCHAR2(2), campo VARCHAR2(30), valor1 VARCHAR2(40))");
    db::UpdateSql criterioUpd("Upd_Criterio");
    // A statement that holds only a comment has nothing to run, so it must not be treated as one
    // that reached no row, which would fail the apply.
    criterioUpd.modifySql().add("/* inserido para permitir alterar */");
    criterioUpd.insertSql().add("/* inserido para permitir inserir */");
    criterioUpd.deleteSql().add("/* inserido para permitir excluir */");
    Query criterio("Q_Criterio_Filtro2");
    criterio.setDatabaseName("Data_base");
    criterio.sql().add("select conector, campo, valor1 from criterio");
    // A condition that is never true gives the columns without rows; whatever the query shows
    // later was appended here.
    criterio.sql().add("where 1 = 0");
    criterio.setCachedUpdates(true);
    criterio.setUpdateObject(&criterioUpd);
    criterio.open();
    EXPECT_TRUE(criterio.isEmpty());

    for (const char* campo : {"DESCRICAO", "QTD"}) {
        criterio.append();
        criterio.fieldByName("CONECTOR").setAsText("E");
        criterio.fieldByName("CAMPO").setAsText(campo);
        criterio.post();
    }
    criterio.first();
    criterio.remove();
    criterio.applyUpdates();
    criterio.commitUpdates();
    // The first row, DESCRICAO, was removed, so QTD remains, with valor1 never set. The row
    // outlives commitUpdates() although the table itself stays empty.
    EXPECT_EQ(allRows(criterio), std::vector<std::string>{"E|QTD|NULL"});
    EXPECT_TRUE(rows("SELECT * FROM criterio").empty());
}

class WithoutCachedUpdates : public CachedUpdates
{
protected:
    void SetUp() override
    {
        CachedUpdates::SetUp();
        // Caching is switched while the query is closed, then the rows are read again under the
        // new setting.
        q.close();
        q.setCachedUpdates(false);
        q.open();
    }
};

TEST_F(WithoutCachedUpdates, PostAndRemoveWriteAtOnceThroughTheUpdateObject)
{
    editRow(1, "A2");
    EXPECT_EQ(table(), (std::vector<std::string>{"1|A2|1.5", "2|B|2", "3|C|3"}));
    EXPECT_FALSE(q.updatesPending());
    ASSERT_TRUE(q.locate("ID", Variant(2)));
    q.remove();
    EXPECT_EQ(table(), (std::vector<std::string>{"1|A2|1.5", "3|C|3"}));
    // The row after the deleted one becomes current.
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 3);
}

TEST_F(WithoutCachedUpdates, FailingPostKeepsTheRowInEditState)
{
    // The query has just been opened, so this edits row 1. After the failed post the typed key 2
    // is still there to correct, and cancel() brings back 1.
    q.edit();
    q.fieldByName("ID").setAsInteger(2); // taken
    EXPECT_THROW(q.post(), DatabaseError);
    EXPECT_EQ(q.state(), db::DataState::Edit);
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 2);
    EXPECT_EQ(table(), kOriginal);
    q.cancel();
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 1);
}

TEST_F(WithoutCachedUpdates, WithoutAnUpdateObjectTheDatasetIsReadOnly)
{
    q.setUpdateObject(nullptr);
    EXPECT_FALSE(q.canModify());
    try {
        q.edit();
        FAIL() << "nothing could write the row";
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "Cannot modify a read-only dataset");
    }
    EXPECT_THROW(q.remove(), DatabaseError);
}

// A statement that reached no row was taken as saved: another session's delete or key change
// was overwritten by nothing, and the user was told the save worked.
struct NoRowCase
{
    const char* name;
    const char* kind;         // the statement that reaches no row: a change to row 3 or a new row 4
    const char* otherSession; // what another session did meanwhile
};

class NoRowTest : public CachedUpdates, public ::testing::WithParamInterface<NoRowCase>
{
};

TEST_P(NoRowTest, FailsTheApplyRollsBackAndKeepsTheCache)
{
    // The insert writes only a row whose key is still free, so a taken key inserts nothing.
    upd.insertSql().clear();
    upd.insertSql().add("INSERT INTO lote (id, descricao, qtd) SELECT :ID, :DESCRICAO, :QTD");
    upd.insertSql().add(" WHERE NOT EXISTS (SELECT 1 FROM lote WHERE id = :ID)");
    editRow(1, "A2"); // applied first, undone with the rest
    // The kind selects the change made below and is also the word expected in the error text, as
    // in "Update failed: the modify".
    const std::string kind = GetParam().kind;
    if (kind == "modify") {
        editRow(3, "C2");
    } else if (kind == "delete") {
        ASSERT_TRUE(q.locate("ID", Variant(3)));
        q.remove();
    } else {
        insertRow(4, "D", 4);
    }
    // Runs after the rows were cached but before the transaction starts, so the later rollback
    // does not undo it.
    exec(GetParam().otherSession);
    // Taken after the other session's change, so a difference after the failed apply could only
    // come from the apply itself.
    const std::vector<std::string> before = table();
    const std::vector<std::string> cached = allRows(q);

    database->startTransaction();
    try {
        q.applyUpdates();
        // ADD_FAILURE records the error without leaving the test, so the transaction and cache
        // checks below still run.
        ADD_FAILURE() << "applied although a statement reached no row";
    } catch (const DatabaseError& e) {
        // rfind with position 0 returns 0 only when the message starts with this text.
        EXPECT_EQ(std::string(e.what()).rfind("Update failed: the " + kind, 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find("'MainTable'"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(database->inTransaction()) << "the caller's transaction is the caller's";
    EXPECT_EQ(table(), before) << "the first row's update was undone";
    database->rollback();
    EXPECT_TRUE(q.updatesPending());
    EXPECT_EQ(allRows(q), cached);
}

// In each case the other session takes away the target: row 3 is deleted, key 3 becomes 30, or key
// 4 is already taken so NOT EXISTS is false. The statement then runs without a database error but
// affects no row.
INSTANTIATE_TEST_SUITE_P(
    Statements, NoRowTest,
    ::testing::Values(NoRowCase{"modify_of_a_row_deleted_meanwhile", "modify",
                                "DELETE FROM lote WHERE id = 3"},
                      NoRowCase{"delete_of_a_row_whose_key_changed", "delete",
                                "UPDATE lote SET id = 30 WHERE id = 3"},
                      NoRowCase{"insert_that_inserts_nothing", "insert",
                                "INSERT INTO lote (id, descricao) VALUES (4, 'other session')"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CachedUpdates, AnOpenResultIsNotChangedByLaterWrites)
{
    // Only the first row has been read from the engine; the rest still comes from its cursor.
    ASSERT_EQ(q.recordCount(), 1);
    Query other("Other");
    other.setDatabaseName("Data_Base");
    other.sql().add("DELETE FROM lote WHERE id >= 2");
    other.execSql();
    // add() appends to the text, so the old DELETE has to be cleared before the next statement is
    // built.
    other.sql().clear();
    other.sql().add("INSERT INTO lote (id, descricao) VALUES (9, 'nova')");
    other.execSql();
    // Rows 2 and 3 are fetched only now, after their deletion, and must still come as they were at
    // opening.
    EXPECT_EQ(allRows(q), kOriginal) << "the rows as they were when the query opened";
    EXPECT_EQ(table(), (std::vector<std::string>{"1|A|1.5", "9|nova|NULL"}));
}

TEST_F(CachedUpdates, BeforePostMayFillARequiredField)
{
    q.fieldByName("DESCRICAO").setRequired(true);
    // Fills the field only when it is null, so a text the user entered would be kept.
    q.beforePost = [](Query& query) {
        if (query.fieldByName("DESCRICAO").isNull())
            query.fieldByName("DESCRICAO").setAsText("sem descrição");
    };
    q.append();
    q.fieldByName("ID").setAsInteger(4);
    q.post(); // the required check comes after beforePost
    EXPECT_EQ(q.fieldByName("DESCRICAO").asText(), "sem descrição");
}

TEST_F(CachedUpdates, DestroyedUpdateObjectIsForgotten)
{
    {
        db::UpdateSql temporary("tmp");
        // Replaces the fixture's upd with an object that is destroyed at the end of this block
        // while q still refers to it.
        q.setUpdateObject(&temporary);
    }
    EXPECT_EQ(q.updateObject(), nullptr);
}

} // namespace
