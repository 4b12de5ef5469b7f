#pragma once
// The grid of the toolkit ("TcxGrid"): shows its active TableView in a focusable site
// ("TcxGridSite", the control that has the focus and gets the keys), with a band header row
// for banded views and a footer row with the columns' summaries when the view shows it.

#include "ui/core/Component.h"
#include "ui/grid/DataTableView.h"

#include <QColor>
#include <QFont>
#include <QFrame>

namespace ui {

class TableView;

class GridSite : public DataTableView, public Control {
    Q_OBJECT
public:
    explicit GridSite(QWidget* grid);
};

// Colours and fonts of a view ("style sheet"); invalid colours keep the palette's.
struct ViewStyles {
    QColor content, evenRow, oddRow, text, selection, selectionText, header, footer, bandHeader;
    std::optional<QFont> font, bandFont;
};

class Grid : public QFrame, public Control {
    Q_OBJECT
public:
    Grid(QWidget* parent, std::string name);
    ~Grid() override;

    TableView* activeView() const { return m_view; }
    void setActiveView(TableView* view);
    GridSite* site() const { return m_site; }
    // The footer text under the visible column with this caption (empty when none); callable
    // through Qt's meta-object system by a host that links none of this code.
    Q_INVOKABLE QString footerTextOf(const QString& caption) const;
    void setStyles(const ViewStyles& styles);

private:
    friend class TableView;
    friend class BandedTableView;
    void viewChanged();
    TableView* m_view = nullptr;
    GridSite* m_site;
    QWidget* m_bandHeader;
    QWidget* m_footer;
    ViewStyles m_styles;
};

} // namespace ui
