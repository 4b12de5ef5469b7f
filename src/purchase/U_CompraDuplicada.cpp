/*
 * Asks the user before saving a request for a material that is already requested or on order for
 * the same company and warehouse. ConfirmaCompraDuplicada drives it and must run while the row is
 * still being inserted or edited, because it relies on the row's state and old values. It rules
 * out the cases needing no question first, then runs the two searches, and builds the message only
 * when one of them found something. Going on is the silent outcome; a refusal calls
 * db::abortOperation().
 */
#include "U_CompraDuplicada.h"

#include "U_ConsultaTemporaria.h"
#include "U_Traducao.h"

#include "db/DatabaseError.h"
#include "db/Field.h"
#include "db/Query.h"
#include "ui/dialogs/Dialogs.h"

#include <cmath>

namespace {

// A request stops counting once it has an id_item_compra or a data_baixa, or once an order exists
// with its process year and number. The last condition leaves out the request being saved: editing
// 2024/15 does not report 2024/15. For a new row without a number, nvl turns the pair into 0/0.
const char* const kSqlSolicitacoesPendentes =
    R"SQL(SELECT /*PRG# 2076*/ s.ano_solicitacao, s.numero_solicitacao
  FROM korta_mat.solicitacao_compra s
 WHERE s.codigo_material     = :codigo_material
   AND s.codigo_empresa      = :codigo_empresa
   AND s.codigo_almoxarifado = :codigo_almoxarifado
   AND s.aprovado in ('S','P')
   AND s.id_item_compra is null
   AND s.data_baixa is null
   AND NOT EXISTS (SELECT 1 FROM korta_mat.ordem_compra o
                    WHERE o.ano_ordem_compra    = s.ano_processo
                      AND o.numero_ordem_compra = s.numero_processo)
   AND (s.ano_solicitacao <> nvl(:ano_solicitacao,0) OR s.numero_solicitacao <> nvl(:numero_solicitacao,0))
 ORDER BY s.ano_solicitacao, s.numero_solicitacao)SQL";

// DISTINCT lists an order once even if several of its items hold the material. An item of 10 with
// 4 received still counts, one with 10 received does not. An item without a warehouse matches
// whichever warehouse is asked for.
const char* const kSqlOrdensAbertas =
    R"SQL(SELECT /*PRG# 2076*/ DISTINCT o.ano_ordem_compra, o.numero_ordem_compra
  FROM korta_mat.ordem_compra o, korta_mat.item_ordem_compra i
 WHERE i.ano_ordem_compra    = o.ano_ordem_compra
   AND i.numero_ordem_compra = o.numero_ordem_compra
   AND i.codigo_material     = :codigo_material
   AND o.codigo_empresa      = :codigo_empresa
   AND o.situacao            = 'A'
   AND i.quantidade          > i.quantidade_recebida
   AND nvl(i.codigo_almoxarifado, :codigo_almoxarifado) = :codigo_almoxarifado
 ORDER BY o.ano_ordem_compra, o.numero_ordem_compra)SQL";

// How many of each the question names before it only counts the rest.
constexpr int MaximoNomeados = 10;

// Reads columns by position, so both statements must select the year first and the number second;
// 2024 and 15 become "2024/15".
QStringList anoNumero(TConsultaTemporaria& c)
{
    QStringList lista;
    for (c->first(); !c->eof(); c->next())
        lista << QStringLiteral("%1/%2").arg(c->field(0).asInteger()).arg(c->field(1).asInteger());
    return lista;
}

// With 12 entries the first ten are joined and " e mais 2" follows; with exactly ten there is no
// suffix.
QString nomeia(const QStringList& lista, const ui::Form* tela)
{
    QString texto = QStringList(lista.mid(0, MaximoNomeados)).join(QStringLiteral(", "));
    if (lista.size() > MaximoNomeados)
        texto += TextoTela(tela, "IDS_CompraDuplicadaMais", QStringLiteral(" e mais %1"))
                     .arg(lista.size() - MaximoNomeados);
    return texto;
}

// Going from null to a value or back is a change, null to null is not. Other values are compared
// as numbers, so the fields passed here must be numeric codes.
bool mudou(const db::Field& f)
{
    const db::Variant antes = f.oldValue();
    const db::Variant agora = f.value();
    if (antes.isNull() || agora.isNull())
        return antes.isNull() != agora.isNull();
    return antes.toFloat() != agora.toFloat();
}

} // namespace

