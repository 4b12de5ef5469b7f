// Every state transition of a dataset as one event-log table: what runs, in which order, and
// where the dataset stands when a handler stops the operation.

#include "DatasetFixture.h"
#include "db/UpdateSql.h"

#include <functional>

using datasettest::DatasetTest;
using db::DataState;
using db::Query;

namespace {

// How the operation ended, so that a case can tell a handler's Abort from an error raised by the
// dataset itself.
enum class Thrown { Nothing, Abort, DatabaseError };

// Cases are written as positional initializers, so the order of the members matters. A new member
// belongs at the end with a default, or the existing rows shift their values.
struct TransitionCase
{
    const char* name;
    std::function<void(Query&)> setup; // runs on the open dataset before logging starts
    std::function<void(Query&)> operation;
    // An empty string matches no event name, so no handler throws.
    const char* raising; // the handler that throws db::Abort, or ""
    // Event names separated by single spaces, in firing order. An empty string means that no
    // handler may run.
    const char* expectedLog;
    DataState finalState;
    Thrown thrown = Thrown::Nothing;
    int recordCount = -1;              // -1: not checked; a row in Insert state is no record yet
    const char* currentNome = nullptr; // NOME of the current record; nullptr: not checked
    // Sets MIN to 100, above the highest id, so the query returns no rows.
    bool emptyResult = false;
    // The operation itself opens the query. setup is not run for such a case, so it has to be
    // nothing.
    bool startClosed = false;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the bytes of the struct.
void PrintTo(const TransitionCase& c, std::ostream* out)
{
    *out << c.name;
}

void nothing(Query&) {}
// Writes through the field as a user's input would, which marks the row as modified. Several cases
// depend on that: leaving a modified row posts it, leaving an untouched one cancels it.
void setNome(Query& q, const char* nome)
{
    q.fieldByName("NOME").setAsText(nome);
}

// Read a row as: setup, operation, raising handler, expected log, final state, then the optional
// checks. The data are Ana, Bia and Caio with ids 1 to 3, and the cursor starts on Ana. A handler
// that raises is the last name in its log, because nothing after it may run.
const TransitionCase kCases[] = {
    // open / close
    {"open_with_rows", nothing, [](Query& q) { q.open(); }, "", "beforeOpen afterOpen afterScroll",
     DataState::Browse, Thrown::Nothing, 1, "Ana", false, true},
    {"open_empty_result_has_no_afterScroll", nothing, [](Query& q) { q.open(); }, "",
     "beforeOpen afterOpen", DataState::Browse, Thrown::Nothing, 0, nullptr, true, true},
    {"beforeOpen_aborts_keeps_it_closed", nothing, [](Query& q) { q.open(); }, "beforeOpen",
     "beforeOpen", DataState::Inactive, Thrown::Abort, 0, nullptr, false, true},
    {"afterOpen_aborts_keeps_it_open_without_afterScroll", nothing, [](Query& q) { q.open(); },
     "afterOpen", "beforeOpen afterOpen", DataState::Browse, Thrown::Abort, 1, "Ana", false, true},
    {"close", nothing, [](Query& q) { q.close(); }, "", "beforeClose afterClose",
     DataState::Inactive},
    {"close_while_editing_never_posts",
     [](Query& q) {
         // Closing drops the typed value: the log shows neither a post nor a cancel.
         q.edit();
         setNome(q, "x");
     },
     [](Query& q) { q.close(); }, "", "beforeClose afterClose", DataState::Inactive},
    {"beforeClose_aborts_keeps_it_open", nothing, [](Query& q) { q.close(); }, "beforeClose",
     "beforeClose", DataState::Browse, Thrown::Abort, 3},

    // edit
    {"edit", nothing, [](Query& q) { q.edit(); }, "", "beforeEdit afterEdit", DataState::Edit},
    {"beforeEdit_aborts_stays_in_browse", nothing, [](Query& q) { q.edit(); }, "beforeEdit",
     "beforeEdit", DataState::Browse, Thrown::Abort},
    {"edit_on_empty_dataset_inserts", nothing, [](Query& q) { q.edit(); }, "",
     "beforeInsert beforeScroll onNewRecord afterInsert afterScroll", DataState::Insert,
     Thrown::Nothing, 0, "padrão", true},
    {"edit_on_read_only_dataset_raises", [](Query& q) { q.setReadOnly(true); },
     [](Query& q) { q.edit(); }, "", "", DataState::Browse, Thrown::DatabaseError},
    {"edit_while_editing_does_nothing", [](Query& q) { q.edit(); }, [](Query& q) { q.edit(); }, "",
     "", DataState::Edit},

    // insert / append
    {"insert", nothing, [](Query& q) { q.insert(); }, "",
     "beforeInsert beforeScroll onNewRecord afterInsert afterScroll", DataState::Insert,
     Thrown::Nothing, 3, "padrão"},
    {"append", nothing, [](Query& q) { q.append(); }, "",
     "beforeInsert beforeScroll onNewRecord afterInsert afterScroll", DataState::Insert,
     Thrown::Nothing, 3, "padrão"},
    {"beforeInsert_aborts", nothing, [](Query& q) { q.insert(); }, "beforeInsert", "beforeInsert",
     DataState::Browse, Thrown::Abort, 3, "Ana"},
    {"beforeScroll_aborts_an_insert", nothing, [](Query& q) { q.insert(); }, "beforeScroll",
     "beforeInsert beforeScroll", DataState::Browse, Thrown::Abort, 3, "Ana"},
    {"onNewRecord_failing_undoes_the_insert", nothing, [](Query& q) { q.insert(); }, "onNewRecord",
     "beforeInsert beforeScroll onNewRecord", DataState::Browse, Thrown::Abort, 3, "Ana"},
    {"afterInsert_failing_keeps_the_new_row_without_afterScroll", nothing,
     [](Query& q) { q.insert(); }, "afterInsert",
     "beforeInsert beforeScroll onNewRecord afterInsert", DataState::Insert, Thrown::Abort, 3,
     "padrão"},
    {"insert_posts_a_modified_edit_first",
     [](Query& q) {
         // The typed value decides between post and cancel. Here the edit is posted before
         // beforeInsert fires; the next case leaves the edit untouched and gets a cancel in the
         // same place.
         q.edit();
         setNome(q, "Ana Maria");
     },
     [](Query& q) { q.insert(); }, "",
     "beforePost afterPost beforeInsert beforeScroll onNewRecord afterInsert afterScroll",
     DataState::Insert, Thrown::Nothing, 3},
    {"insert_cancels_an_untouched_edit_first", [](Query& q) { q.edit(); },
     [](Query& q) { q.insert(); }, "",
     "beforeCancel afterCancel beforeInsert beforeScroll onNewRecord afterInsert afterScroll",
     DataState::Insert, Thrown::Nothing, 3},
    {"insert_on_read_only_dataset_raises", [](Query& q) { q.setReadOnly(true); },
     [](Query& q) { q.insert(); }, "", "", DataState::Browse, Thrown::DatabaseError, 3},

    // post
    {"post_edit",
     [](Query& q) {
         q.edit();
         setNome(q, "Ana Maria");
     },
     [](Query& q) { q.post(); }, "", "beforePost afterPost", DataState::Browse, Thrown::Nothing, 3,
     "Ana Maria"},
    {"post_insert",
     [](Query& q) {
         // A posted insert becomes a record, so three rows become four and the new one is current.
         q.insert();
         setNome(q, "Duda");
     },
     [](Query& q) { q.post(); }, "", "beforePost afterPost", DataState::Browse, Thrown::Nothing, 4,
     "Duda"},
    {"beforePost_aborts_stays_in_edit",
     [](Query& q) {
         // The aborted post leaves the dataset in Edit with the typed name still in the field, so
         // the user can correct it and post again.
         q.edit();
         setNome(q, "Ana Maria");
     },
     [](Query& q) { q.post(); }, "beforePost", "beforePost", DataState::Edit, Thrown::Abort, 3,
     "Ana Maria"},
    {"required_field_checked_after_beforePost",
     [](Query& q) {
         // The log holds beforePost although the post fails with a DatabaseError, so the required
         // check comes after the handler. A handler can therefore still fill in a missing value.
         q.fieldByName("NOME").setRequired(true);
         q.edit();
         q.fieldByName("NOME").clear();
     },
     [](Query& q) { q.post(); }, "", "beforePost", DataState::Edit, Thrown::DatabaseError},
    {"post_in_browse_does_nothing", nothing, [](Query& q) { q.post(); }, "", "", DataState::Browse},

    // cancel
    {"cancel_edit_restores_the_row",
     [](Query& q) {
         // The typed x must be gone afterwards: NOME reads Ana again.
         q.edit();
         setNome(q, "x");
     },
     [](Query& q) { q.cancel(); }, "", "beforeCancel afterCancel", DataState::Browse,
     Thrown::Nothing, 3, "Ana"},
    {"cancel_insert_removes_the_row", [](Query& q) { q.insert(); }, [](Query& q) { q.cancel(); },
     "", "beforeCancel afterCancel", DataState::Browse, Thrown::Nothing, 3, "Ana"},
    {"beforeCancel_aborts_keeps_the_edit",
     [](Query& q) {
         // Neither the state nor the typed x may change when the handler stops the cancel.
         q.edit();
         setNome(q, "x");
     },
     [](Query& q) { q.cancel(); }, "beforeCancel", "beforeCancel", DataState::Edit, Thrown::Abort,
     3, "x"},
    {"cancel_in_browse_does_nothing", nothing, [](Query& q) { q.cancel(); }, "", "",
     DataState::Browse},

    // delete
    {"delete_makes_the_next_row_current", nothing, [](Query& q) { q.remove(); }, "",
     "beforeDelete beforeScroll afterDelete afterScroll", DataState::Browse, Thrown::Nothing, 2,
     "Bia"},
    {"delete_of_the_last_row_makes_the_previous_current", [](Query& q) { q.last(); },
     [](Query& q) { q.remove(); }, "", "beforeDelete beforeScroll afterDelete afterScroll",
     DataState::Browse, Thrown::Nothing, 2, "Bia"},
    {"beforeDelete_aborts_keeps_the_row", nothing, [](Query& q) { q.remove(); }, "beforeDelete",
     "beforeDelete", DataState::Browse, Thrown::Abort, 3, "Ana"},
    {"delete_while_inserting_is_a_cancel", [](Query& q) { q.insert(); },
     [](Query& q) { q.remove(); }, "", "beforeCancel afterCancel", DataState::Browse,
     Thrown::Nothing, 3, "Ana"},
    {"delete_posts_a_modified_edit_first",
     [](Query& q) {
         // The changed row is posted and then deleted, so one row fewer remains and Bia moves up
         // to be current.
         q.edit();
         setNome(q, "x");
     },
     [](Query& q) { q.remove(); }, "",
     "beforePost afterPost beforeDelete beforeScroll afterDelete afterScroll", DataState::Browse,
     Thrown::Nothing, 2, "Bia"},
    {"delete_on_empty_dataset_raises", nothing, [](Query& q) { q.remove(); }, "", "",
     DataState::Browse, Thrown::DatabaseError, 0, nullptr, true},

    // navigation
    {"next", nothing, [](Query& q) { q.next(); }, "", "beforeScroll afterScroll", DataState::Browse,
     Thrown::Nothing, 3, "Bia"},
    {"beforeScroll_aborts_the_move", nothing, [](Query& q) { q.next(); }, "beforeScroll",
     "beforeScroll", DataState::Browse, Thrown::Abort, 3, "Ana"},
    {"last_fetches_every_row", nothing, [](Query& q) { q.last(); }, "", "beforeScroll afterScroll",
     DataState::Browse, Thrown::Nothing, 3, "Caio"},
    {"prior_at_the_first_row_still_scrolls", nothing, [](Query& q) { q.prior(); }, "",
     "beforeScroll afterScroll", DataState::Browse, Thrown::Nothing, 3, "Ana"},
    {"next_off_a_modified_edit_posts",
     [](Query& q) {
         // For a move, beforeScroll comes before the implied post. For an insert on a modified row
         // it is the other way round: the post comes before beforeInsert and beforeScroll.
         q.edit();
         setNome(q, "Ana Maria");
     },
     [](Query& q) { q.next(); }, "", "beforeScroll beforePost afterPost afterScroll",
     DataState::Browse, Thrown::Nothing, 3, "Bia"},
    {"next_off_an_untouched_edit_cancels", [](Query& q) { q.edit(); }, [](Query& q) { q.next(); },
     "", "beforeScroll beforeCancel afterCancel afterScroll", DataState::Browse, Thrown::Nothing, 3,
     "Bia"},
    {"next_off_an_insert_filled_only_by_onNewRecord_cancels_it", [](Query& q) { q.insert(); },
     [](Query& q) { q.next(); }, "", "beforeScroll beforeCancel afterCancel afterScroll",
     DataState::Browse, Thrown::Nothing, 3, "Bia"},
    {"next_off_an_insert_with_a_typed_value_posts_it",
     [](Query& q) {
         // The new row sits before Ana. Typing Duda makes it worth posting, so next() keeps it,
         // counts four records and steps on to Ana. In the case above the row holds just the
         // default from onNewRecord and is dropped, and next() goes from Ana to Bia.
         q.insert();
         setNome(q, "Duda");
     },
     [](Query& q) { q.next(); }, "", "beforeScroll beforePost afterPost afterScroll",
     DataState::Browse, Thrown::Nothing, 4, "Ana"},
    {"failing_post_stops_the_move",
     [](Query& q) {
         // beforeScroll has already fired when the post fails, yet the cursor stays on the edited
         // row and afterScroll does not follow.
         q.edit();
         setNome(q, "Ana Maria");
     },
     [](Query& q) { q.next(); }, "beforePost", "beforeScroll beforePost", DataState::Edit,
     Thrown::Abort, 3, "Ana Maria"},
    {"locate_found", nothing, [](Query& q) { q.locate("NOME", db::Variant("Caio")); }, "",
     "beforeScroll afterScroll", DataState::Browse, Thrown::Nothing, 3, "Caio"},
    {"locate_not_found_stays_without_afterScroll", nothing,
     [](Query& q) { q.locate("NOME", db::Variant("Zé")); }, "", "beforeScroll", DataState::Browse,
     Thrown::Nothing, 3, "Ana"},
};

// Opens one query over three rows with a logging handler on each event the table names. A test
// prepares the dataset silently, switches logging on for a single operation and compares what was
// recorded.
class StateTransition : public DatasetTest, public ::testing::WithParamInterface<TransitionCase>
{
protected:
    void SetUp() override
    {
        DatasetTest::SetUp();
        exec("CREATE TABLE pessoa (id INTEGER PRIMARY KEY, nome VARCHAR2(30))");
        exec("INSERT INTO pessoa VALUES (1, 'Ana'), (2, 'Bia'), (3, 'Caio')");
        q.setDatabaseName("Data_Base");
        // :MIN lets one statement serve both kinds of case: id > 0 returns the three rows, id >
        // 100 returns none.
        q.sql().add("SELECT id, nome FROM pessoa WHERE id > :MIN ORDER BY id");
        q.setCachedUpdates(true);
        q.setUpdateObject(&upd);
        installLog();
    }

