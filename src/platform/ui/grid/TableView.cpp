/*
 * Holds one view's columns and options and passes data questions on to the model in the grid's
 * site, since the view has no model of its own. Changes to columns, editing or the footer go
 * through columnsChanged, which reaches the grid only while this view is the active one. Header
 * clicks update the sort indicators, and footer texts are computed from the model's rows on
 * request.
 */
#include "ui/grid/TableView.h"

#include "ui/grid/Grid.h"

#include "db/DisplayFormat.h"

#include <algorithm>
#include <limits>

namespace ui {

TableView::TableView(Grid* grid, std::string name)
    : TableView(grid, std::move(name),
                {"TcxGridDBTableView", "TcxGridTableView", "TcxCustomGridTableView",
                 "TcxCustomGridView", "TComponent"})
{
}

// The grid must exist, as it is used at once, and its first view becomes the active one. A derived
// view is not yet built at that point, so virtual calls made on it from setActiveView reach this
// class's versions.
TableView::TableView(Grid* grid, std::string name, std::vector<std::string> classChain)
    : QObject(grid), Component(this, std::move(name), std::move(classChain)), m_grid(grid)
{
    if (!grid->activeView())
        grid->setActiveView(this);
}

TableView::~TableView()
{
    // A grid being destroyed deletes its views after its site: nothing to detach then.
    if (m_grid && m_grid->activeView() == this) {
        // The model keeps plain column pointers, so it has to let go of them before this view is
        // gone.
        m_grid->site()->queryModel()->setColumns({});
        m_grid->m_view = nullptr;
    }
}

QueryModel* TableView::model() const
{
    return m_grid->site()->queryModel();
}

void TableView::setDataSource(db::DataSource* source)
{
    model()->setDataSource(source);
}

db::DataSource* TableView::dataSource() const
{
    return model()->dataSource();
}

db::Query* TableView::dataSet() const
{
    return model()->dataSet();
}

std::vector<std::string> TableView::columnClassChain() const
{
    return {"TcxGridDBColumn", "TcxGridColumn", "TcxCustomGridTableItem", "TComponent"};
}

GridColumn* TableView::createColumn(std::string name, std::string fieldName,
                                    const QString& caption, int width)
{
    auto* c = new GridColumn(this, std::move(name), columnClassChain());
    c->setFieldName(std::move(fieldName));
    c->setCaption(caption);
    c->setWidth(width);
    // The callback is attached after the setters above, so filling in a new column causes one
    // refresh, from the call below, once the column is in the list. It captures this view, so it
    // must not be called after the view is gone.
    c->changed = [this] { columnsChanged(); };
    m_columns.push_back(c);
    columnsChanged();
    return c;
}

GridColumn* TableView::columnByFieldName(std::string_view fieldName) const
{
    for (GridColumn* c : m_columns)
        if (sameName(c->fieldName(), fieldName))
            return c;
    return nullptr;
}

void TableView::columnsChanged()
{
    if (m_grid->activeView() == this)
        m_grid->viewChanged();
}

GridColumn* TableView::focusedColumn() const
{
    return m_grid->activeView() == this ? m_grid->site()->focusedColumn() : nullptr;
}

void TableView::setFocusedColumn(GridColumn* column)
{
    // columnOf gives -1 for null or for a column the model is not showing, and the site receives
    // that -1.
    m_grid->site()->setFocusedColumn(model()->columnOf(column));
}

int TableView::focusedRow() const
{
    return model()->currentRow();
}

void TableView::setEditing(bool editing)
{
    m_editing = editing;
    columnsChanged();
}

void TableView::setFooterVisible(bool visible)
{
    m_footer = visible;
    columnsChanged();
}

void TableView::headerClicked(GridColumn& column)
{
    // The handler runs first and still sees the order from before the click; the next order is
    // worked out afterwards, from whatever the handler left in the column.
    if (onColumnHeaderClick)
        onColumnHeaderClick(*this, column);
    if (!sortOnHeaderClick)
        return;
    SortOrder next =
        column.sortOrder() == SortOrder::Ascending ? SortOrder::Descending : SortOrder::Ascending;
    for (GridColumn* c : m_columns)
        if (c != &column && c->sortOrder() != SortOrder::None)
            c->setSortOrder(SortOrder::None);
    column.setSortOrder(next);
}

QString TableView::footerText(const GridColumn& column) const
{
    if (column.summaryKind() == SummaryKind::None)
        return {};
    QueryModel* m = model();
    // A summary needs the complete result, so this reads all remaining rows at once instead of
    // waiting for the idle reads. The first call on a large result can therefore take long.
    m->fetchAllRows();
    int rows = m->rowCount();
    double result = 0;
    int counted = 0;
    // The limits start at opposite extremes so that the first number replaces both. lowest() is
    // needed because min() is the smallest positive double and would win over a column of negative
    // numbers.
    double minV = std::numeric_limits<double>::max();
    double maxV = std::numeric_limits<double>::lowest();
    if (column.summaryKind() == SummaryKind::Count) {
        result = rows;
    } else {
        // Nulls and values that do not convert are left out of both the total and the divisor.
        // Rows holding 4, null and 10 give Sum 14, Average 14 / 2 = 7, Min 4 and Max 10, whereas
        // Count, which looks at no values, gives 3.
        for (int r = 0; r < rows; ++r) {
            db::Variant v = m->value(r, column.fieldName());
            if (v.isNull())
                continue;
            double d;
            try {
                d = v.toFloat();
            } catch (const db::ConversionError&) {
                continue;
            }
            result += d;
            minV = std::min(minV, d);
            maxV = std::max(maxV, d);
            ++counted;
        }
        switch (column.summaryKind()) {
        case SummaryKind::Min:
            result = counted ? minV : 0;
            break;
        case SummaryKind::Max:
            result = counted ? maxV : 0;
            break;
        case SummaryKind::Average:
            result = counted ? result / counted : 0;
            break;
        default:
            break;
        }
        // Without a single number, a Sum still shows 0, but a minimum, maximum or average has no
        // meaning and stays blank.
        if (counted == 0 && column.summaryKind() != SummaryKind::Sum)
            return {};
    }
    std::string text = column.summaryFormat().isEmpty()
                           ? db::DisplayFormat::defaultText(result)
                           : db::DisplayFormat(column.summaryFormat().toStdString()).format(result);
    return QString::fromStdString(text);
}

} // namespace ui
