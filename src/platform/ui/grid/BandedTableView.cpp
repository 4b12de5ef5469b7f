/*
 * Adds bands to the table view; creating a band and changing one later both end in
 * columnsChanged().
 */
#include "ui/grid/BandedTableView.h"

#include "ui/grid/Grid.h"

namespace ui {

BandedTableView::BandedTableView(Grid* grid, std::string name)
    : TableView(grid, std::move(name),
                {"TcxGridDBBandedTableView", "TcxGridBandedTableView", "TcxGridTableView",
                 "TcxCustomGridTableView", "TcxCustomGridView", "TComponent"})
{
}

GridBand* BandedTableView::createBand(std::string name, const QString& caption)
{
    auto* band = new GridBand(this, std::move(name), caption);
    // The callback holds a bare pointer to this view, so a band must not report changes once the
    // view is gone.
    band->changed = [this] { columnsChanged(); };
    m_bands.push_back(band);
    columnsChanged();
    return band;
}

std::vector<std::string> BandedTableView::columnClassChain() const
{
    return {"TcxGridDBBandedColumn", "TcxGridBandedColumn", "TcxGridColumn",
            "TcxCustomGridTableItem", "TComponent"};
}

} // namespace ui
