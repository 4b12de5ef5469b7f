#include "ColumnTypes.h"

#include "Dates.h"
#include "Numbers.h"
#include "OraError.h"
#include "Sql.h"
#include "Text.h"
#include "Udf.h"

#include <cmath>
#include <memory>
#include <vector>

namespace erpdb {
namespace {

struct ColumnType
{
    char kind = 0;     // 'V' text, 'N' number, 'D' date; 0 when SQLite's affinity is enough
    int size = 0;      // text length or number precision; 0: none declared
    int scale = 0;     // number scale
    std::string name;  // column name, for the messages
    double limit = 0;  // numbers: 10^(precision - scale), the first value too large
    double factor = 1; // numbers: 10^scale
};

struct TableTypes
{
    std::string schema, table;
    std::vector<ColumnType> columns;
};

int parseInt(std::string_view s, std::size_t& at)
{
    int v = 0;
    while (at < s.size() && (s[at] == ' ' || s[at] == '\t'))
        ++at;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9')
        v = v * 10 + (s[at++] - '0');
    while (at < s.size() && (s[at] == ' ' || s[at] == '\t'))
        ++at;
    return v;
}

// An Oracle declared type ("VARCHAR2(100)", "NUMBER(15,4)", "DATE") as a type code.
ColumnType declaredType(const std::string& declared)
{
    const std::string upper = text::asciiUpper(declared);
    ColumnType t;
    const auto open = upper.find('(');
    const std::string base = upper.substr(0, open == std::string::npos ? upper.size() : open);
    int first = 0, second = 0;
    bool hasSecond = false;
    if (open != std::string::npos) {
        std::size_t at = open + 1;
        first = parseInt(upper, at);
        if (at < upper.size() && upper[at] == ',') {
            ++at;
            second = parseInt(upper, at);
            hasSecond = true;
        }
    }
    if (base == "VARCHAR2" || base == "VARCHAR" || base == "CHAR" || base == "NVARCHAR2") {
        if (first > 0)
            t = {'V', first, 0, {}};
    } else if (base == "NUMBER") {
        t = {'N', first, hasSecond ? second : 0, {}};
    } else if (base == "DATE") {
        t = {'D', 0, 0, {}};
    }
    return t;
}

// "V100", "N15,4", "N" or "D": the type code that erpdb_tipos and erpdb_converte read.
std::string typeCode(const ColumnType& t)
{
    std::string code(1, t.kind);
    if (t.kind == 'V' || (t.kind == 'N' && t.size > 0))
        code += std::to_string(t.size);
    if (t.kind == 'N' && t.size > 0 && t.scale != 0)
        code += "," + std::to_string(t.scale);
    return code;
}

ColumnType parseCode(std::string_view code)
{
    ColumnType t;
    if (code.empty())
        return t;
    t.kind = code[0];
    std::size_t at = 1;
    t.size = parseInt(code, at);
    if (at < code.size() && code[at] == ',') {
        ++at;
        t.scale = parseInt(code, at);
    }
    t.limit = std::pow(10.0, t.size - t.scale);
    t.factor = std::pow(10.0, t.scale);
    return t;
}

// "KORTA_MAT.SOLICITACAO_LOTE;DESCRICAO=V100;QUANTIDADE=N15,4;DATA=D"
std::unique_ptr<TableTypes> parseTypeList(std::string_view typeList)
{
    auto types = std::make_unique<TableTypes>();
    std::size_t start = 0;
    bool first = true;
    while (start <= typeList.size()) {
        std::size_t end = typeList.find(';', start);
        if (end == std::string_view::npos)
            end = typeList.size();
        const std::string_view part = typeList.substr(start, end - start);
        if (first) {
            const auto dot = part.find('.');
            types->schema = std::string(part.substr(0, dot));
            types->table = dot == std::string_view::npos ? "" : std::string(part.substr(dot + 1));
            first = false;
        } else {
            const auto eq = part.find('=');
            ColumnType t = parseCode(part.substr(eq + 1));
            t.name = std::string(part.substr(0, eq));
            types->columns.push_back(std::move(t));
        }
        start = end + 1;
    }
    return types;
}

[[noreturn]] void precisionExceeded()
{
    throw OraError(1438, "value larger than specified precision allowed for this column");
}

// The number a value of a NUMBER(p,s) column holds: text read as TO_NUMBER reads it, rounded to
// the scale; ORA-01438 when more digits than p - s remain before the point.
double numberFor(const ColumnType& t, const Args& a, int i)
{
    double v = *a.number(i);
    if (t.size > 0) {
        // Most values already fit the scale; only the others take the decimal rounding.
        const double scaled = v * t.factor;
        if (scaled != std::trunc(scaled) || std::fabs(scaled) >= 1e15)
            v = numbers::round(v, t.scale);
        if (std::fabs(v) >= t.limit)
            precisionExceeded();
    }
    return v;
}

// Checks one value; true when it must still be converted to be stored as Oracle stores it.
bool needsConversion(const TableTypes& types, const ColumnType& t, const Args& a, int i)
{
    const int type = a.type(i);
    if (type == SQLITE_NULL || type == SQLITE_BLOB || t.kind == 0)
        return false;
    switch (t.kind) {
    case 'V': {
        if (type != SQLITE_TEXT)
            return false;
        const auto bytes = static_cast<std::size_t>(sqlite3_value_bytes(a.raw(i)));
        if (bytes <= static_cast<std::size_t>(t.size))
            return false;
        const std::size_t actual = text::length(
            std::string_view(reinterpret_cast<const char*>(sqlite3_value_text(a.raw(i))), bytes));
        if (actual > static_cast<std::size_t>(t.size))
            throw OraError(12899, "value too large for column \"" + types.schema + "\".\"" +
                                      types.table + "\".\"" + t.name +
                                      "\" (actual: " + std::to_string(actual) +
                                      ", maximum: " + std::to_string(t.size) + ")");
        return false;
    }
    case 'N': {
        if (type == SQLITE_INTEGER) {
            if (t.size > 0 &&
                std::fabs(static_cast<double>(sqlite3_value_int64(a.raw(i)))) >= t.limit)
                precisionExceeded();
            return false;
        }
        const double v = numberFor(t, a, i);
        return type == SQLITE_TEXT || v != sqlite3_value_double(a.raw(i));
    }
    case 'D':
        if (type != SQLITE_TEXT) {
            // A day count beyond Oracle's calendar (SYSDATE + 1e15) is no date to store.
            dates::decompose(sqlite3_value_double(a.raw(i))); // raises ORA-01841
            return false;
        }
        a.date(i); // raises the conversion's error
        return true;
    default:
        return false;
    }
}

void destroyTypes(void* p)
{
    delete static_cast<TableTypes*>(p);
}

// erpdb_tipos(typeList, value...): see ColumnTypes.h.
void checkRow(Args& a)
{
    auto* cached = static_cast<TableTypes*>(sqlite3_get_auxdata(a.context(), 0));
    std::unique_ptr<TableTypes> parsed;
    if (!cached) {
        const auto* typeList = reinterpret_cast<const char*>(sqlite3_value_text(a.raw(0)));
        parsed = parseTypeList(typeList ? typeList : "");
        cached = parsed.get();
    }
    const TableTypes& types = *cached;
    if (static_cast<int>(types.columns.size()) != a.count() - 1)
        throw std::runtime_error("erpdb_tipos: the row of " + types.table +
                                 " does not match its column types");
    bool convert = false;
    for (int i = 1; i < a.count(); ++i)
        convert =
            needsConversion(types, types.columns[static_cast<std::size_t>(i - 1)], a, i) || convert;
    // Kept for the statement's next rows; SQLite may free it at once when the type list is not a
    // constant, so it is handed over only after its last use.
    if (parsed)
        sqlite3_set_auxdata(a.context(), 0, parsed.release(), destroyTypes);
    a.resultInteger(convert ? 1 : 0);
}

// erpdb_converte(type code, value): the value as a column of that type stores it.
void convertValue(Args& a)
{
    const auto* code = reinterpret_cast<const char*>(sqlite3_value_text(a.raw(0)));
    const ColumnType t = parseCode(code ? code : "");
    if (a.isNull(1))
        return a.resultNull();
    switch (t.kind) {
    case 'N':
        if (a.type(1) == SQLITE_BLOB)
            break;
        return a.resultNumber(numberFor(t, a, 1));
    case 'D':
        if (a.type(1) != SQLITE_TEXT)
            break;
        return a.resultDate(*a.date(1));
    default:
        break;
    }
    a.resultValue(a.raw(1));
}

} // namespace

void createColumnTypeTriggers(sqlite3* db, const std::string& schema)
{
    std::vector<std::string> tables;
    {
        Statement list = prepareOnce(db, "SELECT name FROM sqlite_schema WHERE type = 'table' "
                                         "AND name NOT LIKE 'sqlite%' ORDER BY name");
        while (list.step())
            tables.push_back(list.text(0));
    }
    std::string ddl;
    for (const auto& table : tables) {
        std::string typeList = schema + "." + table;
        std::string convertibleTypeList = typeList;
        std::string values, convertibleValues, conversions;
        Statement columns = prepareOnce(db, "SELECT name, type FROM pragma_table_info(?1)");
        columns.bind(1, table);
        while (columns.step()) {
            const std::string column = columns.text(0);
            const ColumnType t = declaredType(columns.text(1));
            if (t.kind == 0)
                continue;
            typeList += ";" + column + "=" + typeCode(t);
            values += ", NEW." + quoteIdentifier(column);
            if (t.kind == 'V')
                continue;
            convertibleTypeList += ";" + column + "=" + typeCode(t);
            convertibleValues += ", NEW." + quoteIdentifier(column);
            conversions += std::string(conversions.empty() ? "" : ", ") + quoteIdentifier(column) +
                           " = erpdb_converte(" + quoteLiteral(typeCode(t)) + ", " +
                           quoteIdentifier(column) + ")";
        }
        if (values.empty())
            continue;
        const std::string check = "erpdb_tipos(" + quoteLiteral(typeList) + values + ")";
        const std::string pending =
            "erpdb_tipos(" + quoteLiteral(convertibleTypeList) + convertibleValues + ")";
        for (const char* event : {"INSERT", "UPDATE"}) {
            // Before: a value the column cannot hold fails ahead of the constraints, as in
            // Oracle, where the conversion comes before the CHECK.
            ddl += "CREATE TRIGGER " + quoteIdentifier("TRG_" + table + "_TIPO_" + event[0]) +
                   " BEFORE " + event + " ON " + quoteIdentifier(table) + " BEGIN SELECT " + check +
                   "; END;\n";
            // After: only a row with a value still to convert is rewritten in place.
            if (!conversions.empty())
                ddl += "CREATE TRIGGER " +
                       quoteIdentifier("TRG_" + table + "_CONVERTE_" + event[0]) + " AFTER " +
                       event + " ON " + quoteIdentifier(table) + " WHEN " + pending +
                       " BEGIN UPDATE " + quoteIdentifier(table) + " SET " + conversions +
                       " WHERE rowid = NEW.rowid; END;\n";
        }
    }
    execute(db, ddl);
}

void registerColumnTypeFunctions(Session& session)
{
    define<checkRow>(session, "erpdb_tipos", -1, Volatile);
    define<convertValue>(session, "erpdb_converte", 2, Volatile);
}

} // namespace erpdb
