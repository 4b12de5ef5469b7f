#include "ResultTable.h"

#include <algorithm>

namespace erpsql {

std::string shownValue(const db::Variant& value, bool asDate)
{
    if (value.isNull())
        return {};
    if (value.type() == db::Variant::Type::DateTime || (asDate && value.isNumber()))
        return db::formatDateTime(value.toDateTime(), "dd/mm/yyyy hh:nn:ss");
    if (value.type() == db::Variant::Type::Blob)
        return "<blob " + std::to_string(value.toBlob().size()) + " bytes>";
    return value.toText();
}

namespace {

std::string csvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

} // namespace

void printRows(std::ostream& out, const std::vector<std::string>& header,
               const std::vector<std::vector<std::string>>& rows, bool csv)
{
    if (csv) {
        for (std::size_t i = 0; i < header.size(); ++i)
            out << (i ? "," : "") << csvField(header[i]);
        out << "\n";
        for (const auto& row : rows) {
            for (std::size_t i = 0; i < row.size(); ++i)
                out << (i ? "," : "") << csvField(row[i]);
            out << "\n";
        }
        return;
    }
    std::vector<std::size_t> width(header.size());
    for (std::size_t i = 0; i < header.size(); ++i) {
        width[i] = header[i].size();
        for (const auto& row : rows)
            width[i] = std::max(width[i], row[i].size());
    }
    auto printRow = [&](const std::vector<std::string>& row) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            out << (i ? " | " : "") << row[i];
            if (i + 1 < row.size())
                out << std::string(width[i] - row[i].size(), ' ');
        }
        out << "\n";
    };
    printRow(header);
    for (std::size_t i = 0; i < header.size(); ++i)
        out << (i ? "-+-" : "") << std::string(width[i], '-');
    out << "\n";
    for (const auto& row : rows)
        printRow(row);
    out << "(" << rows.size() << " row" << (rows.size() == 1 ? "" : "s") << ")\n";
}

} // namespace erpsql
