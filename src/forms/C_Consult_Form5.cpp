/*
 * Adds the consultation buttons and the export menu item to the base screen and handles their
 * clicks. An export gathers its source from the screen at the moment of the click and hands it to
 * the export dialog function. A title click goes from the grid through its data source to the
 * query, which is then reordered by the clicked column's field.
 */
#include "C_Consult_Form5.h"

#include "U_BarraFerramentas.h"
#include "U_ClausulasSql.h"
#include "export/U_DialogoExportacao.h"

#include "ui/grid/DataGrid.h"
#include "ui/grid/GridColumn.h"
#include "ui/dialogs/PrintDialog.h"
#include "ui/controls/MenuItem.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SpeedButton.h"
#include "ui/controls/ToolAction.h"
#include "ui/i18n/LangTable.h"
#include "ui/controls/ToolBar.h"

// The base constructor runs first and must have created ToolBar1, B_Sair and PopupMenu3, which the
// body uses straight away. This class adds its own name to the chain it receives, so derived
// screens pass only theirs.
TF_Consult_Form5::TF_Consult_Form5(QWidget* owner, std::string name,
                                   std::vector<std::string> classChain)
    : TF_Single_Form5(owner, std::move(name),
                      classChainWith(std::move(classChain), "TF_Consult_Form5"))
{
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setCaption(QStringLiteral("F_Consult_Form5"));
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));

    ToolButton1 = CriaSeparadorBarra(*ToolBar1, "ToolButton1", ui::ToolSeparator::Style::Divider);
    B_Localiza = addToolButton("B_Localiza", QStringLiteral("&Localizar"),
                               QStringLiteral("Localiza um registro"));
    b_detalhe = addToolButton("b_detalhe", QStringLiteral("&Detalhes"),
                              QStringLiteral("Exibir detalhes do item selecionado"));
    b_imprime = addToolButton("b_imprime", QStringLiteral("&Imprime"),
                              QStringLiteral("Imprimir os dados da consulta"));
    b_exporta = addToolButton("b_exporta", QStringLiteral("E&xportar"),
                              QStringLiteral("Exportar os dados da consulta para uma planilha"));
    b_grafico = addToolButton("b_grafico", QStringLiteral("&Gráfico"),
                              QStringLiteral("Exibir o gráfico da consulta"));
    b_grafico->hide();
    // Comes after the last button is added and b_grafico is hidden, so the arrangement works from
    // the final state of the bar.
    ToolBar1->arrangeChildren();
    PrintDialog1 = new ui::PrintDialog(this, "PrintDialog1");

    Exporta1 = new ui::MenuItem(PopupMenu3, "Exporta1", QStringLiteral("E&xportar"),
                                QKeySequence(Qt::CTRL | Qt::Key_E));
    // The button and the menu item are separate entries in the language table, so the caption is
    // registered under both names. The English text moves the access key from x to t.
    for (const char* c : {"b_exporta", "Exporta1"})
        siLang()->addTranslation(c, "Caption", QStringLiteral("E&xportar"),
                                 QStringLiteral("E&xportar"), QStringLiteral("Expor&t"));

    // The handlers are virtual and called through this at click time, so an override in a derived
    // screen runs even though the wiring is done here.
    B_Localiza->onClick = [this](ui::Component& s) { B_LocalizaClick(s); };
    b_exporta->onClick = [this](ui::Component& s) { b_exportaClick(s); };
    new ui::ToolAction(*b_exporta, *Exporta1, [this](ui::Component& s) { Exporta1Click(s); });
}

void TF_Consult_Form5::B_LocalizaClick(ui::Component&)
{
    setActiveControl(nullptr);
}

void TF_Consult_Form5::b_exportaClick(ui::Component&)
{
    // The source is built anew for each export and not stored, so it reflects the screen as it
    // stands at the click.
    ExportaParaPlanilha(*this, FonteDaTela(*this));
}

void TF_Consult_Form5::Exporta1Click(ui::Component&)
{
    // Goes through the button instead of calling b_exportaClick directly, so a screen that
    // replaces the button's onClick changes the menu item's effect as well.
    b_exporta->click();
}

void TF_Consult_Form5::CliqueTitulo(ui::DataGrid& sender, ui::GridColumn& Column)
{
    db::DataSource* fonte = sender.dataSource();
    // A grid without a data source, or a data source without a dataset, makes the title click do
    // nothing.
    if (db::Query* q = fonte ? fonte->dataSet() : nullptr)
        OrdenaConsulta(*q, Column.fieldName(), {}, AcrescentaMarcadorWhere::SeNaoHaviaOrderBy);
}