    // Attaches the handlers before the query is first opened, so that cases which test open() see
    // its events too.
    void installLog()
    {
        // Builds a handler for one event name. The name is kept as a pointer, which works because
        // the callers pass string literals.
        auto logged = [this](const char* event) {
            return [this, event](Query&) {
                // With logging off a handler neither records nor throws. Without this, a case
                // whose raising handler also fires in its setup would fail before its operation
                // starts.
                if (!logging)
                    return;
                // The name is recorded before the throw, so the raising handler appears in the
                // expected log.
                log += log.empty() ? event : std::string(" ") + event;
                // Both sides are compared as text; comparing the two const char* values would
                // compare addresses.
                if (GetParam().raising == std::string(event))
                    throw db::Abort();
            };
        };
        q.beforeOpen = logged("beforeOpen");
        q.afterOpen = logged("afterOpen");
        q.beforeClose = logged("beforeClose");
        q.afterClose = logged("afterClose");
        q.beforeInsert = logged("beforeInsert");
        q.afterInsert = logged("afterInsert");
        q.beforeEdit = logged("beforeEdit");
        q.afterEdit = logged("afterEdit");
        q.beforePost = logged("beforePost");
        q.afterPost = logged("afterPost");
        q.beforeCancel = logged("beforeCancel");
        q.afterCancel = logged("afterCancel");
        q.beforeDelete = logged("beforeDelete");
        q.afterDelete = logged("afterDelete");
        q.beforeScroll = logged("beforeScroll");
        q.afterScroll = logged("afterScroll");
        // A default written by onNewRecord: not a user's change.
        auto newRecordLog = logged("onNewRecord");
        // newRecordLog is a local, so it is captured by value to outlive this function. The
        // default is written before the log call and also while logging is off, so rows inserted
        // during a setup carry it as well.
        q.onNewRecord = [newRecordLog](Query& query) {
            query.fieldByName("NOME").setAsText("padrão");
            newRecordLog(query);
        };
    }

