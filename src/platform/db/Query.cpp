#include "Query.h"

#include "DataSource.h"
#include "Database.h"
#include "Query_p.h"
#include "UpdateSql.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <new>

namespace db {

using detail::CellTag;
using detail::FetchKind;
using detail::kRecordBit;
using detail::Record;
using detail::RowRef;

namespace {

std::string lowerAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return out;
}

// Case folding for locate: ASCII and the Latin-1 letters of Portuguese and Spanish in UTF-8
// ("JOÃO" matches "joão").
std::string foldCase(std::string_view s)
{
    std::string out(s);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c + 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            const auto n = static_cast<unsigned char>(out[i + 1]);
            if (n >= 0x80 && n <= 0x9E && n != 0x97)
                out[i + 1] = static_cast<char>(n + 0x20);
            ++i;
        }
    }
    return out;
}

void callEvent(const Query::Event& event, Query& query)
{
    if (!event)
        return;
    // A handler may replace or remove itself while it runs.
    auto handler = event;
    handler(query);
}

bool isRecordRef(RowRef ref)
{
    return (ref & kRecordBit) != 0;
}

// Queries whose engine cursor still has rows to give. One thread uses the dataset layer.
std::vector<Query*>& readingQueries()
{
    static std::vector<Query*> queries;
    return queries;
}

// An open result shows the rows as they were when it was opened, like Oracle's consistent
// read. SQLite gives no such promise to a statement still stepping while the same connection
// writes (rows may be skipped or seen twice), so before the dataset layer writes, every result
// still being read on that database is read to its end.
void finishPendingResults(const Database& database)
{
    for (Query* query : std::vector<Query*>(readingQueries()))
        if (query->database() == &database)
            query->fetchAll();
}
std::size_t recordIndex(RowRef ref)
{
    return ref & ~kRecordBit;
}

} // namespace

namespace detail {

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
    if (keep)
        std::memcpy(memory, m_row, keep);
    m_row = memory;
    m_bump = memory + keep;
    m_end = memory + slab.size;
    m_slabs.push_back(std::move(slab));
}

} // namespace detail

const char* dataStateName(DataState state)
{
    switch (state) {
    case DataState::Inactive:
        return "Inactive";
    case DataState::Browse:
        return "Browse";
    case DataState::Edit:
        return "Edit";
    case DataState::Insert:
        return "Insert";
    }
    return "?";
}

Query::Query(std::string name)
    : m_name(std::move(name)), m_sql([this] { sqlChanged(); }), d(std::make_unique<Private>())
{
}

Query::~Query()
{
    bool told = true; // close() tells the data sources
    try {
        close();
    } catch (...) {
        // A destructor must not throw: forget the rows whatever beforeClose said.
        releaseCursor();
        m_state = DataState::Inactive;
        told = false;
    }
    if (m_database)
        m_database->unregisterDataset(this);
    if (m_updateObject)
        m_updateObject->detach(this);
    for (DataSource* source : std::vector<DataSource*>(d->dataSources))
        source->datasetDestroyed(!told);
}

void Query::setDatabaseName(std::string name)
{
    if (name == m_databaseName)
        return;
    close();
    m_databaseName = std::move(name);
}

void Query::sqlChanged()
{
    close();
    m_params.rebuild(parseParameterNames(m_sql.text()));
}

void Query::checkActive() const
{
    if (!isActive())
        throw DatabaseError("Cannot perform this operation on a closed dataset");
}

bool Query::canModify() const
{
    return !m_readOnly && (m_cachedUpdates || m_updateObject != nullptr);
}

void Query::checkCanModify() const
{
    if (!canModify())
        throw DatabaseError("Cannot modify a read-only dataset");
}

// --- open, close, execute -----------------------------------------------------------------

void Query::open()
{
    if (isActive())
        return;
    callEvent(beforeOpen, *this);
    if (isActive()) // beforeOpen opened it itself
        return;
    doOpen();
    m_state = DataState::Browse;
    notifyActive();
    notifyState();
    notifyRecord();
    callEvent(afterOpen, *this);
    if (isActive() && !d->rows.empty())
        callEvent(afterScroll, *this);
}

