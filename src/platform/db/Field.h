#pragma once
// One column of a Query's current row.
//
// A Field reads and writes the dataset's current record; it holds no value of its own. It is
// owned by its Query and lives as long as the Query: reopening keeps the Field of a column
// with the same name (with its display format, label, flags and handlers), so a pointer
// taken once stays valid. A Field whose column is not in the current result reads as NULL.
//
// Reading: value() gives the value typed by the field's type (a DateTime field gives
// date-time Variants); asText/asInteger/asFloat/asDateTime/asBlob convert strictly: a value
// that cannot convert raises DatabaseError naming the value and the field, e.g.
// "'abc' is not a valid integer value for field 'QUANTIDADE'". NULL reads as 0, 0.0 or ""
// (test with isNull()). An empty dataset's or a closed dataset's fields read NULL.
//
// Writing (only in edit or insert state, else DatabaseError "Dataset not in edit or insert
// mode"; a read-only field raises "Field '<name>' cannot be modified"): the new value is
// converted to the field's type, onValidate runs with the new value already readable through
// the field (throwing rejects the value and restores the previous one), then onChange runs
// and bound controls hear of the change. setAsText("") stores NULL for every type (Oracle's
// '' is NULL). Numbers accept '.' or ',' as decimal separator, and grouped text such as
// "1.234,50"; dates "dd/mm/yyyy[ hh:nn[:ss]]" (also ISO "yyyy-mm-dd").
//
// asText() is the value's plain text ('.' decimal separator, dates "dd/mm/yyyy" plus
// " hh:nn:ss" when there is a time), meant for code; displayText() is what a user sees:
// numbers through the display format or with ',' as decimal separator (see DisplayFormat.h),
// dates through a date display format (tokens dd, mm, yyyy, yy, hh, nn, ss) or "dd/mm/yyyy"
// (with " hh:nn:ss" when there is a time).

#include "DisplayFormat.h"
#include "Driver.h"
#include "Variant.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace db {

class Query;
namespace detail {
class RowStore;
}

class Field
{
public:
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    const std::string& name() const { return m_name; }
    FieldType type() const { return m_type; }
    // Position in the current result, or -1 while the column is not part of it.
    int index() const { return m_index; }
    Query& dataSet() const { return *m_query; }
    bool isBlob() const { return m_type == FieldType::Blob; }
    // Declared with Query::declareField: the type stays whatever the engine reports.
    bool isDeclared() const { return m_declared; }

    // Label for grids and messages; the name unless set.
    const std::string& displayLabel() const { return m_label.empty() ? m_name : m_label; }
    void setDisplayLabel(std::string label) { m_label = std::move(label); }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Post raises "Field '<label>' must have a value" while a required field is NULL.
    bool isRequired() const { return m_required; }
    void setRequired(bool required) { m_required = required; }

    Variant value() const;
    void setValue(const Variant& value);
    bool isNull() const;
    void clear() { setValue(Variant()); }

    std::string asText() const;
    // The text without copying; valid until the dataset moves or this field changes.
    std::string_view textView() const;
    void setAsText(std::string_view text);
    std::int64_t asInteger() const;
    void setAsInteger(std::int64_t value) { setValue(Variant(static_cast<long long>(value))); }
    double asFloat() const;
    void setAsFloat(double value) { setValue(Variant(value)); }
    double asDateTime() const;
    void setAsDateTime(double days) { setValue(Variant::fromDateTime(days)); }
    Blob asBlob() const;
    void setAsBlob(Blob bytes) { setValue(Variant(std::move(bytes))); }
    // Reads a whole file into the field; throws DatabaseError naming the file.
    void loadFromFile(const std::string& path);
    // Writes the field's bytes (or text) to a file; throws DatabaseError naming the file.
    void saveToFile(const std::string& path) const;

    // The value as the current row was read from the database (or as last applied), before
    // the edits being made or cached; NULL for a row inserted since. Any state, any mode.
    Variant oldValue() const;
    // The value being written: equals value().
    Variant newValue() const { return value(); }
    // Written since the current edit or insert began (blob contents included).
    bool isModified() const;

    std::string displayText() const;
    // How this field would display `value` (grids use it for rows other than the current).
    std::string displayTextOf(const Variant& value) const;
    const std::string& displayFormat() const { return m_format.pattern(); }
    void setDisplayFormat(std::string_view pattern) { m_format = DisplayFormat(pattern); }

    // Handlers that screens assign and remove at run time.
    std::function<void(Field&)> onValidate;
    std::function<void(Field&)> onChange;

private:
    friend class Query;
    friend class detail::RowStore;
    Field(Query& query, std::string name, FieldType type)
        : m_query(&query), m_name(std::move(name)), m_type(type)
    {
    }

    Variant convertForWrite(const Variant& value) const;
    [[noreturn]] void raiseConversion(std::string_view text, FieldType target) const;

    Query* m_query;
    std::string m_name;
    std::string m_label;
    FieldType m_type;
    int m_index = -1;
    bool m_declared = false;
    bool m_visible = true;
    bool m_readOnly = false;
    bool m_required = false;
    DisplayFormat m_format;
    mutable std::string m_scratch; // backs textView() for values that are not stored as text
};

} // namespace db
