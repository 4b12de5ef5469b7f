/*
 * Keeps a table widget and a dataset's current record in step, and paints the cells itself.
 * Movement runs both ways: a row change in the model reaches followDataset(), which moves the
 * view, while a move by the user reaches currentChanged(), which asks the model to move.
 * m_following marks moves made by the code, so they are not sent back to the dataset. Widths work
 * in a similar way: applyColumns() writes them to the header under m_applyingColumns, and only
 * resizes outside it are stored in the columns.
 */
#include "ui/grid/DataTableView.h"

#include "ui/i18n/GridLocalizer.h"
#include "ui/core/Guarded.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <map>

namespace ui {

namespace {

// Paints a cell from a CellDrawArgs that starts with the palette's colours and that the
// custom-draw callback may change or replace with painting of its own.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(DataTableView* view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QueryModel* model = m_view->queryModel();
        GridColumn* column = model->columnAt(index.column());
        CellDrawArgs a;
        a.row = index.row();
        a.column = column;
        a.selected = option.state & QStyle::State_Selected;
        a.text = index.data(Qt::DisplayRole).toString();
        a.font = option.font;
        a.rect = option.rect;
        a.painter = painter;
        a.model = model;
        const QPalette& pal = option.palette;
        a.fontColor = pal.color(a.selected ? QPalette::HighlightedText : QPalette::Text);
        // Selection wins over striping. Rows count from 0, so with alternating colours on, rows 1,
        // 3 and 5 get AlternateBase.
        a.brush = a.selected ? pal.color(QPalette::Highlight)
                  : (m_view->alternatingRowColors() && index.row() % 2)
                      ? pal.color(QPalette::AlternateBase)
                      : pal.color(QPalette::Base);
        if (m_view->customDraw)
            guarded([&] { m_view->customDraw(a); });
        // The callback has painted the cell itself, so nothing may be drawn over it. Otherwise its
        // changes are used below: brush, font, colour and text for a text cell, only the brush for
        // a check box.
        if (a.done)
            return;
        painter->save();
        painter->fillRect(option.rect, a.brush);
        if (column && column->isCheckBox()) {
            QStyleOptionButton box;
            box.state = QStyle::State_Enabled |
                        (model->isChecked(index.row(), *column) ? QStyle::State_On
                                                                 : QStyle::State_Off);
            QSize size = m_view->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &box).size();
            // Centres the indicator: one of 16 by 16 pixels starts 8 pixels left of and above the
            // cell's centre.
            box.rect = QRect(option.rect.center() - QPoint(size.width() / 2, size.height() / 2),
                             size);
            m_view->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, m_view);
        } else {
            painter->setFont(a.font);
            painter->setPen(a.fontColor);
            QRect r = option.rect.adjusted(3, 0, -3, 0);
            Qt::Alignment align = column ? column->alignment() : Qt::AlignLeft | Qt::AlignVCenter;
            // Measured with a.font rather than the view's font, because the callback may have
            // changed it; text that does not fit ends in an ellipsis.
            QString shown = QFontMetrics(a.font).elidedText(a.text, Qt::ElideRight, r.width());
            painter->drawText(r, static_cast<int>(align), shown);
        }
        painter->restore();
    }

private:
    DataTableView* m_view;
};

} // namespace

DataTableView::DataTableView(QWidget* parent) : QTableView(parent), m_model(new QueryModel(this))
{
    setModel(m_model);
    setItemDelegate(new CellDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    connect(m_model, &QueryModel::currentRowChanged, this, [this](int row) { followDataset(row); });
    // Connected after setModel(), so the view has already handled the reset and lost its current
    // cell when this runs; the layout and the current row are then set up again.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        followDataset(m_model->currentRow());
    });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        GridColumn* c = m_model->columnAt(section);
        if (!c)
            return;
        // The focus moves before the callback runs, so a handler that asks for the focused column
        // gets the clicked one, provided there is a row to focus.
        setFocusedColumn(section);
        if (titleClicked)
            guarded([&] { titleClicked(*c); });
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) {
                // Stores a width dragged at the header in its column. Widths set by applyColumns()
                // are left out: inside a band they are scaled, and storing them would overwrite
                // the column's own width.
                if (GridColumn* c = m_model->columnAt(section);
                    !m_applyingColumns && c && c->isVisible() && c->width() != size) {
                    // setWidth() runs the changed callback, which would lay out all columns again
                    // in the middle of the drag; it is put aside for the call and put back
                    // afterwards.
                    auto keep = std::move(c->changed);
                    c->setWidth(size);
                    c->changed = std::move(keep);
                }
                emit layoutChanged();
            });
}

