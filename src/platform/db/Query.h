#pragma once
// A named SQL statement opened into a dataset of rows and fields, or executed.
//
//     db::Query q("Q_Lote");
//     q.setDatabaseName("Data_Base");             // found by name at open/exec time
//     q.sql().add("SELECT * FROM KORTA_MAT.SOLICITACAO_LOTE WHERE CODIGO_EMPRESA = :EMPRESA");
//     q.paramByName("EMPRESA").setAsFloat(1);
//     q.open();
//     for (q.first(); !q.eof(); q.next())
//         use(q.fieldByName("DESCRICAO").asText());
//
// SQL and parameters: see SqlLines.h and Params.h. Any change to the SQL closes the query and
// re-parses the parameters; values of names that survive are kept. An unassigned parameter
// binds NULL.
//
// Rows are fetched from the engine as navigation needs them: open() reads the first row only,
// next() reads one more when it passes the last fetched row, last()/append()/fetchAll() read
// the rest. recordCount() counts rows fetched so far (and rows inserted and posted, not rows
// deleted; a row in Insert state is not counted until it is posted).
// An open result keeps showing the rows as they were at open where the driver promises it (the
// sqlite driver reads a result to its end before its connection writes). eof() is true on an empty
// dataset and after next() or last() found no further row; bof() after open(), first() and a
// prior() that found no earlier row. recNo() is 1-based (0 when empty).
//
// States (state()): Inactive -> open -> Browse; edit() -> Edit; insert()/append() -> Insert;
// post()/cancel() -> Browse; close() -> Inactive. Event orders (handlers receive the Query;
// an exception, Abort included, thrown by a handler propagates to the caller):
//   open:    beforeOpen (throwing keeps it closed), Browse, afterOpen (throwing keeps it open
//            and skips afterScroll), afterScroll only when there is a row.
//   close:   beforeClose (throwing keeps it open), unposted edits discarded, cached updates
//            cancelled, Inactive, afterClose. Close never posts.
//   edit:    on an empty dataset becomes insert(); read-only raises; beforeEdit (throwing
//            keeps Browse), Edit, afterEdit.
//   insert/append: pending edits posted (if modified) or cancelled, beforeInsert,
//            beforeScroll, new blank row at the current position (append: after the last row),
//            Insert, onNewRecord (throwing undoes the insert, back to Browse on the old row),
//            afterInsert (throwing keeps the Insert state and skips afterScroll), afterScroll.
//            Values written by onNewRecord do not count as modifications. While the row is
//            in Insert state: eof() is true after append(), bof() and eof() stay true in an
//            empty dataset, and the row has no bookmark (bookmark() is null).
//   post:    bound controls write their pending text (a control that throws stops the post),
//            beforePost (throwing keeps Edit/Insert), required-field check, write (to the cache
//            with cached updates, else through the update object's statement), Browse,
//            afterPost. In Browse state post() does nothing.
//   cancel:  only in Edit/Insert: beforeCancel, changes dropped (an inserted row vanishes:
//            after append() the last record becomes current, after insert() the record the
//            row was put before), Browse, afterCancel.
//   remove:  (the classic Delete) inactive or empty raises; in Insert it is cancel() and
//            nothing else; else pending edits settled, beforeDelete, beforeScroll, row deleted
//            (cached: hidden until applied), the next row becomes current (the previous one when
//            the last went), afterDelete, afterScroll.
//   navigation (first, last, next, prior, moveBy, setRecNo, gotoBookmark, locate): beforeScroll
//            (throwing stops the move), pending edits posted if modified else cancelled, move,
//            afterScroll. Every call on an open dataset runs both scroll events, also when the
//            position cannot change (next() at the end); locate() runs afterScroll only when it
//            found a row.
//
// Modifying needs canModify(): not read-only and either cached updates or an update object.
// Without cached updates, post() and remove() run the update object's insert/modify/delete
// statement for that row at once; a failure leaves the dataset in Edit/Insert (post) or the
// row in place (remove). Otherwise edit/insert/append/remove raise DatabaseError
// "Cannot modify a read-only dataset".
//
// Cached updates: post() and remove() only change the cache. Each row has an updateStatus();
// deleted rows are invisible. applyUpdates() posts pending edits, then runs, for every changed
// row in the order the rows were first changed, the update object's statement for its net
// change (inserted, modified, deleted; a row inserted and deleted again sends nothing):
// ":X" binds the row's new value of field X, ":OLD_X" its old value, other names keep the
// values set on the update object's params. Empty or comment-only statements are skipped; a
// statement that changes no row is not an error.
// All or nothing: inside an open transaction it runs under a savepoint, otherwise in a
// transaction of its own that it commits; on failure the database is rolled back to where it
// was and the cache is left exactly as it was (statuses included), then the error propagates.
// applyUpdates() neither clears the cache nor commits an outer transaction: the caller commits
// and then calls commitUpdates(), which makes the cached values the rows' values. cancelUpdates()
// restores every row as of the last open or commitUpdates() (the current row stays current
// when it still exists); revertRecord() the current row. Saving a record editor's row:
//
//     db::TransactionGuard tx(*q.database());  // starts a transaction unless one is open
//     q.post();
//     q.applyUpdates();
//     tx.commit();
//     q.commitUpdates();
//     // on failure tx rolls back and the cache is intact: q.edit() to correct the row and
//     // save again, or q.cancelUpdates() to drop the changes
//
// Data sources (DataSource.h) bound to the query hear of every change; disableControls() and
// enableControls() nest, and while disabled nothing reaches them (dataset events still run);
// the last enableControls() refreshes them once.
//
// A Query registers with its Database while open, so Database::closeDatasets() closes it and
// a destroyed Database leaves it closed. One thread uses a Query.