void Query::doOpen()
{
    if (m_databaseName.empty())
        throw DatabaseError("Query '" + m_name + "' has no database name");
    Database& database = Database::byName(m_databaseName);
    const std::string text = m_sql.text();
    if (UpdateSql::isBlankSql(text))
        throw DatabaseError("Query '" + m_name + "' has no SQL statement");

    Private& p = *d;
    p.statement = database.connection().prepare(text);
    for (const Param& param : m_params)
        p.statement->bind(param.name(), param.value());

    try {
        const int columns = p.statement->columnCount();
        std::vector<Field*> fields;
        std::vector<std::string> used;
        p.kinds.assign(static_cast<std::size_t>(columns), FetchKind::Value);
        p.untypedColumns.clear();
        for (auto& [key, field] : p.knownFields)
            field->m_index = -1;
        for (int i = 0; i < columns; ++i) {
            ColumnInfo info = p.statement->column(i);
            std::string name = info.name;
            // A second column of the same name gets a suffix, as the first keeps the name.
            for (int n = 1; std::find(used.begin(), used.end(), lowerAscii(name)) != used.end();
                 ++n)
                name = info.name + "_" + std::to_string(n);
            const std::string key = lowerAscii(name);
            used.push_back(key);
            auto it = p.knownFields.find(key);
            if (it == p.knownFields.end())
                it = p.knownFields
                         .emplace(key, std::unique_ptr<Field>(new Field(*this, name, info.type)))
                         .first;
            Field* field = it->second.get();
            if (!field->m_declared)
                field->m_type = info.type;
            field->m_index = i;
            if (field->m_type == FieldType::Text)
                p.kinds[static_cast<std::size_t>(i)] = FetchKind::Text;
            else if (field->m_type == FieldType::Unknown)
                p.untypedColumns.push_back(i);
            fields.push_back(field);
        }
        for (Field* declared : p.declared)
            if (declared->m_index < 0)
                throw DatabaseError("Field '" + declared->name() + "' not found");
        m_fields = std::move(fields);

        p.fetched.reset(columns);
        p.rows.clear();
        p.records.clear();
        p.baseline.reset();
        p.nextInsertedId = 0;
        p.exhausted = false;
        ++p.generation;
        fetchOne();
    } catch (...) {
        releaseCursor();
        throw;
    }
    m_database = &database;
    database.registerDataset(this);
    if (!p.exhausted)
        readingQueries().push_back(this);
    p.cursor = p.rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = p.rows.empty();
    m_modified = false;
}

void Query::releaseCursor()
{
    Private& p = *d;
    endCursor();
    p.fetched.reset(0);
    p.rows.clear();
    p.records.clear();
    p.baseline.reset();
    p.cursor = -1;
    p.buffer.clear();
    p.fieldModified.clear();
    for (auto& [key, field] : p.knownFields)
        field->m_index = -1;
    m_fields = p.declared;
    m_eof = m_bof = true;
    m_modified = false;
    if (m_database) {
        m_database->unregisterDataset(this);
        m_database = nullptr;
    }
}

void Query::close()
{
    if (!isActive())
        return;
    callEvent(beforeClose, *this);
    if (!isActive())
        return;
    // Unposted edits and cached updates are dropped without their events: close never posts.
    releaseCursor();
    m_state = DataState::Inactive;
    notifyActive();
    notifyState();
    notifyRecord();
    callEvent(afterClose, *this);
}

void Query::detachDatabase(Database* database)
{
    if (database != m_database)
        return;
    m_database = nullptr;
    endCursor();
    if (isActive()) {
        try {
            close();
        } catch (...) {
            releaseCursor();
            m_state = DataState::Inactive;
        }
    }
}

void Query::releaseMemory()
{
    if (!isActive())
        d->fetched.releaseMemory();
}

long long Query::execSql()
{
    if (m_databaseName.empty())
        throw DatabaseError("Query '" + m_name + "' has no database name");
    Database& database = Database::byName(m_databaseName);
    const std::string text = m_sql.text();
    if (UpdateSql::isBlankSql(text))
        throw DatabaseError("Query '" + m_name + "' has no SQL statement");
    finishPendingResults(database);
    auto statement = database.connection().prepare(text);
    for (const Param& param : m_params)
        statement->bind(param.name(), param.value());
    while (statement->step()) {
    }
    return statement->rowsAffected();
}

// --- fields -------------------------------------------------------------------------------

Field& Query::field(int index) const
{
    if (index < 0 || index >= fieldCount())
        throw DatabaseError("Field index " + std::to_string(index) + " out of range");
    return *m_fields[static_cast<std::size_t>(index)];
}

Field* Query::findField(std::string_view name) const
{
    for (Field* field : m_fields)
        if (sameName(field->name(), name))
            return field;
    return nullptr;
}

Field& Query::fieldByName(std::string_view name) const
{
    if (Field* field = findField(name))
        return *field;
    throw DatabaseError("Field '" + std::string(name) + "' not found");
}

Field& Query::declareField(std::string name, FieldType type)
{
    if (isActive())
        throw DatabaseError("Cannot declare field '" + name + "' while the dataset is open");
    Private& p = *d;
    const std::string key = lowerAscii(name);
    auto it = p.knownFields.find(key);
    if (it == p.knownFields.end())
        it = p.knownFields.emplace(key, std::unique_ptr<Field>(new Field(*this, name, type))).first;
    Field* field = it->second.get();
    field->m_type = type;
    if (!field->m_declared) {
        field->m_declared = true;
        p.declared.push_back(field);
        m_fields = p.declared;
    }
    return *field;
}

// --- fetching and row access --------------------------------------------------------------

