/*
 * Runs a SELECT as a dataset with a current row, and reads and moves within it while rows are
 * fetched as needed. open() prepares and binds the statement, maps its columns to Field objects
 * and hands the statement to the row store; d->cursor is then an index into the rows loaded so
 * far, or -1 when there is none. Reads take the edit buffer while editing and the row store
 * otherwise. Most moves pass through runScroll(), which fixes the order of events, checks and
 * notices, and releaseCursor() undoes what opening set up.
 */
#include "Query.h"

#include "DataSource.h"
#include "Database.h"
#include "Query_p.h"
#include "UpdateSql.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace db {

using detail::callEvent;
using detail::CellTag;
using detail::RowRef;

namespace {

// Case folding for locate: ASCII and the Latin-1 letters of Portuguese and Spanish in UTF-8
// ("JOÃO" matches "joão").
std::string foldCase(std::string_view s)
{
    std::string out(s);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // "Ã" is the bytes C3 83 and becomes C3 A3, "ã". The byte 0x97 is left out because C3 97
        // is the multiplication sign, not a letter. The length stays the same, so the folding can
        // be done in place.
        const auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c + 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            const auto n = static_cast<unsigned char>(out[i + 1]);
            if (n >= 0x80 && n <= 0x9E && n != 0x97)
                out[i + 1] = static_cast<char>(n + 0x20);
            // Steps over the second byte of the pair, which has been dealt with.
            ++i;
        }
    }
    return out;
}

} // namespace

