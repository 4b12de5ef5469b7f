#pragma once
// Statement parameters: the ":name" markers of a query or update statement and their values.
//
// Names compare without regard to case and every occurrence of one name shares one Param.
// A Param that was never given a value binds as NULL. Param objects keep their address while
// their name survives a re-parse, so a caller may hold a Param& across SQL edits that keep
// the name.
//
// Parsing rules (parseParameterNames): a marker is ':' followed by letters, digits, '_', '$',
// '#' or non-ASCII bytes (":EMPRESA", ":1", ":código"). Markers inside '...' strings,
// "..." quoted names, -- line comments and /* */ block comments are text, not parameters;
// "::" is a literal colon; ":=" is never a parameter. The statement text itself is sent to the
// engine unchanged.

#include "Ascii.h"
#include "Variant.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {

// Every parameter marker in the text, in order: the name (without ':') and where the marker,
// ':' included, stands. Same rules as parseParameterNames.
struct ParameterMarker
{
    std::string_view name;
    std::size_t offset = 0;
    std::size_t length = 0;
};
std::vector<ParameterMarker> scanParameterMarkers(std::string_view sql);

// Parameter names in first-occurrence order, each name once (spelt as first written).
std::vector<std::string> parseParameterNames(std::string_view sql);

class Param
{
public:
    explicit Param(std::string name) : m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }

    const Variant& value() const { return m_value; }
    void setValue(Variant value);
    // Back to unassigned (binds NULL).
    void clear();
    bool isNull() const { return m_value.isNull(); }
    // True once any value (NULL included) was assigned since the last clear().
    bool isAssigned() const { return m_assigned; }

    // Typed setters. An empty text binds as NULL (Oracle's '' is NULL).
    void setAsText(std::string_view text) { setValue(Variant(text)); }
    void setAsInteger(std::int64_t value) { setValue(Variant(static_cast<long long>(value))); }
    void setAsFloat(double value) { setValue(Variant(value)); }
    void setAsDateTime(double days) { setValue(Variant::fromDateTime(days)); }
    void setAsBlob(Blob bytes) { setValue(Variant(std::move(bytes))); }
    // Reads the whole file as a blob; throws DatabaseError naming the file when it cannot.
    void loadFromFile(const std::string& path);

    // Conversions of the value; they raise ConversionError like Variant's (null gives 0 / "").
    std::string asText() const { return m_value.toText(); }
    std::int64_t asInteger() const { return m_value.toInteger(); }
    double asFloat() const { return m_value.toFloat(); }
    double asDateTime() const { return m_value.toDateTime(); }

private:
    std::string m_name;
    Variant m_value;
    bool m_assigned = false;
};

class Params
{
public:
    Params() = default;
    Params(const Params&) = delete;
    Params& operator=(const Params&) = delete;

    int count() const { return static_cast<int>(m_params.size()); }
    bool isEmpty() const { return m_params.empty(); }
    Param& at(int index) { return *m_params.at(static_cast<std::size_t>(index)); }
    const Param& at(int index) const { return *m_params.at(static_cast<std::size_t>(index)); }

    // nullptr when there is no parameter of that name.
    Param* find(std::string_view name) const;
    // Throws DatabaseError "Parameter '<name>' not found".
    Param& byName(std::string_view name) const;

    // Replaces the list by `names`; a Param whose name survives keeps its object and value.
    void rebuild(const std::vector<std::string>& names);
    // Clears every value (all bind NULL).
    void clearValues();

    class iterator
    {
    public:
        explicit iterator(std::vector<std::unique_ptr<Param>>::const_iterator it) : m_it(it) {}
        Param& operator*() const { return **m_it; }
        Param* operator->() const { return m_it->get(); }
        iterator& operator++()
        {
            ++m_it;
            return *this;
        }
        bool operator!=(const iterator& other) const { return m_it != other.m_it; }
        bool operator==(const iterator& other) const { return m_it == other.m_it; }

    private:
        std::vector<std::unique_ptr<Param>>::const_iterator m_it;
    };
    iterator begin() const { return iterator(m_params.begin()); }
    iterator end() const { return iterator(m_params.end()); }

private:
    std::vector<std::unique_ptr<Param>> m_params;
};

} // namespace db
