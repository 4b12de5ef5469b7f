// The user request detail on the demo request that has an attachment, opened for change as
// the batch detail opens it: the general tab with the stock panel filled, and the attachments.

#include "ScreenRegistry.h"

#include "purchase/U_Detalhe_Solicitacao_Compra_Usuario.h"
#include "purchase/U_SolicitacaoCompraLoteSql.h"

#include "db/Query.h"
#include "db/UpdateSql.h"
#include "ui/controls/PageControl.h"
#include "ui/core/Application.h"

#include <memory>

namespace {

// The request with the demo's first attachment, in the query its caller would hand over.
TF_Detalhe_Solicitacao_Compra_Usuario* abreDetalhe(int pagina)
{
    auto consulta = std::make_shared<db::Query>("Q_SolicitacaoCompra");
    auto atualiza = std::make_shared<db::UpdateSql>("UPD_SolicitacaoCompra");
    db::Query& q = *consulta;
    q.setDatabaseName("Data_Base");
    {
        db::Query lote;
        lote.setDatabaseName("Data_Base");
        lote.sql().add("SELECT /*prg# 9401*/ s.id_solicitacao_lote, s.id_solicitacao_compra");
        lote.sql().add(
            "  FROM korta_mat.solicitacao_compra s, korta_mat.solicitacao_compra_anexos a");
        lote.sql().add(" WHERE a.ano_solicitacao = s.ano_solicitacao");
        lote.sql().add("   AND a.numero_solicitacao = s.numero_solicitacao");
        lote.sql().add(" ORDER BY s.id_solicitacao_lote, a.id_solicitacao_compra_anexos");
        lote.open();
        const bool doLote = !lote.eof() && !lote.field(0).isNull();
        q.setSql(doLote ? kSqlSolicitacoesDoLote : kSqlSolicitacaoPadrao);
        if (doLote)
            q.paramByName("id_solicitacao_lote").setValue(lote.field(0).value());
        else
            q.paramByName("id_solicitacao_compra").setValue(lote.field(1).value());
        atualiza->insertSql().setText(doLote ? kSqlInsereSolicitacaoLote
                                             : kSqlInsereSolicitacaoPadrao);
        atualiza->modifySql().setText(kSqlAlteraSolicitacao);
        atualiza->deleteSql().setText(kSqlExcluiSolicitacao);
        q.setCachedUpdates(true);
        q.setUpdateObject(atualiza.get());
        q.open();
        if (!lote.eof())
            q.locate("ID_SOLICITACAO_COMPRA", lote.field(1).value());
        auto* f = ui::Application::instance()->createForm<TF_Detalhe_Solicitacao_Compra_Usuario>();
        f->vOrigem = doLote ? "L" : "P";
        // The query lives as long as the screen that edits it.
        QObject::connect(f, &QObject::destroyed, [consulta, atualiza] {});
        f->MainTable = &q;
        f->Altera();
        if (pagina != 0) {
            const ui::NotifyEvent mostra = f->onShow;
            f->onShow = [f, mostra, pagina](ui::Component& s) {
                mostra(s);
                f->PageControl1->setActivePageIndex(pagina);
            };
        }
        return f;
    }
}

const screens::Registration geral("F_Detalhe_Solicitacao_Compra_Usuario",
                                  [] { return abreDetalhe(0); });
const screens::Registration anexos("F_Detalhe_Solicitacao_Compra_Usuario_Anexos",
                                   [] { return abreDetalhe(1); });

} // namespace
