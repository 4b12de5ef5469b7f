#pragma once
// The cached updates of a Query: which rows changed and how, in the order they were first
// changed, and what applying, committing, cancelling and reverting them does to the rows.

#include "RowStore_p.h"

#include <functional>
#include <memory>

namespace db {
enum class UpdateKind;
}

namespace db::detail {

class UpdateCache
{
public:
    explicit UpdateCache(RowStore& rows) : m_rows(rows) {}

    // Called before the first change after an open or commit.
    void beginChange();
    // The row at `index` was posted (`inserting`: a new row) with `values`.
    void posted(std::size_t index, bool inserting, std::vector<Variant> values);
    // The row at `index` was deleted; it stays in the visible order for the caller to take
    // out. A row inserted here and not yet applied is forgotten.
    void removed(std::size_t index);

    bool isPending() const;

    // Runs one update statement: the kind, the statement slot of that kind (prepared on first
    // use, reused after) and the row's values (`old`: before the change).
    using ValueOf = std::function<Variant(int column, bool old)>;
    using Runner =
        std::function<void(UpdateKind kind, std::unique_ptr<Statement>& slot, const ValueOf&)>;
    // Runs every pending change in order, all or nothing on `connection`; on failure the
    // database is back where it was and the cache is untouched.
    void apply(Connection& connection, const Runner& run);
    // The cached values become the rows' values.
    void commit();
    // Every row as of the last open or commit; returns the new cursor: the row `cursor` was on
    // when it still exists, else the nearest position.
    int cancel(int cursor);
    // The row at `cursor` as of the last open or commit; returns the new cursor.
    int revert(int cursor);

private:
    // Forgets a record's cached change; a row inserted here goes entirely (false).
    static bool reset(std::unique_ptr<Record>& record);

    RowStore& m_rows;
    std::uint64_t m_nextChangeSeq = 1;
};

} // namespace db::detail
