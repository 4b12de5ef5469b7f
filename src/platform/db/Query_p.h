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
    struct {
        std::uint32_t offset;
        std::uint32_t length;
    } bytes;
};

class FetchedRows {
public:
    static constexpr std::size_t kBlockRows = 1024;

    void reset(int columns)
    {
        m_blocks.clear();
        m_columns = static_cast<std::size_t>(columns);
        m_size = 0;
    }
    std::size_t size() const { return m_size; }

    // Appending: startRow(), one set call per column, finishRow().
    void startRow()
    {
        const std::size_t slot = m_size % kBlockRows;
        if (slot == 0) {
            Block block;
            block.cells = std::make_unique<Cell[]>(kBlockRows * (m_columns ? m_columns : 1));
            block.tags = std::make_unique<CellTag[]>(kBlockRows * (m_columns ? m_columns : 1));
            // The previous block's size is the best guess for this one: usually no regrowth.
            block.arena.reserve(m_blocks.empty() ? 16384 : m_blocks.back().arena.size() + 1024);
            m_blocks.push_back(std::move(block));
        }
        Block& block = m_blocks.back();
        m_rowCells = block.cells.get() + slot * m_columns;
        m_rowTags = block.tags.get() + slot * m_columns;
        m_arena = &block.arena;
    }
    void setNull(int c) { m_rowTags[c] = CellTag::Null; }
    void setInteger(int c, std::int64_t v)
    {
        m_rowTags[c] = CellTag::Integer;
        m_rowCells[c].i = v;
    }
    void setFloat(int c, double v)
    {
        m_rowTags[c] = CellTag::Float;
        m_rowCells[c].f = v;
    }
    void setBytes(int c, const char* data, std::size_t length, CellTag tag)
    {
        m_rowTags[c] = tag;
        m_rowCells[c].bytes.offset = static_cast<std::uint32_t>(m_arena->size());
        m_rowCells[c].bytes.length = static_cast<std::uint32_t>(length);
        m_arena->append(data, length);
    }
    void finishRow() { ++m_size; }

    CellTag tag(std::size_t row, int c) const
    {
        return m_blocks[row / kBlockRows].tags[(row % kBlockRows) * m_columns + c];
    }
    const Cell& cell(std::size_t row, int c) const
    {
        return m_blocks[row / kBlockRows].cells[(row % kBlockRows) * m_columns + c];
    }
    std::string_view bytes(std::size_t row, int c) const
    {
        const Block& block = m_blocks[row / kBlockRows];
        const Cell& cell = block.cells[(row % kBlockRows) * m_columns + c];
        return {block.arena.data() + cell.bytes.offset, cell.bytes.length};
    }

private:
    struct Block {
        std::unique_ptr<Cell[]> cells;
        std::unique_ptr<CellTag[]> tags;
        std::string arena;
    };
    std::vector<Block> m_blocks;
    std::size_t m_columns = 0;
    std::size_t m_size = 0;
    Cell* m_rowCells = nullptr;
    CellTag* m_rowTags = nullptr;
    std::string* m_arena = nullptr;
};

using RowRef = std::uint32_t;
constexpr RowRef kRecordBit = 0x80000000u;

struct Record {
    std::uint32_t id = 0;            // stable row id (bookmarks): the fetched index, or
                                     // kRecordBit | n for rows inserted here
    std::int64_t fetched = -1;       // fetched row holding the original values, or -1
    bool hasBase = false;            // base replaces the fetched values (applied or posted)
    std::vector<Variant> base;       // values as last read or applied
    std::vector<Variant> current;    // cached new values (Modified, Inserted)
    UpdateStatus status = UpdateStatus::Unmodified;
    std::uint64_t changeSeq = 0;     // order of the first cached change
};

enum class FetchKind : std::uint8_t { Text, Value };

} // namespace db::detail

namespace db {

struct Query::Private {
    // Cursor on the engine.
    std::unique_ptr<Statement> statement;
    bool exhausted = true;
    std::vector<detail::FetchKind> kinds;
    std::vector<int> untypedColumns; // Unknown type until the first non-null value

    detail::FetchedRows fetched;
    std::vector<detail::RowRef> rows;
    std::vector<std::unique_ptr<detail::Record>> records;
    std::uint32_t nextInsertedId = 0;

    // Cached updates: the row order as of the last open or commitUpdates, taken before the
    // first change; records from index recordsAtBaseline on were created after it.
    std::optional<std::vector<detail::RowRef>> baseline;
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