#include "Database.h"
#include "DatabaseError.h"
#include "Driver.h"
#include "Field.h"
#include "Params.h"
#include "SqlLines.h"
#include "Variant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class Database;
class DataSource;
class UpdateSql;
enum class UpdateKind;

enum class DataState { Inactive, Browse, Edit, Insert };
const char* dataStateName(DataState state);

enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

struct LocateOptions
{
    bool caseInsensitive = false;
    bool partialKey = false; // text fields match when the value is a prefix
};

// Opaque position of a row; valid until the query closes or the row is deleted.
struct Bookmark
{
    std::uint64_t generation = 0; // 0: no bookmark
    std::uint32_t rowId = 0;
    std::int64_t hint = -1;
    bool isNull() const { return generation == 0; }
};

class Query : private DatasetClient
{
public:
    explicit Query(std::string name = {});
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    // The Database's name ("Data_Base"); resolved case-insensitively at open/exec time.
    // Changing it closes the query.
    void setDatabaseName(std::string name);
    const std::string& databaseName() const { return m_databaseName; }
    // The database the query runs on while open, else nullptr.
    Database* database() const { return m_database; }

    // --- SQL and parameters
    SqlLines& sql() { return m_sql; }
    const SqlLines& sql() const { return m_sql; }
    void setSql(std::string_view text) { m_sql.setText(text); }
    Params& params() { return m_params; }
    const Params& params() const { return m_params; }
    // Throws DatabaseError "Parameter '<name>' not found".
    Param& paramByName(std::string_view name) { return m_params.byName(name); }
    Param& param(std::string_view name) { return m_params.byName(name); }
    Param* findParam(std::string_view name) { return m_params.find(name); }

    // --- open, close, execute
    void open();
    void close() override;
    void setActive(bool active) { active ? open() : close(); }
    bool isActive() const { return m_state != DataState::Inactive; }
    // Runs the statement to completion and returns the rows it wrote. Does not change the
    // dataset (an open query stays open with its rows).
    long long execSql();
    // Closing keeps the memory of the rows for the next open (screens reopen their queries
    // with a new filter or order); this gives it back. Only while closed.
    void releaseMemory();

    // --- fields
    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    Field& field(int index) const; // throws DatabaseError when out of range
    // Case-insensitive; throws DatabaseError "Field '<name>' not found".
    Field& fieldByName(std::string_view name) const;
    Field* findField(std::string_view name) const;
    const std::vector<Field*>& fields() const { return m_fields; }
    // Fixes the type of a column the engine cannot type (expressions, UNION branches that
    // start with NULL). Call while closed; the field then exists (and keeps its settings)
    // before the first open. Opening a result without that column raises "Field '<name>'
    // not found".
    Field& declareField(std::string name, FieldType type);

