/*
 * Reads a query's result row by row into compact cells and keeps the changes made to it beside
 * them. A row passes from the statement through fetchOne into m_fetched, and its index goes into
 * m_rows, the visible order. The first change swaps that index for a ref into m_records; value,
 * isNull and oldValue follow the ref to the cached, applied or fetched values. start has to run
 * before rows are fetched, since it sets the column layout and the way each column is read.
 */
#include "RowStore_p.h"

#include "Field.h"

#include <cmath>
#include <cstdlib>
#include <new>

namespace db::detail {

namespace {
// Slabs start small (most results have a few rows) and grow up to 4 MiB.
constexpr std::size_t kFirstSlab = std::size_t(16) << 10;
constexpr std::size_t kLargestSlab = std::size_t(4) << 20;
} // namespace

void FetchedRows::SlabDeleter::operator()(char* p) const
{
    std::free(p);
}

void FetchedRows::reset(int columns)
{
    for (auto& slab : m_slabs)
        m_spare.push_back(std::move(slab));
    m_slabs.clear();
    m_count = 0; // the index chunks are reused as they are
    const auto n = static_cast<std::size_t>(columns);
    // Cells come first, then tags, rounded up to 8 bytes: 3 columns give tags at 24 and a header
    // of (24 + 3 + 7) & ~7 = 32. The null pointers set below make the next startRow ask for a
    // slab.
    m_tagsOffset = n * sizeof(Cell);
    m_headerSize = (m_tagsOffset + n + 7) & ~std::size_t(7);
    m_row = m_bump = m_end = nullptr;
}

void FetchedRows::releaseMemory()
{
    reset(0);
    m_spare.clear();
    m_index.clear();
}

void FetchedRows::newSlab(std::size_t needed, std::size_t keep)
{
    Slab slab;
    for (auto it = m_spare.begin(); it != m_spare.end(); ++it)
        if (it->size >= needed) {
            slab = std::move(*it);
            m_spare.erase(it);
            break;
        }
    if (!slab.memory) {
        // The size doubles with the slabs in use: 16 KiB for the first, 32 KiB for the second, 4
        // MiB from the ninth on. A row that needs more gets a slab of just the size needed.
        std::size_t size =
            std::min(kLargestSlab, kFirstSlab << std::min<std::size_t>(m_slabs.size(), 8));
        if (size < needed)
            size = needed;
        // malloc's alignment suits the 8-byte cells at the start of each row.
        slab.memory.reset(static_cast<char*>(std::malloc(size)));
        if (!slab.memory)
            throw std::bad_alloc();
        slab.size = size;
    }
    char* memory = slab.memory.get();
    // m_row still points into the old slab, which stays in m_slabs for its earlier rows. Text and
    // blob offsets count from the row's start, so they hold after the move.
    if (keep)
        std::memcpy(memory, m_row, keep);
    m_row = memory;
    m_bump = memory + keep;
    m_end = memory + slab.size;
    m_slabs.push_back(std::move(slab));
}

// --- the rows of a result -----------------------------------------------------------------

void RowStore::start(std::unique_ptr<Statement> statement)
{
    m_statement = std::move(statement);
    const auto columns = m_fields.size();
    m_kinds.assign(columns, FetchKind::Value);
    m_untypedColumns.clear();
    for (std::size_t i = 0; i < columns; ++i) {
        if (m_fields[i]->type() == FieldType::Text)
            m_kinds[i] = FetchKind::Text;
        else if (m_fields[i]->type() == FieldType::Unknown)
            m_untypedColumns.push_back(static_cast<int>(i));
    }
    m_fetched.reset(static_cast<int>(columns));
    m_rows.clear();
    m_records.clear();
    m_baseline.reset();
    m_nextInsertedId = 0;
    ++m_generation;
    // The statement always stands one row ahead of what was read: the row that ends the result
    // is seen together with the last row, and the cursor (with the engine's read locks) goes
    // at once, so a result read to its end holds nothing while the user thinks.
    m_exhausted = false;
    // The first step finds out whether there is a row at all; fetchOne stores it and steps on to
    // the second. An empty result is exhausted here and fetchOne returns false.
    advance();
    fetchOne();
}

void RowStore::advance()
{
    bool onRow = false;
    try {
        onRow = m_statement->step();
    } catch (...) {
        // Marks the result as exhausted, so fetchOne does not step a failed statement again.
        endCursor();
        throw;
    }
    if (!onRow)
        endCursor();
}

void RowStore::endCursor()
{
    m_exhausted = true;
    m_statement.reset();
}

void RowStore::clear()
{
    endCursor();
    m_fetched.reset(0);
    m_rows.clear();
    m_records.clear();
    m_baseline.reset();
}

// Frees the cells but leaves the visible order alone, so clear has to come first or the order
// would name rows that are gone.
void RowStore::releaseMemory()
{
    m_fetched.releaseMemory();
}

bool RowStore::fetchOne()
{
    if (m_exhausted)
        return false;
    Statement& st = *m_statement;
    const int columns = static_cast<int>(m_kinds.size());
    m_fetched.startRow();
    for (int c = 0; c < columns; ++c) {
        if (m_kinds[static_cast<std::size_t>(c)] == FetchKind::Text) {
            // Oracle's '' is NULL: an empty text is stored as NULL.
            const std::string_view text = st.text(c);
            if (text.empty())
                m_fetched.setNull(c);
            else
                m_fetched.setBytes(c, text.data(), text.size(), CellTag::Text);
            continue;
        }
        const Variant value = st.value(c);
        switch (value.type()) {
        case Variant::Type::Null:
            m_fetched.setNull(c);
            break;
        case Variant::Type::Integer:
            m_fetched.setInteger(c, value.toInteger());
            break;
        case Variant::Type::Float:
        case Variant::Type::DateTime:
            m_fetched.setFloat(c, value.toFloat());
            break;
        case Variant::Type::Text: {
            const std::string text = value.toText();
            if (text.empty())
                m_fetched.setNull(c);
            else
                m_fetched.setBytes(c, text.data(), text.size(), CellTag::Text);
            break;
        }
        case Variant::Type::Blob: {
            // Unlike an empty text, an empty blob is stored as a value of length 0, not as null.
            const Blob& bytes = value.toBlob();
            m_fetched.setBytes(c, reinterpret_cast<const char*>(bytes.data()), bytes.size(),
                               CellTag::Blob);
            break;
        }
        }
    }
    // Has to run before finishRow, as it reads the tags of the row still being written.
    if (!m_untypedColumns.empty())
        settleUntypedColumns();
    const RowRef ref = static_cast<RowRef>(m_fetched.size());
    m_fetched.finishRow();
    m_rows.push_back(ref);
    // Rows read after the first cached change belong to the baseline too, or going back to it
    // would lose them.
    if (m_baseline)
        m_baseline->push_back(ref);
    advance();
    return true;
}

// An untyped column (an expression) takes the type of its first non-null value.
void RowStore::settleUntypedColumns()
{
    for (auto it = m_untypedColumns.begin(); it != m_untypedColumns.end();) {
        const int c = *it;
        FieldType type = FieldType::Unknown;
        switch (m_fetched.pendingTag(c)) {
        case CellTag::Null:
            break;
        case CellTag::Integer:
            type = FieldType::Integer;
            break;
        case CellTag::Float:
            type = FieldType::Float;
            break;
        case CellTag::Text:
            type = FieldType::Text;
            break;
        case CellTag::Blob:
            type = FieldType::Blob;
            break;
        }
        if (type == FieldType::Unknown) {
            ++it;
            continue;
        }
        // Earlier rows were null in this column, so settling its type late changes nothing already
        // read.
        m_fields[static_cast<std::size_t>(c)]->m_type = type;
        if (type == FieldType::Text)
            m_kinds[static_cast<std::size_t>(c)] = FetchKind::Text;
        it = m_untypedColumns.erase(it);
    }
}

Variant RowStore::cellValue(std::size_t fetchedRow, int column) const
{
    const FieldType type = m_fields[static_cast<std::size_t>(column)]->type();
    switch (m_fetched.tag(fetchedRow, column)) {
    case CellTag::Null:
        return {};
    case CellTag::Integer: {
        const std::int64_t v = m_fetched.cell(fetchedRow, column).i;
        if (type == FieldType::Float)
            return Variant(static_cast<double>(v));
        if (type == FieldType::DateTime)
            return Variant::fromDateTime(static_cast<double>(v));
        return Variant(static_cast<long long>(v));
    }
    case CellTag::Float: {
        const double v = m_fetched.cell(fetchedRow, column).f;
        if (type == FieldType::DateTime)
            return Variant::fromDateTime(v);
        // 2.0 in an Integer column becomes 2, while 2.5 stays a float. Below 9e15, which is just
        // under 2^53, a double holds whole numbers exactly, so the cast loses nothing.
        if (type == FieldType::Integer && v == std::floor(v) && std::fabs(v) < 9e15)
            return Variant(static_cast<long long>(v));
        return Variant(v);
    }
    case CellTag::Text:
        return Variant(m_fetched.bytes(fetchedRow, column));
    case CellTag::Blob: {
        const std::string_view bytes = m_fetched.bytes(fetchedRow, column);
        return Variant(Blob(bytes.begin(), bytes.end()));
    }
    }
    return {};
}

// Picks the newest values held as Variants: the cached new ones, else those last applied or
// posted. A null result sends the caller to the fetched cells; a new row not yet posted has
// neither and reads as null.
const std::vector<Variant>* RowStore::storedValues(RowRef ref) const
{
    const Record* changed = record(ref);
    if (!changed)
        return nullptr;
    if (changed->status == UpdateStatus::Modified || changed->status == UpdateStatus::Inserted)
        return &changed->current;
    if (changed->hasBase)
        return &changed->base;
    return nullptr;
}

std::int64_t RowStore::fetchedIndex(RowRef ref) const
{
    return isRecordRef(ref) ? m_records[recordIndex(ref)]->fetched : static_cast<std::int64_t>(ref);
}

std::int64_t RowStore::unchangedFetchedRow(RowRef ref) const
{
    return storedValues(ref) ? -1 : fetchedIndex(ref);
}

Variant RowStore::value(RowRef ref, int column) const
{
    if (const auto* values = storedValues(ref))
        return (*values)[static_cast<std::size_t>(column)];
    const std::int64_t fetched = fetchedIndex(ref);
    return fetched < 0 ? Variant() : cellValue(static_cast<std::size_t>(fetched), column);
}

bool RowStore::isNull(RowRef ref, int column) const
{
    if (const auto* values = storedValues(ref))
        return (*values)[static_cast<std::size_t>(column)].isNull();
    const std::int64_t fetched = fetchedIndex(ref);
    return fetched < 0 || m_fetched.tag(static_cast<std::size_t>(fetched), column) == CellTag::Null;
}

// Skips the cached new values: a fetched row changed twice before being applied still gives its
// fetched cells, and a row inserted here gives null until it has a base.
Variant RowStore::oldValue(RowRef ref, int column) const
{
    if (const Record* changed = record(ref)) {
        if (changed->hasBase)
            return changed->base[static_cast<std::size_t>(column)];
        if (changed->fetched < 0)
            return {};
        return cellValue(static_cast<std::size_t>(changed->fetched), column);
    }
    return cellValue(ref, column);
}

std::vector<Variant> RowStore::values(RowRef ref) const
{
    std::vector<Variant> values(m_fields.size());
    for (std::size_t c = 0; c < values.size(); ++c)
        values[c] = value(ref, static_cast<int>(c));
    return values;
}

std::uint32_t RowStore::rowId(RowRef ref) const
{
    return isRecordRef(ref) ? m_records[recordIndex(ref)]->id : ref;
}

// If fetched row 5 is the first to get a Record, its ref becomes 0x80000000, with id and fetched
// both 5, so its bookmark id and values stay the same. A baseline taken earlier keeps the plain
// ref 5 and so leads back to the fetched cells.
Record& RowStore::recordAt(std::size_t index)
{
    RowRef ref = m_rows[index];
    if (!isRecordRef(ref)) {
        auto record = std::make_unique<Record>();
        record->id = ref;
        record->fetched = ref;
        m_records.push_back(std::move(record));
        ref = kRecordBit | static_cast<RowRef>(m_records.size() - 1);
        m_rows.set(index, ref);
    }
    return *m_records[recordIndex(ref)];
}

void RowStore::insertNew(std::size_t position)
{
    auto record = std::make_unique<Record>();
    // Ids have their own counter, as changed fetched rows take Record slots too: after one such
    // row the first inserted one has id kRecordBit | 0 but ref kRecordBit | 1.
    record->id = kRecordBit | m_nextInsertedId++;
    const RowRef ref = kRecordBit | static_cast<RowRef>(m_records.size());
    m_records.push_back(std::move(record));
    m_rows.insert(position, ref);
}

void RowStore::dropRow(std::size_t index)
{
    const RowRef ref = m_rows[index];
    m_rows.erase(index);
    // The slot is emptied, not erased, since other refs hold Record indexes; a walk over the
    // records has to expect null.
    if (isRecordRef(ref))
        m_records[recordIndex(ref)].reset();
}

void RowStore::takeBaseline()
{
    // Later changes keep the first baseline, so cancelling goes back to the last open or commit
    // and not to a state in between.
    if (m_baseline)
        return;
    m_baseline = m_rows;
    m_recordsAtBaseline = m_records.size();
}

void RowStore::restoreBaseline()
{
    if (!m_baseline)
        return;
    m_rows = std::move(*m_baseline);
    // A moved-from optional still has a value, so without the reset hasBaseline would stay true.
    m_baseline.reset();
}

} // namespace db::detail