void Query::endCursor()
{
    d->exhausted = true;
    d->statement.reset();
    auto& reading = readingQueries();
    reading.erase(std::remove(reading.begin(), reading.end(), this), reading.end());
}

bool Query::fetchOne()
{
    Private& p = *d;
    if (p.exhausted)
        return false;
    Statement& st = *p.statement;
    if (!st.step()) {
        endCursor();
        return false;
    }
    const int columns = static_cast<int>(p.kinds.size());
    p.fetched.startRow();
    for (int c = 0; c < columns; ++c) {
        if (p.kinds[static_cast<std::size_t>(c)] == FetchKind::Text) {
            // Oracle's '' is NULL: an empty text is stored as NULL.
            const std::string_view text = st.text(c);
            if (text.empty())
                p.fetched.setNull(c);
            else
                p.fetched.setBytes(c, text.data(), text.size(), CellTag::Text);
            continue;
        }
        const Variant value = st.value(c);
        switch (value.type()) {
        case Variant::Type::Null:
            p.fetched.setNull(c);
            break;
        case Variant::Type::Integer:
            p.fetched.setInteger(c, value.toInteger());
            break;
        case Variant::Type::Float:
        case Variant::Type::DateTime:
            p.fetched.setFloat(c, value.toFloat());
            break;
        case Variant::Type::Text: {
            const std::string text = value.toText();
            if (text.empty())
                p.fetched.setNull(c);
            else
                p.fetched.setBytes(c, text.data(), text.size(), CellTag::Text);
            break;
        }
        case Variant::Type::Blob: {
            const Blob& bytes = value.toBlob();
            p.fetched.setBytes(c, reinterpret_cast<const char*>(bytes.data()), bytes.size(),
                               CellTag::Blob);
            break;
        }
        }
    }
    if (!p.untypedColumns.empty()) {
        // An untyped column (an expression) takes the type of its first non-null value.
        for (auto it = p.untypedColumns.begin(); it != p.untypedColumns.end();) {
            const int c = *it;
            FieldType type = FieldType::Unknown;
            switch (p.fetched.pendingTag(c)) {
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
            m_fields[static_cast<std::size_t>(c)]->m_type = type;
            if (type == FieldType::Text)
                p.kinds[static_cast<std::size_t>(c)] = FetchKind::Text;
            it = p.untypedColumns.erase(it);
        }
    }
    const RowRef ref = static_cast<RowRef>(p.fetched.size());
    p.fetched.finishRow();
    p.rows.push_back(ref);
    if (p.baseline)
        p.baseline->push_back(ref);
    return true;
}

bool Query::fetchMore(int rows)
{
    if (!isActive())
        return false;
    int fetched = 0;
    while (fetched < rows && fetchOne())
        ++fetched;
    return fetched > 0;
}

void Query::fetchAll()
{
    if (!isActive())
        return;
    while (fetchOne()) {
    }
}

bool Query::isFetchedAll() const
{
    return d->exhausted;
}

Variant Query::cellValue(std::size_t fetchedRow, int column) const
{
    const FieldType type = m_fields[static_cast<std::size_t>(column)]->m_type;
    const detail::FetchedRows& rows = d->fetched;
    switch (rows.tag(fetchedRow, column)) {
    case CellTag::Null:
        return {};
    case CellTag::Integer: {
        const std::int64_t v = rows.cell(fetchedRow, column).i;
        if (type == FieldType::Float)
            return Variant(static_cast<double>(v));
        if (type == FieldType::DateTime)
            return Variant::fromDateTime(static_cast<double>(v));
        return Variant(static_cast<long long>(v));
    }
    case CellTag::Float: {
        const double v = rows.cell(fetchedRow, column).f;
        if (type == FieldType::DateTime)
            return Variant::fromDateTime(v);
        if (type == FieldType::Integer && v == std::floor(v) && std::fabs(v) < 9e15)
            return Variant(static_cast<long long>(v));
        return Variant(v);
    }
    case CellTag::Text:
        return Variant(rows.bytes(fetchedRow, column));
    case CellTag::Blob: {
        const std::string_view bytes = rows.bytes(fetchedRow, column);
        return Variant(Blob(bytes.begin(), bytes.end()));
    }
    }
    return {};
}

const std::vector<Variant>* Query::storedValues(RowRef ref) const
{
    if (!isRecordRef(ref))
        return nullptr;
    const Record& record = *d->records[recordIndex(ref)];
    if (record.status == UpdateStatus::Modified || record.status == UpdateStatus::Inserted)
        return &record.current;
    if (record.hasBase)
        return &record.base;
    return nullptr;
}

std::int64_t Query::fetchedIndex(RowRef ref) const
{
    return isRecordRef(ref) ? d->records[recordIndex(ref)]->fetched
                            : static_cast<std::int64_t>(ref);
}

Variant Query::rowValue(RowRef ref, int column) const
{
    if (const auto* values = storedValues(ref))
        return (*values)[static_cast<std::size_t>(column)];
    const std::int64_t fetched = fetchedIndex(ref);
    return fetched < 0 ? Variant() : cellValue(static_cast<std::size_t>(fetched), column);
}

Variant Query::rowOldValue(RowRef ref, int column) const
{
    if (isRecordRef(ref)) {
        const Record& record = *d->records[recordIndex(ref)];
        if (record.hasBase)
            return record.base[static_cast<std::size_t>(column)];
        if (record.fetched < 0)
            return {};
        return cellValue(static_cast<std::size_t>(record.fetched), column);
    }
    return cellValue(ref, column);
}

std::vector<Variant> Query::rowValues(RowRef ref) const
{
    std::vector<Variant> values(m_fields.size());
    for (std::size_t c = 0; c < values.size(); ++c)
        values[c] = rowValue(ref, static_cast<int>(c));
    return values;
}

std::uint32_t Query::rowId(RowRef ref) const
{
    return isRecordRef(ref) ? d->records[recordIndex(ref)]->id : ref;
}

bool Query::isEditing() const
{
    return m_state == DataState::Edit || m_state == DataState::Insert;
}

Variant Query::currentValue(int column) const
{
    const Private& p = *d;
    if (column < 0 || !isActive())
        return {};
    if (isEditing())
        return p.buffer[static_cast<std::size_t>(column)];
    if (p.cursor < 0)
        return {};
    return rowValue(p.rows[static_cast<std::size_t>(p.cursor)], column);
}

bool Query::currentIsNull(int column) const
{
    const Private& p = *d;
    if (column < 0 || !isActive())
        return true;
    if (isEditing())
        return p.buffer[static_cast<std::size_t>(column)].isNull();
    if (p.cursor < 0)
        return true;
    const RowRef ref = p.rows[static_cast<std::size_t>(p.cursor)];
    if (const auto* values = storedValues(ref))
        return (*values)[static_cast<std::size_t>(column)].isNull();
    const std::int64_t fetched = fetchedIndex(ref);
    return fetched < 0 || p.fetched.tag(static_cast<std::size_t>(fetched), column) == CellTag::Null;
}

std::string_view Query::currentText(const Field& field) const
{
    const Private& p = *d;
    const int column = field.m_index;
    if (column >= 0 && isActive() && !isEditing() && p.cursor >= 0) {
        const RowRef ref = p.rows[static_cast<std::size_t>(p.cursor)];
        const std::int64_t fetched = storedValues(ref) ? -1 : fetchedIndex(ref);
        if (fetched >= 0) {
            const auto row = static_cast<std::size_t>(fetched);
            const FieldType type = field.m_type;
            switch (p.fetched.tag(row, column)) {
            case CellTag::Null:
                return {};
            case CellTag::Text:
            case CellTag::Blob:
                return p.fetched.bytes(row, column);
            case CellTag::Integer:
                if (type != FieldType::DateTime) {
                    char buffer[24];
                    auto r = std::to_chars(buffer, buffer + sizeof buffer,
                                           p.fetched.cell(row, column).i);
                    field.m_scratch.assign(buffer, r.ptr);
                    return field.m_scratch;
                }
                break;
            case CellTag::Float: {
                const double v = p.fetched.cell(row, column).f;
                if (type == FieldType::DateTime)
                    break;
                char buffer[32];
                std::to_chars_result r;
                // Same text as Variant::toText: whole numbers without decimals, else 15
                // significant digits.
                if (v == std::floor(v) && std::fabs(v) < 1e15)
                    r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(v));
                else
                    r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general,
                                      15);
                field.m_scratch.assign(buffer, r.ptr);
                return field.m_scratch;
            }
            }
        }
    }
    field.m_scratch = field.asText();
    return field.m_scratch;
}

