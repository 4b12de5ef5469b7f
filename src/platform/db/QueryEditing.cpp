// The edit state machine of Query and its cached updates; the rest is in Query.cpp.
#include "Query.h"

#include "DataSource.h"
#include "Database.h"
#include "Query_p.h"
#include "UpdateSql.h"

#include <algorithm>

namespace db {

using detail::callEvent;
using detail::Record;
using detail::RowRef;

void Query::requireEditing(const Field& field) const
{
    if (field.m_index < 0 || !isEditing())
        throw DatabaseError("Dataset not in edit or insert mode");
    if (field.m_readOnly)
        throw DatabaseError("Field '" + field.displayLabel() + "' cannot be modified");
}

// The new value goes into the buffer before onValidate runs, so the check works on the row as it
// would be; a handler that throws rejects it and the previous value comes back.
void Query::writeCurrent(Field& field, Variant value)
{
    requireEditing(field);
    Private& p = *d;
    const auto column = static_cast<std::size_t>(field.m_index);
    Variant previous = std::move(p.buffer[column]);
    p.buffer[column] = std::move(value);
    if (field.onValidate) {
        try {
            // Runs a copy, since the handler may assign field.onValidate and so destroy the
            // function it is running in.
            auto handler = field.onValidate;
            handler(field);
        } catch (...) {
            // The handler may have posted or cancelled before throwing, which clears the buffer,
            // so there may be no slot left to restore.
            if (isEditing() && column < p.buffer.size())
                p.buffer[column] = std::move(previous);
            throw;
        }
    }
    // onValidate may also have ended the edit without an exception; fieldModified is empty then
    // and must not be indexed.
    if (!isEditing())
        return;
    p.fieldModified[column] = 1;
    // Defaults written from onNewRecord do not count as a change, so checkBrowseMode can cancel an
    // otherwise untouched insert instead of posting it.
    if (!p.inNewRecord)
        m_modified = true;
    if (field.onChange) {
        auto handler = field.onChange;
        handler(field);
    }
    notifyField(field);
}

// --- editing ------------------------------------------------------------------------------

void Query::setState(DataState state)
{
    if (m_state == state)
        return;
    m_state = state;
    notifyState();
}

// Leaves Edit or Insert before an operation that needs a settled row. updateRecord has to come
// first: the data sources may still write values into the row, and that can set m_modified, which
// decides between post and cancel.
void Query::checkBrowseMode()
{
    if (!isEditing())
        return;
    updateRecord();
    if (m_modified)
        post();
    else
        cancel();
}

void Query::updateRecord()
{
    if (!isEditing() || m_disableCount > 0)
        return;
    forEachDataSource([](DataSource& source) { source.datasetUpdateRecord(); });
}

void Query::edit()
{
    if (isEditing())
        return;
    checkActive();
    if (isEmpty()) {
        insert();
        return;
    }
    checkCanModify();
    callEvent(beforeEdit, *this);
    // beforeEdit may have changed the state or removed the rows; there would be no row to copy
    // into the buffer then.
    if (m_state != DataState::Browse || isEmpty())
        return;
    Private& p = *d;
    // The edit works on a copy of the row's present values, cached changes included, so cancel
    // just has to drop the copy.
    p.buffer = d->rows.values(p.rows[static_cast<std::size_t>(p.cursor)]);
    p.fieldModified.assign(m_fields.size(), 0);
    m_modified = false;
    setState(DataState::Edit);
    callEvent(afterEdit, *this);
}

void Query::insert()
{
    insertRow(false);
}

void Query::append()
{
    insertRow(true);
}

// Puts an empty row into the visible order at once, before anything is saved; post turns it into a
// record and dropInsertedRow takes it out again. An edit in progress is posted or cancelled first.
void Query::insertRow(bool atEnd)
{
    checkActive();
    checkCanModify();
    checkBrowseMode();
    callEvent(beforeInsert, *this);
    callEvent(beforeScroll, *this);
    Private& p = *d;
    // The end is known only when the whole result has been read; otherwise rows fetched later
    // would land behind the appended one.
    if (atEnd)
        fetchAll();
    // Has to precede insertNew: the baseline is the order before the first cached change, without
    // the new row.
    if (m_cachedUpdates)
        p.updates.beginChange();
    // With 5 rows and the cursor on 2, insert puts the new row at 2 and moves the old one to 3,
    // while append uses 5. A cursor of -1 also means the end.
    const int position = atEnd || p.cursor < 0 ? static_cast<int>(p.rows.size()) : p.cursor;
    const bool wasEmpty = p.rows.empty();
    p.rows.insertNew(static_cast<std::size_t>(position));
    p.cursorBeforeInsert = p.cursor;
    p.appending = atEnd;
    p.cursor = position;
    p.buffer.assign(m_fields.size(), Variant());
    p.fieldModified.assign(m_fields.size(), 0);
    m_modified = false;
    // As the classic components: the new row is past the last record when appended, and an
    // empty dataset stays at both ends until the row is posted.
    m_bof = wasEmpty;
    m_eof = wasEmpty || atEnd;
    setState(DataState::Insert);
    notifyRecord();

    p.inNewRecord = true;
    try {
        callEvent(onNewRecord, *this);
    } catch (...) {
        // A failing onNewRecord must not leave a half-made row behind, unless the handler has
        // itself left Insert and the row is settled already.
        p.inNewRecord = false;
        if (m_state == DataState::Insert)
            dropInsertedRow();
        throw;
    }
    p.inNewRecord = false;
    if (m_state != DataState::Insert)
        return;
    std::fill(p.fieldModified.begin(), p.fieldModified.end(), 0);
    m_modified = false;
    callEvent(afterInsert, *this);
    callEvent(afterScroll, *this);
}

// Takes the unposted new row out again and goes back to the row that was current.
void Query::dropInsertedRow()
{
    Private& p = *d;
    // Going back from 6 rows to 5, an insert made at cursor 2 gives min(2, 4) = 2 and an append
    // gives 4.
    p.rows.dropRow(static_cast<std::size_t>(p.cursor));
    // An appended row leaves the last record current, an inserted one the record it was put
    // before.
    p.cursor = p.appending ? static_cast<int>(p.rows.size()) - 1
                           : std::min(p.cursorBeforeInsert, static_cast<int>(p.rows.size()) - 1);
    if (p.cursor < 0 && !p.rows.empty())
        p.cursor = 0;
    m_eof = m_bof = p.rows.empty();
    p.buffer.clear();
    p.fieldModified.clear();
    m_modified = false;
    setState(DataState::Browse);
    notifyRecord();
}

void Query::cancel()
{
    if (!isEditing())
        return;
    callEvent(beforeCancel, *this);
    if (!isEditing())
        return;
    if (m_state == DataState::Insert) {
        dropInsertedRow();
    } else {
        d->buffer.clear();
        d->fieldModified.clear();
        m_modified = false;
        setState(DataState::Browse);
        notifyRecord();
    }
    callEvent(afterCancel, *this);
}

// Saves the buffer, into the update cache or straight to the database. If a required field is null
// or the direct SQL fails, the exception leaves the query in Edit or Insert with its buffer
// intact, so the values can be corrected and posted again.
void Query::post()
{
    if (!isEditing())
        return;
    updateRecord();
    callEvent(beforePost, *this);
    if (!isEditing())
        return;
    Private& p = *d;
    for (Field* field : m_fields)
        if (field->m_required && p.buffer[static_cast<std::size_t>(field->m_index)].isNull())
            throw DatabaseError("Field '" + field->displayLabel() + "' must have a value");

    const bool inserting = m_state == DataState::Insert;
    const auto index = static_cast<std::size_t>(p.cursor);
    if (m_cachedUpdates) {
        p.updates.posted(index, inserting, std::move(p.buffer));
    } else {
        if (!m_updateObject)
            throw DatabaseError("Cannot modify a read-only dataset");
        Database& database = currentDatabase();
        const RowRef ref = p.rows[index];
        std::unique_ptr<Statement> statement;
        const std::vector<Variant>& newValues = p.buffer;
        // newValues refers to p.buffer itself, so the buffer may be moved into the record only
        // after this call. An insert has no earlier values, so its old values are null.
        runUpdate(inserting ? UpdateKind::Insert : UpdateKind::Modify, database.connection(),
                  statement, [&](int column, bool old) {
                      return old ? (inserting ? Variant() : d->rows.oldValue(ref, column))
                                 : newValues[static_cast<std::size_t>(column)];
                  });
        // recordAt makes a Record on the first change of a fetched row. With hasBase set, base
        // takes the place of the fetched cells in later reads, also as the old values of the next
        // update.
        Record& record = p.rows.recordAt(index);
        record.base = std::move(p.buffer);
        record.hasBase = true;
    }
    p.buffer.clear();
    p.fieldModified.clear();
    m_modified = false;
    if (inserting)
        m_eof = m_bof = false; // the new row is a record now
    setState(DataState::Browse);
    notifyRecord();
    callEvent(afterPost, *this);
}

void Query::remove()
{
    checkActive();
    // The new row was not saved, so cancelling the insert removes it; no statement is run and no
    // delete events fire.
    if (m_state == DataState::Insert) {
        cancel();
        return;
    }
    if (isEmpty())
        throw DatabaseError("Cannot perform this operation on an empty dataset");
    checkCanModify();
    checkBrowseMode();
    callEvent(beforeDelete, *this);
    callEvent(beforeScroll, *this);
    Private& p = *d;
    if (p.cursor < 0 || p.rows.empty())
        return;
    const auto index = static_cast<std::size_t>(p.cursor);
    if (m_cachedUpdates) {
        // removed is given the row's index, so it has to run before erase shifts the rows. erase
        // leaves a Record in the store, while dropRow below forgets it.
        p.updates.removed(index);
        p.rows.erase(index);
    } else {
        if (!m_updateObject)
            throw DatabaseError("Cannot modify a read-only dataset");
        Database& database = currentDatabase();
        const RowRef ref = p.rows[index];
        std::unique_ptr<Statement> statement;
        runUpdate(UpdateKind::Delete, database.connection(), statement, [&](int column, bool old) {
            return old ? d->rows.oldValue(ref, column) : d->rows.value(ref, column);
        });
        p.rows.dropRow(index);
    }
    // The next row moves up under the cursor. After deleting index 4 of 5 the cursor is past the
    // end: fetchOne may bring a new row 4, else the cursor steps back to 3.
    if (p.cursor >= static_cast<int>(p.rows.size()) && !fetchOne())
        p.cursor = static_cast<int>(p.rows.size()) - 1;
    m_eof = m_bof = p.rows.empty();
    notifyRecord();
    callEvent(afterDelete, *this);
    callEvent(afterScroll, *this);
}

Database& Query::currentDatabase() const
{
    if (!m_database)
        throw DatabaseError("Query '" + m_name + "' is not connected to a database");
    return *m_database;
}

// Runs the update object's statement of this kind for one row. The caller owns the statement
// pointer: an empty one is prepared here, and passing it again for the same kind reuses the
// prepared statement.
void Query::runUpdate(UpdateKind kind, Connection& connection,
                      std::unique_ptr<Statement>& statement,
                      const std::function<Variant(int column, bool old)>& valueOf)
{
    const std::string text = m_updateObject->sql(kind).text();
    if (UpdateSql::isBlankSql(text))
        return;
    if (!statement)
        statement = connection.prepare(text);
    else
        statement->reset();
    // OLD_ID binds the old value of field ID. Without such a field the full name is tried as a
    // field, for the new value, then as a parameter of the update object; a name found nowhere is
    // bound to null.
    for (const std::string& name : statement->parameterNames()) {
        Variant value;
        Field* field = nullptr;
        if (name.size() > 4 && sameName(std::string_view(name).substr(0, 4), "OLD_") &&
            (field = findField(std::string_view(name).substr(4))) && field->m_index >= 0) {
            value = valueOf(field->m_index, true);
        } else if ((field = findField(name)) && field->m_index >= 0) {
            value = valueOf(field->m_index, false);
        } else if (const Param* param = m_updateObject->params().find(name)) {
            value = param->value();
        }
        statement->bind(name, value);
    }
    // Steps to the end even if the statement returns rows, so that rowsAffected is read when it
    // has finished.
    while (statement->step()) {
    }
    // Like the classic components ("Update failed"): a statement that reaches no row means
    // another session deleted the row or changed its key, and taking it as saved would lose
    // that work without a word.
    if (statement->rowsAffected() == 0) {
        // Indexed by the numeric value of UpdateKind, so the texts have to stay in the enum's
        // order.
        static const char* const verbs[] = {"modify statement changed", "insert statement inserted",
                                            "delete statement deleted"};
        throw DatabaseError("Update failed: the " + std::string(verbs[static_cast<int>(kind)]) +
                                " no row of query '" + m_name +
                                "'; another session may have changed or deleted it. Nothing "
                                "was saved.",
                            0, redactSecrets(text));
    }
}

// --- cached updates -----------------------------------------------------------------------

void Query::setCachedUpdates(bool cached)
{
    if (cached == m_cachedUpdates)
        return;
    // Switching the cache off on an open query throws the cached changes away; applying them first
    // is up to the caller.
    if (!cached && isActive())
        cancelUpdates();
    m_cachedUpdates = cached;
}

void Query::setUpdateObject(UpdateSql* updateObject)
{
    if (m_updateObject)
        m_updateObject->detach(this);
    m_updateObject = updateObject;
    if (m_updateObject)
        m_updateObject->attach(this);
}

UpdateStatus Query::updateStatus() const
{
    const Private& p = *d;
    // The Record of a row not yet posted still says Unmodified, so the state has to decide first.
    if (m_state == DataState::Insert)
        return UpdateStatus::Inserted;
    if (!isActive() || p.cursor < 0)
        return UpdateStatus::Unmodified;
    const Record* record = p.rows.record(p.rows[static_cast<std::size_t>(p.cursor)]);
    return record ? record->status : UpdateStatus::Unmodified;
}

bool Query::updatesPending() const
{
    return d->updates.isPending();
}

void Query::applyUpdates()
{
    checkActive();
    // Settles a row still being edited, so that its changes are among the cached ones when pending
    // updates are looked for.
    checkBrowseMode();
    Private& p = *d;
    if (!p.updates.isPending())
        return;
    if (!m_updateObject)
        throw DatabaseError("Query '" + m_name + "' has cached updates but no update object");
    Database& database = currentDatabase();
    Connection& connection = database.connection();
    p.updates.apply(connection, [&](UpdateKind kind, std::unique_ptr<Statement>& statement,
                                    const detail::UpdateCache::ValueOf& valueOf) {
        runUpdate(kind, connection, statement, valueOf);
    });
}

void Query::commitUpdates()
{
    d->updates.commit();
    notifyRecord();
}

void Query::cancelUpdates()
{
    dropCachedChanges(true);
}

void Query::revertRecord()
{
    dropCachedChanges(false);
}

void Query::dropCachedChanges(bool allRows)
{
    if (!isActive())
        return;
    cancel();
    Private& p = *d;
    // Counted after cancel, so that an unposted row just taken out is not mistaken for one removed
    // by revert.
    const std::size_t rowsBefore = p.rows.size();
    if (allRows) {
        if (!p.rows.hasBaseline())
            return;
        p.cursor = p.updates.cancel(p.cursor);
    } else {
        if (p.cursor < 0 || !p.rows.record(p.rows[static_cast<std::size_t>(p.cursor)]))
            return;
        p.cursor = p.updates.revert(p.cursor);
    }
    // The rows as of the baseline may be fewer or more; a reverted row only goes.
    if (allRows || p.rows.size() != rowsBefore)
        m_eof = m_bof = p.rows.empty();
    notifyRecord();
}

} // namespace db
