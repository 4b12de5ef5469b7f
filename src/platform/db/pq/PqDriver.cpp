/*
 * Runs the application's Oracle SQL on a PostgreSQL server through libpq. Preparing translates the
 * text, prepares it on the server and yields a statement whose first step sends the bound values;
 * rows then arrive one at a time and are parsed from their text form. The connection and its
 * statements share one Private, holding the libpq handle, the caches and the statement now
 * streaming. libpq takes no new command while a result is being read, so finishStreaming first
 * moves the remaining rows into memory. Inside a transaction, statements run under a savepoint, so
 * a refusal by the server undoes that statement alone. Releasing the handle sets Private's conn to
 * null, and leftover statements then refuse to start.
 */
#include "PqDriver.h"

#include "PostgresDialect_p.h"
#include "db/Ascii.h"
#include "db/DatabaseError.h"

#include <libpq-fe.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace db::pq {

namespace {

// Type oids of PostgreSQL's catalogue (fixed by the server).
constexpr Oid kBool = 16, kBytea = 17, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25,
              kOid = 26, kFloat4 = 700, kFloat8 = 701, kBpchar = 1042, kVarchar = 1043,
              kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184, kNumeric = 1700;

// libpq ends its messages with a newline, which would otherwise land in the middle of the texts
// built from them.
std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

struct ResultDeleter
{
    void operator()(PGresult* r) const { PQclear(r); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

// Picks the best account of a failure. A SQLSTATE is there only when the server itself sent the
// error, and oracleMessage then supplies both text and code. Without one, or with a null result,
// the connection's own message is used, marked as a lost connection if the status says so.
[[noreturn]] void raise(PGconn* conn, const PGresult* r)
{
    if (r && PQresultErrorField(r, PG_DIAG_SQLSTATE)) {
        int code = 0;
        std::string message = oracleMessage(r, &code);
        throw DatabaseError(std::move(message), code);
    }
    if (PQstatus(conn) != CONNECTION_OK)
        throw DatabaseError("The connection to the database was lost: " +
                            trimmed(PQerrorMessage(conn)));
    throw DatabaseError(trimmed(PQerrorMessage(conn)));
}

// For commands without parameters. A null result counts as a fatal error, so a caller gets a
// usable result or an exception. Several commands in one string stop at the first that fails, and
// the result is that of the last one run.
ResultPtr exec(PGconn* conn, const char* sql)
{
    ResultPtr r(PQexec(conn, sql));
    const auto status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        raise(conn, r.get());
    return r;
}

// How a column's text becomes a Variant, which is finer than the FieldType shown to callers: a
// bool column is reported as Integer, yet its text is "t" or "f" and needs its own reading.
enum class Read { Integer, Exact, Float, Bool, DateTime, Blob, Text };

// What a prepared statement is on the server: its name, parameter and column types.
struct Prepared
{
    // The server could not tell a parameter's type from the text alone (TRUNC(:d)): the
    // statement is prepared at its first run with the types of the values bound.
    bool deferred = false;
    // Kept so that a deferred statement can be prepared again once the types of its values are
    // known.
    std::string text;
    // Empty while deferred, which tells doRelease that the server holds nothing to deallocate.
    std::string name;
    std::vector<Oid> paramTypes;
    // columns and reads are filled together and share one index. Both stay empty for a deferred
    // statement and for the placeholder of a block.
    std::vector<ColumnInfo> columns;
    std::vector<Read> reads;
};

// An exact number's text as the value that keeps it: a whole number that fits 64 bits as an
// integer, up to 15 significant digits as a float, else the decimal text itself.
Variant exactValue(std::string_view text)
{
    const char* first = text.data();
    const char* last = first + text.size();
    const bool point = text.find('.') != std::string_view::npos;
    // Without a point the text is a 64-bit integer or stays text: "42" becomes 42, while
    // "12345678901234567890" overflows from_chars and is kept digit for digit. "NaN" also ends up
    // as text here.
    if (!point) {
        long long whole = 0;
        const auto [end, error] = std::from_chars(first, last, whole);
        if (error == std::errc() && end == last)
            return Variant(whole);
        return Variant(std::string(text));
    }
    // Counts the digits that carry information; sign and point are skipped. "0.0012" has 2, since
    // leading zeros do not count. "12.50" counts 4 and the loop over trailing zeros takes it down
    // to 3. That loop stops at the point, so the zeros of "100.00" before it remain counted.
    int significant = 0;
    bool leading = true;
    for (const char c : text) {
        if (c < '0' || c > '9')
            continue;
        if (c == '0' && leading)
            continue;
        leading = false;
        ++significant;
    }
    // Trailing zeros of the fraction are not significant.
    for (std::size_t i = text.size(); i > 0 && text[i - 1] == '0'; --i)
        --significant;
    // A double gives back any decimal of up to 15 significant digits unchanged; beyond that,
    // rounding could alter the number, so the text is returned.
    if (significant <= 15) {
        double value = 0;
        const auto [end, error] = std::from_chars(first, last, value);
        if (error == std::errc() && end == last)
            return Variant(value);
    }
    return Variant(std::string(text));
}

// Reads exactly n characters and checks none of them: the caller must know that p has n digits
// there.
int digits(const char* p, int n)
{
    int value = 0;
    for (int i = 0; i < n; ++i)
        value = value * 10 + (p[i] - '0');
    return value;
}

// "YYYY-MM-DD[ HH:MM:SS[.ffffff]]" (DateStyle ISO, which the connection sets).
Variant dateValue(std::string_view text)
{
    // Only a four-digit year puts dashes at positions 4 and 7. "infinity" is too short and a
    // five-digit year shifts the dashes, so both are returned as text.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-')
        return Variant(std::string(text)); // BC or infinity: shown as the server wrote it
    const char* p = text.data();
    double days = encodeDate(digits(p, 4), digits(p + 5, 2), digits(p + 8, 2));
    // Positions are fixed by the ISO form: hours at 11, minutes at 14, seconds at 17, fraction
    // from 20. For "2024-03-05 14:07:09.25" the loop adds 2*100 and 5*10, giving 250 ms. Digits
    // after the third are dropped, and a zone offset after the seconds is not applied.
    if (text.size() >= 19 && text[10] == ' ') {
        int msec = 0;
        if (text.size() > 20 && text[19] == '.') {
            int scale = 100;
            for (std::size_t i = 20; i < text.size() && i < 23 && text[i] >= '0' && text[i] <= '9';
                 ++i, scale /= 10)
                msec += (text[i] - '0') * scale;
        }
        days += encodeTime(digits(p + 11, 2), digits(p + 14, 2), digits(p + 17, 2), msec);
    }
    return Variant::fromDateTime(days);
}

// The counterpart of dateValue for values sent to the server: year first, so that it reads the
// same whatever the session's day and month order, and with milliseconds, the finest unit
// decodeTime returns.
std::string isoText(double days)
{
    int y, mo, d, h, mi, s, ms;
    decodeDate(days, y, mo, d);
    decodeTime(days, h, mi, s, ms);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", y, mo, d, h, mi, s,
                  ms);
    return buffer;
}

// to_chars ignores the locale, so the decimal sign is a point, and for a double it writes the
// shortest text that reads back as the same value. 64 characters are ample for either type.
std::string numberText(const Variant& value)
{
    char buffer[64];
    std::to_chars_result r{};
    if (value.type() == Variant::Type::Integer)
        r = std::to_chars(buffer, buffer + sizeof buffer, value.toInteger());
    else
        r = std::to_chars(buffer, buffer + sizeof buffer, value.toFloat());
    return std::string(buffer, r.ptr);
}

// oracleDate is 0 when the server has no type oracle.date. The test against 0 matters because
// valuesFor passes 0 for a parameter of unknown type, which would otherwise match a missing
// oracle.date and turn plain numbers into dates.
bool isDateType(Oid type, Oid oracleDate)
{
    return type == kDate || type == kTimestamp || type == kTimestampTz ||
           (oracleDate != 0 && type == oracleDate);
}

// Words that manage the transaction themselves: never wrapped in the statement savepoint.
bool controlsTransaction(std::string_view text)
{
    // Looks at the first word only, in any letter case: "  commit" gives COMMIT. Wrapping such a
    // statement would break it: COMMIT and ROLLBACK destroy the wrapping savepoint before it can
    // be released, and releasing it after a SAVEPOINT would remove the new savepoint as well.
    std::size_t i = 0;
    while (i < text.size() &&
           (text[i] == ' ' || text[i] == '\n' || text[i] == '\t' || text[i] == '\r'))
        ++i;
    std::size_t end = i;
    while (end < text.size() &&
           ((text[end] >= 'a' && text[end] <= 'z') || (text[end] >= 'A' && text[end] <= 'Z')))
        ++end;
    const std::string word = toUpperAscii(text.substr(i, end - i));
    return word == "SAVEPOINT" || word == "ROLLBACK" || word == "COMMIT" || word == "BEGIN" ||
           word == "RELEASE" || word == "START" || word == "END" || word == "ABORT";
}

class PqStatement;

} // namespace

// Shared by the connection and its statements through shared_ptr, so a statement that outlives the
// connection still finds valid memory, with conn set to null.
struct PqConnection::Private
{
    PGconn* conn = nullptr;
    // Guarded by cancelMutex, so that a cancel under way cannot meet doRelease freeing it.
    PGcancel* canceller = nullptr;
    std::mutex cancelMutex;
    // Keyed by the Oracle text. References to its elements are handed out and stay valid as the
    // map grows, which unordered_map guarantees; erasing entries would break that.
    std::unordered_map<std::string, PgTranslation> translations;
    // Keyed by the PostgreSQL text, followed by the parameter types when they were given.
    // Statements with equal text share one Prepared.
    std::unordered_map<std::string, std::shared_ptr<Prepared>> prepared;
    // Lower-case "schema.routine" names, read once by readCatalogue.
    std::unordered_set<std::string> routines;
    bool catalogueRead = false;
    Oid oracleDate = 0;
    // Numbers the server-side statement names. It advances even when preparing fails, so a name is
    // not used twice on the connection.
    int counter = 0;
    PqStatement* streaming = nullptr; // the statement whose result is being read