Variant Query::currentOldValue(int column) const
{
    const Private& p = *d;
    if (column < 0 || !isActive() || p.cursor < 0)
        return {};
    if (m_state == DataState::Insert)
        return {};
    return rowOldValue(p.rows[static_cast<std::size_t>(p.cursor)], column);
}

bool Query::fieldModified(int column) const
{
    return column >= 0 && isEditing() && d->fieldModified[static_cast<std::size_t>(column)] != 0;
}

Variant Query::valueAt(int row, int fieldIndex) const
{
    const Private& p = *d;
    if (row < 0 || row >= static_cast<int>(p.rows.size()) || fieldIndex < 0 ||
        fieldIndex >= fieldCount())
        throw DatabaseError("Row " + std::to_string(row) + ", field " + std::to_string(fieldIndex) +
                            " out of range");
    if (row == p.cursor && isEditing())
        return p.buffer[static_cast<std::size_t>(fieldIndex)];
    return rowValue(p.rows[static_cast<std::size_t>(row)], fieldIndex);
}

void Query::requireEditing(const Field& field) const
{
    if (field.m_index < 0 || !isEditing())
        throw DatabaseError("Dataset not in edit or insert mode");
    if (field.m_readOnly)
        throw DatabaseError("Field '" + field.displayLabel() + "' cannot be modified");
}

