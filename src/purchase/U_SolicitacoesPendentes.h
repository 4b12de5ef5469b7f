#pragma once
// The other requests of one material still waiting to be bought: approved or awaiting
// approval, not yet a purchase item and, depending on the installation, not yet written off
// or not yet in a purchase order. Read-only; opened modally from the stock panel of the user
// request detail, which creates it, calls atualiza_Grid and releases it afterwards (also when
// a step fails).
//
//     auto* f = ui::createForm<TF_SolicitacoesPendentes>(detalhe);
//     ScopeGuard liberar([f] { f->release(); });
//     f->atualiza_Grid(material, empresa, almoxarifado, data, ano, numero);
//     f->showModal();
//
// Q_SolicitacoesPendentes (on "Data_Base") holds both installation branches; the row of
// KORTA.CONFIG_KORTA picks one. A company or warehouse of 0 means all. Only the write-off
// branch lists the request being edited (its quantity counts too); a request written off by
// the base date is listed with 0. The toolbar keeps only B_Sair.

#include "forms/C_Consult_Form5.h"

#include "db/DataSource.h"
#include "db/Query.h"

namespace ui {
class Grid;
class GridColumn;
class TableView;
} // namespace ui

class TF_SolicitacoesPendentes : public TF_Consult_Form5
{
    Q_OBJECT
public:
    explicit TF_SolicitacoesPendentes(QWidget* owner = nullptr);

    db::Query Q_SolicitacoesPendentes{"Q_SolicitacoesPendentes"};
    db::DataSource DS_SolicitacoesPendentes;

    ui::Grid* cxGrid1;
    ui::TableView* cxGrid1DBTableView1;
    ui::GridColumn* cxGrid1DBTableView1CODIGO_EMPRESA;
    ui::GridColumn* cxGrid1DBTableView1DATA;
    ui::GridColumn* cxGrid1DBTableView1ANO_SOLICITACAO;
    ui::GridColumn* cxGrid1DBTableView1NUMERO_SOLICITACAO;
    ui::GridColumn* cxGrid1DBTableView1QUANTIDADE;

    // Closes the query, binds the six values (the date cut to the day) and opens it again.
    // p_data_base is a day count (fraction = time of day).
    void atualiza_Grid(double p_codigo_material, double p_codigo_empresa,
                       double p_codigo_almoxarifado, double p_data_base, double p_ano_solicitacao,
                       double p_numero_solicitacao);

    void Q_SolicitacoesPendentesAfterOpen(db::Query& DataSet);
};

extern TF_SolicitacoesPendentes* F_SolicitacoesPendentes;
