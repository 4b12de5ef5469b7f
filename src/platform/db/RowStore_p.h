#pragma once
// The rows of a Query: the engine cursor they are read from, the rows as read, the records of
// rows changed here, the visible order, and the order as of the last open or commit (the
// baseline cached updates go back to).
//
// Rows read from the engine are kept as they came, in blocks: one 8-byte cell per value plus
// a 1-byte tag, texts and blobs copied into the block's byte arena. Fetching a row therefore
// allocates nothing per value, and a Variant is built only when a field is read.
//
// A row that is edited, inserted or deleted gets a Record holding Variants: its values as
// last read or applied (base, when they are no longer the fetched cells), the cached new
// values (current) and the cached update status. The visible order is a vector of RowRefs:
// a fetched row index, or a Record index with kRecordBit set.

#include "Driver.h"
#include "Query.h"
#include "Variant.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db::detail {

enum class CellTag : std::uint8_t { Null, Integer, Float, Text, Blob };

union Cell {
    std::int64_t i;
    double f;
    struct
    {
        std::uint32_t offset;
        std::uint32_t length;
    } bytes;
};

// Rows as read, one after another in large slabs: each row is its cells (8 bytes a value), its
// tags (1 byte a value) and the bytes of its texts and blobs. Appending is a bump of a pointer;
// the slabs are allocated once each and written front to back.
class FetchedRows
{
public:
    FetchedRows() = default;
    FetchedRows(const FetchedRows&) = delete;
    FetchedRows& operator=(const FetchedRows&) = delete;

    // Forgets the rows; their memory is kept for the next result.
    void reset(int columns);
    // Gives every byte back.
    void releaseMemory();
    std::size_t size() const { return m_count; }

    // Appending: startRow(), one set call per column, finishRow().
    void startRow()
    {
        if (!m_bump || m_bump + m_headerSize > m_end)
            newSlab(m_headerSize, 0);
        m_row = m_bump;
        m_bump += m_headerSize;
    }
    void setNull(int c) { tags(m_row)[c] = CellTag::Null; }
    void setInteger(int c, std::int64_t v)
    {
        tags(m_row)[c] = CellTag::Integer;
        cells(m_row)[c].i = v;
    }
    void setFloat(int c, double v)
    {
        tags(m_row)[c] = CellTag::Float;
        cells(m_row)[c].f = v;
    }
    void setBytes(int c, const char* data, std::size_t length, CellTag tag)
    {
        if (m_bump + length > m_end)
            newSlab(static_cast<std::size_t>(m_bump - m_row) + length,
                    static_cast<std::size_t>(m_bump - m_row));
        std::memcpy(m_bump, data, length);
        tags(m_row)[c] = tag;
        cells(m_row)[c].bytes.offset = static_cast<std::uint32_t>(m_bump - m_row);
        cells(m_row)[c].bytes.length = static_cast<std::uint32_t>(length);
        m_bump += length;
    }
    CellTag pendingTag(int c) const { return tags(m_row)[c]; }
    void finishRow()
    {
        const std::size_t chunk = m_count / kIndexChunk;
        if (chunk == m_index.size()) // chunks of an earlier result are reused first
            m_index.push_back(std::make_unique_for_overwrite<char*[]>(kIndexChunk));
        m_index[chunk][m_count & (kIndexChunk - 1)] = m_row;
        ++m_count;
        // The next row's cells start 8-byte aligned.
        const auto misalign = reinterpret_cast<std::uintptr_t>(m_bump) & 7u;
        if (misalign)
            m_bump = std::min(m_bump + (8 - misalign), m_end);
    }

