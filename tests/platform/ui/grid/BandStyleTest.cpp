// The banded view's per-band look: a band's own header colours and font, and a band width that
// its visible columns fill in proportion to their widths (which stay as designed).

#include "DataFixture.h"

#include "ui/grid/BandedTableView.h"
#include "ui/grid/Grid.h"

#include <QHeaderView>
#include <QImage>

using uitest::DataTest;

namespace {

// Two bands over three columns. `livre` holds ID (90) and never gets a width; `larga` holds NOME
// and QUANTIDADE, 150 + 194 = 344. Members are initialized in the order they are declared, so the
// form must stay before the grid, the grid before the view, and the bands and columns after the
// view.
struct Bandas
{
    std::unique_ptr<ui::Form> form = std::make_unique<ui::Form>(nullptr, "F_Bandas");
    ui::Grid* grid = new ui::Grid(form.get(), "cxGrid1");
    ui::BandedTableView* view = new ui::BandedTableView(grid, "cxGrid1DBBandedTableView1");
    ui::GridBand* livre = view->createBand("bandLivre", "Solicitação");
    ui::GridBand* larga = view->createBand("bandLarga", "Fechamento");
    ui::GridColumn* id = view->createColumn("colID", "ID", "Chave", 90);
    ui::GridColumn* nome = view->createColumn("colNOME", "NOME", "Descrição", 150);
    ui::GridColumn* quantidade = view->createColumn("colQTD", "QUANTIDADE", "Qtde", 194);
    explicit Bandas(db::DataSource& source)
    {
        form->resize(900, 300);
        grid->setAlign(ui::Align::Client);
        view->setDataSource(&source);
        id->setBand(livre);
        nome->setBand(larga);
        quantidade->setBand(larga);
    }
    // The width on screen, taken from the header section. It differs from GridColumn::width() once
    // a band stretches or shrinks its columns.
    int mostrada(int coluna) const { return grid->site()->horizontalHeader()->sectionSize(coluna); }
};

} // namespace

TEST_F(DataTest, ABandWithAWidthSharesItAmongItsVisibleColumns)
{
    openAll();
    Bandas b(source);
    EXPECT_EQ(b.mostrada(1), 150) << "no band width: the columns keep theirs";
    b.larga->setWidth(300);
    EXPECT_EQ(b.mostrada(0), 90);
    EXPECT_EQ(b.mostrada(1), 130); // 150 * 300 / 344
    // 194 * 300 / 344 cuts down to 169, which with 130 makes 299. The sum must still be 300, so
    // the second column takes the spare pixel and shows 170.
    EXPECT_EQ(b.mostrada(1) + b.mostrada(2), 300);
    EXPECT_EQ(b.nome->width(), 150) << "the design widths stay";
    EXPECT_EQ(b.quantidade->width(), 194);
    // A hidden column leaves the shared total: 150 * 300 / 150 = 300.
    b.quantidade->setVisible(false);
    EXPECT_EQ(b.mostrada(1), 300);
    // Zero means "no band width", so the columns return to their own widths instead of vanishing.
    b.larga->setWidth(0);
    EXPECT_EQ(b.mostrada(1), 150);
}

TEST_F(DataTest, ABandHeaderUsesItsOwnColoursOverTheGridsBandStyle)
{
    openAll();
    Bandas b(source);
    ui::ViewStyles estilos;
    estilos.bandHeader = QColor(0x40, 0x40, 0x40);
    estilos.bandFont = QFont(QStringLiteral("Tahoma"), 10);
    b.grid->setStyles(estilos);
    // Only `larga` gets colours of its own; `livre` has to fall back on the grid's style.
    b.larga->headerColor = QColor(0xD4, 0xD0, 0xC8);
    b.larga->headerTextColor = Qt::black;
    b.larga->headerFont = QFont(QStringLiteral("Verdana"), 8);
    showActive(*b.form);
    const QImage imagem = b.grid->grab().toImage();
    ui::GridSite* site = b.grid->site();
    // The header's positions count from its viewport, so the viewport's x is added to match the
    // grabbed image. Three pixels in from the left and the top is a point on the band's
    // background.
    const int x0 = site->viewport()->x() + site->horizontalHeader()->sectionViewportPosition(0);
    const int x1 = site->viewport()->x() + site->horizontalHeader()->sectionViewportPosition(1);
    EXPECT_EQ(QColor(imagem.pixel(x0 + 3, 3)), QColor(0x40, 0x40, 0x40)) << "the grid's style";
    EXPECT_EQ(QColor(imagem.pixel(x1 + 3, 3)), QColor(0xD4, 0xD0, 0xC8)) << "the band's own";
}
