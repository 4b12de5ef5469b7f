/*
 * Prepares a statement, describes its result columns, binds its parameters and reads its rows into
 * database values. Each column's description fixes how it is read and how wide a bound buffer it
 * needs; if every column has a width and the driver allows it, rows arrive in blocks, otherwise
 * each value is fetched singly. The first step after preparing or resetting binds the parameters
 * and executes, and later steps only move through the rows. Both reading paths fill the same row
 * of cells, which the value and text getters read until the next step overwrites it.
 */
#include "OdbcSupport_p.h"

#include "db/DatabaseError.h"
#include "db/Params.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <utility>

namespace db::odbc::detail {

namespace {

// An exact number's text as the value that keeps it: an integer when it is whole and fits
// 64 bits, a float when it has at most 15 significant digits (a double holds those exactly
// enough to give them back), else the decimal text itself. Drivers write the point as '.',
// some as the locale's ','.
Variant exactValue(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // A copy, because a ',' decimal point is rewritten as '.' in it for from_chars. The original
    // view is kept for returning text that turns out not to be a number.
    std::string plain(text);
    std::size_t i = 0;
    if (i < plain.size() && (plain[i] == '-' || plain[i] == '+'))
        ++i;
    // Counts digits from the first non-zero one to the last that matters. "0.050" gives 1, "1.005"
    // gives 4, "100" gives 3.
    int significant = 0;
    bool leading = true, digits = false, point = false, exponent = false;
    int pendingZeros = 0; // zeros after the point not yet known to be significant
    for (; i < plain.size(); ++i) {
        const char c = plain[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            // Zeros before the first non-zero digit carry no precision, on either side of the
            // point.
            if (c == '0' && leading)
                continue;
            leading = false;
            if (c == '0' && point) {
                // Held back: these zeros count only if another non-zero digit follows. In "1.2300"
                // the last two never do, so the count stays at 3.
                ++pendingZeros;
                continue;
            }
            significant += pendingZeros + 1;
            pendingZeros = 0;
        } else if ((c == '.' || c == ',') && !point) {
            // Only one separator is accepted. A second one, as in "1,234,567", falls to the last
            // branch and the text is returned unchanged.
            point = true;
            plain[i] = '.';
        } else if ((c == 'e' || c == 'E') && digits) {
            // The scan stops here; from_chars below checks the exponent itself and must consume
            // the whole text.
            exponent = true;
            break;
        } else {
            return Variant(std::string(text)); // not a number: let the caller see the text
        }
    }
    // Catches an empty text, a lone sign or a lone point, and so guarantees that plain[0] exists
    // below.
    if (!digits)
        return Variant(std::string(text));
    if (!point && !exponent) {
        long long whole = 0;
        // from_chars accepts a leading '-' but not a '+', so the '+' is stepped over.
        const char* first = plain.data() + (plain[0] == '+' ? 1 : 0);
        const auto [end, error] = std::from_chars(first, plain.data() + plain.size(), whole);
        if (error == std::errc() && end == plain.data() + plain.size())
            return Variant(whole);
        // Whole but beyond 64 bits: from_chars reports out of range and the digits survive as
        // text.
        return Variant(plain);
    }
    if (significant <= 15 || exponent) {
        double value = 0;
        const char* first = plain.data() + (plain[0] == '+' ? 1 : 0);
        const auto [end, error] = std::from_chars(first, plain.data() + plain.size(), value);
        if (error == std::errc() && end == plain.data() + plain.size())
            return Variant(value);
    }
    // Reached with more than 15 significant digits, or when from_chars fails, as for an exponent
    // too large for a double. The text returned has '.' as its point.
    return Variant(plain);
}

SQL_TIMESTAMP_STRUCT toTimestamp(double days)
{
    int y, mo, d, h, mi, s, ms;
    decodeDate(days, y, mo, d);
    decodeTime(days, h, mi, s, ms);
    SQL_TIMESTAMP_STRUCT ts{};
    ts.year = static_cast<SQLSMALLINT>(y);
    ts.month = static_cast<SQLUSMALLINT>(mo);
    ts.day = static_cast<SQLUSMALLINT>(d);
    ts.hour = static_cast<SQLUSMALLINT>(h);
    ts.minute = static_cast<SQLUSMALLINT>(mi);
    ts.second = static_cast<SQLUSMALLINT>(s);
    // ODBC counts the fraction in billionths of a second: 250 ms becomes 250000000.
    ts.fraction = static_cast<SQLUINTEGER>(ms) * 1000000u;
    return ts;
}

Variant fromTimestamp(const SQL_TIMESTAMP_STRUCT& ts)
{
    // The day count and the time fraction simply add up. Anything finer than a millisecond is cut
    // off by the integer division: a fraction of 1999999 gives 1 ms.
    return Variant::fromDateTime(
        encodeDate(ts.year, ts.month, ts.day) +
        encodeTime(ts.hour, ts.minute, ts.second, static_cast<int>(ts.fraction / 1000000)));
}

// How a column's values are read.
enum class Read { Small, Exact, Float, DateTime, Text, Blob };

// One result column: how to decode it and, in block mode, its buffers. Row r of a block starts at
// byte r * width of data, and indicators[r] holds its length in bytes or SQL_NULL_DATA. Both
// vectors stay empty when rows are read singly. Once bound, they must not be resized, because the
// driver keeps their addresses.
struct Column
{
    ColumnInfo info; // of a type without a field type of its own: Unknown, read as text
    Read read = Read::Text;
    SQLSMALLINT cType = SQL_C_WCHAR;
    // Bytes of one value in a bound row block; 0 when the column is read in pieces.
    SQLLEN width = 0;
    std::vector<char> data;
    std::vector<SQLLEN> indicators;
};

// Bound row blocks: columns longer than this are read in pieces instead.
constexpr SQLULEN kLongestBoundText = 4000;
// Multiplies every bound width: a text column of 4000 characters takes 8001 units a row, about 4
// MB for the block with two-byte units.
constexpr SQLULEN kBlockRows = 256;
// Room for 63 characters and the terminator; a longer number is read again by boundValue.
constexpr SQLLEN kExactWidth = 64;

// Chooses the field type, the decoding, the C type and the bound width from the driver's
// description. Columns count from 1, as in ODBC. A width left at 0 marks a column that cannot be
// bound, and a single one of these moves the whole statement to row-by-row reading.
Column describeColumn(SQLHSTMT stmt, SQLUSMALLINT index, const std::string& sql)
{
    SQLWCHAR name[256] = {0};
    SQLSMALLINT nameLength = 0, type = 0, scale = 0, nullable = 0;
    SQLULEN size = 0;
    check(SQLDescribeColW(stmt, index, name, static_cast<SQLSMALLINT>(std::size(name)), &nameLength,
                          &type, &size, &scale, &nullable),
          SQL_HANDLE_STMT, stmt, "Cannot describe a column", sql);
    Column c;
    // The driver reports the full length of the name even when it had to cut it, so the length is
    // capped at the 255 units the buffer can hold.
    c.info.name = fromWide(
        name, std::min<std::size_t>(static_cast<std::size_t>(nameLength), std::size(name) - 1));
    switch (type) {
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_BIT:
        c.info.type = FieldType::Integer;
        c.read = Read::Small;
        c.cType = SQL_C_SLONG;
        c.width = sizeof(SQLINTEGER);
        break;
    // Integers and exact numerics come as text: drivers of server databases often refuse
    // 64-bit integers, and a double would lose digits.
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        // Without a precision the number is unconstrained: a float column. Values keep their
        // fraction whatever the description says (see exactValue).
        c.info.type = type == SQL_INTEGER || type == SQL_BIGINT || (scale == 0 && size > 0)
                          ? FieldType::Integer
                          : FieldType::Float;
        c.read = Read::Exact;
        c.cType = SQL_C_CHAR;
        c.width = kExactWidth;
        break;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        c.info.type = FieldType::Float;
        c.read = Read::Float;
        c.cType = SQL_C_DOUBLE;
        c.width = sizeof(double);
        break;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIMESTAMP:
        c.info.type = FieldType::DateTime;
        c.read = Read::DateTime;
        c.cType = SQL_C_TYPE_TIMESTAMP;
        c.width = sizeof(SQL_TIMESTAMP_STRUCT);
        break;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        c.info.type = FieldType::Blob;
        c.read = Read::Blob;
        c.cType = SQL_C_BINARY;
        break;
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
        c.info.type = FieldType::Text;
        // A character may take two UTF-16 units; the terminator one more.
        if (size > 0 && size <= kLongestBoundText)
            c.width = static_cast<SQLLEN>((2 * size + 1) * sizeof(SQLWCHAR));
        break;
    default: // of a type without a field type of its own: read as text, in pieces
        break;
    }
    return c;
}

// A statement handle freed on scope exit unless handed on.
struct StatementHandle
{
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    ~StatementHandle()
    {
        // Covers a failure between allocating the handle and handing it on: a statement that does
        // not prepare or describe is freed as the exception passes.
        if (stmt)
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    }
    SQLHSTMT take() { return std::exchange(stmt, SQLHSTMT{}); }
};

// Owns the ODBC statement handle and everything the driver points into: parameter values, block
// buffers and the fetched-row count. The object must therefore stay at one address, and the
// connection must outlive it, as disconnecting frees the connection's statements. Its state is two
// flags: m_executed (parameters sent and statement run) and m_done (no more rows until a reset).
class OdbcStatement : public Statement
{
public:
    OdbcStatement(SQLHDBC hdbc, SQLHSTMT stmt, std::string sql, std::vector<std::string> names,
                  std::vector<std::string> markerNames, std::vector<Column> columns,
                  bool blockReads)
        : Statement(std::move(sql), std::move(names)), m_hdbc(hdbc), m_stmt(stmt),
          m_markerNames(std::move(markerNames)), m_values(m_markerNames.size()),
          m_columns(std::move(columns)), m_row(m_columns.size())
    {
        // Every column must be bindable, as a block has no place for a value without a fixed
        // width. A statement without a result has nothing to bind.
        m_block = blockReads && !m_columns.empty() &&
                  std::all_of(m_columns.begin(), m_columns.end(),
                              [](const Column& c) { return c.width > 0; });
        if (m_block)
            bindBlock();
    }