void Query::writeCurrent(Field& field, Variant value)
{
    requireEditing(field);
    Private& p = *d;
    const auto column = static_cast<std::size_t>(field.m_index);
    Variant previous = std::move(p.buffer[column]);
    p.buffer[column] = std::move(value);
    if (field.onValidate) {
        try {
            auto handler = field.onValidate;
            handler(field);
        } catch (...) {
            if (isEditing() && column < p.buffer.size())
                p.buffer[column] = std::move(previous);
            throw;
        }
    }
    if (!isEditing())
        return;
    p.fieldModified[column] = 1;
    if (!p.inNewRecord)
        m_modified = true;
    if (field.onChange) {
        auto handler = field.onChange;
        handler(field);
    }
    notifyField(field);
}

// --- navigation ---------------------------------------------------------------------------

bool Query::isEmpty() const
{
    return d->rows.empty();
}

int Query::recordCount() const
{
    return static_cast<int>(d->rows.size());
}

int Query::recNo() const
{
    return d->cursor + 1;
}

void Query::runScroll(const std::function<void()>& move)
{
    checkActive();
    callEvent(beforeScroll, *this);
    checkBrowseMode();
    move();
    notifyRecord();
    callEvent(afterScroll, *this);
}

void Query::first()
{
    runScroll([this] {
        d->cursor = d->rows.empty() ? -1 : 0;
        m_bof = true;
        m_eof = d->rows.empty();
    });
}

void Query::last()
{
    runScroll([this] {
        fetchAll();
        d->cursor = static_cast<int>(d->rows.size()) - 1;
        m_eof = true;
        m_bof = d->rows.empty();
    });
}

int Query::stepBy(int distance)
{
    Private& p = *d;
    int moved = 0;
    if (p.rows.empty()) {
        m_eof = m_bof = true;
        return 0;
    }
    if (distance > 0) {
        m_bof = false;
        while (moved < distance) {
            if (p.cursor + 1 < static_cast<int>(p.rows.size()) || fetchOne()) {
                ++p.cursor;
                ++moved;
            } else {
                break;
            }
        }
        m_eof = moved < distance;
    } else if (distance < 0) {
        m_eof = false;
        while (moved > distance && p.cursor > 0) {
            --p.cursor;
            --moved;
        }
        m_bof = moved > distance;
    }
    return moved;
}

void Query::next()
{
    // The loop that reads a whole result comes through here: keep it lean.
    if (!beforeScroll && !afterScroll && m_state == DataState::Browse && d->dataSources.empty()) {
        stepBy(1);
        return;
    }
    runScroll([this] { stepBy(1); });
}

void Query::prior()
{
    runScroll([this] { stepBy(-1); });
}

int Query::moveBy(int distance)
{
    int moved = 0;
    runScroll([&] { moved = stepBy(distance); });
    return moved;
}

void Query::setRecNo(int recNo)
{
    runScroll([&] {
        while (static_cast<int>(d->rows.size()) < recNo && fetchOne()) {
        }
        if (d->rows.empty())
            return;
        d->cursor = std::clamp(recNo, 1, static_cast<int>(d->rows.size())) - 1;
        m_eof = m_bof = false;
    });
}

Bookmark Query::bookmark() const
{
    const Private& p = *d;
    if (!isActive() || p.cursor < 0)
        return {};
    return {p.generation, rowId(p.rows[static_cast<std::size_t>(p.cursor)]), p.cursor};
}

int Query::findBookmark(const Bookmark& bookmark) const
{
    const Private& p = *d;
    if (bookmark.isNull() || !isActive() || bookmark.generation != p.generation)
        return -1;
    if (bookmark.hint >= 0 && bookmark.hint < static_cast<std::int64_t>(p.rows.size()) &&
        rowId(p.rows[static_cast<std::size_t>(bookmark.hint)]) == bookmark.rowId)
        return static_cast<int>(bookmark.hint);
    for (std::size_t i = 0; i < p.rows.size(); ++i)
        if (rowId(p.rows[i]) == bookmark.rowId)
            return static_cast<int>(i);
    return -1;
}

bool Query::bookmarkValid(const Bookmark& bookmark) const
{
    return findBookmark(bookmark) >= 0;
}

void Query::gotoBookmark(const Bookmark& bookmark)
{
    runScroll([&] {
        const int index = findBookmark(bookmark);
        if (index < 0)
            throw DatabaseError("Record not found");
        d->cursor = index;
        m_eof = m_bof = false;
    });
}

