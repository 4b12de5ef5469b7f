#pragma once
// A control grid ("TDBCtrlGrid"): one panel of data-aware controls repeated for every record
// of a DataSource's dataset, one record under the other.
//
// The screen puts its data-aware controls (DataEdit, DataComboBox, any control with a
// FieldBinding) on panel(), laid out as one record's row. The real controls sit on the current
// record's row; every other visible row shows the same controls' values for its record, drawn
// in their places. Clicking a row makes its record current (moving off a row posts or cancels
// it, as any navigation does); the scroll bar and the wheel page through records when there
// are more than rowCount(); rows are fetched from the engine as far as the visible rows need
// them (the scroll range grows as they arrive). With no open dataset or no record, the panel
// is hidden.
//
//     auto* grid = new ui::DataCtrlGrid(this, "DBCtrlGrid1");
//     grid->setRowCount(8);
//     grid->setPanelHeight(29);
//     grid->setDataSource(&DS_Criterio);
//     auto* valor = new ui::DataEdit(grid->panel(), "DBEdit1");
//     valor->setDataSource(&DS_Criterio);
//     valor->setDataField("VALOR1");
//
// The grid's height is rowCount() x panelHeight(); the panel is as wide as the grid less the
// scroll bar.

#include "ui/core/Component.h"

#include "ui/data/DataSourceLink.h"

#include <QWidget>

#include <functional>

class QScrollBar;

namespace ui {

class DataCtrlGrid : public QWidget, public Control
{
    Q_OBJECT
public:
    DataCtrlGrid(QWidget* parent, std::string name);
    ~DataCtrlGrid() override;

    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const { return m_link.dataSource(); }

    QWidget* panel() const { return m_panel; }
    int rowCount() const { return m_rowCount; }
    void setRowCount(int rows);
    int panelHeight() const { return m_panelHeight; }
    void setPanelHeight(int height);

    // The record (0-based) shown on the first row.
    int topRecord() const { return m_top; }
    // The record (0-based) shown on a visible row, or -1 when the row is empty.
    int recordAtRow(int row) const;
    // The text drawn for a control of the panel on a row that is not the current one.
    QString shownText(int row, const QWidget* control) const;
    // What a user's click on a row does: that row's record becomes current.
    void clickRow(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    db::Query* dataSet() const;
    int records() const;
    int currentRecord() const;
    void sync();
    void setTop(int top);

    DataSourceLink m_link;
    QWidget* m_panel;
    QScrollBar* m_scroll;
    int m_rowCount = 3;
    int m_panelHeight = 29;
    int m_top = 0;
    bool m_syncing = false;
};

} // namespace ui
