/*
 * Turns an on-screen grid into report columns. Each CriaRelatorio overload reduces its kind of
 * grid to a list of field names, captions and widths, and montaColunas lays that list out as pairs
 * of header label and data text in the two bands the constructor adds. The base constructor has
 * already placed the logo, title and footer, which are only moved or resized here. Both halves of
 * a pair share one left edge and width, and they are kept or dropped together.
 */
#include "U_Listagem5.h"

#include "db/Query.h"
#include "ui/grid/BandedTableView.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/Grid.h"
#include "ui/grid/GridColumn.h"
#include "ui/grid/TableView.h"

#include <initializer_list>

namespace {

// Field types not listed here go left whatever the grid; the flag only decides texts and dates.
bool alinhaADireita(db::FieldType type, bool alinhaTextoADireita)
{
    switch (type) {
    case db::FieldType::Integer:
    case db::FieldType::Float:
        return true;
    case db::FieldType::Text:
    case db::FieldType::DateTime:
        // The toolkit's views right-align these too; a plain grid does not.
        return alinhaTextoADireita;
    default:
        return false;
    }
}

QString tituloDe(const ui::GridColumn& column, const db::Field& field)
{
    // An empty caption shows the field's label in the grid, so the listing shows it too.
    return column.caption().isEmpty() ? QString::fromStdString(field.displayLabel())
                                      : column.caption();
}

} // namespace

TF_Listagem5::TF_Listagem5()
{
    // The title keeps its base height of 24, so at top 40 it ends at 64, inside the 66 pixel band.
    QRBand2->setHeight(66);
    QRLabel1->setTop(40);
    QRImage1->setHeight(61);
    QRShape2->setTop(61);
    QRShape2->setEnabled(false);

    for (report::Element* element : std::initializer_list<report::Element*>{
             QRLabel4, QRLabel5, QRSysData1, QRLabel6, QRSysData2})
        element->setTop(4);
    // The label and the date both move 5 pixels right of their base positions (388 and 446), which
    // keeps them 58 apart.
    QRLabel5->setLeft(393);
    QRSysData1->setLeft(451);
    ShapeRodape->setEnabled(false);

    ColumnHeaderBand1 = &addBand(report::BandKind::ColumnHeader, "ColumnHeaderBand1");
    ColumnHeaderBand1->setHeight(20);
    ColumnHeaderBand1->setBackground(QColor(0xc0, 0xc0, 0xc0));
    DetailBand1 = &addBand(report::BandKind::Detail, "DetailBand1");
    DetailBand1->setHeight(17);
    DetailBand1->setBackground(Qt::white);
}

void TF_Listagem5::CriaRelatorio(ui::DataGrid* Grid)
{
    // A null grid or one without a data source gives a null dataset, and montaColunas then returns
    // before touching the report.
    db::Query* dataSet = Grid && Grid->dataSource() ? Grid->dataSource()->dataSet() : nullptr;
    std::vector<Coluna> colunas;
    if (dataSet) {
        for (ui::GridColumn* column : Grid->columns())
            if (db::Field* field = dataSet->findField(column->fieldName()))
                colunas.push_back({field->name(), tituloDe(*column, *field), column->width()});
    }
    montaColunas(dataSet, colunas, false);
}

void TF_Listagem5::CriaRelatorio(ui::TableView* cxGridTV)
{
    db::Query* dataSet = cxGridTV ? cxGridTV->dataSet() : nullptr;
    std::vector<Coluna> colunas;
    if (dataSet) {
        for (ui::GridColumn* column : cxGridTV->columns())
            if (db::Field* field = dataSet->findField(column->fieldName()))
                colunas.push_back({field->name(), tituloDe(*column, *field), column->width()});
    }
    montaColunas(dataSet, colunas, true);
}

void TF_Listagem5::CriaRelatorio(ui::BandedTableView* cxGridBDTV)
{
    db::Query* dataSet = cxGridBDTV ? cxGridBDTV->dataSet() : nullptr;
    std::vector<Coluna> colunas;
    if (dataSet) {
        for (ui::GridColumn* column : cxGridBDTV->columns()) {
            // A column that belongs to no band is judged by its own flag alone.
            const bool visible =
                column->isVisible() && (!column->band() || column->band()->isVisible());
            if (!visible)
                continue;
            if (db::Field* field = dataSet->findField(column->fieldName()))
                colunas.push_back({field->name(), tituloDe(*column, *field), column->width()});
        }
    }
    montaColunas(dataSet, colunas, true);
}

void TF_Listagem5::montaColunas(db::Query* dataSet, const std::vector<Coluna>& colunas,
                                bool alinhaTextoADireita)
{
    if (!dataSet)
        return;
    // The listing owns the adapter because the report is handed only a raw pointer to it.
    m_dados = std::make_unique<report::QueryDataSource>(*dataSet);
    setDataSource(m_dados.get());

    QFont negrito = font();
    negrito.setBold(true);
    for (const Coluna& coluna : colunas) {
        const db::Field& field = dataSet->fieldByName(coluna.campo);
        const report::Alignment alinhamento = alinhaADireita(field.type(), alinhaTextoADireita)
                                                  ? report::Alignment::Right
                                                  : report::Alignment::Left;

        // The label goes in first because its computed left edge is what positions the value below
        // it.
        auto& titulo = ColumnHeaderBand1->addAfterLast<report::Label>({}, coluna.largura, 16, 2);
        titulo.setText(coluna.titulo.toStdString());
        titulo.setFont(negrito);
        titulo.setAlignment(alinhamento);

        auto& valor = DetailBand1->add<report::DataText>({}, titulo.left(), 1, coluna.largura, 15);
        valor.setField(coluna.campo);
        valor.setAlignment(alinhamento);

        // Widths 300, 450, 300 and 200 show the steps: the first ends at 301, the second runs from
        // 311 to 761 and turns the page, the third would end at 1071 and is dropped, and the
        // fourth takes its place at 771 and ends at 971.
        if (valor.right() > DetailBand1->width() && orientation() == report::Orientation::Portrait)
            viraPaisagem();
        // Tested again because the turn has widened the band. The label must go too, or the next
        // column would be placed after it.
        if (valor.right() > DetailBand1->width()) {
            DetailBand1->remove(valor);
            ColumnHeaderBand1->remove(titulo);
        }
    }
}

// Runs at most once per listing, as its caller checks for portrait first; a second run would shift
// the footer again. QRSysData2 goes from 678 to 1006, so its 40 pixels end at the landscape edge,
// 1046.
void TF_Listagem5::viraPaisagem()
{
    setOrientation(report::Orientation::Landscape);
    for (report::Element* element :
         std::initializer_list<report::Element*>{QRLabel5, QRSysData1, QRLabel6, QRSysData2})
        element->setLeft(element->left() + kDeslocamentoPaisagem);
}
