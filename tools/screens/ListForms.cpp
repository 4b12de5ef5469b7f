// The list form, the filter builder with two criteria and a consultation screen, each on the
// demo database's purchase request batches and materials.

#include "ScreenRegistry.h"

#include "ListaLotesExemplo.h"

#include "forms/C_Consult_Form5.h"
#include "forms/U_FiltroGlobal2.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "ui/core/Application.h"
#include "ui/data/DataComboBox.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/GridColumn.h"

#include <QStringList>

namespace {

// The example batch list, with the columns a real screen chooses.
const screens::Registration lista("F_EntryGrid5", [] {
    auto* f = ui::Application::instance()->createForm<exemplos::TF_ListaLotesExemplo>();
    f->resize(640, 340);
    f->DBGrid1->addColumn("ID_SOLICITACAO_LOTE", QStringLiteral("Chave"), 60);
    f->DBGrid1->addColumn("DESCRICAO", QStringLiteral("Descrição"), 320);
    f->DBGrid1->addColumn("DATA_SOLICITACAO", QStringLiteral("Data"), 90);
    f->DBGrid1->addColumn("CODIGO_EMPRESA", QStringLiteral("Empresa"), 70);
    f->Grid = f->DBGrid1;
    return f;
});

// The filter dialog as the batch list opens it, with two criteria typed in.
const screens::Registration filtro("F_FiltroGlobal2", [] {
    auto* f = ui::Application::instance()->createForm<TF_FiltroGlobal2>();
    f->DBComboBox1->setItems(
        {"ID_SOLICITACAO_LOTE", "DESCRICAO", "DATA_SOLICITACAO", "CODIGO_EMPRESA"});
    f->Q_Criterio.open();
    struct Linha
    {
        const char *conector, *campo, *operador, *valor1, *valor2;
    };
    for (const Linha& l : {Linha{"E", "DATA_SOLICITACAO", "ENTRE", "01/01/2025", "31/03/2025"},
                           Linha{"OU", "DESCRICAO", "CONTENDO", "MANUTEN", ""}}) {
        f->Q_Criterio.append();
        f->Q_Criterio.fieldByName("CONECTOR").setAsText(l.conector);
        f->Q_Criterio.fieldByName("CAMPO").setAsText(l.campo);
        f->Q_Criterio.fieldByName("OPERADOR").setAsText(l.operador);
        f->Q_Criterio.fieldByName("VALOR1").setAsText(l.valor1);
        f->Q_Criterio.fieldByName("VALOR2").setAsText(l.valor2);
        f->Q_Criterio.post();
    }
    f->Q_Criterio.first();
    return f;
});

// A consultation of materials.
class TF_ConsultaMateriais : public TF_Consult_Form5
{
public:
    explicit TF_ConsultaMateriais(QWidget* owner)
        : TF_Consult_Form5(owner, "F_Consult_Form5", {"TF_ConsultaMateriais"})
    {
        setCaption(QStringLiteral("Consulta de materiais"));
        resize(620, 320);
        Q_Materiais.setDatabaseName("Data_Base");
        Q_Materiais.setSql("SELECT /*prg# 9301*/ CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA"
                           " FROM korta_mat.MATERIAL\n/* Clausula WHERE */\n"
                           "/* Clausula ORDER BY */\nORDER BY NOME");
        dsMateriais.setDataSet(&Q_Materiais);
        DBGrid1 = new ui::DataGrid(this, "DBGrid1");
        DBGrid1->setAlign(ui::Align::Client);
        DBGrid1->setDataSource(&dsMateriais);
        DBGrid1->addColumn("CODIGO_MATERIAL", QStringLiteral("Código"), 70);
        DBGrid1->addColumn("NOME", QStringLiteral("Material"), 380);
        DBGrid1->addColumn("CODIGO_UNIDADE_MEDIDA", QStringLiteral("Unidade"), 70);
        DBGrid1->onTitleClick = [this](ui::DataGrid& g, ui::GridColumn& c) { CliqueTitulo(g, c); };
        Q_Materiais.open();
        arrangeChildren();
    }
    db::Query Q_Materiais{"Q_Materiais"};
    db::DataSource dsMateriais{"dsMateriais"};
    ui::DataGrid* DBGrid1;
};

const screens::Registration consulta("F_Consult_Form5", [] {
    return ui::Application::instance()->createForm<TF_ConsultaMateriais>();
});

} // namespace