    // Before anything else runs on the connection, the result being read is read to its end.
    void finishStreaming();
    void readCatalogue();
    const PgTranslation& translation(std::string_view sql, PgTranslation& uncached);
    std::shared_ptr<Prepared> prepare(const std::string& text, const std::vector<Oid>& types = {});
    // Anything but idle counts, so a transaction the server has already failed is still reported:
    // it has to be rolled back before work can go on.
    bool inTransaction() const { return conn && PQtransactionStatus(conn) != PQTRANS_IDLE; }
};

namespace {

// One execution goes from Ready through Streaming to Finished, or straight to Finished for a
// block, and only a reset returns it to Ready. Rows are owned PGresult objects, held in m_current
// or m_buffered, and each must be cleared once.
class PqStatement : public Statement
{
public:
    // One statement of a block, with the parameter index for each of its own markers.
    struct Part
    {
        std::shared_ptr<Prepared> prepared;
        std::vector<std::size_t> slots;
    };

    // The parameter d hides the member of the same name and has been moved from, so the body must
    // not use d. slotsOf relies on m_names, which is already set when the body runs.
    PqStatement(std::shared_ptr<PqConnection::Private> d, const std::string& sql,
                std::vector<std::string> names, const PgTranslation& translation,
                std::shared_ptr<Prepared> prepared, std::vector<std::shared_ptr<Prepared>> parts)
        : Statement(sql, names), d(std::move(d)), m_prepared(std::move(prepared)),
          m_names(std::move(names)), m_values(m_names.size())
    {
        m_slots = slotsOf(translation.markerNames);
        for (std::size_t i = 0; i < parts.size(); ++i)
            m_parts.push_back({parts[i], slotsOf(translation.block[i].markerNames)});
        m_wrap = !controlsTransaction(translation.text);
        // SET ROLE has no parameters for the caller to bind: its two values come from the
        // translation, and the slots point into m_fixed instead of m_values.
        if (translation.setRole) {
            m_fixed = {Variant(translation.role), Variant(translation.password)};
            m_slots = {0, 1};
        }
    }