    // The body runs before the members are destroyed, so the driver lets go of the buffers while
    // they still exist.
    ~OdbcStatement() override { SQLFreeHandle(SQL_HANDLE_STMT, m_stmt); }

private:
    // A value of the current row: text as UTF-8 in `text`, anything else in `value`.
    struct Cell
    {
        bool isText = false;
        std::string text;
        Variant value;
        void set(Variant v)
        {
            // The text buffer is left as it is: isText decides which member counts, and the
            // capacity serves a later text row.
            isText = false;
            value = std::move(v);
        }
    };

    // A parameter value together with its converted form. SQLBindParameter stores only addresses
    // and the driver reads them during SQLExecute, so the converted data lives here and not in
    // locals of bindAll. m_values is sized once in the constructor, which keeps these addresses
    // fixed.
    struct Bound
    {
        Variant value;
        Wide text;
        std::string digits;
        SQLINTEGER integer = 0;
        double real = 0;
        SQL_TIMESTAMP_STRUCT timestamp{};
        SQL_DATE_STRUCT date{};
        SQLLEN indicator = 0;
    };

    void verify(SQLRETURN rc, const char* context) const
    {
        check(rc, SQL_HANDLE_STMT, m_stmt, context, sql(), m_hdbc);
    }

    void doBind(std::string_view name, const Variant& value) override
    {
        // Does not stop at the first match: a name used twice has two markers and both need the
        // value. Nothing reaches the driver until the next execution.
        for (std::size_t i = 0; i < m_markerNames.size(); ++i)
            if (sameName(m_markerNames[i], name))
                m_values[i].value = value;
    }

