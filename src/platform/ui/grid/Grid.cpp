/*
 * Shows one table view at a time in a site widget, with a painted row of band headings above it
 * and a row of summaries below. viewChanged() pushes the active view's columns, edit mode and sort
 * mark into the site, and clicks and cell drawing travel back from the site to that view's
 * handlers. The two painted rows store no positions: they read the site's header sections while
 * painting, so they must be repainted after a resize, a scroll or a change of contents. The active
 * view may be null; the site then has no columns and the rows paint nothing.
 */
#include "ui/grid/Grid.h"

#include "ui/core/Guarded.h"
#include "ui/grid/BandedTableView.h"
#include "ui/grid/TableView.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace ui {

namespace {

// The horizontal extent of a model column in the site, in the site's coordinates.
QRect sectionRect(GridSite* site, int column, int height)
{
    QHeaderView* h = site->horizontalHeader();
    // The section position already allows for horizontal scrolling; the viewport's own offset adds
    // the room taken by the vertical header. A section at 100 in a viewport that starts at 20
    // gives 120.
    int x = h->sectionViewportPosition(column) + site->viewport()->x();
    return QRect(x, 0, h->sectionSize(column), height);
}

// Paints a heading for each visible band, stretched over the sections of the band's visible
// columns.
class BandHeader : public QWidget
{
public:
    BandHeader(Grid* grid) : QWidget(grid), m_grid(grid) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        auto* view = dynamic_cast<BandedTableView*>(m_grid->activeView());
        if (!view)
            return;
        QPainter p(this);
        GridSite* site = m_grid->site();
        QueryModel* model = view->model();
        for (GridBand* band : view->bands()) {
            if (!band->isVisible())
                continue;
            // Grows from the band's leftmost to its rightmost visible column: sections at 0 to 100
            // and 100 to 180 give one heading 180 wide. A band's columns have to stand side by
            // side, or its heading would also cover the columns between them.
            QRect span;
            for (int i = 0; i < model->columnCount(); ++i) {
                GridColumn* c = model->columnAt(i);
                if (c->band() == band && c->isVisible())
                    span = span.united(sectionRect(site, i, height()));
            }
            if (span.isEmpty())
                continue;
            p.fillRect(span, band->headerColor.isValid() ? band->headerColor
                                                         : palette().color(QPalette::Button));
            p.setPen(palette().color(QPalette::Mid));
            // A one-pixel outline is drawn one pixel past the rectangle's right and bottom edges,
            // so the rectangle is shrunk to keep the line inside the span.
            p.drawRect(span.adjusted(0, 0, -1, -1));
            p.setPen(band->headerTextColor.isValid() ? band->headerTextColor
                                                     : palette().color(QPalette::ButtonText));
            // The fallback is this widget's font, which setStyles() sets from bandFont.
            p.setFont(band->headerFont ? *band->headerFont : font());
            p.drawText(span, Qt::AlignCenter, band->caption());
        }
    }

private:
    Grid* m_grid;
};

class Footer : public QWidget
{
public:
    Footer(Grid* grid) : QWidget(grid), m_grid(grid) { setAutoFillBackground(true); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        TableView* view = m_grid->activeView();
        if (!view)
            return;
        QPainter p(this);
        QueryModel* model = view->model();
        for (int i = 0; i < model->columnCount(); ++i) {
            GridColumn* c = model->columnAt(i);
            if (!c->isVisible() || c->summaryKind() == SummaryKind::None)
                continue;
            // Uses the same three-pixel inset as the cells and keeps only the horizontal part of
            // the column's alignment, so a total lines up with the values above it.
            QRect r = sectionRect(m_grid->site(), i, height()).adjusted(3, 0, -3, 0);
            p.drawText(
                r, static_cast<int>(c->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                view->footerText(*c));
        }
    }

private:
    Grid* m_grid;
};

} // namespace

GridSite::GridSite(QWidget* grid)
    : DataTableView(grid), Control(this, {},
                                   {"TcxGridSite", "TcxControl", "TCustomControl", "TWinControl",
                                    "TControl", "TComponent"})
{
}

