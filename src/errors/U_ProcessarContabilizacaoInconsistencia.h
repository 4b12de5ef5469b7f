#pragma once
// The accounting inconsistencies the database recorded when its online accounting refused an
// operation: a grid over them and a printed report with the company and the period in its
// heading. The error handler (U_Erro) creates it, shows it modally when Q_Inconsistencia has
// rows, and releases it; nothing else opens it.
//
// Q_Inconsistencia (on "Data_Base") opens when the screen is created. The grid shows the first
// 250 characters of each description; the report prints the whole text, wrapped over as many
// lines as it needs. B_Imprime prints the report to a printer after the print dialog
// (report::Interaction::choosePrinter); it is never previewed.

#include "forms/C_Single_Form5.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "report/model/Label.h"
#include "report/data/QueryDataSource.h"
#include "report/model/Report.h"

#include <string>

namespace ui {
class Grid;
class GridColumn;
class SpeedButton;
class TableView;
class ToolSeparator;
} // namespace ui

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* owner = nullptr);

    std::string sEmpresaContabil;
    std::string sPeriodoContabil;

    db::Query Q_Inconsistencia{"Q_Inconsistencia"};
    db::DataSource DS_Inconsistencia;

    ui::ToolSeparator* ToolButton1;
    ui::SpeedButton* B_Imprime;
    ui::Grid* cxGrid1;
    ui::TableView* cxGrid1DBTableView1;
    ui::GridColumn* cxGrid1DBTableView1CODIGO_EMPRESA;
    ui::GridColumn* cxGrid1DBTableView1DATA;
    ui::GridColumn* cxGrid1DBTableView1CHAVE;
    ui::GridColumn* cxGrid1DBTableView1ESPECIE;
    ui::GridColumn* cxGrid1DBTableView1DOCUMENTO;
    ui::GridColumn* cxGrid1DBTableView1DESCRICAO;

    report::QueryDataSource Q_Relatorio{Q_Inconsistencia};
    report::Report Relatorio;
    report::Label* pplbEmpresa;
    report::Label* pplbPeriodo;

    void FormCreate(ui::Component& Sender) override;
    void FormShow(ui::Component& Sender) override;
    void B_ImprimeClick(ui::Component& Sender);
    void RelatorioBeforePrint(report::Report& Sender);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void montaRelatorio();
};

extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;
