/*
 * Keeps row edits in memory until they go to the database as one unit. posted() and removed() mark
 * a row's record with a status and a sequence number. apply() sends the marked records in that
 * order but leaves them marked, so commit() has to follow a successful apply() or the next one
 * would send the same changes again. cancel() and revert() drop the marks instead, for the whole
 * set or for one row, and work out where the cursor lands.
 */
#include "UpdateCache_p.h"

#include "UpdateSql.h"

#include <algorithm>

namespace db::detail {

namespace {
constexpr const char* kSavepoint = "sol_apply_updates";
} // namespace

void UpdateCache::beginChange()
{
    m_rows.takeBaseline();
}

void UpdateCache::posted(std::size_t index, bool inserting, std::vector<Variant> values)
{
    // The baseline has to come before recordAt(), since cancel() treats records numbered from
    // recordsAtBaseline() on as made after it.
    beginChange();
    Record& record = m_rows.recordAt(index);
    // Only the first change sets the status and the number. An inserted row that is edited again
    // stays Inserted, so it still goes out as a single insert, with its latest values.
    if (record.status == UpdateStatus::Unmodified) {
        record.status = inserting ? UpdateStatus::Inserted : UpdateStatus::Modified;
        record.changeSeq = m_nextChangeSeq++;
    }
    record.current = std::move(values);
}

void UpdateCache::removed(std::size_t index)
{
    beginChange();
    Record& record = m_rows.recordAt(index);
    // The slot is emptied rather than erased because rows refer to records by index; this is why
    // the loops over the records test for null.
    if (record.status == UpdateStatus::Inserted) {
        // Inserted and deleted before being applied: nothing to send.
        m_rows.records()[recordIndex(m_rows[index])].reset();
        return;
    }
    // A row modified earlier keeps its number. If it was change 1 and another row was then
    // inserted as change 2, its delete still runs before that insert.
    if (record.status == UpdateStatus::Unmodified)
        record.changeSeq = m_nextChangeSeq++;
    record.status = UpdateStatus::Deleted;
}

bool UpdateCache::isPending() const
{
    for (const auto& record : m_rows.records())
        if (record && record->status != UpdateStatus::Unmodified)
            return true;
    return false;
}

void UpdateCache::apply(Connection& connection, const Runner& run)
{
    std::vector<Record*> pending;
    for (const auto& record : m_rows.records())
        if (record && record->status != UpdateStatus::Unmodified)
            pending.push_back(record.get());
    if (pending.empty())
        return;
    std::sort(pending.begin(), pending.end(),
              [](const Record* a, const Record* b) { return a->changeSeq < b->changeSeq; });

    // All or nothing: a savepoint inside the caller's transaction, or a transaction of our own.
    const bool ownTransaction = !connection.inTransaction();
    if (ownTransaction)
        connection.beginTransaction();
    else
        connection.savepoint(kSavepoint);
    try {
        // One slot for each UpdateKind, indexed by the enum's value. The array is local to the try
        // block, so the statements are destroyed before the commit, release or rollback that
        // follows.
        std::unique_ptr<Statement> statements[3];
        for (Record* record : pending) {
            // The values before the change: the last committed ones if there are any, else the
            // fetched ones, and null for an inserted row, which has neither.
            const auto oldOf = [this, record](int column) -> Variant {
                if (record->hasBase)
                    return record->base[static_cast<std::size_t>(column)];
                if (record->fetched < 0)
                    return {};
                return m_rows.cellValue(static_cast<std::size_t>(record->fetched), column);
            };
            const auto newOf = [&](int column) -> Variant {
                // A row deleted without an earlier edit has no current values, so the old ones
                // serve as the new.
                if (record->status == UpdateStatus::Deleted && record->current.empty())
                    return oldOf(column);
                return record->current[static_cast<std::size_t>(column)];
            };
            UpdateKind kind = UpdateKind::Modify;
            if (record->status == UpdateStatus::Inserted)
                kind = UpdateKind::Insert;
            else if (record->status == UpdateStatus::Deleted)
                kind = UpdateKind::Delete;
            run(kind, statements[static_cast<int>(kind)],
                [&](int column, bool old) { return old ? oldOf(column) : newOf(column); });
        }
    } catch (...) {
        try {
            if (ownTransaction) {
                connection.rollback();
            } else {
                // Rolling back to a savepoint leaves it defined, so it is released as well; the
                // caller's transaction stays open.
                connection.rollbackToSavepoint(kSavepoint);
                connection.releaseSavepoint(kSavepoint);
            }
        } catch (...) {
            // The statement's failure is the one to report.
        }
        throw;
    }
    if (ownTransaction)
        connection.commit();
    else
        connection.releaseSavepoint(kSavepoint);
}

void UpdateCache::commit()
{
    for (auto& record : m_rows.records()) {
        if (!record || record->status == UpdateStatus::Unmodified)
            continue;
        if (record->status == UpdateStatus::Deleted) {
            record.reset();
            continue;
        }
        // The applied values become the base that apply() reads as old values at the next change.
        // The clear() matters because a moved-from vector has no promised content, and an empty
        // one means no edit.
        record->base = std::move(record->current);
        record->current.clear();
        record->hasBase = true;
        record->status = UpdateStatus::Unmodified;
        record->changeSeq = 0;
    }
    m_rows.forgetBaseline();
}

bool UpdateCache::reset(std::unique_ptr<Record>& record)
{
    if (record->status == UpdateStatus::Inserted) {
        record.reset();
        return false;
    }
    record->current.clear();
    record->status = UpdateStatus::Unmodified;
    record->changeSeq = 0;
    return true;
}

int UpdateCache::cancel(int cursor)
{
    if (!m_rows.hasBaseline())
        return cursor;
    const bool hadCurrent = cursor >= 0;
    // The id is read before restoreBaseline(), which can put the row at another position.
    const std::uint32_t currentId = hadCurrent ? m_rows.rowId(m_rows[std::size_t(cursor)]) : 0;
    auto& records = m_rows.records();
    for (std::size_t i = 0; i < records.size(); ++i) {
        auto& record = records[i];
        if (!record)
            continue;
        // Records made after the baseline are rows inserted since, or rows the baseline
        // still refers to as fetched.
        if (i >= m_rows.recordsAtBaseline())
            record.reset();
        else
            reset(record);
    }
    m_rows.restoreBaseline();
    const int size = static_cast<int>(m_rows.size());
    if (hadCurrent)
        for (int i = 0; i < size; ++i)
            if (m_rows.rowId(m_rows[std::size_t(i)]) == currentId)
                return i;
    // The row is gone or there was none: cursor 5 with four rows left gives 3, and -1 with rows
    // present gives 0.
    return size == 0 ? -1 : std::clamp(cursor, 0, size - 1);
}

int UpdateCache::revert(int cursor)
{
    if (cursor < 0)
        return cursor;
    const auto index = static_cast<std::size_t>(cursor);
    const RowRef ref = m_rows[index];
    if (!isRecordRef(ref))
        return cursor;
    auto& record = m_rows.records()[recordIndex(ref)];
    if (record->status == UpdateStatus::Unmodified || reset(record))
        return cursor;
    // reset() returned false, so this was an inserted row whose record is gone; its place in the
    // visible order has to go too.
    m_rows.erase(index);
    // Removing the last of four rows moves the cursor from 3 to 2, and removing the only row gives
    // -1.
    return std::min(cursor, static_cast<int>(m_rows.size()) - 1);
}

} // namespace db::detail