TComprasExistentes ComprasExistentes(const db::Variant& material, const db::Variant& empresa,
                                     const db::Variant& almoxarifado, const db::Variant& ano,
                                     const db::Variant& numero)
{
    TComprasExistentes e;
    // Both statements compare these two with "=", which matches no row for null, so the queries
    // are spared and the result stays empty.
    if (material.isNull() || empresa.isNull())
        return e;
    {
        // The block ends this query's life before the second one is opened.
        TConsultaTemporaria s(kSqlSolicitacoesPendentes);
        s.param("codigo_material", material)
            .param("codigo_empresa", empresa)
            .param("codigo_almoxarifado", almoxarifado)
            .param("ano_solicitacao", ano)
            .param("numero_solicitacao", numero)
            .abre();
        e.solicitacoes = anoNumero(s);
    }
    TConsultaTemporaria o(kSqlOrdensAbertas);
    o.param("codigo_material", material)
        .param("codigo_empresa", empresa)
        .param("codigo_almoxarifado", almoxarifado)
        .abre();
    e.ordens = anoNumero(o);
    return e;
}

bool VerificaCompraDuplicadaAtiva()
{
    // Read by name from the whole row: an installation that predates the setting has no column.
    TConsultaTemporaria c("SELECT /*PRG# 2076*/ * FROM KORTA.CONFIG_KORTA");
    c.abre();
    // The check is on by default: no row, no such column or a null value all give true, and only a
    // stored 0 turns it off.
    if (c->isEmpty())
        return true;
    const db::Field* f = c->findField("VERIFICA_COMPRA_DUPLICADA");
    return !f || f->isNull() || f->asInteger() != 0;
}

QString MensagemCompraDuplicada(const TComprasExistentes& existentes, const ui::Form* tela)
{
    // The screen's table words it in its language; without a screen, Portuguese.
    const auto t = [tela](std::string_view nome, const char* portugues) {
        return TextoTela(tela, nome, QString::fromUtf8(portugues));
    };
    // Each part starts with a carriage return to stand on its own line, and a list with no entries
    // leaves out its heading too. The closing question is always added, so callers should test
    // vazio() first.
    QString texto = t("IDS_CompraDuplicada", "Este material já foi pedido e ainda não chegou:");
    if (!existentes.solicitacoes.isEmpty())
        texto += QLatin1Char('\r') +
                 t("IDS_CompraDuplicadaSolicitacoes", "Solicitações pendentes (ano/número): ") +
                 nomeia(existentes.solicitacoes, tela);
    if (!existentes.ordens.isEmpty())
        texto += QLatin1Char('\r') +
                 t("IDS_CompraDuplicadaOrdens", "Ordens de compra em aberto (ano/número): ") +
                 nomeia(existentes.ordens, tela);
    return texto + QLatin1Char('\r') +
           t("IDS_CompraDuplicadaPergunta", "Deseja gravar a solicitação mesmo assim?");
}

void ConfirmaCompraDuplicada(const db::Query& linha, const ui::Form* tela)
{
    // A new row is always examined. An edited one is examined only if its material, company or
    // warehouse changed, so correcting another field does not repeat a question already answered.
    const bool nova = linha.state() == db::DataState::Insert;
    if (!nova && linha.state() != db::DataState::Edit)
        return;
    const db::Field& material = linha.fieldByName("CODIGO_MATERIAL");
    const db::Field& empresa = linha.fieldByName("CODIGO_EMPRESA");
    const db::Field& almoxarifado = linha.fieldByName("CODIGO_ALMOXARIFADO");
    if (!nova && !mudou(material) && !mudou(empresa) && !mudou(almoxarifado))
        return;
    // The material is tested first, so a row without one does not cost a read of the
    // configuration.
    if (material.isNull() || !VerificaCompraDuplicadaAtiva())
        return;
    // The row's own year and number go along so that an edited request is not reported as a
    // duplicate of itself.
    const TComprasExistentes existentes =
        ComprasExistentes(material.value(), empresa.value(), almoxarifado.value(),
                          linha.fieldByName("ANO_SOLICITACAO").value(),
                          linha.fieldByName("NUMERO_SOLICITACAO").value());
    if (existentes.vazio())
        return;
    // Any answer other than mrYes stops the save, not just an explicit no.
    if (ui::Dialogs::confirm(MensagemCompraDuplicada(existentes, tela), ui::MessageButtons::YesNo,
                             tela) != ui::mrYes)
        db::abortOperation();
}
