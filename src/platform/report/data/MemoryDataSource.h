#pragma once
// A ReportSource over rows held in memory: fixed reports, previews of screen data, tests.
//
//     report::MemoryDataSource rows({"CODIGO", "NOME"});
//     rows.addRow({1, "Parafuso"});
//
// addRow throws std::invalid_argument when the row has not one value per column.

#include "report/data/ReportSource.h"

#include <vector>

namespace report {

class MemoryDataSource : public ReportSource
{
public:
    explicit MemoryDataSource(std::vector<std::string> columns);

    void addRow(std::vector<db::Variant> values);
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    // Index of the current record; -1 when the source is empty.
    int currentRow() const { return m_current; }

    void first() override;
    void next() override;
    void prior() override;
    bool eof() const override { return m_eof; }
    bool isEmpty() const override { return m_rows.empty(); }
    bool hasField(std::string_view name) const override { return columnIndex(name) >= 0; }
    db::Variant value(std::string_view name) const override;

private:
    int columnIndex(std::string_view name) const;

    std::vector<std::string> m_columns;
    std::vector<std::vector<db::Variant>> m_rows;
    int m_current = -1;
    bool m_eof = true;
};

} // namespace report
