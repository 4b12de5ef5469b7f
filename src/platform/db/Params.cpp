/*
 * Finds the ":name" markers in SQL text and keeps one Param for each distinct name.
 * scanParameterMarkers walks the text once, parseParameterNames reduces its markers to unique
 * names, and Params::rebuild matches those names against the existing list so that values and
 * addresses survive a change of the statement.
 */
#include "Params.h"

#include "DatabaseError.h"

#include <fstream>
#include <iterator>

namespace db {

namespace {

bool isNameByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
           u == '$' || u == '#' || u >= 0x80;
}

} // namespace

// The names are views into sql, so the text must outlive the returned markers.
std::vector<ParameterMarker> scanParameterMarkers(std::string_view sql)
{
    std::vector<ParameterMarker> markers;
    const std::size_t n = sql.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            // A doubled quote inside continues the literal; the scan just re-enters it.
            const std::size_t close = sql.find(c, i + 1);
            // An unclosed quote or block comment ends the scan, as the rest of the text belongs to
            // it.
            i = close == std::string_view::npos ? n : close + 1;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            const std::size_t eol = sql.find('\n', i + 2);
            i = eol == std::string_view::npos ? n : eol + 1;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const std::size_t close = sql.find("*/", i + 2);
            i = close == std::string_view::npos ? n : close + 2;
        } else if (c == ':') {
            if (i + 1 < n && sql[i + 1] == ':') {
                i += 2;
                continue;
            }
            // In "A=:ID" the colon is at 2 and end stops at 5, giving the name "ID", offset 2 and
            // length 3. For ":=" end stays right after the colon, so no marker is added and the
            // scan goes on at '='.
            std::size_t end = i + 1;
            while (end < n && isNameByte(sql[end]))
                ++end;
            if (end > i + 1)
                markers.push_back({sql.substr(i + 1, end - i - 1), i, end - i});
            i = end;
        } else {
            ++i;
        }
    }
    return markers;
}

std::vector<std::string> parseParameterNames(std::string_view sql)
{
    std::vector<std::string> names;
    for (const auto& marker : scanParameterMarkers(sql)) {
        bool known = false;
        for (const auto& existing : names)
            if (sameName(existing, marker.name)) {
                known = true;
                break;
            }
        if (!known)
            names.emplace_back(marker.name);
    }
    return names;
}

void Param::setValue(Variant value)
{
    m_value = std::move(value);
    m_assigned = true;
}

void Param::clear()
{
    m_value = Variant();
    // Assigning a null Variant through setValue would leave the parameter marked as assigned; this
    // does not.
    m_assigned = false;
}

void Param::loadFromFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw DatabaseError("Cannot open file '" + path + "' for parameter '" + m_name + "'");
    Blob bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw DatabaseError("Cannot read file '" + path + "' for parameter '" + m_name + "'");
    setValue(Variant(std::move(bytes)));
}

Param* Params::find(std::string_view name) const
{
    for (const auto& p : m_params)
        if (sameName(p->name(), name))
            return p.get();
    return nullptr;
}

Param& Params::byName(std::string_view name) const
{
    if (Param* p = find(name))
        return *p;
    throw DatabaseError("Parameter '" + std::string(name) + "' not found");
}

void Params::rebuild(const std::vector<std::string>& names)
{
    std::vector<std::unique_ptr<Param>> rebuilt;
    rebuilt.reserve(names.size());
    for (const auto& name : names) {
        std::unique_ptr<Param> kept;
        // A Param already moved to the new list leaves a null pointer behind, hence the test of
        // old before its name is read.
        for (auto& old : m_params)
            if (old && sameName(old->name(), name)) {
                kept = std::move(old);
                break;
            }
        rebuilt.push_back(kept ? std::move(kept) : std::make_unique<Param>(name));
    }
    // Params whose names are gone are destroyed here, which ends any reference held to them.
    m_params = std::move(rebuilt);
}

void Params::clearValues()
{
    for (auto& p : m_params)
        p->clear();
}

} // namespace db
