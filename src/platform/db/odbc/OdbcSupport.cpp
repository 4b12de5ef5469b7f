/*
 * Converts text between UTF-8 and the UTF-16 of ODBC's wide calls, and turns a failed ODBC return
 * code into a DatabaseError. A caller passes the return code to check, which hands a failure to
 * raise; raise reads the handle's first diagnostic record, converted through fromWide, and throws.
 * Nothing is kept between calls here, but the diagnostics live on the ODBC handle, so check has to
 * run before another ODBC call on that handle replaces them.
 */
#include "OdbcSupport_p.h"

#include "db/DatabaseError.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace db::odbc::detail {

namespace {

// Bytes of one UTF-8 sequence from its lead byte, 0 for a byte that cannot lead one.
std::size_t sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    // C0 and C1 could only start an overlong form of an ASCII character, so they lead nothing.
    if ((lead & 0xE0) == 0xC0)
        return lead >= 0xC2 ? 2 : 0;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    // Leads above F4 would encode values past U+10FFFF.
    if ((lead & 0xF8) == 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD.
} // namespace

Wide toWide(std::string_view text)
{
    Wide out;
    // Enough for any input: no sequence yields more units than it has bytes, four bytes giving two
    // units.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t n = sequenceLength(lead);
        char32_t code = n == 1 ? lead : n == 2 ? lead & 0x1F : n == 3 ? lead & 0x0F : lead & 0x07;
        for (std::size_t k = 1; k < n; ++k) {
            const auto next = i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
            if ((next & 0xC0) != 0x80) {
                n = 0;
                break;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // The lead byte alone does not rule out surrogates, values past U+10FFFF or overlong
        // forms: E0 80 AF decodes to 2F with n == 3 and is refused here.
        if (n == 0 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF ||
            (n == 3 && code < 0x800) || (n == 4 && code < 0x10000)) {
            out.push_back(0xFFFD);
            // Only one byte is skipped, so decoding resumes at the very next one: E2 82 41 gives
            // U+FFFD twice and then 'A'.
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(static_cast<SQLWCHAR>(0xD800 + (code >> 10)));
            out.push_back(static_cast<SQLWCHAR>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<SQLWCHAR>(code));
        }
        i += n;
    }
    return out;
}

// Appends UTF-16 text as UTF-8; an unpaired surrogate becomes U+FFFD.
void appendUtf8(std::string& out, const SQLWCHAR* text, std::size_t units)
{
    // A unit takes at most three bytes (a surrogate pair four, for two units).
    const std::size_t start = out.size();
    out.resize(start + 3 * units);
    // Taken after the resize, which may move the buffer.
    char* p = out.data() + start;
    for (std::size_t i = 0; i < units; ++i) {
        char32_t code = text[i];
        if (code < 0x80) {
            *p++ = static_cast<char>(code);
            continue;
        }
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < units && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600; the extra ++i steps over the low
            // half.
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        if (code < 0x800) {
            *p++ = static_cast<char>(0xC0 | (code >> 6));
        } else if (code < 0x10000) {
            *p++ = static_cast<char>(0xE0 | (code >> 12));
            *p++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        } else {
            *p++ = static_cast<char>(0xF0 | (code >> 18));
            *p++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            *p++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        }
        *p++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
}

std::string fromWide(const SQLWCHAR* text, std::size_t units)
{
    std::string out;
    out.reserve(units);
    appendUtf8(out, text, units);
    return out;
}

Diagnostic diagnostic(SQLSMALLINT type, SQLHANDLE handle)
{
    Diagnostic d;
    if (!handle)
        return d;
    SQLWCHAR state[6] = {0};
    SQLWCHAR text[1024] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetDiagRecW(type, handle, 1, state, &native, text,
                                      static_cast<SQLSMALLINT>(std::size(text)), &length)))
        return d;
    d.state = fromWide(state, 5);
    // The driver reports the full length of a message even when it had to cut it to the buffer, so
    // the count is held to the 1023 units that can be there, and a negative one to 0.
    const auto units = std::min<std::size_t>(
        static_cast<std::size_t>(std::max<SQLSMALLINT>(length, 0)), std::size(text) - 1);
    d.message = fromWide(text, units);
    d.native = static_cast<int>(native);
    return d;
}

namespace {

// Also false without a connection handle or when the driver cannot answer; raise then keeps the
// message it already has.
bool connectionDead(SQLHDBC hdbc)
{
    SQLUINTEGER dead = SQL_CD_FALSE;
    return hdbc &&
           SQL_SUCCEEDED(SQLGetConnectAttr(hdbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) &&
           dead == SQL_CD_TRUE;
}

} // namespace

void raise(SQLSMALLINT type, SQLHANDLE handle, const std::string& context, const std::string& sql,
           SQLHDBC hdbc)
{
    // Read before connectionDead makes its own ODBC call, which would clear these diagnostics when
    // the handle is the connection itself.
    const Diagnostic d = diagnostic(type, handle);
    std::string message = d.message.empty() ? context : d.message;
    // The session is gone (server stopped, network cut): say so plainly. Some drivers report
    // the first failure after it with a general state, so the connection is asked as well.
    const bool lost = d.state.compare(0, 2, "08") == 0;
    if (lost)
        message = "The connection to the database was lost: " + message;
    else if (connectionDead(hdbc))
        message = "The connection to the database was lost";
    throw DatabaseError(message, d.native, redactSecrets(sql));
}

// SQL_NO_DATA passes quietly, so a caller to whom it matters has to look at the return code
// itself.
void check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, const char* context,
           const std::string& sql, SQLHDBC hdbc)
{
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        raise(type, handle, context, sql, hdbc);
}

} // namespace db::odbc::detail
