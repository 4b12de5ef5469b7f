// Saving the batch row when another session has closed or reopened the batch since this screen
// read it. The batch's update statement is keyed by the closing columns as read, so such a save
// changes no row and fails; here the failure becomes a message naming what changed, and the
// screen shows the batch as stored (closed or open, with the rules of that state).

#include "U_SolicitacaoCompraLoteDetalhe.h"

#include "U_ConsultaTemporaria.h"
#include "U_CopiaDesatualizada.h"
#include "U_SituacaoLote.h"
#include "U_SolicitacaoCompraLoteSql.h"

#include "db/DatabaseError.h"
#include "db/Field.h"
#include "ui/dialogs/Dialogs.h"

#include <QString>

namespace {

bool fechado(const db::Variant& usuario, const db::Variant& data)
{
    return !MesmoValor(usuario, db::Variant()) || !MesmoValor(data, db::Variant());
}

} // namespace

void TF_SolicitacaoCompraLoteDetalhe::Grava()
{
    const bool existente =
        MainTable && MainTable->state() == db::DataState::Edit && !LoteNovo(*MainTable);
    try {
        TF_DetailGrid5::Grava();
    } catch (const db::DatabaseError&) {
        if (existente)
            recusaSeLoteMudou();
        throw;
    }
}

void TF_SolicitacaoCompraLoteDetalhe::recusaSeLoteMudou()
{
    db::Query& lote = *MainTable;
    TConsultaTemporaria gravado(kSqlLoteGravado);
    gravado.param("id_solicitacao_lote", lote.fieldByName("ID_SOLICITACAO_LOTE").oldValue()).abre();
    if (gravado->isEmpty())
        return;
    const std::vector<CampoAlterado> mudancas = CamposAlterados(
        lote, *gravado,
        {{"USUARIO_FECHAMENTO", "Usuário Fechamento"}, {"DATA_FECHAMENTO", "Data Fechamento"}});
    if (mudancas.empty())
        return;

    const bool estavaFechado = fechado(lote.fieldByName("USUARIO_FECHAMENTO").oldValue(),
                                       lote.fieldByName("DATA_FECHAMENTO").oldValue());
    const db::Field& usuario = gravado->fieldByName("USUARIO_FECHAMENTO");
    const db::Field& data = gravado->fieldByName("DATA_FECHAMENTO");
    const bool estaFechado = fechado(usuario.value(), data.value());
    const QString quem = QString::fromStdString(usuario.asText());
    const QString quando =
        QString::fromStdString(lote.fieldByName("DATA_FECHAMENTO").displayTextOf(data.value()));
    QString oque;
    if (estaFechado && !estavaFechado)
        oque = QStringLiteral("foi fechada por %1 em %2").arg(quem, quando);
    else if (!estaFechado)
        oque = QStringLiteral("foi reaberta");
    else
        oque = QStringLiteral("foi reaberta e fechada de novo por %1 em %2").arg(quem, quando);
    const QString texto =
        QStringLiteral("ATENÇÃO! A Solicitação de Compra %1 %2 em outra sessão depois que esta "
                       "tela a leu (%3). Nada foi gravado: a tela mostra agora a Solicitação "
                       "como está gravada.")
            .arg(QString::fromStdString(lote.fieldByName("ID_SOLICITACAO_LOTE").asText()), oque,
                 QString::fromStdString(DescreveAlteracoes(mudancas)));

    OfereceLinhaGravada(lote, *gravado);
    AplicaRegrasHabilitacao();
    ReabreSolicitacoes();
    ui::Dialogs::warning(texto, this);
    throw db::Abort();
}