namespace detail {

// An exception from the handler passes to the caller. That is how beforeOpen, beforeClose and
// beforeScroll can stop an operation before it has changed anything.
void callEvent(const Query::Event& event, Query& query)
{
    if (!event)
        return;
    // A handler may replace or remove itself while it runs.
    auto handler = event;
    handler(query);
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
    : m_name(std::move(name)), m_sql([this] { sqlChanged(); }),
      d(std::make_unique<Private>(m_fields))
{
}

Query::~Query()
{
    bool told = true; // close() tells the data sources
    try {
        // beforeClose can throw and keep a dataset open, but not during destruction, so the catch
        // below closes it without events.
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
    // The loop walks a copy, so a source that takes itself off the list while being told does not
    // disturb it. The argument is true when close() failed and the sources may not have heard of
    // the closing.
    for (DataSource* source : std::vector<DataSource*>(d->dataSources))
        source->datasetDestroyed(!told);
}

void Query::setDatabaseName(std::string name)
{
    if (name == m_databaseName)
        return;
    // Closing comes before the assignment, so a beforeClose that throws leaves the old name in
    // place.
    close();
    m_databaseName = std::move(name);
}

void Query::sqlChanged()
{
    // The rows belong to the former statement, so they go before the parameters are matched to the
    // new one.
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
    // An edit needs somewhere to go: the cache or an update object. With neither, the dataset is
    // read-only whatever m_readOnly says.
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
    // If this throws, the state is still Inactive and neither the notices nor afterOpen run.
    doOpen();
    m_state = DataState::Browse;
    notifyActive();
    notifyState();
    notifyRecord();
    callEvent(afterOpen, *this);
    // afterOpen may have closed the dataset again, and an empty result has no row to scroll to.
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
    auto statement = database.connection().prepare(text);
    for (const Param& param : m_params)
        statement->bind(param.name(), param.value());

    // Field indexes change from here on, so a failure has to go through releaseCursor to put the
    // fields back in their closed state.
    try {
        const int columns = statement->columnCount();
        std::vector<Field*> fields;
        std::vector<std::string> used;
        // Fields from an earlier opening whose column is not in this result keep -1 and so read as
        // NULL.
        for (auto& [key, field] : p.knownFields)
            field->m_index = -1;
        for (int i = 0; i < columns; ++i) {
            ColumnInfo info = statement->column(i);
            // Columns "ID", "ID", "id" become "ID", "ID_1" and "id_2": names are compared in lower
            // case and the number rises until the name is free.
            std::string name = info.name;
            // A second column of the same name gets a suffix, as the first keeps the name.
            for (int n = 1; std::find(used.begin(), used.end(), toLowerAscii(name)) != used.end();
                 ++n)
                name = info.name + "_" + std::to_string(n);
            const std::string key = toLowerAscii(name);
            used.push_back(key);
            auto it = p.knownFields.find(key);
            // A Field is created for a name not seen before. A known one is reused, which keeps
            // pointers held by callers valid across openings.
            if (it == p.knownFields.end())
                it = p.knownFields
                         .emplace(key, std::unique_ptr<Field>(new Field(*this, name, info.type)))
                         .first;
            Field* field = it->second.get();
            // A declared field keeps its declared type; others follow the type the statement
            // reports this time.
            if (!field->m_declared)
                field->m_type = info.type;
            field->m_index = i;
            fields.push_back(field);
        }
        // A declared field without a column makes the opening fail, before m_fields is replaced.
        for (Field* declared : p.declared)
            if (declared->m_index < 0)
                throw DatabaseError("Field '" + declared->name() + "' not found");
        m_fields = std::move(fields);

        // The row store takes over the statement, and whether it then holds a row decides the
        // cursor and m_eof below.
        p.rows.start(std::move(statement));
    } catch (...) {
        releaseCursor();
        throw;
    }
    // Set after the last step that goes through the catch above. releaseCursor undoes the
    // registration.
    m_database = &database;
    database.registerDataset(this);
    p.cursor = p.rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = p.rows.empty();
    m_modified = false;
}

// Runs no events and leaves m_state alone, so callers that close an active dataset set Inactive
// themselves. It can also follow a half-finished doOpen.
void Query::releaseCursor()
{
    Private& p = *d;
    p.rows.clear();
    p.cursor = -1;
    p.buffer.clear();
    p.fieldModified.clear();
    for (auto& [key, field] : p.knownFields)
        field->m_index = -1;
    // Undeclared fields leave the visible list but stay owned by knownFields, so pointers to them
    // remain valid.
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
    // beforeClose may have closed the dataset itself, in which case the notices and afterClose
    // have already run.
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

bool Query::hasUnsavedChanges() const
{
    if (!isActive())
        return false;
    // An edit that was begun without writing a value is not unsaved work.
    if (isEditing() && m_modified)
        return true;
    // A cache whose update object has only comments (filter criteria) never reaches the
    // database: closing it loses no one's work.
    const bool escreve = m_updateObject && (m_updateObject->hasStatement(UpdateKind::Insert) ||
                                            m_updateObject->hasStatement(UpdateKind::Modify) ||
                                            m_updateObject->hasStatement(UpdateKind::Delete));
    return escreve && updatesPending();
}

void Query::detachDatabase(Database* database)
{
    if (database != m_database)
        return;
    // Cleared first so that releaseCursor does not call back into the database that is detaching.
    m_database = nullptr;
    d->rows.endCursor();
    if (isActive()) {
        // The detaching cannot be refused: when a handler throws, the dataset is closed without
        // the remaining events.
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
    // An open dataset still reads from these rows.
    if (!isActive())
        d->rows.releaseMemory();
}

// Uses a statement of its own and touches neither the rows nor the state, so an open result stays
// as it is.
long long Query::execSql()
{
    if (m_databaseName.empty())
        throw DatabaseError("Query '" + m_name + "' has no database name");
    Database& database = Database::byName(m_databaseName);
    const std::string text = m_sql.text();
    if (UpdateSql::isBlankSql(text))
        throw DatabaseError("Query '" + m_name + "' has no SQL statement");
    auto statement = database.connection().prepare(text);
    for (const Param& param : m_params)
        statement->bind(param.name(), param.value());
    // Stepping to the end completes the statement before the affected rows are asked for; rows it
    // returns are discarded.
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
    // While the dataset is closed this list holds the declared fields alone, so others are not
    // found even though their objects exist.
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
    const std::string key = toLowerAscii(name);
    auto it = p.knownFields.find(key);
    if (it == p.knownFields.end())
        it = p.knownFields.emplace(key, std::unique_ptr<Field>(new Field(*this, name, type))).first;
    Field* field = it->second.get();
    field->m_type = type;
    // Declaring a field again changes its type but does not list it twice. A field known from an
    // earlier opening becomes declared here and keeps its object.
    if (!field->m_declared) {
        field->m_declared = true;
        p.declared.push_back(field);
        m_fields = p.declared;
    }
    return *field;
}

// --- fetching and row access --------------------------------------------------------------

bool Query::fetchOne()
{
    return d->rows.fetchOne();
}

bool Query::fetchMore(int rows)
{
    if (!isActive())
        return false;
    int fetched = 0;
    while (fetched < rows && fetchOne())
        ++fetched;
    // True means at least one row came, not that the full number asked for did.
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
    return d->rows.isExhausted();
}

bool Query::isEditing() const
{
    return m_state == DataState::Edit || m_state == DataState::Insert;
}

Variant Query::currentValue(int column) const
{
    const Private& p = *d;
    // An index of -1 marks a field without a column in the result.
    if (column < 0 || !isActive())
        return {};
    // The buffer holds the values being edited, so they are read back before they are posted.
    if (isEditing())
        return p.buffer[static_cast<std::size_t>(column)];
    if (p.cursor < 0)
        return {};
    return d->rows.value(p.rows[static_cast<std::size_t>(p.cursor)], column);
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
    // Asks the row store directly, without building a Variant for the answer.
    return p.rows.isNull(p.rows[static_cast<std::size_t>(p.cursor)], column);
}

std::string_view Query::currentText(const Field& field) const
{
    const Private& p = *d;
    const int column = field.m_index;
    // The shortcut serves a row unchanged since it was fetched, whose cells can be viewed in place
    // or turned into text without a Variant. Other situations, among them editing and having no
    // current row, take the general way at the end.
    if (column >= 0 && isActive() && !isEditing() && p.cursor >= 0) {
        const RowRef ref = p.rows[static_cast<std::size_t>(p.cursor)];
        // A negative number means the row is not as it was fetched, so its fetched cells cannot be
        // used.
        const std::int64_t fetched = p.rows.unchangedFetchedRow(ref);
        if (fetched >= 0) {
            const auto row = static_cast<std::size_t>(fetched);
            const FieldType type = field.m_type;
            const detail::FetchedRows& cells = p.rows.fetched();
            switch (cells.tag(row, column)) {
            case CellTag::Null:
                return {};
            case CellTag::Text:
            case CellTag::Blob:
                return cells.bytes(row, column);
            case CellTag::Integer:
                // A day count in a DateTime field has to come out as a date, which asText() at the
                // end takes care of.
                if (type != FieldType::DateTime) {
                    // A 64-bit integer takes at most 20 characters, sign included.
                    char buffer[24];
                    auto r =
                        std::to_chars(buffer, buffer + sizeof buffer, cells.cell(row, column).i);
                    field.m_scratch.assign(buffer, r.ptr);
                    return field.m_scratch;
                }
                break;
            case CellTag::Float: {
                const double v = cells.cell(row, column).f;
                if (type == FieldType::DateTime)
                    break;
                // Fifteen digits with sign, point and a three-digit exponent fit in 22 characters.
                // A value of 2.0 gives "2" and 2.5 gives "2.5"; the limit of 1e15 keeps the cast
                // to long long in range.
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
    // The field owns the text so that the view outlives this call; the next text stored for the
    // same field replaces it.
    field.m_scratch = field.asText();
    return field.m_scratch;
}

Variant Query::currentOldValue(int column) const
{
    const Private& p = *d;
    if (column < 0 || !isActive() || p.cursor < 0)
        return {};
    // The cursor's row is the one being inserted and has no earlier value.
    if (m_state == DataState::Insert)
        return {};
    return d->rows.oldValue(p.rows[static_cast<std::size_t>(p.cursor)], column);
}

bool Query::fieldModified(int column) const
{
    return column >= 0 && isEditing() && d->fieldModified[static_cast<std::size_t>(column)] != 0;
}

Variant Query::valueAt(int row, int fieldIndex) const
{
    const Private& p = *d;
    // Rows not fetched yet are out of range: this throws where the current-row readers would give
    // NULL, and it does not fetch.
    if (row < 0 || row >= static_cast<int>(p.rows.size()) || fieldIndex < 0 ||
        fieldIndex >= fieldCount())
        throw DatabaseError("Row " + std::to_string(row) + ", field " + std::to_string(fieldIndex) +
                            " out of range");
    // For the row being edited, a grid sees the values as they are being changed.
    if (row == p.cursor && isEditing())
        return p.buffer[static_cast<std::size_t>(fieldIndex)];
    return d->rows.value(p.rows[static_cast<std::size_t>(row)], fieldIndex);
}

// --- navigation ---------------------------------------------------------------------------

bool Query::isEmpty() const
{
    return d->rows.empty();
}

int Query::recordCount() const
{
    // The row being inserted is not a record until it is posted.
    return visibleRowCount() - (m_state == DataState::Insert ? 1 : 0);
}

int Query::visibleRowCount() const
{
    return static_cast<int>(d->rows.size());
}

int Query::recNo() const
{
    // Counts from 1, so the cursor value -1 gives 0 for no current row.
    return d->cursor + 1;
}

// beforeScroll runs first and checkBrowseMode second, while the cursor is still on the old row. An
// exception from either skips the move, the notice and afterScroll; one from the move itself skips
// the last two.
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
        // The number of rows is not known until the rest has been fetched. An empty result gives
        // cursor -1.
        fetchAll();
        d->cursor = static_cast<int>(d->rows.size()) - 1;
        m_eof = true;
        m_bof = d->rows.empty();
    });
}

// Returns the signed number of rows moved, which is short of distance at either end.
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
            // A row is fetched when the next one is not loaded yet.
            if (p.cursor + 1 < static_cast<int>(p.rows.size()) || fetchOne()) {
                ++p.cursor;
                ++moved;
            } else {
                break;
            }
        }
        // m_eof is set by trying to pass the last row, not by reaching it, so a loop that runs
        // until the end still handles that row. From cursor 0 of 3 rows, a distance of 5 moves 2,
        // leaves the cursor at 2 and sets m_eof.
        m_eof = moved < distance;
    } else if (distance < 0) {
        m_eof = false;
        while (moved > distance && p.cursor > 0) {
            --p.cursor;
            --moved;
        }
        // From cursor 1, a distance of -3 moves -1; as -1 is greater than -3, the start was hit.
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
        // Fetches just far enough for the wanted row to exist.
        while (static_cast<int>(d->rows.size()) < recNo && fetchOne()) {
        }
        // std::clamp needs its upper bound to be no less than 1, so an empty result has to leave
        // first.
        if (d->rows.empty())
            return;
        // With 10 rows, 15 goes to the last one at cursor 9 and 0 goes to the first at cursor 0.
        d->cursor = std::clamp(recNo, 1, static_cast<int>(d->rows.size())) - 1;
        m_eof = m_bof = false;
    });
}

Bookmark Query::bookmark() const
{
    const Private& p = *d;
    // A row being inserted has no bookmark until it is posted.
    if (!isActive() || p.cursor < 0 || m_state == DataState::Insert)
        return {};
    // The row id identifies the row within this generation; the cursor is added as a hint of where
    // to look first.
    return {p.rows.generation(), d->rows.rowId(p.rows[static_cast<std::size_t>(p.cursor)]),
            p.cursor};
}

int Query::findBookmark(const Bookmark& bookmark) const
{
    const Private& p = *d;
    // Row ids mean nothing in another generation, so a bookmark from one is treated as not found.
    if (bookmark.isNull() || !isActive() || bookmark.generation != p.rows.generation())
        return -1;
    // Rows may have shifted since the bookmark was taken, so the hint counts only if the row there
    // has the same id. Otherwise the loaded rows are searched one by one.
    if (bookmark.hint >= 0 && bookmark.hint < static_cast<std::int64_t>(p.rows.size()) &&
        d->rows.rowId(p.rows[static_cast<std::size_t>(bookmark.hint)]) == bookmark.rowId)
        return static_cast<int>(bookmark.hint);
    for (std::size_t i = 0; i < p.rows.size(); ++i)
        if (d->rows.rowId(p.rows[i]) == bookmark.rowId)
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
        // Thrown before the cursor is set, so the current row stays.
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
        // For "A;B" the ends are 1 and 3, and start becomes 4, past the size, which stops the
        // loop. Empty names, as from a trailing ';', are skipped.
        const auto end = std::min(fieldNames.find(';', start), fieldNames.size());
        const std::string_view name = trimmed(fieldNames.substr(start, end - start));
        if (!name.empty())
            fields.push_back(&fieldByName(name));
        start = end + 1;
    }
    // Checked before the events, so a wrong call does not disturb an edit in progress.
    if (fields.size() != values.size())
        throw DatabaseError("Locate needs one value per field: " + std::to_string(fields.size()) +
                            " fields, " + std::to_string(values.size()) + " values");

    auto matches = [&](const Variant& have, const Variant& want, const Field& field) {
        // NULL matches NULL and nothing else, whatever the options.
        if (have.isNull() || want.isNull())
            return have.isNull() && want.isNull();
        if (field.type() == FieldType::Text || have.type() == Variant::Type::Text) {
            std::string a = have.toText();
            std::string b = want.toText();
            if (options.caseInsensitive) {
                a = foldCase(a);
                b = foldCase(b);
            }
            // With partialKey the wanted text has to be the beginning of the value: "Mar" finds
            // "Maria".
            return options.partialKey ? a.compare(0, b.size(), b) == 0 : a == b;
        }
        if (have.type() == Variant::Type::Blob)
            return have == want;
        try {
            // Date text is parsed as a date when the column holds one, so both sides are compared
            // as day numbers. Other values are compared as doubles.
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
    // The search starts at the first row, not at the current one, and fetches further rows until
    // one matches or the result ends.
    for (std::size_t row = 0;; ++row) {
        if (row >= p.rows.size() && !fetchOne())
            break;
        bool all = true;
        for (std::size_t i = 0; i < fields.size() && all; ++i)
            all = matches(d->rows.value(p.rows[row], fields[i]->m_index), values[i], *fields[i]);
        if (all) {
            // The cursor moves on a match. Without one it stays with its flags, and no notice or
            // afterScroll follows, though beforeScroll has run and the fetched rows stay loaded.
            p.cursor = static_cast<int>(row);
            m_eof = m_bof = false;
            notifyRecord();
            callEvent(afterScroll, *this);
            return true;
        }
    }
    return false;
}

} // namespace db