    const char* row(std::size_t row) const
    {
        return m_index[row / kIndexChunk][row & (kIndexChunk - 1)];
    }
    CellTag tag(std::size_t row, int c) const { return tags(this->row(row))[c]; }
    const Cell& cell(std::size_t row, int c) const { return cells(this->row(row))[c]; }
    std::string_view bytes(std::size_t row, int c) const
    {
        const char* start = this->row(row);
        const Cell& cell = cells(start)[c];
        return {start + cell.bytes.offset, cell.bytes.length};
    }

private:
    struct SlabDeleter
    {
        void operator()(char* p) const;
    };
    Cell* cells(char* row) const { return reinterpret_cast<Cell*>(row); }
    const Cell* cells(const char* row) const { return reinterpret_cast<const Cell*>(row); }
    CellTag* tags(char* row) const { return reinterpret_cast<CellTag*>(row + m_tagsOffset); }
    const CellTag* tags(const char* row) const
    {
        return reinterpret_cast<const CellTag*>(row + m_tagsOffset);
    }
    // Starts a slab with room for `needed` bytes and moves the `keep` bytes of the row being
    // written into it.
    void newSlab(std::size_t needed, std::size_t keep);

    // Row starts in fixed chunks: growing never copies or re-touches them.
    static constexpr std::size_t kIndexChunk = 4096;

    struct Slab
    {
        std::unique_ptr<char[], SlabDeleter> memory;
        std::size_t size = 0;
    };
    std::vector<Slab> m_slabs;
    // Slabs of an earlier result, reused before asking the system for memory: a query that is
    // opened again (a new filter, a new order) does not pay for fresh pages again.
    std::vector<Slab> m_spare;
    std::vector<std::unique_ptr<char*[]>> m_index;
    std::size_t m_count = 0;
    std::size_t m_tagsOffset = 0;
    std::size_t m_headerSize = 0;
    char* m_row = nullptr;
    char* m_bump = nullptr;
    char* m_end = nullptr;
};

using RowRef = std::uint32_t;
constexpr RowRef kRecordBit = 0x80000000u;

// The visible order of the rows. Until the first insert or delete it is simply the fetched
// rows in order, kept as a count: a large result costs no index of its own.
class RowOrder
{
public:
    std::size_t size() const { return m_identity ? m_count : m_refs.size(); }
    bool empty() const { return size() == 0; }
    RowRef operator[](std::size_t i) const
    {
        return m_identity ? static_cast<RowRef>(i) : m_refs[i];
    }
    void clear()
    {
        m_identity = true;
        m_count = 0;
        m_refs.clear();
    }
    void push_back(RowRef ref)
    {
        if (m_identity && ref == m_count) {
            ++m_count;
            return;
        }
        materialize();
        m_refs.push_back(ref);
    }
    void set(std::size_t i, RowRef ref)
    {
        materialize();
        m_refs[i] = ref;
    }
    void insert(std::size_t i, RowRef ref)
    {
        materialize();
        m_refs.insert(m_refs.begin() + static_cast<std::ptrdiff_t>(i), ref);
    }
    void erase(std::size_t i)
    {
        materialize();
        m_refs.erase(m_refs.begin() + static_cast<std::ptrdiff_t>(i));
    }

private:
    void materialize()
    {
        if (!m_identity)
            return;
        m_refs.resize(m_count);
        for (std::size_t i = 0; i < m_count; ++i)
            m_refs[i] = static_cast<RowRef>(i);
        m_identity = false;
    }

    bool m_identity = true;
    std::size_t m_count = 0;
    std::vector<RowRef> m_refs;
};

struct Record
{
    std::uint32_t id = 0;         // stable row id (bookmarks): the fetched index, or
                                  // kRecordBit | n for rows inserted here
    std::int64_t fetched = -1;    // fetched row holding the original values, or -1
    bool hasBase = false;         // base replaces the fetched values (applied or posted)
    std::vector<Variant> base;    // values as last read or applied
    std::vector<Variant> current; // cached new values (Modified, Inserted)
    UpdateStatus status = UpdateStatus::Unmodified;
    std::uint64_t changeSeq = 0; // order of the first cached change
};