    ~PqStatement() override
    {
        try {
            abandon();
        } catch (...) {
            // The connection is gone; nothing is left to clean.
        }
    }

    // Reads the rest of the result into memory, so another statement can use the connection.
    void drain()
    {
        while (m_state == State::Streaming) {
            PGresult* r = PQgetResult(d->conn);
            // Each single-row result is kept whole and handed out later by doStep, in the order of
            // arrival.
            if (r && PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
                m_buffered.push_back(r);
                continue;
            }
            try {
                finish(r);
            } catch (const DatabaseError& e) {
                // The error belongs to this statement, not to the one that needed the connection.
                // It is kept and thrown by doStep after the buffered rows, where it would have
                // appeared without the drain.
                m_pendingError = std::make_unique<DatabaseError>(e);
            }
        }
    }

private:
    enum class State { Ready, Streaming, Finished };

    // Maps each $n to the index of its parameter: names {a, b} and markers a, b, a give {0, 1, 0}.
    // A marker must be among m_names, which doPrepare ensures by collecting them from the same
    // markers; one not found would get the index past the end.
    std::vector<std::size_t> slotsOf(const std::vector<std::string>& markers) const
    {
        std::vector<std::size_t> slots;
        for (const auto& marker : markers) {
            std::size_t slot = 0;
            while (slot < m_names.size() && !sameName(m_names[slot], marker))
                ++slot;
            slots.push_back(slot);
        }
        return slots;
    }

    // Parallel arrays in the form libpq expects. The pointers in values may point into texts, so
    // texts must be neither resized nor changed once they are set.
    struct Values
    {
        std::vector<std::string> texts;
        std::vector<const char*> values;
        std::vector<int> lengths, formats;
    };

    // The values of the markers, in the forms the server takes (see the header).
    Values valuesFor(const std::vector<std::size_t>& slots, const Prepared& prepared) const
    {
        const std::size_t count = slots.size();
        Values v;
        // Sized before the loop: growing it later could move the strings and leave the pointers in
        // values dangling.
        v.texts.resize(count);
        v.values.assign(count, nullptr);
        v.lengths.assign(count, 0);
        v.formats.assign(count, 0);
        for (std::size_t i = 0; i < count; ++i) {
            // With fixed values the marker's position is the index; otherwise its slot is.
            const Variant& value = m_fixed.empty() ? m_values[slots[i]] : m_fixed[i];
            const Oid type = i < prepared.paramTypes.size() ? prepared.paramTypes[i] : 0;
            switch (value.type()) {
            case Variant::Type::Null:
                // Leaves the null pointer set above, which libpq sends as NULL.
                continue;
            case Variant::Type::Integer:
            case Variant::Type::Float:
                // A day count bound where the server expects a date is that date.
                v.texts[i] =
                    isDateType(type, d->oracleDate) ? isoText(value.toFloat()) : numberText(value);
                break;
            case Variant::Type::DateTime:
                v.texts[i] = isoText(value.toDateTime());
                break;
            case Variant::Type::Text:
                v.texts[i] = value.toText();
                if (v.texts[i].empty())
                    continue; // '' is NULL
                break;
            case Variant::Type::Blob: {
                const Blob& bytes = value.toBlob();
                v.values[i] = reinterpret_cast<const char*>(bytes.data());
                v.lengths[i] = static_cast<int>(bytes.size());
                // Binary format. As text, libpq would ignore the length and stop at the first zero
                // byte.
                v.formats[i] = 1;
                continue;
            }
            }
            v.values[i] = v.texts[i].c_str();
            v.lengths[i] = static_cast<int>(v.texts[i].size());
        }
        return v;
    }

