#pragma once
// A ReportSource over an open db::Query: the report walks the query's rows.
//
// During a print run the query's data-aware controls are disabled (grids do not follow the
// walk) and afterwards the cursor goes back to the row that was current before, so the
// screen looks as it did. The query's scroll events still run for each row, as they do for
// any walk. Without a display format of its own, a report element shows a field's display
// text (its display format applies). The query must stay alive as long as this source.

#include "report/data/ReportSource.h"

#include "db/Query.h"

namespace report {

class QueryDataSource : public ReportSource
{
public:
    explicit QueryDataSource(db::Query& query) : m_query(query) {}

    db::Query& query() const { return m_query; }

    void beginRun() override;
    void endRun() noexcept override;

    void first() override { m_query.first(); }
    void next() override { m_query.next(); }
    void prior() override { m_query.prior(); }
    bool eof() const override { return m_query.eof(); }
    bool isEmpty() const override { return m_query.isEmpty(); }
    bool hasField(std::string_view name) const override;
    db::Variant value(std::string_view name) const override;
    std::string displayText(std::string_view name) const override;

private:
    db::Field& field(std::string_view name) const;

    db::Query& m_query;
    db::Bookmark m_bookmark;
    bool m_controlsDisabled = false;
};

} // namespace report
