#pragma once
// A listing built at run time from the grid a list screen shows: one report column per grid
// column, with the grid's captions and widths, over the grid's dataset.
//
//     TF_Listagem5 listagem;
//     listagem.CriaRelatorio(cxGrid1DBTableView1);  // or a DataGrid, or a banded view
//     listagem.QRLabel1->setText("Lotes de solicitação");
//     listagem.preview();
//
// CriaRelatorio takes the dataset behind the grid (none: it returns and the listing has no
// columns), then adds, in column order, a bold caption to ColumnHeaderBand1 and the field's
// value to DetailBand1, each placed 10 pixels right of the rightmost element already there
// (the first at 1), as wide as the grid column is in screen pixels. Alignment follows the
// field's type: numbers to the right in a plain grid; numbers, texts and dates to the right
// in the toolkit's views. The first column that ends beyond the portrait width turns the page
// to landscape (the bands widen from 718 to 1046 pixels and the footer's date and page
// elements move 328 pixels right; never back); a column that still does not fit is left out,
// while later, narrower ones may still fit after the last one kept.
//
// Which columns: all of a plain grid and of a table view (hidden ones too), only the visible
// ones of a banded view (a column under a hidden band is not visible). A column whose field
// the dataset does not have is skipped: it would only print empty.
//
// Call CriaRelatorio once per instance. The dataset must outlive the listing's print runs;
// printing walks it (its grids do not follow) and puts its cursor back.

#include "U_Relatorio_Default5.h"

#include "report/model/DataText.h"
#include "report/data/QueryDataSource.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace db {
class Query;
}
namespace ui {
class BandedTableView;
class DataGrid;
class TableView;
} // namespace ui

class TF_Listagem5 : public TF_Relatorio_Default5
{
public:
    TF_Listagem5();

    report::Band* ColumnHeaderBand1;
    report::Band* DetailBand1;

    void CriaRelatorio(ui::DataGrid* Grid);
    void CriaRelatorio(ui::TableView* cxGridTV);
    void CriaRelatorio(ui::BandedTableView* cxGridBDTV);

    // How far the footer's date and page elements move when the page turns to landscape.
    static constexpr double kDeslocamentoPaisagem = 328;

private:
    struct Coluna
    {
        std::string campo;
        QString titulo;
        int largura = 0;
    };
    void montaColunas(db::Query* dataSet, const std::vector<Coluna>& colunas,
                      bool alinhaTextoADireita);
    void viraPaisagem();

    std::unique_ptr<report::QueryDataSource> m_dados;
};