    // The server's types of the values bound to the markers (unspecified for a NULL).
    std::vector<Oid> typesOf(const std::vector<std::size_t>& slots) const
    {
        std::vector<Oid> types;
        for (const std::size_t slot : slots) {
            // types.size() is the index of the marker now being typed, since one type is added per
            // marker.
            const Variant& value = m_fixed.empty() ? m_values[slot] : m_fixed[types.size()];
            switch (value.type()) {
            case Variant::Type::Null:
                // Type 0 leaves the choice to the server, as a NULL says nothing about its type.
                types.push_back(0);
                break;
            case Variant::Type::Integer:
                types.push_back(kInt8);
                break;
            case Variant::Type::Float:
                types.push_back(kNumeric);
                break;
            case Variant::Type::DateTime:
                types.push_back(kTimestamp);
                break;
            case Variant::Type::Text:
                types.push_back(kText);
                break;
            case Variant::Type::Blob:
                types.push_back(kBytea);
                break;
            }
        }
        return types;
    }

    // A block's statements in order, all or nothing.
    void runBlock()
    {
        // With no transaction open the block gets its own; otherwise a savepoint, so that a
        // failure undoes the block's work but leaves the caller's transaction usable.
        const bool own = PQtransactionStatus(d->conn) == PQTRANS_IDLE;
        exec(d->conn, own ? "BEGIN" : "SAVEPOINT solcompra_block");
        try {
            for (auto& part : m_parts) {
                if (part.prepared->deferred)
                    part.prepared = d->prepare(part.prepared->text, typesOf(part.slots));
                Values v = valuesFor(part.slots, *part.prepared);
                // Rows a part returns are discarded, which is what a routine called through SELECT
                // needs: only its effect counts.
                ResultPtr r(PQexecPrepared(d->conn, part.prepared->name.c_str(),
                                           static_cast<int>(part.slots.size()), v.values.data(),
                                           v.lengths.data(), v.formats.data(), 0));
                const auto status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
                if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
                    raise(d->conn, r.get());
            }
        } catch (const DatabaseError&) {
            // Uses PQexec and not exec, so that a failing rollback cannot replace the error being
            // rethrown. ROLLBACK TO leaves the savepoint in place, hence the RELEASE after it.
            if (PQstatus(d->conn) == CONNECTION_OK)
                PQclear(PQexec(d->conn, own ? "ROLLBACK"
                                            : "ROLLBACK TO SAVEPOINT solcompra_block; "
                                              "RELEASE SAVEPOINT solcompra_block"));
            throw;
        }
        exec(d->conn, own ? "COMMIT" : "RELEASE SAVEPOINT solcompra_block");
    }

    // Fills each name that sameName accepts; a name the statement does not have is ignored. Values
    // are read when the statement starts, so binding during a run affects the next one.
    void doBind(std::string_view name, const Variant& value) override
    {
        for (std::size_t i = 0; i < m_names.size(); ++i)
            if (sameName(m_names[i], name))
                m_values[i] = value;
    }
    void doClearBindings() override
    {
        for (auto& v : m_values)
            v = Variant();
    }

    // Buffered rows come first, then an error kept by drain, and only then the connection, so the
    // caller sees the same sequence whether or not the result was drained. Once Finished, further
    // calls return false until a reset.
    bool doStep() override
    {
        clearCurrent();
        if (m_state == State::Ready)
            start();
        if (!m_buffered.empty()) {
            m_current = m_buffered.front();
            m_buffered.pop_front();
            return true;
        }
        if (m_pendingError) {
            // Copied before the pointer is reset, so the error is thrown once and the next call
            // returns false.
            const DatabaseError error = *m_pendingError;
            m_pendingError.reset();
            throw error;
        }
        if (m_state != State::Streaming)
            return false;
        PGresult* r = PQgetResult(d->conn);
        if (r && PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
            m_current = r;
            return true;
        }
        finish(r);
        return false;
    }

    void start()
    {
        if (!d->conn)
            throw DatabaseError("The connection is closed");
        // Must come before the preparing, the savepoint and the query below, as each uses the
        // connection.
        d->finishStreaming();
        m_affected = 0;
        if (!m_parts.empty()) {
            // Set before the run, so that a block that fails is not run again by the next step.
            // Its rows affected stay 0.
            m_state = State::Finished;
            runBlock();
            return;
        }
        // The typed preparation replaces the deferred one and is kept for later runs. Only from
        // here on are the columns known. It comes before the savepoint below because prepare sets
        // and releases one of the same name.
        if (m_prepared->deferred)
            m_prepared = d->prepare(m_prepared->text, typesOf(m_slots));
        const std::size_t count = m_slots.size();
        Values v = valuesFor(m_slots, *m_prepared);
        // PQTRANS_INTRANS only: outside a transaction the server refuses SAVEPOINT, and in a
        // failed one it refuses it too.
        m_savepoint = m_wrap && PQtransactionStatus(d->conn) == PQTRANS_INTRANS;
        if (m_savepoint)
            exec(d->conn, "SAVEPOINT solcompra_statement");
        if (!PQsendQueryPrepared(d->conn, m_prepared->name.c_str(), static_cast<int>(count),
                                 v.values.data(), v.lengths.data(), v.formats.data(), 0)) {
            m_state = State::Finished;
            undoSavepoint(true);
            raise(d->conn, nullptr);
        }
        // Must directly follow the send, before the first PQgetResult. Rows then arrive one by one
        // instead of the whole result being collected in memory first.
        PQsetSingleRowMode(d->conn);
        m_state = State::Streaming;
        d->streaming = this;
    }