    // Declared before q, which is given its address, so that q is destroyed first.
    db::UpdateSql upd{"UPD"};
    Query q{"Q"};
    std::string log;
    bool logging = false;
};

TEST_P(StateTransition, RunsTheEventsInOrder)
{
    const TransitionCase& c = GetParam();
    // Set before open() in every case, since the query filters on it.
    q.paramByName("MIN").setAsInteger(c.emptyResult ? 100 : 0);
    // Closed cases skip fetchAll(), which is why open_with_rows expects a count of 1 and not 3:
    // the count covers the rows fetched so far.
    if (!c.startClosed) {
        q.open();
        q.fetchAll(); // counts below include every row (lazy fetching has its own tests)
        c.setup(q);
    }
    // From here on events are recorded and the chosen handler throws; what open, fetchAll and
    // setup fired is left out.
    logging = true;

    Thrown thrown = Thrown::Nothing;
    std::string message;
    // An exception of another type is not caught here and fails the test through GoogleTest.
    try {
        c.operation(q);
    } catch (const db::Abort&) {
        thrown = Thrown::Abort;
    } catch (const db::DatabaseError& e) {
        thrown = Thrown::DatabaseError;
        // Kept just to explain a mismatch of the outcome below.
        message = e.what();
    }
    // Switched off before the checks, so that events fired from here on neither extend the log nor
    // throw.
    logging = false;

    EXPECT_EQ(log, c.expectedLog);
    // Comparing names instead of enum values makes a failure readable.
    EXPECT_EQ(db::dataStateName(q.state()), db::dataStateName(c.finalState));
    EXPECT_EQ(static_cast<int>(thrown), static_cast<int>(c.thrown)) << message;
    if (c.recordCount >= 0) {
        EXPECT_EQ(q.recordCount(), c.recordCount);
    }
    // In the Insert state the current row is the pending one, so the insert cases read the default
    // name here.
    if (c.currentNome) {
        EXPECT_EQ(q.fieldByName("NOME").asText(), c.currentNome);
    }
}

// The case name becomes part of the test name, so it must be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, StateTransition, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
