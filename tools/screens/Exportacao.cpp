// The progress of Exportar halfway through the batch list of the demo, as the user sees it
// while the rows are written.

#include "ScreenRegistry.h"

#include "export/U_DialogoExportacao.h"

#include "db/Query.h"
#include "ui/core/Application.h"

namespace {

const screens::Registration progresso("F_ProgressoExportacao", [] {
    db::Query lotes;
    lotes.setDatabaseName("Data_Base");
    lotes.sql().add("SELECT /*prg# 9403*/ count(*) FROM korta_mat.solicitacao_lote");
    lotes.open();
    const int total = static_cast<int>(lotes.field(0).asInteger());
    auto* f = ui::Application::instance()->createForm<TF_ProgressoExportacao>();
    f->inicia(QStringLiteral("/home/compras/Solicitação de Compra.xlsx"), total);
    f->atualiza(total / 2);
    return f;
});

} // namespace