bool Query::locate(std::string_view fieldNames, const std::vector<Variant>& values,
                   LocateOptions options)
{
    checkActive();
    std::vector<Field*> fields;
    std::size_t start = 0;
    while (start <= fieldNames.size()) {
        const auto end = std::min(fieldNames.find(';', start), fieldNames.size());
        const std::string_view name = trimmed(fieldNames.substr(start, end - start));
        if (!name.empty())
            fields.push_back(&fieldByName(name));
        start = end + 1;
    }
    if (fields.size() != values.size())
        throw DatabaseError("Locate needs one value per field: " + std::to_string(fields.size()) +
                            " fields, " + std::to_string(values.size()) + " values");

    auto matches = [&](const Variant& have, const Variant& want, const Field& field) {
        if (have.isNull() || want.isNull())
            return have.isNull() && want.isNull();
        if (field.type() == FieldType::Text || have.type() == Variant::Type::Text) {
            std::string a = have.toText();
            std::string b = want.toText();
            if (options.caseInsensitive) {
                a = foldCase(a);
                b = foldCase(b);
            }
            return options.partialKey ? a.compare(0, b.size(), b) == 0 : a == b;
        }
        if (have.type() == Variant::Type::Blob)
            return have == want;
        try {
            const double wanted =
                want.type() == Variant::Type::Text && have.type() == Variant::Type::DateTime
                    ? parseDateTime(want.toText())
                    : want.toFloat();
            return have.toFloat() == wanted;
        } catch (const ConversionError&) {
            return false; // a value of another kind matches nothing
        }
    };

    callEvent(beforeScroll, *this);
    checkBrowseMode();
    Private& p = *d;
    for (std::size_t row = 0;; ++row) {
        if (row >= p.rows.size() && !fetchOne())
            break;
        bool all = true;
        for (std::size_t i = 0; i < fields.size() && all; ++i)
            all = matches(rowValue(p.rows[row], fields[i]->m_index), values[i], *fields[i]);
        if (all) {
            p.cursor = static_cast<int>(row);
            m_eof = m_bof = false;
            notifyRecord();
            callEvent(afterScroll, *this);
            return true;
        }
    }
    return false;
}

// --- editing ------------------------------------------------------------------------------

void Query::setState(DataState state)
{
    if (m_state == state)
        return;
    m_state = state;
    notifyState();
}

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
    if (m_state != DataState::Browse || isEmpty())
        return;
    Private& p = *d;
    p.buffer = rowValues(p.rows[static_cast<std::size_t>(p.cursor)]);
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

void Query::insertRow(bool atEnd)
{
    checkActive();
    checkCanModify();
    checkBrowseMode();
    callEvent(beforeInsert, *this);
    callEvent(beforeScroll, *this);
    Private& p = *d;
    if (atEnd)
        fetchAll();
    ensureBaseline();
    auto record = std::make_unique<Record>();
    record->id = kRecordBit | p.nextInsertedId++;
    const RowRef ref = kRecordBit | static_cast<RowRef>(p.records.size());
    p.records.push_back(std::move(record));
    const int position = atEnd || p.cursor < 0 ? static_cast<int>(p.rows.size()) : p.cursor;
    p.rows.insert(static_cast<std::size_t>(position), ref);
    p.cursorBeforeInsert = p.cursor;
    p.cursor = position;
    p.buffer.assign(m_fields.size(), Variant());
    p.fieldModified.assign(m_fields.size(), 0);
    m_modified = false;
    m_eof = m_bof = false;
    setState(DataState::Insert);
    notifyRecord();

    p.inNewRecord = true;
    try {
        callEvent(onNewRecord, *this);
    } catch (...) {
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
    const RowRef ref = p.rows[static_cast<std::size_t>(p.cursor)];
    p.rows.erase(static_cast<std::size_t>(p.cursor));
    p.records[recordIndex(ref)].reset();
    p.cursor = std::min(p.cursorBeforeInsert, static_cast<int>(p.rows.size()) - 1);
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
        ensureBaseline();
        Record& record = recordAt(index);
        if (record.status == UpdateStatus::Unmodified) {
            record.status = inserting ? UpdateStatus::Inserted : UpdateStatus::Modified;
            record.changeSeq = p.nextChangeSeq++;
        }
        record.current = std::move(p.buffer);
    } else {
        if (!m_updateObject)
            throw DatabaseError("Cannot modify a read-only dataset");
        Database& database = currentDatabase();
        finishPendingResults(database);
        const RowRef ref = p.rows[index];
        std::unique_ptr<Statement> statement;
        const std::vector<Variant>& newValues = p.buffer;
        runUpdate(inserting ? UpdateKind::Insert : UpdateKind::Modify, database.connection(),
                  statement, [&](int column, bool old) {
                      return old ? (inserting ? Variant() : rowOldValue(ref, column))
                                 : newValues[static_cast<std::size_t>(column)];
                  });
        Record& record = recordAt(index);
        record.base = std::move(p.buffer);
        record.hasBase = true;
    }
    p.buffer.clear();
    p.fieldModified.clear();
    m_modified = false;
    setState(DataState::Browse);
    notifyRecord();
    callEvent(afterPost, *this);
}

