#pragma once
// Row storage of a Query.
//
// Rows read from the engine are kept as they came, in blocks: one 8-byte cell per value plus
// a 1-byte tag, texts and blobs copied into the block's byte arena. Fetching a row therefore
// allocates nothing per value, and a Variant is built only when a field is read.
//
// A row that is edited, inserted or deleted gets a Record holding Variants: its values as
// last read or applied (base, when they are no longer the fetched cells), the cached new
// values (current) and the cached update status. The visible order is a vector of RowRefs:
// a fetched row index, or a Record index with kRecordBit set.

#include "DataSource.h"
#include "Query.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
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

enum class FetchKind : std::uint8_t { Text, Value };

} // namespace db::detail

namespace db {

struct Query::Private
{
    // Cursor on the engine.
    std::unique_ptr<Statement> statement;
    bool exhausted = true;
    std::vector<detail::FetchKind> kinds;
    std::vector<int> untypedColumns; // Unknown type until the first non-null value

    detail::FetchedRows fetched;
    detail::RowOrder rows;
    std::vector<std::unique_ptr<detail::Record>> records;
    std::uint32_t nextInsertedId = 0;

    // Cached updates: the row order as of the last open or commitUpdates, taken before the
    // first change; records from index recordsAtBaseline on were created after it.
    std::optional<detail::RowOrder> baseline;
    std::size_t recordsAtBaseline = 0;
    std::uint64_t nextChangeSeq = 1;

    int cursor = -1;
    std::uint64_t generation = 0;

    // Edit/insert buffer of the current row.
    std::vector<Variant> buffer;
    std::vector<char> fieldModified;
    bool inNewRecord = false;
    int cursorBeforeInsert = -1;

    // Every Field ever created, by lower-case name; m_fields points into it.
    std::map<std::string, std::unique_ptr<Field>> knownFields;
    std::vector<Field*> declared;

    std::vector<DataSource*> dataSources;
    DataState stateAtDisable = DataState::Inactive;
};

} // namespace db
