/*
 * Shows records as stacked rows of equal height, with the live controls on the current record's
 * row and painted copies on the others. Dataset changes, scrolling, resizing and new settings end
 * in sync(), which fetches rows, settles the first record shown, moves the panel and requests a
 * repaint. Painting then reads each row's values by record index. A click works the other way, by
 * changing the dataset's current record.
 */
#include "ui/grid/DataCtrlGrid.h"

#include "ui/data/FieldDataLink.h"
#include "ui/core/Guarded.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFrame>
#include <QWheelEvent>

#include <algorithm>

namespace ui {

namespace {

// The field a panel control shows, or nullptr for anything else (labels, plain widgets).
db::Field* boundField(const QWidget* control)
{
    // QWidget and FieldBinding meet only in the control's own class, so this cast needs the
    // run-time type; a null control gives nullptr.
    const auto* binding = dynamic_cast<const FieldBinding*>(control);
    return binding ? binding->field() : nullptr;
}

} // namespace

DataCtrlGrid::DataCtrlGrid(QWidget* parent, std::string name)
    : QWidget(parent),
      Control(this, std::move(name), {"TDBCtrlGrid", "TWinControl", "TControl", "TComponent"}),
      m_panel(new QWidget(this)), m_scroll(new QScrollBar(Qt::Vertical, this))
{
    m_panel->setAutoFillBackground(true);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // sync() moves the bar too, and the flag keeps those moves from being taken for the user's
    // scrolling.
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_syncing)
            setTop(value);
    });
    m_link.onChange = [this] { sync(); };
    m_link.onFieldChange = [this](db::Field&) { sync(); };
    resize(300, m_rowCount * m_panelHeight);
    sync();
}

DataCtrlGrid::~DataCtrlGrid() = default;

void DataCtrlGrid::setDataSource(db::DataSource* source)
{
    m_link.setDataSource(source);
    sync();
}

void DataCtrlGrid::setRowCount(int rows)
{
    m_rowCount = std::max(1, rows);
    resize(width(), m_rowCount * m_panelHeight);
    // Called directly because Qt delays the resize event of a hidden widget until it is shown.
    sync();
}

void DataCtrlGrid::setPanelHeight(int height)
{
    // Must stay above zero, as mousePressEvent() divides by it.
    m_panelHeight = std::max(1, height);
    resize(width(), m_rowCount * m_panelHeight);
    sync();
}

db::Query* DataCtrlGrid::dataSet() const
{
    return m_link.dataSet();
}

int DataCtrlGrid::records() const
{
    db::Query* q = dataSet();
    return q && q->isActive() ? q->visibleRowCount() : 0;
}

int DataCtrlGrid::currentRecord() const
{
    db::Query* q = dataSet();
    // recNo() counts from 1 and the grid from 0, so recNo 1 is record 0.
    return q && q->isActive() && !q->isEmpty() ? q->recNo() - 1 : -1;
}

int DataCtrlGrid::recordAtRow(int row) const
{
    // With m_top 5, three rows and 7 records, row 1 gives record 6, while row 2 would be record 7
    // and gives -1.
    const int record = m_top + row;
    return row >= 0 && row < m_rowCount && record < records() ? record : -1;
}

void DataCtrlGrid::setTop(int top)
{
    // With 10 records and 3 rows the last top is 7. The inner max keeps the upper bound from going
    // below 0, which std::clamp does not allow.
    m_top = std::clamp(top, 0, std::max(0, records() - m_rowCount));
    sync();
}

void DataCtrlGrid::sync()
{
    // Fetching or moving the scroll bar may lead back here; the nested call leaves the work to the
    // pass already running.
    if (m_syncing)
        return;
    m_syncing = true;
    // Rows come from the engine as they are needed: enough to fill the visible rows.
    if (db::Query* q = dataSet(); q && q->isActive() && !q->isFetchedAll()) {
        // Asks for one row beyond the view, so the scroll bar can tell there is more: top 0, three
        // rows and 2 fetched makes 4 - 2 = 2 missing.
        const int missing = m_top + m_rowCount + 1 - q->visibleRowCount();
        if (missing > 0)
            q->fetchMore(missing);
    }
    const int count = records();
    const int current = currentRecord();
    // Keep the current record in sight.
    if (current >= 0 && current < m_top)
        m_top = current;
    // Puts the current record on the last row: record 7 with three rows gives top 5.
    if (current >= m_top + m_rowCount)
        m_top = current - m_rowCount + 1;
    m_top = std::clamp(m_top, 0, std::max(0, count - m_rowCount));

    const int scrollWidth = m_scroll->sizeHint().width();
    m_scroll->setGeometry(width() - scrollWidth, 0, scrollWidth, height());
    // The range goes first, since the bar limits a new value to the range it has.
    m_scroll->setRange(0, std::max(0, count - m_rowCount));
    m_scroll->setPageStep(m_rowCount);
    m_scroll->setValue(m_top);
    m_scroll->setVisible(count > m_rowCount);
    const int panelWidth = width() - (m_scroll->isVisible() ? scrollWidth : 0);

    if (current < 0) {
        m_panel->hide();
    } else {
        m_panel->setGeometry(0, (current - m_top) * m_panelHeight, panelWidth, m_panelHeight);
        m_panel->show();
    }
    m_syncing = false;
    update();
}

QString DataCtrlGrid::shownText(int row, const QWidget* control) const
{
    const int record = recordAtRow(row);
    db::Field* f = boundField(control);
    db::Query* q = dataSet();
    if (record < 0 || !f || !q || f->index() < 0)
        return {};
    return QString::fromStdString(f->displayTextOf(q->valueAt(record, f->index()))).trimmed();
}

void DataCtrlGrid::clickRow(int row)
{
    const int record = recordAtRow(row);
    db::Query* q = dataSet();
    // A click on the current row stops here, so the record is not moved and an edit in progress
    // goes on.
    if (record < 0 || !q || record == currentRecord())
        return;
    q->setRecNo(record + 1);
}

void DataCtrlGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const int current = currentRecord();
    for (int row = 0; row < m_rowCount; ++row) {
        const int record = recordAtRow(row);
        const int top = row * m_panelHeight;
        // Rows fill from the top, so the first empty one ends the painting.
        if (record < 0)
            break;
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(0, top + m_panelHeight - 1, width(), top + m_panelHeight - 1);
        // The live panel covers this row.
        if (record == current)
            continue;
        for (QWidget* control : m_panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // isHidden() tells whether the control itself was hidden; isVisible() would also be
            // false whenever the panel is.
            if (control->isHidden())
                continue;
            QRect box = control->geometry().translated(0, top);
            if (boundField(control)) {
                QStyleOptionFrame frame;
                frame.initFrom(control);
                frame.rect = box;
                frame.lineWidth = 1;
                style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, control);
                painter.setPen(palette().color(QPalette::Text));
                painter.drawText(box.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                                 shownText(row, control));
            }
        }
    }
}

void DataCtrlGrid::mousePressEvent(QMouseEvent* event)
{
    const int row = static_cast<int>(event->position().y()) / m_panelHeight;
    // Moving to another record can throw from the dataset, so the click runs under guarded().
    guarded([this, row] { clickRow(row); });
}

void DataCtrlGrid::wheelEvent(QWheelEvent* event)
{
    // A wheel notch is 120 and upward is positive, so 240 at top 5 asks for top 3.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        setTop(m_top - steps);
}

void DataCtrlGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    sync();
}

} // namespace ui
