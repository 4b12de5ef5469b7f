/*
 * Checks how a DataSource stands between a query and its controls. Opening, scrolling, editing,
 * posting and closing reach the observers as calls, and a post first asks them to write any text
 * they still hold. LoggingControl appends each call to a log owned by the test, so the checks
 * compare the exact order of calls. The later tests disable notifications, or destroy or remove
 * one side of the binding while the other is still in use.
 */
#include "db/DataSource.h"
#include "DatasetFixture.h"

using datasettest::DatasetTest;
using db::DatabaseError;
using db::DataSource;
using db::DataState;
using db::Query;

namespace {

// A control that logs what reaches it and, like an edit box, holds text typed but not yet
// written into its field.
class LoggingControl : public db::DataSourceObserver
{
public:
    // The log is held by reference, so it has to outlive the control.
    explicit LoggingControl(std::vector<std::string>& log, std::string fieldName = "NOME")
        : m_log(log), m_fieldName(std::move(fieldName))
    {
    }

    std::string pending; // typed text waiting for updateRecord
    bool rejectPending = false;

protected:
    void activeChanged(bool active) override { m_log.push_back(active ? "active" : "inactive"); }
    void recordChanged() override { m_log.push_back("record"); }
    void fieldChanged(db::Field& field) override { m_log.push_back("field " + field.name()); }
    void stateChanged(DataState state) override
    {
        m_log.push_back(std::string("state ") + db::dataStateName(state));
    }
    void updateRecord() override
    {
        // Logged before the check for pending text, so the log shows that the control was asked
        // even when it had nothing to write.
        m_log.push_back("update");
        if (pending.empty())
            return;
        // Throws before the field is touched; the typed text stays pending.
        if (rejectPending)
            throw DatabaseError("'" + pending + "' is not a valid value");
        // Writing the field requires the dataset to be in an edit state still, so this call has to
        // come before the post ends it.
        dataSource()->dataSet()->fieldByName(m_fieldName).setAsText(pending);
        pending.clear();
    }

private:
    std::vector<std::string>& m_log;
    std::string m_fieldName;
};

class DataSources : public DatasetTest
{
protected:
    void SetUp() override
    {
        DatasetTest::SetUp();
        exec("CREATE TABLE pessoa (ID INTEGER PRIMARY KEY, NOME VARCHAR2(30))");
        exec("INSERT INTO pessoa VALUES (1, 'Ana'), (2, 'Bia'), (3, 'Caio')");
        q.setDatabaseName("Data_Base");
        q.sql().add("SELECT ID, NOME FROM pessoa ORDER BY ID");
        q.setCachedUpdates(true);
        source.setDataSet(&q);
        source.addObserver(&control);
        log.clear();
    }

