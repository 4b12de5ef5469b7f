#pragma once
// A data grid ("TDBGrid") over a DataSource. Without columns of its own it shows one default
// column per field, rebuilt whenever the dataset opens, as wide as its title or the first row's
// text (64 to 320 pixels); columns added with addColumn() are kept. selectedIndex is the
// focused column (0 = first column, -1 none). Editing happens in place unless the grid or the
// column is read-only; leaving the row posts it, Esc cancels it.

#include "ui/core/Component.h"
#include "ui/grid/DataTableView.h"

namespace ui {

class DataGrid : public DataTableView, public Control {
    Q_OBJECT
public:
    DataGrid(QWidget* parent, std::string name);
    ~DataGrid() override;

    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const { return queryModel()->dataSource(); }

    GridColumn* addColumn(std::string fieldName, const QString& caption = {}, int width = 64);
    const std::vector<GridColumn*>& columns() const { return queryModel()->columns(); }
    int columnCount() const { return static_cast<int>(columns().size()); }
    GridColumn* column(int index) const { return queryModel()->columnAt(index); }

    int selectedIndex() const;
    void setSelectedIndex(int index);

    bool isReadOnly() const { return queryModel()->isReadOnly(); }
    void setReadOnly(bool readOnly);

    std::function<void(DataGrid& sender, GridColumn& column)> onTitleClick;
    std::function<void(DataGrid& sender, CellDrawArgs& cell)> onDrawColumnCell;

private:
    void rebuildDefaultColumns(bool active);
    int defaultWidth(const db::Field& field, const db::Query& dataSet) const;
    void wire(GridColumn* column);
    bool m_defaultColumns = true;
};

} // namespace ui
