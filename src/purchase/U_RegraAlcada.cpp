/*
 * Answers with short-lived queries whether a company enforces approval rules, which rule a request
 * falls under and whether that rule differs from another request's. The test porObjetoCusto picks
 * both the statement and the parameters bound to it, so the two choices have to stay in step. The
 * message functions at the end turn the answers into text without touching the database. No answer
 * is kept, so asking again queries again.
 */
#include "U_RegraAlcada.h"

#include "U_AlcadasSql.h"
#include "U_ConsultaTemporaria.h"

#include "db/Field.h"

namespace {

db::Variant numero(long long v)
{
    return db::Variant(v);
}

// comValor is false for the row of the rule itself, where alcada_valor is the flag RegraAlcada
// compares with 1, and true for a range row, where it is the limit. A null limit leaves valor at
// 0.
TNiveisAlcada niveisDaLinha(db::Query& q, bool comValor)
{
    TNiveisAlcada n;
    if (comValor && !q.fieldByName("alcada_valor").isNull())
        n.valor = q.fieldByName("alcada_valor").asFloat();
    // The position in this list is the level, niveis[0] taking nivel_1; the loop needs a name for
    // each place of the array.
    const char* const colunas[] = {"nivel_1", "nivel_2", "nivel_3", "nivel_4"};
    for (std::size_t i = 0; i < n.niveis.size(); ++i)
        n.niveis[i] = QString::fromStdString(q.fieldByName(colunas[i]).asText());
    return n;
}

// Opens a statement of one rule: the company and the cost object, or the family and group.
void abreDaChave(TConsultaTemporaria& c, const TChaveAlcada& chave)
{
    c.param("codigo_empresa", chave.empresa);
    if (chave.porObjetoCusto())
        c.param("codigo_objeto_custo", numero(chave.objetoCusto));
    else
        c.param("codigo_familia", numero(chave.familia)).param("codigo_grupo", numero(chave.grupo));
    c.abre();
}

// The space at the end here and the one that starts kDiverge belong to the sentence, since the
// parts are joined without separators.
const char* const kPrefixo = "Este item não pode ser incluído na solicitação de compras porque ";
const char* const kDiverge = " diverge da regra dos ítens já incluídos!";

} // namespace

bool AlcadasAtivas(const db::Variant& empresa)
{
    TConsultaTemporaria ativa(kSqlAlcadasAtivas);
    ativa.param("codigo_empresa", empresa).abre();
    // A null or a number other than 1 also counts as not enforced.
    return !ativa->isEmpty() && !ativa->field(0).isNull() && ativa->field(0).asInteger() == 1;
}

TRegraAlcada RegraAlcada(const TChaveAlcada& chave, bool comFaixas)
{
    const bool porCusto = chave.porObjetoCusto();
    TConsultaTemporaria regra(porCusto ? kSqlRegraAlcadaCusto : kSqlRegraAlcadaGrupo);
    abreDaChave(regra, chave);
    TRegraAlcada r;
    // The default result has existe false, which a caller must test before reading levels or
    // ranges.
    if (regra->isEmpty())
        return r;
    r.existe = true;
    r.porValor = regra->fieldByName("alcada_valor").asInteger() == 1;
    if (!r.porValor) {
        r.niveis = niveisDaLinha(*regra, false);
        return r;
    }
    // Here porValor is true and faixas is empty, enough for a caller that only asks whether the
    // rule exists.
    if (!comFaixas)
        return r;
    TConsultaTemporaria faixas(porCusto ? kSqlFaixasAlcadaCusto : kSqlFaixasAlcadaGrupo);
    abreDaChave(faixas, chave);
    for (faixas->first(); !faixas->eof(); faixas->next())
        r.faixas.push_back(niveisDaLinha(*faixas, true));
    return r;
}

TDivergenciaAlcada DivergenciaAlcada(const TChaveAlcada& solicitacao,
                                     const TChaveAlcada& referencia)
{
    const bool porCusto = solicitacao.porObjetoCusto();
    auto compara = [&](const char* sql) {
        TConsultaTemporaria c(sql);
        c.param("codigo_empresa", solicitacao.empresa);
        if (porCusto) {
            c.param("codigo_objeto_custo_1", numero(solicitacao.objetoCusto))
                .param("codigo_objeto_custo_2", numero(referencia.objetoCusto));
        } else {
            c.param("codigo_familia_1", numero(solicitacao.familia))
                .param("codigo_grupo_1", numero(solicitacao.grupo))
                .param("codigo_familia_2", numero(referencia.familia))
                .param("codigo_grupo_2", numero(referencia.grupo));
        }
        // The statements serve as yes or no questions: one row is enough to mean a difference.
        return !c.abre()->isEmpty();
    };
    // A pair that differs in both respects is reported as Niveis, and the value statement does not
    // run.
    if (compara(porCusto ? kSqlNiveisAlcadaCustoDivergentes : kSqlNiveisAlcadaGrupoDivergentes))
        return TDivergenciaAlcada::Niveis;
    if (compara(porCusto ? kSqlValoresAlcadaCustoDivergentes : kSqlValoresAlcadaGrupoDivergentes))
        return TDivergenciaAlcada::Valores;
    return TDivergenciaAlcada::Nenhuma;
}

QString MensagemSemRegraAlcada(bool porObjetoCusto, const QString& rotulo,
                               const QString& rotuloGrupo)
{
    // rotuloGrupo is ignored for a cost object, whose text also breaks the line with a carriage
    // return before the label.
    const QString prefixo = QString::fromUtf8(kPrefixo);
    if (porObjetoCusto)
        return prefixo +
               QString::fromUtf8("não possui Regras de Alçada de compras tipo \"Aplicação "
                                 "Direta\" para o ") +
               QLatin1Char('\r') + QStringLiteral("Objeto de Custo: ") + rotulo;
    return prefixo +
           QString::fromUtf8(
               "não possui Regras de Alçada de compras tipo \"Estoque\" para a Família: ") +
           rotulo + QStringLiteral(" e o ") + QStringLiteral("Grupo: ") + rotuloGrupo;
}

QString MensagemAlcadaDivergente(TDivergenciaAlcada divergencia, bool porObjetoCusto,
                                 const QString& rotulo, const QString& rotuloGrupo)
{
    // The empty text means nothing to warn about: TPainelAlcada::mostra clears its label with it
    // and opens no dialog.
    if (divergencia == TDivergenciaAlcada::Nenhuma)
        return {};
    const QString regra = divergencia == TDivergenciaAlcada::Valores
                              ? QString::fromUtf8("a Regra de Alçada (POR VALOR) para ")
                              : QString::fromUtf8("a Regra de Alçada para ");
    const QString objeto = porObjetoCusto ? QStringLiteral("o Objeto de Custo ") + rotulo
                                          : QString::fromUtf8("a Família ") + rotulo +
                                                QStringLiteral(" e Grupo ") + rotuloGrupo;
    return QString::fromUtf8(kPrefixo) + regra + objeto + QString::fromUtf8(kDiverge);
}

QString MensagemTiposMisturados()
{
    return QString::fromUtf8("Não é permitido misturar itens de \"Aplicação Direta\" e "
                             "\"Estoque\"  no mesma solicitação de compras");
}
