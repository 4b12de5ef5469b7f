#pragma once
// A banded table view ("TcxGridDBBandedTableView"): a TableView whose columns are grouped
// under bands, drawn as a header row above the column headers. A band spans the visible
// columns assigned to it, in column order; columns without a band have no band caption.

#include "ui/grid/TableView.h"

namespace ui {

class BandedTableView : public TableView {
    Q_OBJECT
public:
    BandedTableView(Grid* grid, std::string name);

    GridBand* createBand(std::string name, const QString& caption = {});
    const std::vector<GridBand*>& bands() const { return m_bands; }

protected:
    std::vector<std::string> columnClassChain() const override;

private:
    std::vector<GridBand*> m_bands;
};

} // namespace ui