    void doClearBindings() override
    {
        for (auto& v : m_values)
            v.value = Variant();
    }

    // Rows come in blocks into column arrays: one call per block instead of one per value.
    void bindBlock()
    {
        const auto rows = reinterpret_cast<SQLPOINTER>(static_cast<std::uintptr_t>(kBlockRows));
        // The driver writes the number of rows of each fetch straight into m_fetched; nextInBlock
        // relies on that.
        bool ok =
            SQL_SUCCEEDED(SQLSetStmtAttr(m_stmt, SQL_ATTR_ROW_BIND_TYPE,
                                         reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0)) &&
            SQL_SUCCEEDED(SQLSetStmtAttr(m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, rows, 0)) &&
            SQL_SUCCEEDED(SQLSetStmtAttr(m_stmt, SQL_ATTR_ROWS_FETCHED_PTR, &m_fetched, 0));
        for (std::size_t i = 0; ok && i < m_columns.size(); ++i) {
            Column& c = m_columns[i];
            c.data.resize(static_cast<std::size_t>(c.width) * kBlockRows);
            c.indicators.resize(kBlockRows);
            // The width is the distance between rows as well as the limit for one value, so it
            // must be the same width that sized the buffer.
            ok = SQL_SUCCEEDED(SQLBindCol(m_stmt, static_cast<SQLUSMALLINT>(i + 1), c.cType,
                                          c.data.data(), c.width, c.indicators.data()));
        }
        if (ok)
            return;
        // The driver refused: read row by row, value by value.
        SQLFreeStmt(m_stmt, SQL_UNBIND);
        // nextRow takes one row per fetch; with the block size still set, each fetch would advance
        // up to 256 rows and lose all but one. The count pointer is cleared as well, since
        // m_fetched is not used in this mode.
        SQLSetStmtAttr(m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
        SQLSetStmtAttr(m_stmt, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
        m_block = false;
    }

    void bindAll()
    {
        // Something to point at for an empty blob, whose own data pointer may be null.
        static SQLCHAR empty = 0;
        for (std::size_t i = 0; i < m_values.size(); ++i) {
            Bound& b = m_values[i];
            const auto n = static_cast<SQLUSMALLINT>(i + 1);
            SQLRETURN rc = SQL_SUCCESS;
            // The type is decided anew at each execution, so one marker may carry an integer in
            // one run and NULL or text in the next.
            switch (b.value.type()) {
            case Variant::Type::Null:
                b.indicator = SQL_NULL_DATA;
                rc = SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0,
                                      nullptr, 0, &b.indicator);
                break;
            case Variant::Type::Integer: {
                const std::int64_t v = b.value.toInteger();
                // For example 2147483647 goes as an integer, and 2147483648 as the ten characters
                // of its decimal text.
                if (v >= INT32_MIN && v <= INT32_MAX) {
                    b.integer = static_cast<SQLINTEGER>(v);
                    b.indicator = 0;
                    rc = SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0,
                                          0, &b.integer, 0, &b.indicator);
                } else {
                    // Wider than 32 bits: exact decimal text, which every driver converts.
                    b.digits = std::to_string(v);
                    b.indicator = static_cast<SQLLEN>(b.digits.size());
                    rc = SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_DECIMAL,
                                          b.digits.size(), 0, b.digits.data(), b.indicator,
                                          &b.indicator);
                }
                break;
            }
            case Variant::Type::Float:
                b.real = b.value.toFloat();
                b.indicator = 0;
                rc = SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0,
                                      &b.real, 0, &b.indicator);
                break;
            case Variant::Type::DateTime: {
                b.timestamp = toTimestamp(b.value.toDateTime());
                const SQL_TIMESTAMP_STRUCT& ts = b.timestamp;
                // Tested on the converted fields, not on the day count, so a value whose time
                // decodes to exactly zero counts as a whole day.
                if (ts.hour == 0 && ts.minute == 0 && ts.second == 0 && ts.fraction == 0) {
                    // A whole day goes as a date, so a date column compares without a cast.
                    b.date = {ts.year, ts.month, ts.day};
                    b.indicator = sizeof b.date;
                    rc = SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_TYPE_DATE,
                                          SQL_TYPE_DATE, 10, 0, &b.date, 0, &b.indicator);
                } else {
                    // The size is the length of the written form: 19 for yyyy-mm-dd hh:nn:ss, and
                    // 23 with a point and three decimals.
                    const bool millis = ts.fraction != 0;
                    b.indicator = sizeof b.timestamp;
                    rc = SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP,
                                          SQL_TYPE_TIMESTAMP, millis ? 23 : 19, millis ? 3 : 0,
                                          &b.timestamp, 0, &b.indicator);
                }
                break;
            }
            case Variant::Type::Text: {
                b.text = toWide(b.value.toText());
                const std::size_t units = b.text.size();
                // Lengths are in bytes, the declared size below in UTF-16 units. The size is at
                // least 1, so an empty text is still declared as a one-character type with a
                // length of 0.
                b.indicator = static_cast<SQLLEN>(units * sizeof(SQLWCHAR));
                rc = SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_WCHAR,
                                      units > kLongestBoundText ? SQL_WLONGVARCHAR : SQL_WVARCHAR,
                                      std::max<SQLULEN>(units, 1), 0, b.text.data(), b.indicator,
                                      &b.indicator);
                break;
            }
            case Variant::Type::Blob: {
                // The variant's own bytes: a document of megabytes is not copied again.
                const Blob& blob = b.value.toBlob();
                b.indicator = static_cast<SQLLEN>(blob.size());
                // The cast only drops const: as an input parameter the buffer is read and not
                // written. The variant must keep its bytes until SQLExecute returns, which holds
                // because doStep executes right after binding.
                void* data = blob.empty() ? static_cast<void*>(&empty)
                                          : const_cast<unsigned char*>(blob.data());
                rc = SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY,
                                      std::max<SQLULEN>(blob.size(), 1), 0, data, b.indicator,
                                      &b.indicator);
                break;
            }
            }
            verify(rc, "Cannot bind a parameter");
        }
    }

    // Returns true when a row is ready in m_row. The first call also runs the statement; for one
    // without a result that is all it does, and it returns false with the count in m_changes.
    bool doStep() override
    {
        if (!m_executed) {
            // A failure leaves the statement done until reset().
            m_executed = true;
            m_done = true;
            bindAll();
            verify(SQLExecute(m_stmt), "Cannot run the statement");
            SQLLEN count = 0;
            SQLRowCount(m_stmt, &count);
            // A driver may report -1 when the count is unknown, which is stored as 0. Statements
            // that return rows report 0 as well.
            m_changes = m_columns.empty() ? std::max<SQLLEN>(count, 0) : 0;
            m_done = m_columns.empty();
            // Both at 0 make the first nextInBlock go straight to a fetch: the row becomes 1,
            // which is not below 0.
            m_fetched = 0;
            m_blockRow = 0;
        }
        if (m_done)
            return false;
        const bool more = m_block ? nextInBlock() : nextRow();
        if (!more) {
            // Further calls return false without touching the driver, as m_executed stays set
            // until doReset.
            m_done = true;
            SQLCloseCursor(m_stmt);
        }
        return more;
    }

    bool nextRow()
    {
        const SQLRETURN rc = SQLFetch(m_stmt);
        // The normal end of the rows, tested before verify so that it is not treated as a failure.
        if (rc == SQL_NO_DATA)
            return false;
        verify(rc, "Cannot fetch a row");
        // Left to right, once each: the order in which every driver supports SQLGetData on unbound
        // columns.
        for (std::size_t i = 0; i < m_columns.size(); ++i)
            m_row[i].set(readInPieces(static_cast<SQLUSMALLINT>(i + 1), m_columns[i]));
        return true;
    }

    bool nextInBlock()
    {
        // Advances first, then compares with the rows the driver delivered. With 300 rows, the
        // fetches bring 256 and then 44, and the third returns SQL_NO_DATA.
        if (++m_blockRow >= m_fetched) {
            const SQLRETURN rc = SQLFetch(m_stmt);
            if (rc == SQL_NO_DATA)
                return false;
            verify(rc, "Cannot fetch a row");
            if (m_fetched == 0)
                return false;
            // The new block has overwritten the buffers, so reading starts again at its first row.
            m_blockRow = 0;
        }
        for (std::size_t i = 0; i < m_columns.size(); ++i)
            readBound(static_cast<SQLUSMALLINT>(i + 1), m_columns[i], m_row[i]);
        return true;
    }

    // Text goes straight into the cell's buffer, which keeps its capacity from row to row.
    void readBound(SQLUSMALLINT index, const Column& c, Cell& cell)
    {
        // NULL and SQL_NO_TOTAL are negative and must not take the direct path. The unit count is
        // meaningless for them, and the test for indicator >= 0 comes before its use.
        const SQLLEN indicator = c.indicators[m_blockRow];
        const auto units = static_cast<std::size_t>(indicator) / sizeof(SQLWCHAR);
        if (c.read == Read::Text && indicator >= 0 &&
            units * sizeof(SQLWCHAR) + sizeof(SQLWCHAR) <= static_cast<std::size_t>(c.width)) {
            // The value and its terminator fit the buffer, so it is complete. With a width of 42
            // bytes and two-byte units, 20 units fit and 21 do not.
            cell.isText = true;
            cell.text.clear();
            appendUtf8(cell.text,
                       reinterpret_cast<const SQLWCHAR*>(
                           c.data.data() + static_cast<std::size_t>(c.width) * m_blockRow),
                       units);
            return;
        }
        cell.set(boundValue(index, c));
    }

    // Decodes a value from the current row of the block. It also handles what readBound passes on:
    // nulls, other types, and text that did not fit.
    Variant boundValue(SQLUSMALLINT index, const Column& c)
    {
        const SQLLEN indicator = c.indicators[m_blockRow];
        // Comes first, because for NULL the buffer still holds whatever an earlier row left there.
        if (indicator == SQL_NULL_DATA)
            return {};
        const char* data = c.data.data() + static_cast<std::size_t>(c.width) * m_blockRow;
        // The driver ends character data with a terminator inside the width, so a number in a
        // 64-byte buffer is complete up to 63 characters.
        const SQLLEN terminator = c.cType == SQL_C_WCHAR  ? sizeof(SQLWCHAR)
                                  : c.cType == SQL_C_CHAR ? 1
                                                          : 0;
        if ((c.read == Read::Text || c.read == Read::Exact) &&
            (indicator == SQL_NO_TOTAL || indicator > c.width - terminator)) {
            // Longer than the driver described: read this value again, whole.
            verify(SQLSetPos(m_stmt, static_cast<SQLSETPOSIROW>(m_blockRow + 1), SQL_POSITION,
                             SQL_LOCK_NO_CHANGE),
                   "Cannot read a long value");
            // SQLGetData reads from the row SQLSetPos has just selected, counted from 1 within the
            // block. This is the step that needs the extensions tested before block reading is
            // allowed.
            return readInPieces(index, c);
        }
        switch (c.read) {
        case Read::Small: {
            SQLINTEGER v;
            // Copied out, because a byte buffer promises no alignment for the type stored in it.
            std::memcpy(&v, data, sizeof v);
            return Variant(static_cast<long long>(v));
        }
        case Read::Exact:
            return exactValue(std::string_view(data, static_cast<std::size_t>(indicator)));
        case Read::Float: {
            double v;
            std::memcpy(&v, data, sizeof v);
            return Variant(v);
        }
        case Read::DateTime: {
            SQL_TIMESTAMP_STRUCT ts;
            std::memcpy(&ts, data, sizeof ts);
            return fromTimestamp(ts);
        }
        case Read::Text: {
            return Variant(fromWide(reinterpret_cast<const SQLWCHAR*>(data),
                                    static_cast<std::size_t>(indicator) / sizeof(SQLWCHAR)));
        }
        case Read::Blob:
            break;
        }
        return {};
    }

    // Reads one column of the current row with SQLGetData. Fixed-size types come in a single call;
    // exact numbers, text and blobs go through readLong. Used for each value in row-by-row mode,
    // and in block mode for a value too long for its buffer.
    Variant readInPieces(SQLUSMALLINT index, const Column& c)
    {
        SQLLEN indicator = 0;
        switch (c.read) {
        case Read::Small: {
            SQLINTEGER v = 0;
            verify(SQLGetData(m_stmt, index, SQL_C_SLONG, &v, 0, &indicator),
                   "Cannot read a column");
            return indicator == SQL_NULL_DATA ? Variant() : Variant(static_cast<long long>(v));
        }
        case Read::Float: {
            double v = 0;
            verify(SQLGetData(m_stmt, index, SQL_C_DOUBLE, &v, 0, &indicator),
                   "Cannot read a column");
            return indicator == SQL_NULL_DATA ? Variant() : Variant(v);
        }
        case Read::DateTime: {
            SQL_TIMESTAMP_STRUCT ts{};
            verify(SQLGetData(m_stmt, index, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &indicator),
                   "Cannot read a column");
            return indicator == SQL_NULL_DATA ? Variant() : fromTimestamp(ts);
        }
        case Read::Exact: {
            Blob bytes;
            // The digits are gathered whole before parsing, so the length of the number does not
            // matter here.
            if (!readLong(index, SQL_C_CHAR, bytes))
                return {};
            return exactValue(
                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        }
        case Read::Blob: {
            Blob bytes;
            if (!readLong(index, SQL_C_BINARY, bytes))
                return {};
            return Variant(std::move(bytes));
        }
        case Read::Text: {
            Blob bytes;
            if (!readLong(index, SQL_C_WCHAR, bytes))
                return {};
            // Converted only once all pieces are joined: a character of two UTF-16 units may lie
            // across the border of two pieces. The copy also gives the units their proper
            // alignment.
            Wide units(bytes.size() / sizeof(SQLWCHAR), 0);
            std::memcpy(units.data(), bytes.data(), units.size() * sizeof(SQLWCHAR));
            return Variant(fromWide(units.data(), units.size()));
        }
        }
        return {};
    }

    // Reads a value of any length in pieces of a fixed buffer; false when it is NULL.
    bool readLong(SQLUSMALLINT column, SQLSMALLINT cType, Blob& out)
    {
        constexpr std::size_t kPiece = 64 * 1024;
        // Allocates on the first call only; later calls find the size unchanged.
        m_piece.resize(kPiece);
        // The driver spends this much of each piece on a terminator, which must not end up in the
        // middle of the value.
        const std::size_t terminator = cType == SQL_C_WCHAR  ? sizeof(SQLWCHAR)
                                       : cType == SQL_C_CHAR ? 1
                                                             : 0;
        for (bool first = true;; first = false) {
            SQLLEN indicator = 0;
            const SQLRETURN rc = SQLGetData(m_stmt, column, cType, m_piece.data(),
                                            static_cast<SQLLEN>(kPiece), &indicator);
            // Happens when the previous piece was the last but was not reported with plain
            // SQL_SUCCESS.
            if (rc == SQL_NO_DATA)
                break;
            verify(rc, "Cannot read a column");
            if (indicator == SQL_NULL_DATA)
                return false;
            // Only the first indicator gives the full length; later ones give what is left.
            // SQL_NO_TOTAL means the driver does not know, and the vector then grows as needed.
            if (first && indicator != SQL_NO_TOTAL)
                out.reserve(static_cast<std::size_t>(indicator));
            std::size_t got = kPiece - terminator;
            // The indicator counts the bytes left before this call. A blob of 150000 bytes reports
            // 150000, 84464 and 18928, giving two full pieces of 65536 and a last one of 18928.
            if (indicator != SQL_NO_TOTAL && static_cast<std::size_t>(indicator) < got)
                got = static_cast<std::size_t>(indicator);
            out.insert(out.end(), m_piece.begin(),
                       m_piece.begin() + static_cast<std::ptrdiff_t>(got));
            // A cut value returns SQL_SUCCESS_WITH_INFO, so plain SQL_SUCCESS means the rest
            // fitted. An empty value ends here with nothing added and still counts as not null.
            if (rc == SQL_SUCCESS)
                break;
        }
        return true;
    }

    void doReset() override
    {
        // Closes the cursor if one is open and is no error otherwise, unlike SQLCloseCursor. The
        // prepared statement, the column bindings and the parameter values all survive, so the
        // next step can run it again as it is.
        SQLFreeStmt(m_stmt, SQL_CLOSE);
        m_executed = false;
        m_done = false;
    }

    int doColumnCount() const override { return static_cast<int>(m_columns.size()); }
    ColumnInfo doColumn(int index) const override
    {
        // at() throws std::out_of_range for an index outside the result, negative ones included,
        // as they turn into huge unsigned values.
        return m_columns.at(static_cast<std::size_t>(index)).info;
    }
    Variant doValue(int index) const override
    {
        const Cell& cell = m_row.at(static_cast<std::size_t>(index));
        return cell.isText ? Variant(cell.text) : cell.value;
    }
    std::string_view doText(int index) const override
    {
        const Cell& cell = m_row.at(static_cast<std::size_t>(index));
        // A view into the cell's own buffer: no copy is made, and the next step may overwrite it.
        if (cell.isText)
            return cell.text;
        // Other types are converted into one shared buffer, so the view lasts only until the next
        // such call, for whichever column. NULL gives an empty text.
        m_text = cell.value.toText();
        return m_text;
    }
    long long doRowsAffected() const override { return m_changes; }

    SQLHDBC m_hdbc;
    SQLHSTMT m_stmt;
    std::vector<std::string> m_markerNames; // name of each '?' in order
    std::vector<Bound> m_values;
    std::vector<Column> m_columns;
    std::vector<Cell> m_row;
    std::vector<unsigned char> m_piece;
    mutable std::string m_text;
    bool m_block = false;
    SQLULEN m_fetched = 0;  // rows in the current block
    SQLULEN m_blockRow = 0; // the current row in it
    bool m_executed = false;
    bool m_done = false;
    long long m_changes = 0;
};

} // namespace