Grid::Grid(QWidget* parent, std::string name)
    : QFrame(parent), Control(this, std::move(name),
                              {"TcxGrid", "TcxCustomGrid", "TcxControl", "TCustomControl",
                               "TWinControl", "TControl", "TComponent"})
{
    resize(250, 200);
    auto* layout = new QVBoxLayout(this);
    // Without margins the band header, site and footer share one left edge, which is why
    // sectionRect() can give site coordinates to both painted rows.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bandHeader = new BandHeader(this);
    m_bandHeader->setFixedHeight(fontMetrics().height() + 8);
    m_site = new GridSite(this);
    m_footer = new Footer(this);
    m_footer->setFixedHeight(fontMetrics().height() + 8);
    layout->addWidget(m_bandHeader);
    layout->addWidget(m_site, 1);
    layout->addWidget(m_footer);
    m_bandHeader->hide();
    m_footer->hide();
    // Giving the grid the focus passes it to the site, which handles the keys.
    setFocusProxy(m_site);
    auto repaint = [this] {
        m_bandHeader->update();
        m_footer->update();
    };
    connect(m_site, &DataTableView::layoutChanged, this, repaint);
    connect(m_site->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    connect(m_site->queryModel(), &QueryModel::contentsChanged, this, repaint);
    // The base view calls this hook and the two below through guarded(), so they do not wrap the
    // handlers again.
    m_site->customDraw = [this](CellDrawArgs& a) {
        if (m_view && m_view->onCustomDrawCell)
            m_view->onCustomDrawCell(*m_view, a);
    };
    m_site->titleClicked = [this](GridColumn& c) {
        if (m_view)
            m_view->headerClicked(c);
    };
    m_site->doubleClicked = [this] {
        if (!m_view)
            return;
        if (m_view->onCellDblClick)
            m_view->onCellDblClick(*m_view, m_site->queryModel()->currentRow(),
                                   m_site->focusedColumn());
        if (m_view->onDblClick)
            m_view->onDblClick(*m_view);
    };
}

Grid::~Grid()
{
    // Cleared first, so that whatever asks for the active view while the views are being deleted
    // gets null instead of a dying object.
    m_view = nullptr;
    // The views look at their grid as they go: they must go while this is still a Grid, not
    // among the plain children QWidget deletes later.
    for (TableView* view : findChildren<TableView*>(Qt::FindDirectChildrenOnly))
        delete view;
}

void Grid::setActiveView(TableView* view)
{
    m_view = view;
    viewChanged();
}

// Brings the site in line with the active view. It is private, but TableView and BandedTableView
// are friends and can call it after a change of their own.
void Grid::viewChanged()
{
    QueryModel* model = m_site->queryModel();
    if (!m_view) {
        model->setColumns({});
        return;
    }
    model->setReadOnly(!m_view->isEditing());
    m_site->setEditTriggers(m_view->isEditing() ? QAbstractItemView::DoubleClicked |
                                                      QAbstractItemView::EditKeyPressed |
                                                      QAbstractItemView::AnyKeyPressed
                                                : QAbstractItemView::NoEditTriggers);
    // The model gets a new list only when the columns themselves differ; for changed properties of
    // the same columns, applyColumns() below is enough.
    if (model->columns() != m_view->columns())
        model->setColumns(m_view->columns());
    m_site->applyColumns();
    QHeaderView* header = m_site->horizontalHeader();
    // The header can show only one sort mark. It is hidden first and each sorted column then
    // claims it, so the last one wins: with columns 1 and 3 sorted, the arrow stands on 3.
    header->setSortIndicatorShown(false);
    for (int i = 0; i < model->columnCount(); ++i) {
        SortOrder order = model->columnAt(i)->sortOrder();
        if (order != SortOrder::None) {
            header->setSortIndicatorShown(true);
            header->setSortIndicator(i, order == SortOrder::Ascending ? Qt::AscendingOrder
                                                                      : Qt::DescendingOrder);
        }
    }
    auto* banded = dynamic_cast<BandedTableView*>(m_view);
    m_bandHeader->setVisible(banded && !banded->bands().empty());
    m_footer->setVisible(m_view->footerVisible());
    m_bandHeader->update();
    m_footer->update();
    emit m_site->layoutChanged();
}

// Compares the caption set on the column, so a column that has none and shows its field's label is
// not found by that label. When captions repeat, the first visible column counts.
QString Grid::footerTextOf(const QString& caption) const
{
    if (!m_view || !m_view->footerVisible())
        return {};
    for (GridColumn* c : m_view->columns())
        if (c->isVisible() && c->caption() == caption)
            return m_view->footerText(*c);
    return {};
}

// Starts from the palette in place and changes only what is given, so a second call with fewer
// settings keeps the earlier ones instead of resetting them.
void Grid::setStyles(const ViewStyles& s)
{
    m_styles = s;
    QPalette p = m_site->palette();
    if (s.content.isValid())
        p.setColor(QPalette::Base, s.content);
    // Also writes Base, so it overrides content when both are given. The cell painter uses Base
    // for rows 0, 2 and 4, and AlternateBase for the rows between once oddRow has switched
    // alternation on.
    if (s.evenRow.isValid())
        p.setColor(QPalette::Base, s.evenRow);
    if (s.oddRow.isValid()) {
        p.setColor(QPalette::AlternateBase, s.oddRow);
        m_site->setAlternatingRowColors(true);
    }
    if (s.text.isValid())
        p.setColor(QPalette::Text, s.text);
    if (s.selection.isValid())
        p.setColor(QPalette::Highlight, s.selection);
    if (s.selectionText.isValid())
        p.setColor(QPalette::HighlightedText, s.selectionText);
    m_site->setPalette(p);
    if (s.font)
        m_site->setFont(*s.font);
    if (s.header.isValid())
        m_site->horizontalHeader()->setStyleSheet(
            QStringLiteral("QHeaderView::section { background-color: %1; }").arg(s.header.name()));
    auto fill = [](QWidget* w, const QColor& c) {
        if (!c.isValid())
            return;
        // Both roles are needed: Window is what Qt fills the widget's background with, and Button
        // is what BandHeader takes for bands without a colour of their own.
        QPalette wp = w->palette();
        wp.setColor(QPalette::Window, c);
        wp.setColor(QPalette::Button, c);
        w->setPalette(wp);
        w->setAutoFillBackground(true);
    };
    fill(m_footer, s.footer);
    fill(m_bandHeader, s.bandHeader);
    if (s.bandFont)
        m_bandHeader->setFont(*s.bandFont);
}

} // namespace ui
