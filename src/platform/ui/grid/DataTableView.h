#pragma once
// The table widget under the grids: a QTableView over a QueryModel that keeps its current
// row on the dataset's current record, draws cells through an optional custom-draw callback,
// toggles check-box columns and reports title clicks and double clicks. DataGrid and the
// grid site of Grid are DataTableViews.

#include "ui/grid/QueryModel.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QTableView>

#include <functional>

class QPainter;

namespace ui {

// What a custom-draw callback gets for one cell; it may change fontColor, brush and font,
// or paint the cell itself with painter and set done.
struct CellDrawArgs {
    int row = 0;
    GridColumn* column = nullptr;
    bool selected = false;
    QString text;
    QColor fontColor;
    QColor brush;
    QFont font;
    QRect rect;
    QPainter* painter = nullptr;
    bool done = false;
    const QueryModel* model = nullptr;

    // Any field of this cell's row, also fields of hidden columns or of no column.
    QString displayText(std::string_view fieldName) const
    {
        return model ? model->displayText(row, fieldName) : QString();
    }
    db::Variant value(std::string_view fieldName) const
    {
        return model ? model->value(row, fieldName) : db::Variant();
    }
};

class DataTableView : public QTableView {
    Q_OBJECT
public:
    explicit DataTableView(QWidget* parent);

    QueryModel* queryModel() const { return m_model; }
    // Applies the columns' captions, widths and visibility.
    void applyColumns();

    std::function<void(CellDrawArgs&)> customDraw;
    std::function<void(GridColumn&)> titleClicked;
    std::function<void()> doubleClicked;

    GridColumn* focusedColumn() const;
    void setFocusedColumn(int modelColumn);

signals:
    void layoutChanged();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void followDataset(int row);
    void toggleCheck(const QModelIndex& index);
    QueryModel* m_model;
    bool m_following = false;
    bool m_applyingColumns = false; // the widths shown come from the design, not the user
};

} // namespace ui
