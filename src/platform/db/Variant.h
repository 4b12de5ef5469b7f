#pragma once
// A database value: null, integer, float, text (UTF-8), date-time or blob.
//
// Date-times are day counts with the time of day as the fraction, epoch 1899-12-30
// (day 0 = 30/12/1899 00:00, 1.5 = 31/12/1899 12:00), the unit the ERP database stores.
//
// Conversions are strict: a value that cannot be converted raises ConversionError naming the
// value and the target type; nothing falls back silently to 0 or "". Null converts to 0, 0.0
// and "" (the classic field accessors' rule); use isNull() to tell them apart.
// Text is parsed with '.' as the decimal separator (',' is accepted too when it is the only
// separator); dates as "dd/mm/yyyy[ hh:nn[:ss]]" or ISO "yyyy-mm-dd[ hh:nn[:ss]]".

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace db {

using Blob = std::vector<unsigned char>;

class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Variant {
public:
    enum class Type { Null, Integer, Float, Text, DateTime, Blob };

    Variant() = default;
    Variant(int v) : m_value(static_cast<std::int64_t>(v)) {}
    Variant(long v) : m_value(static_cast<std::int64_t>(v)) {}
    Variant(long long v) : m_value(static_cast<std::int64_t>(v)) {}
    Variant(double v) : m_value(v) {}
    Variant(const char* v) : m_value(std::string(v)) {}
    Variant(std::string v) : m_value(std::move(v)) {}
    Variant(std::string_view v) : m_value(std::string(v)) {}
    Variant(db::Blob v) : m_value(std::move(v)) {}

    static Variant fromDateTime(double days);
    // Encoded date: throws ConversionError for an impossible date (31/02).
    static Variant fromDate(int year, int month, int day, int hour = 0, int minute = 0,
                            int second = 0);

    Type type() const;
    bool isNull() const { return m_value.index() == 0; }
    bool isNumber() const { return type() == Type::Integer || type() == Type::Float; }

    std::int64_t toInteger() const; // floats must be whole numbers
    double toFloat() const;
    std::string toText() const;     // dates as dd/mm/yyyy, with " hh:nn:ss" when there is a time
    double toDateTime() const;
    const db::Blob& toBlob() const; // null gives an empty blob; other non-blob types raise
    db::Blob blobCopy() const;      // also takes text as its bytes

    // Same type and value (integer 1 and float 1.0 are equal; null equals null).
    bool operator==(const Variant& other) const;
    bool operator!=(const Variant& other) const { return !(*this == other); }

    static const char* typeName(Type t);

private:
    struct DateTimeValue {
        double days;
        bool operator==(const DateTimeValue&) const = default;
    };
    std::variant<std::monostate, std::int64_t, double, std::string, DateTimeValue, db::Blob>
        m_value;
};

// Calendar helpers for the day-count encoding.
double encodeDate(int year, int month, int day); // throws ConversionError when invalid
double encodeTime(int hour, int minute, int second, int msec = 0);
void decodeDate(double days, int& year, int& month, int& day);
void decodeTime(double days, int& hour, int& minute, int& second, int& msec);
// Parses "dd/mm/yyyy[ hh:nn[:ss]]" or "yyyy-mm-dd[ hh:nn[:ss]]"; throws ConversionError.
double parseDateTime(std::string_view text);
// Formats with the tokens dd, mm, yyyy, yy, hh, nn, ss (the host's date-format style).
std::string formatDateTime(double days, std::string_view format = "dd/mm/yyyy hh:nn:ss");

// The text without the blanks and tabs around it.
std::string_view trimmed(std::string_view text);

} // namespace db