inline bool isRecordRef(RowRef ref)
{
    return (ref & kRecordBit) != 0;
}
inline std::size_t recordIndex(RowRef ref)
{
    return ref & ~kRecordBit;
}

class RowStore
{
public:
    // `fields` is the query's column list, read for the columns' types while fetching; an
    // untyped column takes the type of its first non-null value.
    explicit RowStore(const std::vector<Field*>& fields) : m_fields(fields) {}

    // Starts reading a result from `statement` (the fields already describe its columns) and
    // reads its first row. The rows of the previous result are forgotten.
    void start(std::unique_ptr<Statement> statement);
    // Drops the engine cursor; the rows read so far stay.
    void endCursor();
    // Forgets the rows and the cursor (their memory is kept for the next result).
    void clear();
    void releaseMemory();

    // Reads one more row into the visible order (and the baseline); false at the end.
    bool fetchOne();
    bool isExhausted() const { return m_exhausted; }
    // Changes with every result: bookmarks of an earlier one are invalid.
    std::uint64_t generation() const { return m_generation; }

    // The visible order.
    std::size_t size() const { return m_rows.size(); }
    bool empty() const { return m_rows.empty(); }
    RowRef operator[](std::size_t index) const { return m_rows[index]; }
    void erase(std::size_t index) { m_rows.erase(index); }
    RowOrder& order() { return m_rows; }

    // Values of a visible row: as cached (changed), else as last applied, else as fetched.
    Variant value(RowRef ref, int column) const;
    bool isNull(RowRef ref, int column) const;
    // The value before the cached change.
    Variant oldValue(RowRef ref, int column) const;
    std::vector<Variant> values(RowRef ref) const;
    // Stable id of the row for bookmarks.
    std::uint32_t rowId(RowRef ref) const;
    // The fetched row whose cells are the row's values, or -1 (changed or inserted here).
    std::int64_t unchangedFetchedRow(RowRef ref) const;
    const FetchedRows& fetched() const { return m_fetched; }
    Variant cellValue(std::size_t fetchedRow, int column) const;

    // The record of the visible row at `index`, created on first use.
    Record& recordAt(std::size_t index);
    Record* record(RowRef ref) const
    {
        return isRecordRef(ref) ? m_records[recordIndex(ref)].get() : nullptr;
    }
    std::vector<std::unique_ptr<Record>>& records() { return m_records; }
    const std::vector<std::unique_ptr<Record>>& records() const { return m_records; }
    // A new empty row at `position` of the visible order.
    void insertNew(std::size_t position);
    // Takes the row at `index` out of the visible order and forgets its record.
    void dropRow(std::size_t index);

    // The visible order as of the last open or commit, taken before the first cached change;
    // records from recordsAtBaseline() on were created after it.
    void takeBaseline();
    bool hasBaseline() const { return m_baseline.has_value(); }
    void restoreBaseline();
    void forgetBaseline() { m_baseline.reset(); }
    std::size_t recordsAtBaseline() const { return m_recordsAtBaseline; }

private:
    enum class FetchKind : std::uint8_t { Text, Value };
    // Steps the statement to the next row; at the end (or on an error) the cursor goes.
    void advance();
    const std::vector<Variant>* storedValues(RowRef ref) const;
    std::int64_t fetchedIndex(RowRef ref) const;
    void settleUntypedColumns();

    const std::vector<Field*>& m_fields;
    std::unique_ptr<Statement> m_statement; // on a row not read yet, while not exhausted
    bool m_exhausted = true;
    std::vector<FetchKind> m_kinds;
    std::vector<int> m_untypedColumns; // Unknown type until the first non-null value

    FetchedRows m_fetched;
    RowOrder m_rows;
    std::vector<std::unique_ptr<Record>> m_records;
    std::uint32_t m_nextInsertedId = 0;
    std::uint64_t m_generation = 0;

    std::optional<RowOrder> m_baseline;
    std::size_t m_recordsAtBaseline = 0;
};

} // namespace db::detail
