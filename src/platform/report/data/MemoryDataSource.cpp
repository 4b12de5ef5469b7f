/*
 * Serves rows held in memory as a record cursor. m_current and m_eof form the cursor together:
 * first() puts it on row 0, next() and prior() move it, and value() reads the column of the row it
 * stands on. Until first() is called there is no current row and m_eof is true, even if rows were
 * added.
 */
#include "report/data/MemoryDataSource.h"

#include <QString>
#include <stdexcept>

namespace report {

MemoryDataSource::MemoryDataSource(std::vector<std::string> columns) : m_columns(std::move(columns))
{
}

void MemoryDataSource::addRow(std::vector<db::Variant> values)
{
    if (values.size() != m_columns.size())
        throw std::invalid_argument("MemoryDataSource: row has " + std::to_string(values.size()) +
                                    " values for " + std::to_string(m_columns.size()) + " columns");
    m_rows.push_back(std::move(values));
}

void MemoryDataSource::first()
{
    m_current = m_rows.empty() ? -1 : 0;
    m_eof = m_rows.empty();
}

void MemoryDataSource::next()
{
    if (m_current + 1 < rowCount())
        ++m_current;
    else
        m_eof = true;
}

void MemoryDataSource::prior()
{
    if (m_current > 0)
        --m_current;
    // Stepping back leaves eof as long as a row is current; an empty source stays at eof.
    m_eof = m_current < 0;
}

int MemoryDataSource::columnIndex(std::string_view name) const
{
    // When two columns differ only in case, the first one wins.
    const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (QString::fromStdString(m_columns[i]).compare(wanted, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

db::Variant MemoryDataSource::value(std::string_view name) const
{
    const int column = columnIndex(name);
    // The name is checked before the cursor, so an unknown field throws even on an empty source.
    if (column < 0)
        throw std::out_of_range("Field '" + std::string(name) + "' not found");
    if (m_current < 0)
        return {};
    return m_rows[static_cast<std::size_t>(m_current)][static_cast<std::size_t>(column)];
}

} // namespace report
