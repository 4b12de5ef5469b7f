// The pending requests of the demo material that most requests still wait for, as the stock
// panel of the user request detail opens it (all warehouses of the company).

#include "ScreenRegistry.h"

#include "purchase/U_SolicitacoesPendentes.h"

#include "db/Query.h"
#include "ui/core/Application.h"

namespace {

const screens::Registration pendentes("F_SolicitacoesPendentes", [] {
    db::Query q;
    q.setDatabaseName("Data_Base");
    q.sql().add("SELECT /*prg# 9400*/ s.codigo_material, s.codigo_empresa, max(s.data) data");
    q.sql().add("  FROM korta_mat.solicitacao_compra s");
    q.sql().add(" WHERE s.aprovado IN ('S','P') AND s.id_item_compra IS NULL");
    q.sql().add(" GROUP BY s.codigo_material, s.codigo_empresa");
    q.sql().add(" ORDER BY count(*) DESC, s.codigo_material");
    q.open();
    auto* f = ui::Application::instance()->createForm<TF_SolicitacoesPendentes>();
    if (!q.eof())
        f->atualiza_Grid(q.fieldByName("codigo_material").asFloat(),
                         q.fieldByName("codigo_empresa").asFloat(), 0,
                         q.fieldByName("data").asFloat(), 0, 0);
    return f;
});

} // namespace