    // Declared first and so destroyed last: the control may still log while the members after it
    // are torn down.
    std::vector<std::string> log;
    Query q{"Q"};
    DataSource source{"DS"};
    LoggingControl control{log};
};

using Log = std::vector<std::string>;

TEST_F(DataSources, ControlsHearOpenScrollEditPostAndClose)
{
    q.open();
    EXPECT_EQ(log, (Log{"active", "state Browse", "record"}));
    log.clear();
    q.next();
    EXPECT_EQ(log, Log{"record"});
    log.clear();
    q.edit();
    q.fieldByName("NOME").setAsText("Bianca");
    EXPECT_EQ(log, (Log{"state Edit", "field NOME"}));
    log.clear();
    q.post();
    // The request for pending text comes first, while the row can still be edited; the new state
    // and the refresh follow.
    EXPECT_EQ(log, (Log{"update", "state Browse", "record"}));
    log.clear();
    q.close();
    EXPECT_EQ(log, (Log{"inactive", "state Inactive", "record"}));
}

TEST_F(DataSources, PostWritesTheTextPendingInAControl)
{
    q.open();
    q.edit();
    control.pending = "Ana Clara"; // typed, the control never lost the focus
    q.post();
    EXPECT_EQ(q.fieldByName("NOME").asText(), "Ana Clara");
    // No field was set by the test, so the pending text alone made the row modified.
    EXPECT_EQ(q.updateStatus(), db::UpdateStatus::Modified);
}

TEST_F(DataSources, AControlThatCannotWriteItsTextStopsThePost)
{
    q.open();
    q.edit();
    control.pending = "???";
    control.rejectPending = true;
    // The exception from updateRecord() passes through post(), so the row stays in Edit and
    // nothing reaches the cache.
    EXPECT_THROW(q.post(), DatabaseError);
    EXPECT_EQ(q.state(), DataState::Edit);
    EXPECT_FALSE(q.updatesPending());
}

TEST_F(DataSources, MovingOffAnEditedRowAlsoCollectsPendingText)
{
    q.open();
    q.edit();
    control.pending = "Ana Clara";
    // Moving away posts the edited row first, which collects the pending text; first() then comes
    // back to check it.
    q.next();
    q.first();
    EXPECT_EQ(q.fieldByName("NOME").asText(), "Ana Clara")
        << "the pending text made the row modified";
}

TEST_F(DataSources, DisabledControlsHearNothingUntilTheLastEnable)
{
    q.open();
    log.clear();
    int scrolls = 0;
    q.afterScroll = [&](Query&) { ++scrolls; };
    // The calls nest: two disables need two enables, so the first enableControls() below still
    // leaves the controls silent.
    q.disableControls();
    q.disableControls();
    q.next();
    q.edit();
    q.fieldByName("NOME").setAsText("x");
    q.post();
    q.enableControls();
    EXPECT_TRUE(q.controlsDisabled());
    EXPECT_TRUE(log.empty());
    q.enableControls();
    EXPECT_FALSE(q.controlsDisabled());
    // Edit and post both happened in silence, and the state went from Browse back to Browse, so no
    // state change is reported.
    EXPECT_EQ(log, Log{"record"}) << "one refresh; the state ended where it started";
    EXPECT_EQ(scrolls, 1) << "dataset events still run while controls are disabled";
    q.enableControls(); // unbalanced: ignored
    EXPECT_FALSE(q.controlsDisabled());
}

TEST_F(DataSources, EnableControlsReportsAStateThatChangedMeanwhile)
{
    q.open();
    log.clear();
    q.disableControls();
    q.edit();
    q.enableControls();
    // The state at the last enable is Edit, not the Browse seen at the disable, so it is reported
    // before the refresh.
    EXPECT_EQ(log, (Log{"state Edit", "record"}));
    log.clear();
    q.disableControls();
    q.close();
    q.enableControls();
    EXPECT_EQ(log, (Log{"inactive", "state Inactive", "record"}));
}

TEST_F(DataSources, AutoEditPutsABrowsingDatasetIntoEdit)
{
    q.open();
    EXPECT_TRUE(source.edit());
    EXPECT_EQ(q.state(), DataState::Edit);
    q.cancel();
    source.setAutoEdit(false);
    // With automatic edit off, the call reports false and leaves the dataset browsing instead of
    // raising.
    EXPECT_FALSE(source.edit());
    EXPECT_EQ(q.state(), DataState::Browse);
    source.setAutoEdit(true);
    q.setReadOnly(true);
    EXPECT_FALSE(source.edit());
    // An abort raised in beforeEdit is passed on to the caller rather than turned into false.
    q.beforeEdit = [](Query&) { db::abortOperation(); };
    q.setReadOnly(false);
    EXPECT_THROW(source.edit(), db::Abort);
}

TEST_F(DataSources, ScreenEventsFollowTheObservers)
{
    std::vector<std::string> screen;
    // A null field means the whole record may have changed; otherwise only the named field did.
    source.onDataChange = [&](DataSource&, db::Field* field) {
        screen.push_back(field ? "data " + field->name() : "data");
    };
    source.onStateChange = [&](DataSource& s) {
        screen.push_back(std::string("state ") + db::dataStateName(s.state()));
    };
    q.open();
    q.edit();
    q.fieldByName("NOME").setAsText("x");
    EXPECT_EQ(screen, (Log{"state Browse", "data", "state Edit", "data NOME"}));
    source.onDataChange = nullptr; // `screen` goes before the query closes
    source.onStateChange = nullptr;
}

TEST_F(DataSources, ObserversMayLeaveDuringACallback)
{
    struct Leaver : db::DataSourceObserver
    {
        db::DataSourceObserver* victim = nullptr;
        // Removes another observer while the source is still going through its list. The leaver
        // was added before its victim, so the victim's own "record" call is still due and must be
        // dropped.
        void recordChanged() override { dataSource()->removeObserver(victim); }
    } leaver;
    std::vector<std::string> otherLog;
    LoggingControl other(otherLog);
    source.addObserver(&leaver);
    source.addObserver(&other);
    leaver.victim = &other;
    q.open();
    EXPECT_EQ(other.dataSource(), nullptr);
    // The fixture's control and the leaver remain.
    EXPECT_EQ(source.observerCount(), 2);
    EXPECT_EQ(otherLog, (Log{"active", "state Browse"})) << "no call after it was removed";
}

TEST_F(DataSources, DestructionOnEitherSideUnbinds)
{
    q.open();
    {
        std::vector<std::string> tmpLog;
        LoggingControl temporary(tmpLog);
        source.addObserver(&temporary);
        EXPECT_EQ(source.observerCount(), 2);
    }
    EXPECT_EQ(source.observerCount(), 1);

    auto owned = std::make_unique<DataSource>("tmp");
    LoggingControl orphan(log);
    owned->addObserver(&orphan);
    owned->setDataSet(&q);
    // The source goes first here: the orphan's pointer to it must be cleared, and q must stop
    // notifying it.
    owned.reset();
    EXPECT_EQ(orphan.dataSource(), nullptr);
    q.next(); // the destroyed DataSource is no longer told anything

    auto query = std::make_unique<Query>("tmpQ");
    query->setDatabaseName("Data_Base");
    query->sql().add("SELECT ID FROM pessoa");
    DataSource bound("bound");
    bound.setDataSet(query.get());
    query->open();
    log.clear();
    // Joining a source whose query is already open logs nothing by itself, so the three entries
    // expected below come from destroying the query.
    bound.addObserver(&orphan);
    query.reset();
    EXPECT_EQ(bound.dataSet(), nullptr);
    EXPECT_EQ(log, (Log{"inactive", "state Inactive", "record"}));
}

TEST_F(DataSources, DestroyedDatabaseClosesItsQueriesWithoutCrashing)
{
    q.open();
    log.clear();
    // The query outlives its database, so it has to be closed now, with its controls told as in a
    // normal close.
    database.reset();
    EXPECT_FALSE(q.isActive());
    EXPECT_EQ(log, (Log{"inactive", "state Inactive", "record"}));
    try {
        // The database is looked up by name at each open, so the query object is still usable but
        // finds nothing to connect to.
        q.open();
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "Database 'Data_Base' not found");
    }
}

TEST_F(DataSources, CloseDatasetsClosesEveryOpenQueryOfTheDatabase)
{
    Query other("Other");
    // Spelled in another case than q's "Data_Base", yet it names the same database, so
    // closeDatasets() has to reach this query too.
    other.setDatabaseName("DATA_BASE");
    other.sql().add("SELECT ID FROM pessoa");
    q.open();
    other.open();
    database->closeDatasets();
    EXPECT_FALSE(q.isActive());
    EXPECT_FALSE(other.isActive());
    q.open(); // and they open again afterwards
    EXPECT_TRUE(q.isActive());
}

} // namespace
