/*
 * Converts between a column's values and the types callers ask for, and turns a failed conversion
 * into a DatabaseError naming the value and the field. Reads go through value() to the Query by
 * m_index; writes go through setValue(), which checks the editing state, converts with
 * convertForWrite() and hands the result back to the Query. Text wanted as a number is trimmed and
 * ungrouped both when read and when written, so a text column follows the same rules as typed
 * input. displayTextOf() is a separate path for what a person sees.
 */
#include "Field.h"

#include "DatabaseError.h"
#include "Query.h"

#include <cmath>
#include <fstream>
#include <iterator>

namespace db {

namespace {

// These words complete the message built by raiseConversion, as in "'abc' is not a valid date
// value for field 'X'".
const char* targetName(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
        return "integer";
    case FieldType::Float:
        return "floating point";
    case FieldType::DateTime:
        return "date";
    case FieldType::Blob:
        return "blob";
    case FieldType::Text:
        return "text";
    case FieldType::Unknown:
        break;
    }
    return "unknown";
}

// Accepts what a user types in Brazil besides what Variant parses: grouped numbers such as
// "1.234,50" (or "1,234.50"). The last separator is the decimal one when both occur; groups
// must have three digits. Returns the text with '.' as the only (decimal) separator, or the
// input unchanged when it is not a grouped number.
std::string ungroupNumber(std::string_view text)
{
    const auto lastDot = text.rfind('.');
    const auto lastComma = text.rfind(',');
    char decimal = 0;
    char group = 0;
    // In "1.234,50" the comma comes last, so it is the decimal separator and the dot the group.
    // With one separator in the whole text, as in "1.234", neither branch below applies and the
    // text goes back unchanged: a lone separator is left to be read as the decimal one.
    if (lastDot != std::string_view::npos && lastComma != std::string_view::npos) {
        decimal = lastDot > lastComma ? '.' : ',';
        group = decimal == '.' ? ',' : '.';
    } else if (lastDot != std::string_view::npos && text.find('.') != lastDot) {
        group = '.'; // "1.234.567": several dots can only be groups
    } else if (lastComma != std::string_view::npos && text.find(',') != lastComma) {
        group = ',';
    } else {
        return std::string(text);
    }
    // Without a decimal separator this is npos, so the integer part is the whole text and the copy
    // loop below drops each group separator.
    const auto decimalAt = decimal ? text.rfind(decimal) : std::string_view::npos;
    const std::string_view integerPart = text.substr(0, decimalAt);
    // Validate the grouping: digits, then groups of exactly three.
    std::size_t start = integerPart.find_first_of("0123456789");
    if (start == std::string_view::npos)
        return std::string(text);
    std::size_t firstGroup = integerPart.find(group, start);
    // One to three digits must precede the first separator. "1234.567,8" has four and is returned
    // as it came; ",5.0" has no group separator after its first digit and is returned too.
    if (firstGroup == std::string_view::npos || firstGroup - start > 3 || firstGroup == start)
        return std::string(text);
    // pos stands on a separator and end on the next one or the end of the integer part. In
    // "1.23.456" the first pass has pos 1 and end 4, two characters between them, so the text is
    // not a grouped number. Only the distance is checked; what the characters are is left to the
    // Variant conversion.
    for (std::size_t pos = firstGroup; pos != std::string_view::npos;) {
        const auto nextSep = integerPart.find(group, pos + 1);
        const auto end = nextSep == std::string_view::npos ? integerPart.size() : nextSep;
        if (end - pos - 1 != 3)
            return std::string(text);
        pos = nextSep;
    }
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == group && i < decimalAt)
            continue;
        out += i == decimalAt ? '.' : text[i];
    }
    return out;
}

} // namespace

void Field::raiseConversion(std::string_view text, FieldType target) const
{
    throw DatabaseError("'" + std::string(text) + "' is not a valid " + targetName(target) +
                        " value for field '" + displayLabel() + "'");
}

Variant Field::value() const
{
    return m_query->currentValue(m_index);
}

bool Field::isNull() const
{
    return m_query->currentIsNull(m_index);
}

Variant Field::oldValue() const
{
    return m_query->currentOldValue(m_index);
}

bool Field::isModified() const
{
    return m_query->fieldModified(m_index);
}

void Field::setValue(const Variant& value)
{
    // The state is checked before the conversion, so a dataset that is not being edited reports
    // that rather than a bad value. A conversion that throws does so before writeCurrent, leaving
    // the row untouched.
    m_query->requireEditing(*this);
    m_query->writeCurrent(*this, convertForWrite(value));
}