// Sends the driver the text with '?' markers, while the original SQL supplies the parameter names.
// Syntax errors and unknown tables can surface here instead of at the first step.
std::unique_ptr<Statement> prepareStatement(SQLHDBC hdbc, const std::string& sql,
                                            const std::string& text,
                                            std::vector<std::string> markerNames, bool blockReads)
{
    StatementHandle handle;
    check(SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &handle.stmt), SQL_HANDLE_DBC, hdbc,
          "Cannot create a statement", sql);
    Wide wide = toWide(text);
    // The length is passed in UTF-16 units, not bytes.
    check(SQLPrepareW(handle.stmt, wide.data(), static_cast<SQLINTEGER>(wide.size())),
          SQL_HANDLE_STMT, handle.stmt, "Cannot prepare the statement", sql, hdbc);
    // Describing the result makes a server that prepares lazily check the statement now.
    SQLSMALLINT count = 0;
    check(SQLNumResultCols(handle.stmt, &count), SQL_HANDLE_STMT, handle.stmt,
          "Cannot prepare the statement", sql, hdbc);
    std::vector<Column> columns;
    // A statement without a result has a count of 0 and keeps an empty column list, which doStep
    // takes as the sign that there are no rows to fetch.
    for (SQLSMALLINT i = 1; i <= count; ++i)
        columns.push_back(describeColumn(handle.stmt, static_cast<SQLUSMALLINT>(i), sql));
    // The statement object becomes the owner of the handle and keeps the redacted SQL.
    return std::make_unique<OdbcStatement>(hdbc, handle.take(), redactSecrets(sql),
                                           parseParameterNames(sql), std::move(markerNames),
                                           std::move(columns), blockReads);
}

} // namespace db::odbc::detail
