// The batch list with every situation checked, so the demo's batches show their colours, and
// the batch detail on the open demo batch with the most requests, as the list opens it.

#include "ScreenRegistry.h"

#include "purchase/U_SolicitacaoCompraLote.h"
#include "purchase/U_SolicitacaoCompraLoteDetalhe.h"

#include "db/Query.h"
#include "ui/controls/CheckBox.h"
#include "ui/core/Application.h"

#include <QSignalBlocker>

namespace {

TF_SolicitacaoCompraLote* listaComTodasAsSituacoes()
{
    auto* lista = ui::Application::instance()->createForm<TF_SolicitacaoCompraLote>();
    for (ui::CheckBox* c : {lista->chkAguardaAprovacao, lista->chkAprovadas, lista->chkNaoAprovadas,
                            lista->chkEmCompras, lista->chkCompradas, lista->chkIncompletas}) {
        const QSignalBlocker semConsulta(c); // the show runs the query once
        c->setChecked(true);
    }
    return lista;
}

const screens::Registration lista("F_SolicitacaoCompraLote",
                                  [] { return listaComTodasAsSituacoes(); });

const screens::Registration detalhe("F_SolicitacaoCompraLoteDetalhe", []() -> ui::Form* {
    TF_SolicitacaoCompraLote* l = listaComTodasAsSituacoes();
    l->FormShow(*l);
    db::Query maior;
    maior.setDatabaseName("Data_Base");
    maior.sql().add("SELECT /*prg# 9401*/ l.id_solicitacao_lote");
    maior.sql().add("  FROM korta_mat.solicitacao_lote l, korta_mat.solicitacao_compra s");
    maior.sql().add(" WHERE s.id_solicitacao_lote = l.id_solicitacao_lote");
    maior.sql().add("   AND l.data_fechamento IS NULL");
    maior.sql().add(" GROUP BY l.id_solicitacao_lote");
    maior.sql().add(" ORDER BY count(*) DESC, l.id_solicitacao_lote");
    maior.open();
    if (!maior.eof())
        l->MainTable.locate("ID_SOLICITACAO_LOTE", maior.field(0).value());
    // What AlteraRegistro does before showing the detail modally.
    TF_SolicitacaoCompraLoteDetalhe* d = l->detalhe();
    d->setUtilizaBaixa(l->utilizaBaixa());
    d->MainTable = &l->MainTable;
    l->MainTable.edit();
    return d;
});

} // namespace