Record& Query::recordAt(std::size_t index)
{
    Private& p = *d;
    RowRef ref = p.rows[index];
    if (!isRecordRef(ref)) {
        auto record = std::make_unique<Record>();
        record->id = ref;
        record->fetched = ref;
        p.records.push_back(std::move(record));
        ref = kRecordBit | static_cast<RowRef>(p.records.size() - 1);
        p.rows.set(index, ref);
    }
    return *p.records[recordIndex(ref)];
}

void Query::ensureBaseline()
{
    Private& p = *d;
    if (!m_cachedUpdates || p.baseline)
        return;
    p.baseline = p.rows;
    p.recordsAtBaseline = p.records.size();
}

void Query::remove()
{
    checkActive();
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
        ensureBaseline();
        Record& record = recordAt(index);
        const RowRef ref = p.rows[index];
        if (record.status == UpdateStatus::Inserted) {
            // Inserted and deleted before being applied: nothing to send.
            p.records[recordIndex(ref)].reset();
        } else {
            if (record.status == UpdateStatus::Unmodified)
                record.changeSeq = p.nextChangeSeq++;
            record.status = UpdateStatus::Deleted;
        }
    } else {
        if (!m_updateObject)
            throw DatabaseError("Cannot modify a read-only dataset");
        Database& database = currentDatabase();
        finishPendingResults(database);
        const RowRef ref = p.rows[index];
        std::unique_ptr<Statement> statement;
        runUpdate(UpdateKind::Delete, database.connection(), statement, [&](int column, bool old) {
            return old ? rowOldValue(ref, column) : rowValue(ref, column);
        });
        if (isRecordRef(ref))
            p.records[recordIndex(ref)].reset();
    }
    p.rows.erase(index);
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
    while (statement->step()) {
    }
}

// --- cached updates -----------------------------------------------------------------------

void Query::setCachedUpdates(bool cached)
{
    if (cached == m_cachedUpdates)
        return;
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
    if (m_state == DataState::Insert)
        return UpdateStatus::Inserted;
    if (!isActive() || p.cursor < 0)
        return UpdateStatus::Unmodified;
    const RowRef ref = p.rows[static_cast<std::size_t>(p.cursor)];
    return isRecordRef(ref) ? p.records[recordIndex(ref)]->status : UpdateStatus::Unmodified;
}

bool Query::updatesPending() const
{
    for (const auto& record : d->records)
        if (record && record->status != UpdateStatus::Unmodified)
            return true;
    return false;
}

void Query::applyUpdates()
{
    checkActive();
    checkBrowseMode();
    Private& p = *d;
    std::vector<Record*> pending;
    for (const auto& record : p.records)
        if (record && record->status != UpdateStatus::Unmodified)
            pending.push_back(record.get());
    if (pending.empty())
        return;
    if (!m_updateObject)
        throw DatabaseError("Query '" + m_name + "' has cached updates but no update object");
    std::sort(pending.begin(), pending.end(),
              [](const Record* a, const Record* b) { return a->changeSeq < b->changeSeq; });

    Database& database = currentDatabase();
    Connection& connection = database.connection();
    finishPendingResults(database);

    // All or nothing: a savepoint inside the caller's transaction, or a transaction of our own.
    const bool ownTransaction = !connection.inTransaction();
    const bool releaseSavepoint = connection.driverName() == "SQLITE";
    if (ownTransaction)
        connection.beginTransaction();
    else
        connection.execute("SAVEPOINT sol_apply_updates");
    try {
        std::unique_ptr<Statement> statements[3];
        for (Record* record : pending) {
            const auto oldOf = [this, record](int column) -> Variant {
                if (record->hasBase)
                    return record->base[static_cast<std::size_t>(column)];
                if (record->fetched < 0)
                    return {};
                return cellValue(static_cast<std::size_t>(record->fetched), column);
            };
            const auto newOf = [&](int column) -> Variant {
                if (record->status == UpdateStatus::Deleted && record->current.empty())
                    return oldOf(column);
                return record->current[static_cast<std::size_t>(column)];
            };
            UpdateKind kind = UpdateKind::Modify;
            if (record->status == UpdateStatus::Inserted)
                kind = UpdateKind::Insert;
            else if (record->status == UpdateStatus::Deleted)
                kind = UpdateKind::Delete;
            runUpdate(kind, connection, statements[static_cast<int>(kind)],
                      [&](int column, bool old) { return old ? oldOf(column) : newOf(column); });
        }
    } catch (...) {
        try {
            if (ownTransaction) {
                connection.rollback();
            } else {
                connection.execute("ROLLBACK TO SAVEPOINT sol_apply_updates");
                if (releaseSavepoint)
                    connection.execute("RELEASE SAVEPOINT sol_apply_updates");
            }
        } catch (...) {
            // The statement's failure is the one to report.
        }
        throw;
    }
    if (ownTransaction)
        connection.commit();
    else if (releaseSavepoint)
        connection.execute("RELEASE SAVEPOINT sol_apply_updates");
}