    // Takes the result that ended the rows (or the statement's only one) and the rest.
    void finish(PGresult* r)
    {
        ResultPtr end(r);
        bool failed = false;
        int code = 0;
        std::string message;
        // A null result means the command is already over, so it counts as success with no rows
        // affected.
        const auto status = end ? PQresultStatus(end.get()) : PGRES_COMMAND_OK;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            const char* tuples = end ? PQcmdTuples(end.get()) : "";
            // PQcmdTuples gives an empty string for commands that count no rows.
            m_affected = *tuples ? std::atoll(tuples) : 0;
        } else {
            failed = true;
            message = end && PQresultErrorField(end.get(), PG_DIAG_SQLSTATE)
                          ? oracleMessage(end.get(), &code)
                          : trimmed(PQerrorMessage(d->conn));
            if (PQstatus(d->conn) != CONNECTION_OK)
                message = "The connection to the database was lost: " + message;
        }
        end.reset();
        // libpq accepts a new command only after PQgetResult has returned null, so this must
        // precede the savepoint command in undoSavepoint.
        while (PGresult* rest = PQgetResult(d->conn))
            PQclear(rest);
        // State and streaming are settled before undoSavepoint, whose exec may throw; the
        // statement then no longer appears to be reading.
        m_state = State::Finished;
        if (d->streaming == this)
            d->streaming = nullptr;
        undoSavepoint(failed);
        if (failed)
            throw DatabaseError(std::move(message), code);
    }

    void undoSavepoint(bool failed)
    {
        if (!m_savepoint || PQstatus(d->conn) != CONNECTION_OK)
            return;
        // Cleared before exec, so that a failure there does not lead to a second attempt on the
        // same savepoint.
        m_savepoint = false;
        // After an error the transaction refuses other work until the rollback to the savepoint.
        // That rollback keeps the savepoint itself, so it is released too; otherwise one would
        // pile up per failed statement.
        exec(d->conn, failed ? "ROLLBACK TO SAVEPOINT solcompra_statement; "
                               "RELEASE SAVEPOINT solcompra_statement"
                             : "RELEASE SAVEPOINT solcompra_statement");
    }

    // Stops a result being read: the server is asked to cancel, the rest is thrown away.
    void abandon()
    {
        clearCurrent();
        for (PGresult* r : m_buffered)
            PQclear(r);
        m_buffered.clear();
        m_pendingError.reset();
        if (m_state == State::Streaming && d->conn) {
            {
                // Held only for the request, so that cancel() on another thread does not wait
                // while the rest of the result is read.
                std::lock_guard lock(d->cancelMutex);
                char error[256];
                if (d->canceller)
                    PQcancel(d->canceller, error, sizeof error);
            }
            try {
                // The remaining results must be read even after a cancel, or the connection could
                // not take another command.
                while (m_state == State::Streaming) {
                    PGresult* r = PQgetResult(d->conn);
                    if (r && PQresultStatus(r) == PGRES_SINGLE_TUPLE)
                        PQclear(r);
                    else
                        finish(r);
                }
            } catch (const DatabaseError&) {
                // The cancel the reset asked for.
            }
        }
        m_state = State::Ready;
    }

    void doReset() override { abandon(); }

    void clearCurrent()
    {
        if (m_current)
            PQclear(m_current);
        m_current = nullptr;
    }

    int doColumnCount() const override { return static_cast<int>(m_prepared->columns.size()); }
    ColumnInfo doColumn(int index) const override
    {
        return m_prepared->columns.at(static_cast<std::size_t>(index));
    }

    // Values come in text form, because the query is sent with result format 0, and are parsed as
    // readOf chose for the column. No current row and SQL NULL both give a null Variant.
    Variant doValue(int index) const override
    {
        if (!m_current || PQgetisnull(m_current, 0, index))
            return Variant();
        const char* text = PQgetvalue(m_current, 0, index);
        const std::string_view view(text,
                                    static_cast<std::size_t>(PQgetlength(m_current, 0, index)));
        switch (m_prepared->reads[static_cast<std::size_t>(index)]) {
        case Read::Integer: {
            long long value = 0;
            std::from_chars(view.data(), view.data() + view.size(), value);
            return Variant(value);
        }
        case Read::Exact:
            return exactValue(view);
        case Read::Float: {
            double value = 0;
            const auto [end, error] =
                std::from_chars(view.data(), view.data() + view.size(), value);
            if (error != std::errc() || end != view.data() + view.size())
                return Variant(std::string(view)); // NaN, Infinity
            return Variant(value);
        }
        case Read::Bool:
            return Variant(view == "t" ? 1 : 0);
        case Read::DateTime:
            return dateValue(view);
        case Read::Blob: {
            std::size_t length = 0;
            unsigned char* bytes =
                PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
            if (!bytes)
                throw DatabaseError("Cannot read a bytea value: out of memory");
            Blob blob(bytes, bytes + length);
            // The buffer was allocated by libpq and must be freed by it, after the bytes have been
            // copied into the Blob.
            PQfreemem(bytes);
            return Variant(std::move(blob));
        }
        case Read::Text:
            break;
        }
        return Variant(view);
    }