Variant Field::convertForWrite(const Variant& value) const
{
    if (value.isNull())
        return {};
    // This holds for text of length zero. Blanks go on to the conversion for the field's type.
    if (value.type() == Variant::Type::Text && value.toText().empty())
        return {}; // Oracle's '' is NULL
    const Variant::Type from = value.type();
    switch (m_type) {
    case FieldType::Unknown:
        return value;
    case FieldType::Text:
        if (from == Variant::Type::Text)
            return value;
        return Variant(value.toText());
    case FieldType::Integer:
        // A Blob is refused by its type before any conversion, and the message says "(blob)"
        // instead of carrying its bytes. raiseConversion does not return, so no case runs on into
        // the next.
        try {
            if (from == Variant::Type::Text)
                return Variant(static_cast<long long>(
                    Variant(ungroupNumber(trimmed(value.toText()))).toInteger()));
            if (from == Variant::Type::Blob)
                raiseConversion("(blob)", m_type);
            return Variant(static_cast<long long>(value.toInteger()));
        } catch (const ConversionError&) {
            raiseConversion(value.toText(), m_type);
        }
    case FieldType::Float:
        try {
            if (from == Variant::Type::Text)
                return Variant(Variant(ungroupNumber(trimmed(value.toText()))).toFloat());
            if (from == Variant::Type::Blob)
                raiseConversion("(blob)", m_type);
            return Variant(value.toFloat());
        } catch (const ConversionError&) {
            raiseConversion(value.toText(), m_type);
        }
    case FieldType::DateTime:
        try {
            if (from == Variant::Type::Blob)
                raiseConversion("(blob)", m_type);
            // Rewrapping gives the stored value the DateTime type even when a plain number of days
            // was passed. Date text skips ungroupNumber, since its separators are not digit
            // groups.
            return Variant::fromDateTime(value.toDateTime());
        } catch (const ConversionError&) {
            raiseConversion(value.toText(), m_type);
        }
    case FieldType::Blob:
        if (from == Variant::Type::Blob)
            return value;
        return Variant(value.blobCopy());
    }
    return value;
}

void Field::setAsText(std::string_view text)
{
    // The characters are stored byte for byte as a Blob, which convertForWrite passes through
    // unchanged.
    if (m_type == FieldType::Blob)
        setValue(Variant(Blob(text.begin(), text.end())));
    else
        setValue(Variant(text));
}

std::string Field::asText() const
{
    return value().toText();
}

std::string_view Field::textView() const
{
    // The view may point at m_scratch, which a later call on the same field can overwrite.
    return m_query->currentText(*this);
}

std::int64_t Field::asInteger() const
{
    const Variant v = value();
    try {
        // A text column can hold numbers as people type them, so "1.234.567" is read as 1234567.
        if (v.type() == Variant::Type::Text)
            return Variant(ungroupNumber(trimmed(v.toText()))).toInteger();
        return v.toInteger();
    } catch (const ConversionError&) {
        raiseConversion(v.type() == Variant::Type::Blob ? "(blob)" : v.toText(),
                        FieldType::Integer);
    }
}

double Field::asFloat() const
{
    const Variant v = value();
    try {
        if (v.type() == Variant::Type::Text)
            return Variant(ungroupNumber(trimmed(v.toText()))).toFloat();
        return v.toFloat();
    } catch (const ConversionError&) {
        // The message names the number type the caller asked for, not the field's own type.
        raiseConversion(v.type() == Variant::Type::Blob ? "(blob)" : v.toText(), FieldType::Float);
    }
}

double Field::asDateTime() const
{
    const Variant v = value();
    try {
        return v.toDateTime();
    } catch (const ConversionError&) {
        raiseConversion(v.type() == Variant::Type::Blob ? "(blob)" : v.toText(),
                        FieldType::DateTime);
    }
}

Blob Field::asBlob() const
{
    const Variant v = value();
    try {
        return v.blobCopy();
    } catch (const ConversionError&) {
        raiseConversion(v.toText(), FieldType::Blob);
    }
}

void Field::loadFromFile(const std::string& path)
{
    // Checking first refuses the call before the file is read; setValue checks once more.
    m_query->requireEditing(*this);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw DatabaseError("Cannot open file '" + path + "' for field '" + displayLabel() + "'");
    // The parentheses around the first argument keep this from being parsed as a function
    // declaration.
    Blob bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw DatabaseError("Cannot read file '" + path + "' for field '" + displayLabel() + "'");
    setValue(Variant(std::move(bytes)));
}

void Field::saveToFile(const std::string& path) const
{
    // The bytes are fetched before the file is opened, because opening truncates it: a failed
    // conversion leaves an existing file as it was.
    const Blob bytes = asBlob();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out)
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw DatabaseError("Cannot write file '" + path + "' for field '" + displayLabel() + "'");
}

std::string Field::displayText() const
{
    return displayTextOf(value());
}

std::string Field::displayTextOf(const Variant& value) const
{
    switch (value.type()) {
    case Variant::Type::Null:
        return {};
    case Variant::Type::Integer:
        // An integer in a DateTime field is a day count, so it falls through to be shown as a
        // date. With a display format set it falls through to be formatted as a number.
        if (m_format.isEmpty() && m_type != FieldType::DateTime)
            return value.toText();
        [[fallthrough]];
    case Variant::Type::Float:
        // The recursion is one level deep: the rewrapped value has type DateTime and takes the
        // case below.
        if (m_type == FieldType::DateTime)
            return displayTextOf(Variant::fromDateTime(value.toFloat()));
        return m_format.format(value.toFloat());
    case Variant::Type::DateTime: {
        const double days = value.toDateTime();
        if (!m_format.isEmpty())
            return formatDateTime(days, m_format.pattern());
        // Without a format, the fraction of the day decides: 45000.0 shows the date alone, 45000.5
        // adds the time.
        return formatDateTime(days,
                              days == std::floor(days) ? "dd/mm/yyyy" : "dd/mm/yyyy hh:nn:ss");
    }
    case Variant::Type::Text:
        return value.toText();
    case Variant::Type::Blob:
        return "(blob)";
    }
    return {};
}

} // namespace db