void Query::commitUpdates()
{
    Private& p = *d;
    for (auto& record : p.records) {
        if (!record || record->status == UpdateStatus::Unmodified)
            continue;
        if (record->status == UpdateStatus::Deleted) {
            record.reset();
            continue;
        }
        record->base = std::move(record->current);
        record->current.clear();
        record->hasBase = true;
        record->status = UpdateStatus::Unmodified;
        record->changeSeq = 0;
    }
    p.baseline.reset();
    notifyRecord();
}

void Query::cancelUpdates()
{
    if (!isActive())
        return;
    cancel();
    Private& p = *d;
    if (!p.baseline)
        return;
    const std::uint32_t currentId =
        p.cursor >= 0 ? rowId(p.rows[static_cast<std::size_t>(p.cursor)]) : 0;
    const bool hadCurrent = p.cursor >= 0;
    const int oldCursor = p.cursor;
    for (std::size_t i = 0; i < p.records.size(); ++i) {
        auto& record = p.records[i];
        if (!record)
            continue;
        if (i >= p.recordsAtBaseline) {
            record.reset();
        } else if (record->status != UpdateStatus::Unmodified) {
            record->current.clear();
            record->status = UpdateStatus::Unmodified;
            record->changeSeq = 0;
        }
    }
    p.rows = std::move(*p.baseline);
    p.baseline.reset();
    p.cursor = -1;
    if (hadCurrent)
        for (std::size_t i = 0; i < p.rows.size(); ++i)
            if (rowId(p.rows[i]) == currentId) {
                p.cursor = static_cast<int>(i);
                break;
            }
    if (p.cursor < 0 && !p.rows.empty())
        p.cursor = std::clamp(oldCursor, 0, static_cast<int>(p.rows.size()) - 1);
    m_eof = m_bof = p.rows.empty();
    notifyRecord();
}

void Query::revertRecord()
{
    if (!isActive())
        return;
    cancel();
    Private& p = *d;
    if (p.cursor < 0)
        return;
    const auto index = static_cast<std::size_t>(p.cursor);
    const RowRef ref = p.rows[index];
    if (!isRecordRef(ref))
        return;
    auto& record = p.records[recordIndex(ref)];
    if (record->status == UpdateStatus::Modified) {
        record->current.clear();
        record->status = UpdateStatus::Unmodified;
        record->changeSeq = 0;
    } else if (record->status == UpdateStatus::Inserted) {
        record.reset();
        p.rows.erase(index);
        if (p.cursor >= static_cast<int>(p.rows.size()))
            p.cursor = static_cast<int>(p.rows.size()) - 1;
        m_eof = m_bof = p.rows.empty();
    }
    notifyRecord();
}

// --- data sources -------------------------------------------------------------------------

void Query::attachDataSource(DataSource* source)
{
    auto& sources = d->dataSources;
    if (std::find(sources.begin(), sources.end(), source) == sources.end())
        sources.push_back(source);
}

void Query::detachDataSource(DataSource* source)
{
    auto& sources = d->dataSources;
    sources.erase(std::remove(sources.begin(), sources.end(), source), sources.end());
}

void Query::disableControls()
{
    if (m_disableCount++ == 0) {
        d->stateAtDisable = m_state;
    }
}

void Query::enableControls()
{
    if (m_disableCount == 0 || --m_disableCount > 0)
        return;
    const DataState before = d->stateAtDisable;
    const bool wasActive = before != DataState::Inactive;
    if (wasActive != isActive())
        notifyActive();
    if (before != m_state)
        notifyState();
    notifyRecord();
}

// A handler may unbind or destroy a data source while others are being told.
void Query::forEachDataSource(const std::function<void(DataSource&)>& call)
{
    const std::vector<DataSource*> snapshot = d->dataSources;
    for (DataSource* source : snapshot)
        if (std::find(d->dataSources.begin(), d->dataSources.end(), source) != d->dataSources.end())
            call(*source);
}

void Query::notifyActive()
{
    if (m_disableCount > 0)
        return;
    forEachDataSource([](DataSource& source) { source.datasetActiveChanged(); });
}

void Query::notifyRecord()
{
    if (m_disableCount > 0)
        return;
    forEachDataSource([](DataSource& source) { source.datasetRecordChanged(); });
}

void Query::notifyField(Field& field)
{
    if (m_disableCount > 0)
        return;
    forEachDataSource([&](DataSource& source) { source.datasetFieldChanged(field); });
}

void Query::notifyState()
{
    if (m_disableCount > 0)
        return;
    forEachDataSource([](DataSource& source) { source.datasetStateChanged(); });
}

} // namespace db