    // The view points into the current row and is valid only until the next step, a reset or the
    // statement's end. An empty view stands for NULL as well as for an empty value.
    std::string_view doText(int index) const override
    {
        if (!m_current || PQgetisnull(m_current, 0, index))
            return {};
        return {PQgetvalue(m_current, 0, index),
                static_cast<std::size_t>(PQgetlength(m_current, 0, index))};
    }

    long long doRowsAffected() const override { return m_affected; }

    std::shared_ptr<PqConnection::Private> d;
    std::shared_ptr<Prepared> m_prepared;
    // Must stay declared before m_values, whose size is taken from it during construction.
    std::vector<std::string> m_names;
    std::vector<Variant> m_values;
    std::vector<Variant> m_fixed;     // SET ROLE's role and password
    std::vector<std::size_t> m_slots; // the parameter of each $n
    std::vector<Part> m_parts;        // a block's statements
    bool m_wrap = true;
    bool m_savepoint = false;
    State m_state = State::Ready;
    PGresult* m_current = nullptr;
    std::deque<PGresult*> m_buffered;
    std::unique_ptr<DatabaseError> m_pendingError;
    long long m_affected = 0;
};

// Chooses both the type reported to callers and the way values are parsed. A type not listed is
// reported as Unknown and returned as its text.
Read readOf(Oid type, int modifier, Oid oracleDate, FieldType& field)
{
    switch (type) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        field = FieldType::Integer;
        return Read::Integer;
    // The modifier is precision * 65536 + scale + 4, or -1 when none was declared. numeric(10,0)
    // gives 655364: less 4, the low 16 bits are 0, so Integer. numeric(10,2) gives 655366, leaving
    // 2, so Float. The field type concerns the column only: exactValue still returns 42 from a
    // plain numeric as an integer.
    case kNumeric:
        // numeric(p,0) holds integers; numeric and numeric(p,s>0) do not.
        field =
            modifier >= 4 && ((modifier - 4) & 0xffff) == 0 ? FieldType::Integer : FieldType::Float;
        return Read::Exact;
    case kFloat4:
    case kFloat8:
        field = FieldType::Float;
        return Read::Float;
    case kBool:
        field = FieldType::Integer;
        return Read::Bool;
    case kBytea:
        field = FieldType::Blob;
        return Read::Blob;
    case kText:
    case kVarchar:
    case kBpchar:
    case kName:
        field = FieldType::Text;
        return Read::Text;
    default:
        if (isDateType(type, oracleDate)) {
            field = FieldType::DateTime;
            return Read::DateTime;
        }
        field = FieldType::Unknown;
        return Read::Text;
    }
}

} // namespace

void PqConnection::Private::finishStreaming()
{
    if (streaming)
        streaming->drain();
}

// Runs once per connection, before the first translation. prepare depends on it, since readOf
// needs oracleDate to recognise that type. Routines created on the server later are not noticed.
void PqConnection::Private::readCatalogue()
{
    if (catalogueRead)
        return;
    finishStreaming();
    ResultPtr types =
        exec(conn, "select t.oid from pg_type t join pg_namespace n on n.oid = "
                   "t.typnamespace where n.nspname = 'oracle' and t.typname = 'date'");
    if (PQntuples(types.get()) == 1)
        oracleDate = static_cast<Oid>(std::strtoul(PQgetvalue(types.get(), 0, 0), nullptr, 10));
    ResultPtr names = exec(conn, "select n.nspname || '.' || p.proname from pg_proc p join "
                                 "pg_namespace n on n.oid = p.pronamespace where n.nspname not "
                                 "in ('pg_catalog', 'information_schema', 'pg_toast')");
    for (int i = 0; i < PQntuples(names.get()); ++i)
        routines.insert(toLowerAscii(PQgetvalue(names.get(), i, 0)));
    // Set last, so that a query that throws leaves the reading to be tried again.
    catalogueRead = true;
}

// Returns a reference either into the cache or to uncached, so the caller must keep uncached alive
// as long as it uses the result. A text that is refused is not cached.
const PgTranslation& PqConnection::Private::translation(std::string_view sql,
                                                        PgTranslation& uncached)
{
    const std::string key(sql);
    if (const auto found = translations.find(key); found != translations.end())
        return found->second;
    readCatalogue();
    try {
        uncached = translateToPostgres(
            sql, [this](std::string_view name) { return routines.count(std::string(name)) > 0; });
    } catch (const DialectError& e) {
        throw DatabaseError(e.what());
    }
    // Kept out of the cache because it carries the role's password.
    if (uncached.setRole)
        return uncached;
    return translations.emplace(key, std::move(uncached)).first->second;
}

