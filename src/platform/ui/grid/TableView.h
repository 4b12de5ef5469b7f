#pragma once
// A table view of the grid toolkit ("TcxGridDBTableView"): the columns, options and events
// of one Grid level over a DataSource. It is not a widget: the Grid it belongs to shows it
// in its site (the focusable "TcxGridSite").
//
// Header clicks focus the column and run onColumnHeaderClick; then, with sortOnHeaderClick,
// the column's sort indicator turns (none or descending -> ascending, ascending ->
// descending) and the other columns lose theirs. The indicator only shows an order: the
// rows stay in the dataset's order (screens re-query with an ORDER BY).

#include "ui/grid/DataTableView.h"
#include "ui/grid/GridColumn.h"

#include <QObject>
#include <QPointer>

namespace ui {

class Grid;

class TableView : public QObject, public Component {
    Q_OBJECT
public:
    TableView(Grid* grid, std::string name);
    ~TableView() override;

    Grid* grid() const { return m_grid.data(); }
    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const;
    db::Query* dataSet() const;

    GridColumn* createColumn(std::string name, std::string fieldName = {},
                             const QString& caption = {}, int width = 64);
    const std::vector<GridColumn*>& columns() const { return m_columns; }
    GridColumn* columnByFieldName(std::string_view fieldName) const;

    GridColumn* focusedColumn() const;
    void setFocusedColumn(GridColumn* column);
    // The dataset's current record as a row, -1 when none.
    int focusedRow() const;

    bool isEditing() const { return m_editing; } // cells may be edited
    void setEditing(bool editing);
    bool footerVisible() const { return m_footer; }
    void setFooterVisible(bool visible);
    bool sortOnHeaderClick = true;

    // The footer text of a column ("" when it has no summary).
    QString footerText(const GridColumn& column) const;

    std::function<void(TableView& sender, CellDrawArgs& cell)> onCustomDrawCell;
    std::function<void(TableView& sender, GridColumn& column)> onColumnHeaderClick;
    std::function<void(TableView& sender, int row, GridColumn* column)> onCellDblClick;
    NotifyEvent onDblClick;

    QueryModel* model() const;

protected:
    TableView(Grid* grid, std::string name, std::vector<std::string> classChain);
    virtual std::vector<std::string> columnClassChain() const;
    void columnsChanged();

private:
    friend class Grid;
    void headerClicked(GridColumn& column);
    QPointer<Grid> m_grid;
    std::vector<GridColumn*> m_columns;
    bool m_editing = false;
    bool m_footer = false;
};

} // namespace ui
