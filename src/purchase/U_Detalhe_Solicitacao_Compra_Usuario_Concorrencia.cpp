// Saving a request that another session changed, approved or deleted since this screen read it.
// The request's update statement is keyed by the old values of those columns, so the save
// changes no row and fails; here the failure becomes a message naming what changed, the edit is
// dropped and the screen closes, so the caller reads the request again as stored (and an
// approved one opens locked).

#include "U_Detalhe_Solicitacao_Compra_Usuario.h"
#include "U_Detalhe_Solicitacao_Compra_Usuario_p.h"

#include "U_ConsultaTemporaria.h"
#include "U_CopiaDesatualizada.h"
#include "U_SolicitacaoCompraLoteSql.h"

#include "db/DatabaseError.h"
#include "ui/dialogs/Dialogs.h"

#include <QMetaObject>
#include <QPointer>

#include <cmath>
#include <vector>

using namespace detalhe_usuario;

void TF_Detalhe_Solicitacao_Compra_Usuario::gravaSemSobrescrever()
{
    db::Query& q = linha();
    const bool existente =
        q.state() == db::DataState::Edit && q.updateStatus() != db::UpdateStatus::Inserted;
    try {
        GravaNaTransacao();
    } catch (const db::DatabaseError&) {
        if (existente)
            recusaSeSolicitacaoMudou();
        throw;
    }
}

void TF_Detalhe_Solicitacao_Compra_Usuario::recusaSeSolicitacaoMudou()
{
    db::Query& q = linha();
    const db::Variant ano = q.fieldByName("ANO_SOLICITACAO").oldValue();
    const db::Variant numero = q.fieldByName("NUMERO_SOLICITACAO").oldValue();
    TConsultaTemporaria gravada(kSqlSolicitacaoGravada);
    gravada.param("ano_solicitacao", ano).param("numero_solicitacao", numero).abre();

    const QString chave = QString::fromStdString(ano.toText() + "/" + numero.toText());
    QString mensagem;
    if (gravada->isEmpty()) {
        mensagem = texto("ATENÇÃO! A solicitação %1 foi excluída em outra sessão depois que esta "
                         "tela a leu. Nada foi gravado.")
                       .arg(chave);
    } else {
        static const std::vector<CampoComparado> campos = {
            {"APROVADO", "Aprovado"},
            {"DATA_APROVACAO", "Data Aprovação"},
            {"AUTORIZANTE", "Usuário Aprovação"},
            {"ANO_PROCESSO", "Ano Processo"},
            {"NUMERO_PROCESSO", "Processo"},
            {"DATA_BAIXA", "Data Baixa"},
            {"CODIGO_MATERIAL", "Material"},
            {"QUANTIDADE", "Qtde"},
            {"PREVISAO_ENTREGA", "Prev. Entrega"},
            {"CODIGO_EMPENHO", "Empenho"},
            {"CODIGO_OBJETO_CUSTO_ORCAMENTO", "Obj. de Custo"},
            {"MARCA", "Marca"},
            {"OBSERVACAO", "Observação"}};
        std::vector<CampoAlterado> mudancas = CamposAlterados(q, *gravada, campos);
        // The quantity column keeps four decimals; this screen's copy may hold more.
        std::erase_if(mudancas, [&](const CampoAlterado& m) {
            return m.campo == "QUANTIDADE" &&
                   std::abs(q.fieldByName("QUANTIDADE").oldValue().toFloat() -
                            gravada->fieldByName("QUANTIDADE").asFloat()) < 0.00006;
        });
        if (mudancas.empty())
            return;
        mensagem = texto("ATENÇÃO! A solicitação %1 foi alterada em outra sessão depois que esta "
                         "tela a leu (%2). Nada foi gravado: a solicitação será mostrada como "
                         "está gravada.")
                       .arg(chave, QString::fromStdString(DescreveAlteracoes(mudancas)));
    }

    // Nothing of this edit stays in the caller's copy; the caller reads the request again.
    q.cancel();
    q.revertRecord();
    ui::Dialogs::warning(mensagem, this);
    // After the handler that saved has unwound (a close question included).
    QPointer<TF_Detalhe_Solicitacao_Compra_Usuario> tela(this);
    QMetaObject::invokeMethod(
        this,
        [tela] {
            if (tela)
                tela->setModalResult(ui::mrCancel);
        },
        Qt::QueuedConnection);
    throw db::Abort();
}
