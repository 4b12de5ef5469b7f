// Listings built at run time from a grid (TF_Listagem5): a portrait one from a table view and
// a landscape one from a banded view whose columns do not fit a portrait page.

#include "ScreenRegistry.h"

#include "reports/U_Listagem5.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "ui/grid/BandedTableView.h"
#include "ui/grid/Grid.h"
#include "ui/grid/TableView.h"

#include <string>

namespace {

// Two constant Registration objects each put a PDF-writing lambda into the screen registry during
// static initialisation; the lambdas run later, when the tool walks that registry. A lambda opens
// a Tela on its own SQL, gives the grid a view with columns described by Coluna rows, passes the
// view to CriaRelatorio, and lets imprime set the title and write the PDF. The Tela is declared
// before the listing in each lambda, so it outlives the listing that was built from its view.
struct Coluna
{
    // Used twice for a column: as the dataset field to show, and after "col" as the column's own
    // name, so "NOME" gives "colNOME".
    const char* campo;
    // Decoded with fromUtf8 when the column is created, so accented titles depend on these
    // literals being UTF-8.
    const char* titulo;
    int largura;
};

// The grid, its view and the query behind it, as a list screen holds them.
struct Tela
{
    // Members are destroyed in reverse order: the grid first, then the source, then the query the
    // source pointed to.
    db::Query query{"MainTable"};
    db::DataSource source;
    ui::Grid grid{nullptr, "cxGrid1"};

    // The source is attached last, so it first sees a query that is already open.
    explicit Tela(const std::string& sql)
    {
        query.setDatabaseName("Data_Base");
        query.setSql(sql);
        query.open();
        source.setDataSet(&query);
    }
    // Runs before the members are destroyed, so the source has let go of the query by the time the
    // grid is torn down.
    ~Tela() { source.setDataSet(nullptr); }
};

// Called after CriaRelatorio, so the title set here is the one that reaches the PDF.
void imprime(TF_Listagem5& listagem, const char* titulo, const QString& pdf)
{
    listagem.QRLabel1->setText(titulo);
    listagem.printToPdf(pdf.toStdString());
}

const screens::Registration materiais =
    screens::Registration::report("Listagem_Materiais", [](const QString& pdf) {
        Tela tela("select m.codigo_material, m.nome, m.codigo_unidade_medida, "
                  "m.codigo_almoxarifado, m.estoque_minimo, m.estoque_maximo, m.situacao "
                  "from korta_mat.material m order by m.nome");
        tela.query.fieldByName("estoque_minimo").setDisplayFormat("###,##0.00");
        tela.query.fieldByName("estoque_maximo").setDisplayFormat("###,##0.00");
        auto* view = new ui::TableView(&tela.grid, "cxGrid1DBTableView1");
        tela.grid.setActiveView(view);
        view->setDataSource(&tela.source);
        // List order is column order, and each campo must be among the selected fields. The widths
        // add up to 650.
        for (const Coluna& c :
             {Coluna{"CODIGO_MATERIAL", "Código", 60}, Coluna{"NOME", "Material", 300},
              Coluna{"CODIGO_UNIDADE_MEDIDA", "Un.", 35},
              Coluna{"CODIGO_ALMOXARIFADO", "Almox.", 50},
              Coluna{"ESTOQUE_MINIMO", "Est. mínimo", 85},
              Coluna{"ESTOQUE_MAXIMO", "Est. máximo", 85}, Coluna{"SITUACAO", "Sit.", 35}})
            view->createColumn(std::string("col") + c.campo, c.campo, QString::fromUtf8(c.titulo),
                               c.largura);
        TF_Listagem5 listagem;
        listagem.CriaRelatorio(view);
        imprime(listagem, "Materiais", pdf);
    });

const screens::Registration lotes =
    screens::Registration::report("Listagem_Lotes", [](const QString& pdf) {
        // Newest requests come first; the id settles the order of lots with the same date.
        Tela tela("select l.id_solicitacao_lote, l.codigo_empresa, l.data_solicitacao, "
                  "l.descricao, l.codigo_almoxarifado, l.usuario_criacao, l.data_fechamento, "
                  "l.usuario_fechamento, l.uso_interno from korta_mat.solicitacao_lote l "
                  "order by l.data_solicitacao desc, l.id_solicitacao_lote desc");
        auto* view = new ui::BandedTableView(&tela.grid, "cxGrid1DBBandedTableView1");
        tela.grid.setActiveView(view);
        view->setDataSource(&tela.source);
        // Both bands must exist before the loops below, which assign each column to one of them.
        ui::GridBand* lote = view->createBand("bandLote", QStringLiteral("Lote"));
        ui::GridBand* fechamento = view->createBand("bandFechamento", QStringLiteral("Fechamento"));
        // The widths are 630 in this band and 210 in the next, 840 in all against 650 for the
        // materials.
        for (const Coluna& c :
             {Coluna{"ID_SOLICITACAO_LOTE", "Lote", 50}, Coluna{"CODIGO_EMPRESA", "Emp.", 35},
              Coluna{"DATA_SOLICITACAO", "Data", 75}, Coluna{"DESCRICAO", "Descrição", 330},
              Coluna{"CODIGO_ALMOXARIFADO", "Almox.", 50},
              Coluna{"USUARIO_CRIACAO", "Criado por", 90}})
            view->createColumn(std::string("col") + c.campo, c.campo, QString::fromUtf8(c.titulo),
                               c.largura)
                ->setBand(lote);
        for (const Coluna& c : {Coluna{"DATA_FECHAMENTO", "Fechado em", 120},
                                Coluna{"USUARIO_FECHAMENTO", "Fechado por", 90}})
            view->createColumn(std::string("col") + c.campo, c.campo, QString::fromUtf8(c.titulo),
                               c.largura)
                ->setBand(fechamento);
        // Hidden in the grid, so not listed.
        view->createColumn("colUSO_INTERNO", "USO_INTERNO", QStringLiteral("Uso interno"), 200)
            ->setVisible(false);
        TF_Listagem5 listagem;
        listagem.CriaRelatorio(view);
        imprime(listagem, "Lotes de solicitação de compra", pdf);
    });

} // namespace