    // --- navigation
    void first();
    void last();
    void next();
    void prior();
    // Moves up to `distance` rows (negative: backwards); returns how many it moved.
    int moveBy(int distance);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const;
    // Records only: a row being inserted counts once it is posted (as the classic components,
    // so "RecordCount + 1" in onNewRecord numbers the new row right).
    int recordCount() const;
    // The rows a grid shows: the records and a row being inserted.
    int visibleRowCount() const;
    int recNo() const;
    void setRecNo(int recNo);
    // Null on a row in Insert state.
    Bookmark bookmark() const;
    // Throws DatabaseError "Record not found" for a bookmark that is no longer valid.
    void gotoBookmark(const Bookmark& bookmark);
    bool bookmarkValid(const Bookmark& bookmark) const;
    // Finds the first row whose fields (names separated by ';') equal the values, from the
    // first row on (fetching as needed), and makes it current. NULL matches NULL. Options
    // apply to text comparisons. Returns false and stays put when none matches.
    bool locate(std::string_view fieldNames, const std::vector<Variant>& values,
                LocateOptions options = {});
    bool locate(std::string_view fieldName, const Variant& value, LocateOptions options = {})
    {
        return locate(fieldName, std::vector<Variant>{value}, options);
    }

    // Rows for grids, without moving: fetch more, and read any fetched row (0-based).
    bool fetchMore(int rows);
    void fetchAll();
    bool isFetchedAll() const;
    Variant valueAt(int row, int fieldIndex) const;

    // --- editing
    DataState state() const { return m_state; }
    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void remove();
    // A field was written since edit/insert began.
    bool isModified() const { return m_modified; }
    bool canModify() const;
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    // In Edit/Insert: post when modified, else cancel (what moving off a row does).
    void checkBrowseMode();
    // Asks bound controls to write their pending text into the fields (post does this first).
    void updateRecord();

    // --- cached updates
    void setCachedUpdates(bool cached); // switching off cancels pending updates
    bool cachedUpdates() const { return m_cachedUpdates; }
    void setUpdateObject(UpdateSql* updateObject);
    UpdateSql* updateObject() const { return m_updateObject; }
    UpdateStatus updateStatus() const; // of the current row
    bool updatesPending() const;
    void applyUpdates();
    void commitUpdates();
    void cancelUpdates();
    void revertRecord();

    // --- data-aware controls
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // --- events, assignable and removable at run time
    using Event = std::function<void(Query&)>;
    Event beforeOpen, afterOpen, beforeClose, afterClose;
    Event beforeInsert, afterInsert, onNewRecord;
    Event beforeEdit, afterEdit;
    Event beforePost, afterPost;
    Event beforeCancel, afterCancel;
    Event beforeDelete, afterDelete;
    Event beforeScroll, afterScroll;

private:
    friend class Field;
    friend class DataSource;
    friend class UpdateSql;
    struct Private;

    void sqlChanged();
    void checkActive() const;
    void checkCanModify() const;
    bool isEditing() const;
    Database& currentDatabase() const;

    void doOpen();
    void releaseCursor();
    void detachDatabase(Database* database) override; // the database is being destroyed
    bool hasUnsavedChanges() const override;

    // Reads one more row; the engine cursor goes when the result is exhausted.
    bool fetchOne();
    int findBookmark(const Bookmark& bookmark) const;

    // Row access for Field.
    Variant currentValue(int column) const;
    std::string_view currentText(const Field& field) const;
    Variant currentOldValue(int column) const;
    bool currentIsNull(int column) const;
    void requireEditing(const Field& field) const;
    void writeCurrent(Field& field, Variant value);
    bool fieldModified(int column) const;

    // Moves and edits.
    int stepBy(int distance); // no events
    void runScroll(const std::function<void()>& move);
    void setState(DataState state);
    void insertRow(bool atEnd);
    // cancelUpdates (every row) and revertRecord (the current row).
    void dropCachedChanges(bool allRows);
    void dropInsertedRow();
    void runUpdate(UpdateKind kind, Connection& connection, std::unique_ptr<Statement>& statement,
                   const std::function<Variant(int column, bool old)>& valueOf);

    // DataSource bookkeeping and notifications.
    void attachDataSource(DataSource* source);
    void detachDataSource(DataSource* source);
    void forEachDataSource(const std::function<void(DataSource&)>& call);
    void notifyActive();
    void notifyRecord();
    void notifyField(Field& field);
    void notifyState();

    std::string m_name;
    std::string m_databaseName;
    Database* m_database = nullptr;
    SqlLines m_sql;
    Params m_params;
    std::vector<Field*> m_fields;
    DataState m_state = DataState::Inactive;
    bool m_eof = true;
    bool m_bof = true;
    bool m_modified = false;
    bool m_readOnly = false;
    bool m_cachedUpdates = false;
    UpdateSql* m_updateObject = nullptr;
    int m_disableCount = 0;
    std::unique_ptr<Private> d;
};

} // namespace db