std::shared_ptr<Prepared> PqConnection::Private::prepare(const std::string& text,
                                                         const std::vector<Oid>& types)
{
    // The types are part of the key, since the same text prepared for other types is another
    // statement: with one timestamp parameter the key is the text, the separator and "1114". The
    // separator keeps the type number from merging with the text.
    std::string key = text;
    for (const Oid type : types)
        key += "\x01" + std::to_string(type);
    if (const auto found = prepared.find(key); found != prepared.end())
        return found->second;
    finishStreaming();
    auto p = std::make_shared<Prepared>();
    p->text = text;
    p->name = "solcompra_" + std::to_string(++counter);
    // Inside a transaction a statement the server refuses must not end it.
    const bool guard = PQtransactionStatus(conn) == PQTRANS_INTRANS;
    if (guard)
        exec(conn, "SAVEPOINT solcompra_statement");
    ResultPtr made(PQprepare(conn, p->name.c_str(), text.c_str(), static_cast<int>(types.size()),
                             types.empty() ? nullptr : types.data()));
    if (!made || PQresultStatus(made.get()) != PGRES_COMMAND_OK) {
        if (guard && PQstatus(conn) == CONNECTION_OK)
            exec(conn, "ROLLBACK TO SAVEPOINT solcompra_statement; "
                       "RELEASE SAVEPOINT solcompra_statement");
        // made still holds the error of the failed PQprepare, untouched by the rollback above.
        const char* state = made ? PQresultErrorField(made.get(), PG_DIAG_SQLSTATE) : nullptr;
        // 42725: ambiguous function, 42P18: indeterminate type; known once values are bound.
        if (types.empty() && state &&
            (std::strcmp(state, "42725") == 0 || std::strcmp(state, "42P18") == 0)) {
            // Only an attempt without types is deferred; if a typed one fails the same way, the
            // error is raised. The deferred entry is cached too, so the next preparation of this
            // text skips the vain attempt.
            p->deferred = true;
            p->name.clear();
            prepared.emplace(key, p);
            return p;
        }
        raise(conn, made.get());
    }
    // The server reports parameter and column types without running the statement. This has to
    // happen before the savepoint is released, so that it is still covered by it.
    ResultPtr described(PQdescribePrepared(conn, p->name.c_str()));
    if (guard)
        exec(conn, "RELEASE SAVEPOINT solcompra_statement");
    if (!described || PQresultStatus(described.get()) != PGRES_COMMAND_OK)
        raise(conn, described.get());
    for (int i = 0; i < PQnparams(described.get()); ++i)
        p->paramTypes.push_back(PQparamtype(described.get(), i));
    for (int i = 0; i < PQnfields(described.get()); ++i) {
        ColumnInfo info;
        info.name = PQfname(described.get(), i);
        p->reads.push_back(
            readOf(PQftype(described.get(), i), PQfmod(described.get(), i), oracleDate, info.type));
        p->columns.push_back(std::move(info));
    }
    prepared.emplace(key, p);
    return p;
}

PqConnection::PqConnection(PGconn* conn, bool owned)
    : Connection("POSTGRESQL"), m_conn(conn), m_owned(owned), d(std::make_shared<Private>())
{
    d->conn = conn;
    d->canceller = PQgetCancel(conn);
    // Values are read as UTF-8 text with ISO dates.
    if (PQclientEncoding(conn) != 6 /* PG_UTF8 */)
        PQsetClientEncoding(conn, "UTF8");
    // The server reports DateStyle by itself, so the check costs no round trip, and SET is sent
    // only when needed. dateValue depends on the ISO form.
    const char* style = PQparameterStatus(conn, "DateStyle");
    if (!style || std::strncmp(style, "ISO", 3) != 0)
        exec(conn, "SET DateStyle TO ISO, YMD");
}

PqConnection::~PqConnection()
{
    // Read first because doRelease clears m_owned. An adopted connection is cleaned of this
    // driver's statements but left open for its owner.
    const bool owned = m_owned;
    PGconn* conn = m_conn ? static_cast<PGconn*>(doRelease()) : nullptr;
    if (owned && conn)
        PQfinish(conn);
}

std::unique_ptr<PqConnection> PqConnection::connect(const std::string& conninfo)
{
    // Even a failed attempt returns an object that must be freed with PQfinish; null means there
    // was no memory for it. The message lives in that object, so it is copied before the free.
    PGconn* conn = PQconnectdb(conninfo.c_str());
    if (!conn)
        throw DatabaseError("Cannot connect to the PostgreSQL server: out of memory");
    if (PQstatus(conn) != CONNECTION_OK) {
        // libpq's words name the server and the user, never the password.
        const std::string message = trimmed(PQerrorMessage(conn));
        PQfinish(conn);
        throw DatabaseError("Cannot connect to the PostgreSQL server: " + message);
    }
    // Without this, libpq prints the server's notices to stderr.
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    auto connection = std::unique_ptr<PqConnection>(new PqConnection(conn, true));
    return connection;
}

// The caller keeps ownership and closes the handle itself. If this throws for a null or
// unconnected handle, the handle has not been touched.
std::unique_ptr<PqConnection> PqConnection::adopt(PGconn* conn)
{
    if (!conn)
        throw DatabaseError("Cannot adopt a null PostgreSQL connection");
    if (PQstatus(conn) != CONNECTION_OK)
        throw DatabaseError("Cannot adopt a PostgreSQL connection that is not connected");
    return std::unique_ptr<PqConnection>(new PqConnection(conn, false));
}

void PqConnection::cancel()
{
    std::lock_guard lock(d->cancelMutex);
    char error[256];
    if (d->canceller)
        PQcancel(d->canceller, error, sizeof error);
}

std::string PqConnection::translate(std::string_view oracleSql)
{
    PgTranslation uncached;
    return d->translation(oracleSql, uncached).text;
}