void DataTableView::applyColumns()
{
    // A band with a width of its own shares it among its visible columns, in proportion to
    // their widths; the last one takes what rounding leaves.
    std::map<const GridBand*, std::pair<int, int>> bands; // band -> sum of widths, columns
    // The first pass totals the widths and counts the visible columns of each band, because no
    // share can be worked out before the whole sum is known.
    for (int i = 0; i < m_model->columnCount(); ++i) {
        const GridColumn* c = m_model->columnAt(i);
        if (c->isVisible() && c->band() && c->band()->width() > 0) {
            auto& [sum, columns] = bands[c->band()];
            sum += c->width();
            ++columns;
        }
    }
    std::map<const GridBand*, std::pair<int, int>> given; // band -> width given, columns done
    m_applyingColumns = true;
    for (int i = 0; i < m_model->columnCount(); ++i) {
        GridColumn* c = m_model->columnAt(i);
        setColumnHidden(i, !c->isVisible());
        if (!c->isVisible())
            continue;
        int width = c->width();
        // Columns outside a band with a width of its own keep their width. For a band of 100 with
        // three columns of 64, the sum is 192: the first two get 64 * 100 / 192 = 33 each and the
        // last gets 100 - 66 = 34, so the band is filled exactly. The product is formed in long
        // long so that it cannot overflow an int.
        if (const auto b = bands.find(c->band()); b != bands.end() && b->second.first > 0) {
            auto& [done, columns] = given[c->band()];
            const int total = c->band()->width();
            width = ++columns == b->second.second
                        ? total - done
                        : static_cast<int>(static_cast<long long>(c->width()) * total /
                                           b->second.first);
            done += width;
        }
        setColumnWidth(i, width);
    }
    m_applyingColumns = false;
    emit layoutChanged();
}

GridColumn* DataTableView::focusedColumn() const
{
    return m_model->columnAt(currentIndex().isValid() ? currentIndex().column() : -1);
}

// Stays on the current cell's row, or takes the dataset's row when the view has no current cell.
// m_following is set because only the column is meant to change, not the record.
void DataTableView::setFocusedColumn(int modelColumn)
{
    int row = currentIndex().isValid() ? currentIndex().row() : m_model->currentRow();
    if (row < 0 || modelColumn < 0 || modelColumn >= m_model->columnCount())
        return;
    m_following = true;
    setCurrentIndex(m_model->index(row, modelColumn));
    m_following = false;
}

void DataTableView::followDataset(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    int column = currentIndex().isValid() ? currentIndex().column() : 0;
    // Steps right past hidden columns but stops at the last one even if that is hidden too. With
    // columns 0 and 1 of four hidden, a start at 0 ends at 2.
    while (column < m_model->columnCount() - 1 && isColumnHidden(column))
        ++column;
    QModelIndex target = m_model->index(row, column);
    if (target == currentIndex())
        return;
    m_following = true;
    setCurrentIndex(target);
    m_following = false;
}

// A refused move is undone through the event queue, so that the current cell is not changed again
// while the view is still handling this change.
void DataTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // A move made by the code, a cleared current cell or a change of column alone needs no move of
    // the dataset.
    if (m_following || !current.isValid() || current.row() == m_model->currentRow())
        return;
    // The user moved: the dataset follows; when it refuses (a post failed), go back.
    if (!guarded([&] { m_model->moveTo(current.row()); }))
        QMetaObject::invokeMethod(this, [this] { followDataset(m_model->currentRow()); },
                                  Qt::QueuedConnection);
}

// Mouse and Space both come through here, so they follow the same rule: the column must be a
// check-box column and the model's flags must allow checking this cell.
void DataTableView::toggleCheck(const QModelIndex& index)
{
    GridColumn* c = m_model->columnAt(index.column());
    if (!c || !c->isCheckBox() || !(m_model->flags(index) & Qt::ItemIsUserCheckable))
        return;
    guarded([&] { m_model->toggle(index.row(), *c); });
}

void DataTableView::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    // The whole cell is the target, not just the drawn box.
    if (event->button() == Qt::LeftButton)
        if (QModelIndex index = indexAt(event->position().toPoint()); index.isValid())
            toggleCheck(index);
}

void DataTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QModelIndex index = indexAt(event->position().toPoint());
    GridColumn* c = m_model->columnAt(index.column());
    // A check-box cell keeps the double click from the base class, so it opens no editor; the cell
    // is toggled by the mouse releases instead.
    if (!(c && c->isCheckBox()))
        QTableView::mouseDoubleClickEvent(event);
    // A double click that has just opened an editor is not reported as well.
    if (index.isValid() && doubleClicked && state() != QAbstractItemView::EditingState)
        guarded([this] { doubleClicked(); });
}

void DataTableView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && currentIndex().isValid()) {
        if (GridColumn* c = m_model->columnAt(currentIndex().column()); c && c->isCheckBox()) {
            toggleCheck(currentIndex());
            return;
        }
    }
    // In Browse state there are no edits to cancel, so the key goes on to the base class.
    if (event->key() == Qt::Key_Escape) {
        // Esc abandons the row's edits, as the classic grid does.
        if (db::Query* q = m_model->dataSet(); q && q->isActive() &&
                                               q->state() != db::DataState::Browse) {
            guarded([q] { q->cancel(); });
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void DataTableView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (m_model->rowCount() > 0)
        return;
    // Opened only after the base class has finished painting, since a widget can have just one
    // active painter at a time.
    QPainter p(viewport());
    p.setPen(palette().color(QPalette::PlaceholderText));
    p.drawText(viewport()->rect().adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
               GridLocalizer::toolkitText(ToolkitText::NoDataToDisplay));
}

} // namespace ui
