/*
 * Joins a table view to a dataset and decides which columns it shows. Until addColumn() is called,
 * a change of the dataset's active state rebuilds one column per visible field; the first explicit
 * column ends that for good. The query model holds the list of columns, while the column objects
 * are QObject children of the grid. Columns made here get a changed callback that lays the table
 * out again, and the base view's title, double-click and draw hooks are passed on to the grid's
 * public handlers.
 */
#include "ui/grid/DataGrid.h"

#include "ui/core/Guarded.h"

#include <QFontMetrics>

#include <algorithm>

namespace ui {

DataGrid::DataGrid(QWidget* parent, std::string name)
    : DataTableView(parent),
      Control(this, std::move(name), {"TDBGrid", "TCustomDBGrid", "TCustomGrid",
                                      "TCustomControl", "TWinControl", "TControl", "TComponent"})
{
    resize(320, 120);
    // Replaces the whole-row selection set by the base constructor, since this grid works with a
    // focused column.
    setSelectionBehavior(QAbstractItemView::SelectItems);
    queryModel()->onActiveChanged = [this](bool active) { rebuildDefaultColumns(active); };
    titleClicked = [this](GridColumn& c) {
        if (onTitleClick)
            onTitleClick(*this, c);
    };
    doubleClicked = [this] {
        if (onDblClick)
            onDblClick(*this);
    };
    customDraw = [this](CellDrawArgs& a) {
        if (onDrawColumnCell)
            onDrawColumnCell(*this, a);
    };
}

DataGrid::~DataGrid()
{
    // The model belongs to the base class and is still alive here. Clearing the callback first
    // keeps the detaching below from calling rebuildDefaultColumns() on a grid that is being
    // destroyed.
    queryModel()->onActiveChanged = nullptr;
    queryModel()->setDataSource(nullptr);
}

void DataGrid::setDataSource(db::DataSource* source)
{
    queryModel()->setDataSource(source);
}

void DataGrid::wire(GridColumn* column)
{
    column->changed = [this] { applyColumns(); };
}

GridColumn* DataGrid::addColumn(std::string fieldName, const QString& caption, int width)
{
    if (m_defaultColumns) {
        for (GridColumn* c : columns())
            delete c;
        // The model still lists the columns just deleted, so its list must be emptied before
        // anything reads a column from it.
        queryModel()->setColumns({});
        m_defaultColumns = false;
    }
    auto* c = new GridColumn(this, {}, {"TColumn", "TCollectionItem", "TPersistent"});
    c->setFieldName(std::move(fieldName));
    c->setCaption(caption);
    c->setWidth(width);
    // Wired only after its properties are set, so the setters above do not start a layout pass for
    // a column the model does not know yet.
    wire(c);
    std::vector<GridColumn*> all = columns();
    all.push_back(c);
    queryModel()->setColumns(all);
    return c;
}

int DataGrid::defaultWidth(const db::Field& field, const db::Query& dataSet) const
{
    // The classic grid sizes a default column by the field's display width; rows are read
    // lazily here, so the title and the first row's text stand in for it, within bounds that
    // keep one long text from pushing the other columns out of sight.
    const QFontMetrics metrics(font());
    int width = metrics.horizontalAdvance(QString::fromStdString(field.displayLabel()));
    if (!dataSet.isEmpty())
        width = std::max(width,
                         metrics.horizontalAdvance(QString::fromStdString(field.displayText())));
    // Adds 12 pixels of padding before applying the bounds: a 30-pixel text gives 42 and is raised
    // to 64, a 400-pixel text gives 412 and is cut to 320.
    return std::clamp(width + 12, 64, 320);
}

void DataGrid::rebuildDefaultColumns(bool active)
{
    if (!m_defaultColumns)
        return;
    for (GridColumn* c : columns())
        delete c;
    // Stays empty when the dataset is closed or missing, so the generated columns disappear with
    // it.
    std::vector<GridColumn*> all;
    db::Query* q = queryModel()->dataSet();
    if (active && q) {
        for (db::Field* f : q->fields()) {
            if (!f->isVisible())
                continue;
            auto* c = new GridColumn(this, {}, {"TColumn", "TCollectionItem", "TPersistent"});
            c->setFieldName(f->name());
            c->setWidth(defaultWidth(*f, *q));
            if (f->type() == db::FieldType::Integer || f->type() == db::FieldType::Float)
                c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            wire(c);
            all.push_back(c);
        }
    }
    queryModel()->setColumns(std::move(all));
}

int DataGrid::selectedIndex() const
{
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

// An index out of range, or a grid with no row to put the focus on, leaves the focus as it is.
void DataGrid::setSelectedIndex(int index)
{
    setFocusedColumn(index);
}

void DataGrid::setReadOnly(bool readOnly)
{
    queryModel()->setReadOnly(readOnly);
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked |
                                   QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
}

} // namespace ui