// The names keep the order of first appearance and hold each parameter once, so markers a, b, a
// give the statement two parameters. A block's statements share one list, so a single bind reaches
// all of them. They are prepared here, before any runs, so one the server refuses is reported
// early unless it is deferred.
std::unique_ptr<Statement> PqConnection::doPrepare(std::string_view sql)
{
    PgTranslation uncached;
    const PgTranslation& translation = d->translation(sql, uncached);
    std::vector<std::string> names;
    auto addNames = [&names](const std::vector<std::string>& markers) {
        for (const auto& marker : markers) {
            bool known = false;
            for (const auto& name : names)
                known = known || sameName(name, marker);
            if (!known)
                names.push_back(marker);
        }
    };
    std::shared_ptr<Prepared> prepared;
    std::vector<std::shared_ptr<Prepared>> parts;
    if (translation.block.empty()) {
        prepared = d->prepare(translation.text);
        if (!translation.setRole)
            addNames(translation.markerNames);
    } else {
        prepared = std::make_shared<Prepared>(); // a block has no result
        for (const auto& part : translation.block) {
            parts.push_back(d->prepare(part.text));
            addNames(part.markerNames);
        }
    }
    return std::make_unique<PqStatement>(d, std::string(sql), std::move(names), translation,
                                         std::move(prepared), std::move(parts));
}

void PqConnection::doBegin()
{
    d->finishStreaming();
    exec(m_conn, "BEGIN");
}

// Rows still arriving are buffered first and can be read after the commit.
void PqConnection::doCommit()
{
    d->finishStreaming();
    ResultPtr r = exec(m_conn, "COMMIT");
    // A transaction the server had already failed ends in a rollback, reported as COMMIT's.
    if (std::strcmp(PQcmdStatus(r.get()), "ROLLBACK") == 0)
        throw DatabaseError("The transaction failed on the server and was rolled back");
}

void PqConnection::doRollback()
{
    d->finishStreaming();
    exec(m_conn, "ROLLBACK");
}

// Draining first also releases the streaming statement's own savepoint. If that were still open,
// releasing it later would destroy the savepoint set here.
void PqConnection::doSavepoint(const std::string& name)
{
    d->finishStreaming();
    exec(m_conn, ("SAVEPOINT " + name).c_str());
}

// The savepoint itself survives the rollback, so it can be rolled back to again or released.
void PqConnection::doRollbackToSavepoint(const std::string& name)
{
    d->finishStreaming();
    exec(m_conn, ("ROLLBACK TO SAVEPOINT " + name).c_str());
}

void PqConnection::doReleaseSavepoint(const std::string& name)
{
    d->finishStreaming();
    exec(m_conn, ("RELEASE SAVEPOINT " + name).c_str());
}

bool PqConnection::doInTransaction() const
{
    return d->inTransaction();
}

void* PqConnection::doNativeHandle() const
{
    return m_conn;
}

bool PqConnection::doOwnsHandle() const
{
    return m_owned;
}

// Returns the handle and cuts the connection and its statements off from it. Calling it again
// returns null. A result still being read is drained first, so its rows can be read from memory
// afterwards.
void* PqConnection::doRelease()
{
    PGconn* conn = m_conn;
    if (!conn)
        return nullptr;
    try {
        d->finishStreaming();
    } catch (...) {
        // The connection is being given back as it is.
    }
    // The prepared statements are this library's: the owner gets its session without them.
    for (const auto& [text, prepared] : d->prepared) {
        if (prepared->name.empty())
            continue;
        const std::string sql = "DEALLOCATE " + prepared->name;
        PQclear(PQexec(conn, sql.c_str()));
    }
    d->prepared.clear();
    {
        // Under the lock, so that a concurrent cancel() finds either a valid canceller or null.
        std::lock_guard lock(d->cancelMutex);
        if (d->canceller)
            PQfreeCancel(d->canceller);
        d->canceller = nullptr;
    }
    d->conn = nullptr;
    m_conn = nullptr;
    if (!m_owned)
        return conn;
    m_owned = false;
    return conn;
}

void registerPqDriver()
{
    DriverFactory factory;
    // A CONNINFO parameter is used as it stands; only without one is the string built from the
    // separate parameters.
    factory.open = [](const ParamList& params) -> std::unique_ptr<Connection> {
        std::string conninfo = params.value("CONNINFO");
        if (conninfo.empty()) {
            // Follows libpq's rule for quoted values, where a quote or backslash takes a backslash
            // before it: a'b becomes 'a\'b'. Spaces and empty values are kept as well.
            auto quoted = [](std::string_view value) {
                std::string out = "'";
                for (const char c : value) {
                    if (c == '\'' || c == '\\')
                        out += '\\';
                    out += c;
                }
                return out + "'";
            };
            conninfo = "host=" + quoted(params.value("SERVER NAME")) +
                       " dbname=" + quoted(params.value("DATABASE NAME")) +
                       " user=" + quoted(params.value("USER NAME"));
            if (params.contains("PASSWORD"))
                conninfo += " password=" + quoted(params.value("PASSWORD"));
        }
        auto opened = PqConnection::connect(conninfo);
        std::fill(conninfo.begin(), conninfo.end(), '\0');
        return opened;
    };
    factory.adopt = [](void* handle) -> std::unique_ptr<Connection> {
        return PqConnection::adopt(static_cast<PGconn*>(handle));
    };
    registerDriver("POSTGRESQL", std::move(factory));
}

} // namespace db::pq
