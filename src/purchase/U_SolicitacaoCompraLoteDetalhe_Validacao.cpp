// The checks of a batch request before it is written, in the order the purchasing department
// relies on: approval rules of the batch, material and warehouse, approval state,
// classification, quantity, stock account, delivery forecast, requester and stock record.
// The first failure shows its message, puts the focus into the user request detail and stops
// the post silently; the save around it rolls back.

#include "U_SolicitacaoCompraLoteDetalhe.h"

#include "U_RegraAlcada.h"

#include "data/U_Rotinas.h"

#include "db/DatabaseError.h"
#include "db/Query.h"
#include "ui/controls/GroupBox.h"
#include "ui/data/DataDateEdit.h"
#include "ui/data/DataEdit.h"
#include "ui/dialogs/Dialogs.h"

#include <cmath>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace {

// A temporary query on the shared connection, released with its scope on every path.
class Consulta
{
public:
    // Takes the statement as a list of lines and adds them in order, without opening anything.
    // Literals without a comma between them are joined by the compiler into one line. The caller
    // then sets the parameters with param and runs the statement with abre.
    Consulta(std::initializer_list<const char*> linhas)
    {
        m_q.setDatabaseName("Data_Base");
        for (const char* linha : linhas)
            m_q.sql().add(linha);
    }
    // Returns the object itself so that calls can be chained. A name that occurs several times in
    // the statement is set once, as with :codigo_empresa in check 17. Set the parameters before
    // abre.
    Consulta& param(const char* nome, const db::Variant& valor)
    {
        m_q.paramByName(nome).setValue(valor);
        return *this;
    }
    // Runs the statement as it stands at this moment. Lines added or parameters set later have no
    // part in the result that vazia and campo read.
    Consulta& abre()
    {
        m_q.open();
        return *this;
    }
    // Meaningful after abre. Most checks rest on it: the statement selects the acceptable case,
    // and no row means refusal.
    bool vazia() const { return m_q.isEmpty(); }
    // Hands out a reference into the query, so it must not outlive the Consulta. A value needed
    // after the block is taken out first, as check 10 does with the approval date.
    const db::Field& campo(const char* nome) const { return m_q.fieldByName(nome); }
    // Lets a caller add lines that depend on a condition, as check 5 does, between construction
    // and abre.
    db::Query& query() { return m_q; }

private:
    db::Query m_q;
};

// Selects the dialog for a refusal: warnings for approval rules and the delivery date, information
// for a material outside the warehouse, errors for the rest. All three stop the post alike.
enum class Icone { Aviso, Erro, Informacao };

// Shows the message over the user request detail, focuses the control (when it can take the
// focus) and ends the post without a further message.
[[noreturn]] void recusa(Icone icone, const QString& texto, ui::Control* foco = nullptr)
{
    // The message is shown over the user request detail rather than the batch form. The post
    // handler has already made sure that the detail exists before the first check can get here.
    const ui::Form* tela = F_Detalhe_Solicitacao_Compra_Usuario;
    switch (icone) {
    case Icone::Aviso:
        ui::Dialogs::warning(texto, tela);
        break;
    case Icone::Erro:
        ui::Dialogs::error(texto, tela);
        break;
    case Icone::Informacao:
        ui::Dialogs::information(texto, tela);
        break;
    }
    // Checked first because the control may be unable to take the focus at that moment; the
    // refusal then goes on without moving it.
    if (foco && foco->canFocus())
        foco->focus();
    // This call must not return, since the function is declared noreturn and callers go on as if
    // the condition they tested were false. The focus is therefore set before it.
    db::abortOperation();
}

// Decodes the column's text as UTF-8, which is what fromStdString expects, so accented
// descriptions can be put into messages.
QString texto(const db::Field& campo)
{
    return QString::fromStdString(campo.asText());
}

// Integer value of a column that may be NULL (NULL counts as 0).
std::int64_t inteiro(const db::Field& campo)
{
    return campo.isNull() ? 0 : campo.asInteger();
}

// Drops the time of day from a date held as a number of days, so that dates compare by calendar
// day. For example, 45000.75 and 45000.0 both give 45000.
int dias(double data)
{
    return static_cast<int>(std::floor(data));
}

const char* const kMensagemGrupoDesativado =
    "Não será possível comprar este material, pois o grupo do mesmo está desativado! ";

// Puts the family and group on a second line after the fixed sentence. With family 10 "Tools" and
// group 2 "Drills" that line reads "(FAMILIA = 10 - Tools; GRUPO = 2 - Drills)". Empty arguments
// leave the labels and dashes in place with nothing between them.
QString grupoDesativado(const QString& codigoFamilia, const QString& familia,
                        const QString& codigoGrupo, const QString& grupo)
{
    return QString::fromUtf8(kMensagemGrupoDesativado) + QLatin1Char('\r') +
           QStringLiteral("(FAMILIA = ") + codigoFamilia + QStringLiteral(" - ") + familia +
           QStringLiteral("; GRUPO = ") + codigoGrupo + QStringLiteral(" - ") + grupo +
           QLatin1Char(')');
}

// The approval rules of the batch: a request may join only when its rule exists and, once the
// batch has a stored request (the reference), only with the levels and value ranges of the
// reference's rule. The MINUS statements go to the database as they stand.
void verificaAlcadas(TF_SolicitacaoCompraLoteDetalhe& tela, const db::Query& r)
{
    // Approval rules are switched on by company. Where they are off, the function returns before
    // touching the reference query, and requests of different types or groups may share the batch.
    const db::Variant empresa = r.fieldByName("CODIGO_EMPRESA").value();
    if (!AlcadasAtivas(empresa))
        return;

    // This query belongs to the form, not to this function. It is closed first so that the new
    // batch number takes effect on opening, and it is left open on its first row.
    db::Query& primeiro = tela.Q_DadosPrimeiroItemIncluido;
    primeiro.close();
    primeiro.paramByName("id_solicitacao_lote")
        .setValue(r.fieldByName("ID_SOLICITACAO_LOTE").value());
    primeiro.open();
    // No row means that the batch has no stored request yet. The request being written then has
    // nothing to match and only needs a rule of its own.
    const bool temReferencia = !primeiro.isEmpty();
    // The key that a rule is looked up by: company, request type, cost object, family and group.
    // NULL columns enter it as 0.
    const TChaveAlcada chave{empresa, inteiro(r.fieldByName("TIPO")),
                             inteiro(r.fieldByName("CODIGO_OBJETO_CUSTO_ORCAMENTO")),
                             inteiro(r.fieldByName("CODIGO_FAMILIA")),
                             inteiro(r.fieldByName("CODIGO_GRUPO"))};
    // Starting from a copy keeps the company and type equal, and the stored request then replaces
    // the other three parts. If the new request has family 10, group 2 and the stored one family
    // 12, group 3, referencia ends with 12 and 3 beside the same company and type. The type needs
    // no copying because a different one is refused just below.
    TChaveAlcada referencia = chave;
    if (temReferencia) {
        primeiro.first();
        referencia.objetoCusto = inteiro(primeiro.fieldByName("codigo_objeto_custo_orcamento"));
        referencia.familia = inteiro(primeiro.fieldByName("codigo_familia"));
        referencia.grupo = inteiro(primeiro.fieldByName("codigo_grupo"));
        if (inteiro(primeiro.fieldByName("TIPO")) != chave.tipo)
            recusa(Icone::Aviso, MensagemTiposMisturados());
    }

    // The key itself tells whether the rule goes by cost object or by family and group. The
    // messages name the same thing: code and description of the cost object, or of the family with
    // the group as a separate label.
    const bool porCusto = chave.porObjetoCusto();
    const QString rotulo = porCusto ? texto(r.fieldByName("CODIGO_OBJETO_CUSTO_ORCAMENTO")) +
                                          QStringLiteral(" - ") +
                                          texto(r.fieldByName("DESC_OBJETO_CUSTO_ORCAMENTO"))
                                    : texto(r.fieldByName("CODIGO_FAMILIA")) +
                                          QStringLiteral(" - ") + texto(r.fieldByName("FAMILIA"));
    // Stays empty for a rule by cost object, where the group plays no part in the message.
    const QString rotuloGrupo = porCusto
                                    ? QString()
                                    : texto(r.fieldByName("CODIGO_GRUPO")) + QStringLiteral(" - ") +
                                          texto(r.fieldByName("GRUPO"));
    // Comes before the early return below, so the first request of a batch needs a rule as well.
    if (!RegraAlcada(chave, false).existe)
        recusa(Icone::Aviso, MensagemSemRegraAlcada(porCusto, rotulo, rotuloGrupo));
    if (!temReferencia)
        return;
    // Compares the rule of this request with that of the stored one. The kind of difference found
    // is passed on to the message, so the user learns what does not match.
    const TDivergenciaAlcada divergencia = DivergenciaAlcada(chave, referencia);
    if (divergencia != TDivergenciaAlcada::Nenhuma)
        recusa(Icone::Aviso, MensagemAlcadaDivergente(divergencia, porCusto, rotulo, rotuloGrupo));
}

} // namespace

// Returns its answer through vResultado, which is overwritten on each call, so the value it had
// before does not matter.
void TF_SolicitacaoCompraLoteDetalhe::Material_Bloqueado(double codigo_material, bool& vResultado)
{
    vResultado = VerificaBloqueioMaterial(codigo_material);
}

// Runs just before the record is written. Returning normally lets the post go ahead; a refusal
// leaves through recusa. Besides checking, it fills in fields of the same record: purchase unit,
// approval state, cost object and account. The order therefore matters beyond which message
// appears first: check 12 uses what check 10 read, and check 17 overwrites what checks 13 to 16
// worked on.
void TF_SolicitacaoCompraLoteDetalhe::Q_SolicitacaoCompraBeforePost(db::Query& DataSet)
{
    db::Query& r = DataSet;
    // May be null when the detail is not open. A standard request marked "P" in its own record
    // still passes then, which is why the null test comes after the ORIGEM test and before vOrigem
    // is read.
    TF_Detalhe_Solicitacao_Compra_Usuario* const d = F_Detalhe_Solicitacao_Compra_Usuario;
    // Standard requests are saved as they are.
    if (r.fieldByName("ORIGEM").asText() == "P" || (d && d->vOrigem == "P"))
        return;
    // The checks read and focus the user request detail: without it a batch request would be
    // written unchecked.
    if (!d)
        throw std::logic_error("A solicitação do lote só pode ser gravada pelo detalhe da "
                               "solicitação, que faz as verificações da gravação; ele não está "
                               "aberto. Nada foi gravado.");

    // 1-4: approval rules.
    verificaAlcadas(*this, r);

    const db::Variant empresa = r.fieldByName("CODIGO_EMPRESA").value();
    const db::Variant material = r.fieldByName("CODIGO_MATERIAL").value();
    const db::Variant almoxarifado = r.fieldByName("CODIGO_ALMOXARIFADO").value();
    // A value of 1 is a stock request, which checks 5, 8 and 17 treat specially. NULL becomes 0
    // and so counts as not being one.
    const std::int64_t tipo = inteiro(r.fieldByName("TIPO"));

    // 5: the material belongs to the warehouse and the user may request it.
    if (d->Utiliza_Baixa_Solicit_Compra == 1) {
        // Joins the material to its stock in the warehouse and to the groups of the logged-in
        // database user, who must have SOLICITA_COMPRA = 1 in an active group. Only the presence
        // of a row counts; the selected columns are not read.
        Consulta pertence{
            " SELECT /*PRG# 0000*/ DISTINCT M.codigo_familia               , M.codigo_grupo       "
            "        , M.codigo_material               , M.codigo_almoxarifado               , "
            "nvl(M.aplicacao_direta,0)aplicacao_direta "
            "              , M.tipo_material                      , M.NOME            FROM "
            "KORTA_MAT.ESTOQUE "
            "E                       ,KORTA_MAT.V_ALMOXARIFADO A                  "
            ",KORTA_MAT.ENDERECO_ALMOXARIFADO "
            "EA                ,KORTA_MAT.GRUPO G                         ,KORTA_MAT.GRUPO_USUARIO "
            "U                 ,KORTA_MAT.MATERIAL M                 WHERE E.CODIGO_ALMOXARIFADO = "
            "A.CODIGO_ALMOXARIFADO             AND E.ID_ENDERECO_ALMOXARIFADO = "
            "EA.ID_ENDERECO_ALMOXARIFADO(+) "
            "            AND E.CODIGO_MATERIAL = M.CODIGO_MATERIAL                      AND "
            "M.CODIGO_FAMILIA "
            " = G.CODIGO_FAMILIA                       AND M.CODIGO_GRUPO    = G.CODIGO_GRUPO     "
            "                    AND M.CODIGO_GRUPO    = U.CODIGO_GRUPO                         "
            "AND "
            "U.CODIGO_FAMILIA  = G.CODIGO_FAMILIA                       AND G.CODIGO_GRUPO(+) = "
            "U.CODIGO_GRUPO "
            "                        AND M.CODIGO_MATERIAL = :COD_MATERIAL                        "
            "  AND U.USUARIO = TRIM(USER)                                     AND G.ATIVO = 1     "
            "                                           AND U.SOLICITA_COMPRA = 1 "};
        // For a stock request a direct-application material drops out here, so it gets the
        // warehouse message. With the setting at any value other than 1 this block is skipped, and
        // check 8 is what catches such a material.
        if (tipo == 1)
            pertence.query().sql().add(" AND nvl(M.APLICACAO_DIRETA,0) = 0");
        // The optional condition above has to be added before this point, because no further
        // condition can follow the ORDER BY line below.
        pertence.query().sql().add(" AND (M.TIPO_MATERIAL = 'M' OR  M.TIPO_MATERIAL = 'S') AND "
                                   "E.CODIGO_ALMOXARIFADO = :codigo_almoxarifado");
        pertence.query().sql().add(" ORDER BY M.NOME ");
        pertence.param("COD_MATERIAL", db::Variant(r.fieldByName("CODIGO_MATERIAL").asFloat()))
            .param("codigo_almoxarifado",
                   db::Variant(r.fieldByName("CODIGO_ALMOXARIFADO").asFloat()))
            .abre();
        if (pertence.vazia())
            recusa(Icone::Informacao,
                   QString::fromUtf8("Material não pertence ao almoxarifado informado, verifique!"),
                   d->DBEdit13);
    }

    // 6: not blocked.
    bool bloqueado = false;
    // Passes through the form's own method, which writes the answer into bloqueado.
    Material_Bloqueado(r.fieldByName("CODIGO_MATERIAL").asFloat(), bloqueado);
    if (bloqueado)
        recusa(
            Icone::Erro,
            QString::fromUtf8("Não é possível realizar esta operação com um material bloqueado !"),
            d->DBEdit13);

    // 7: allowed to the user, in an active group.
    {
        // Unlike check 5, this runs whatever the setting is and ignores the warehouse. The group's
        // ATIVO is read as a column instead of being a condition, so that an inactive group can be
        // told apart from a missing permission and named in the message.
        Consulta permitido{
            "SELECT /*PRG# 0000*/ m.nome nome_material, m.codigo_familia, f.nome familia, "
            "m.codigo_grupo, g.nome grupo, g.ativo grupo_ativo FROM KORTA_MAT.FAMILIA F, "
            "KORTA_MAT.GRUPO G, KORTA_MAT.MATERIAL M, KORTA_MAT.GRUPO_USUARIO U  ",
            " WHERE F.CODIGO_FAMILIA = M.CODIGO_FAMILIA ",
            "   AND G.CODIGO_FAMILIA = M.CODIGO_FAMILIA ",
            "   AND G.CODIGO_GRUPO   = M.CODIGO_GRUPO ",
            "   AND G.CODIGO_GRUPO   = U.CODIGO_GRUPO ",
            "   AND M.CODIGO_FAMILIA = U.CODIGO_FAMILIA ",
            "   AND U.USUARIO        = TRIM(USER) ",
            "   AND U.SOLICITA_COMPRA = 1 ",
            "   AND M.CODIGO_MATERIAL = :CODIGO_MATERIAL "};
        permitido
            .param("CODIGO_MATERIAL", db::Variant(static_cast<long long>(
                                          r.fieldByName("CODIGO_MATERIAL").asInteger())))
            .abre();
        // One message covers several causes: the material does not exist, its group is not
        // assigned to the user, or the user may not request purchases in it.
        if (permitido.vazia())
            recusa(Icone::Erro, QString::fromUtf8("Material inexistente ou não permitido!"),
                   d->DBEdit13);
        // A NULL flag counts as 0, so the group is then treated as inactive.
        if (inteiro(permitido.campo("grupo_ativo")) == 0)
            recusa(Icone::Erro,
                   grupoDesativado(
                       texto(permitido.campo("codigo_familia")), texto(permitido.campo("familia")),
                       texto(permitido.campo("codigo_grupo")), texto(permitido.campo("grupo"))),
                   d->DBEdit13);
    }

    // 8: a direct-application material is not a stock request.
    {
        Consulta tipoMaterial{"SELECT /*PRG# 0000*/ codigo_familia, codigo_grupo, codigo_material, "
                              "aplicacao_direta, tipo_material FROM KORTA_MAT.Material",
                              "WHERE codigo_material = :cod_material"};
        tipoMaterial.param("cod_material", material).abre();
        // The test works in one direction. Type 1 refuses direct-application materials, while
        // other types accept both kinds.
        if (inteiro(tipoMaterial.campo("aplicacao_direta")) == 1 && tipo == 1)
            recusa(Icone::Erro,
                   QString::fromUtf8(
                       "Material imcompatível com o tipo de solicitação\rPara o tipo de "
                       "soliticação:\r1) ESTOQUE: somente serão aceitos materiais de estoque\r2) "
                       "APLICAÇÃO DIRETA: Aceita materiais de estoque e materiais de aplicação "
                       "direta"),
                   d->DBEdit13);
    }

    // 9: the purchase unit.
    {
        Consulta unidade{"SELECT /*PRG# 0000*/ unidade_medida_conversao unidade_medida FROM "
                         "KORTA_MAT.Conversao_Unidade ",
                         "WHERE (codigo_material = :material", "  AND  unidade_default = 1)"};
        unidade
            .param("material", db::Variant(static_cast<long long>(
                                   r.fieldByName("CODIGO_MATERIAL").asInteger())))
            .abre();
        if (unidade.vazia())
            recusa(Icone::Erro,
                   QString::fromUtf8(
                       "ATENÇÃO: Este material não possui uma unidade conversão default !"),
                   d->DBEdit13);
        // Replaces whatever unit the record held with the material's default conversion unit. It
        // relies on the test above, because without a row there is no unit to copy.
        r.fieldByName("CODIGO_UNIDADE_MEDIDA").setValue(unidade.campo("unidade_medida").value());
    }

    // 10: released for purchasing.
    std::int64_t confirmaCompra = 0;
    // Declared outside the block, together with confirmaCompra, because check 12 needs both after
    // this query has been released.
    db::Variant dataAprovacao;
    {
        // SYSDATE takes the approval date from the database server's clock, so it does not depend
        // on the workstation's. The two NVL calls make missing flags 0: no confirmation needed,
        // and no purchasing allowed.
        Consulta liberado{"SELECT /*PRG# 0000*/ SYSDATE Data_Aprovacao,NVL(I.CONFIRMA,0) "
                          "CONFIRMA_COMPRA, NVL(I.COMPRA,0) EFETUA_COMPRA, M.Data_visto FROM "
                          "KORTA_MAT.Material M, KORTA_MAT.Identificacao I, DUAL",
                          "WHERE (I.Codigo_Identificacao = M.Codigo_Identificacao)",
                          "  AND (M.Codigo_Material=:material)"};
        liberado.param("material", material).abre();
        confirmaCompra = inteiro(liberado.campo("confirma_compra"));
        dataAprovacao = liberado.campo("Data_Aprovacao").value();
        // The material needs a DATA_VISTO to be purchasable. This comes before the
        // identification's flag, so a material failing both gets this message.
        if (liberado.campo("data_visto").isNull())
            recusa(Icone::Erro,
                   QString::fromUtf8("ATENÇÃO: Este material não está liberado para compra.\rPor "
                                     "favor entre em contato com o Departamento de Compras."),
                   d->DBEdit13);
        if (inteiro(liberado.campo("efetua_compra")) == 0)
            recusa(Icone::Erro,
                   QString::fromUtf8("ATENÇÃO: De acordo com a identificação deste material, ele "
                                     "não está liberado para compra ! "),
                   d->DBEdit13);
    }

    // 11: the material's group is active.
    {
        // Leaves out the user's groups, unlike check 7, and puts ATIVO = 1 into the condition, so
        // an inactive group shows up as an empty result.
        Consulta ativo{"SELECT /*PRG# 0000*/ m.codigo_familia, f.nome familia, m.codigo_grupo, "
                       "g.nome grupo FROM KORTA_MAT.FAMILIA F, KORTA_MAT.GRUPO G, "
                       "KORTA_MAT.MATERIAL M  ",
                       " WHERE F.CODIGO_FAMILIA = M.CODIGO_FAMILIA ",
                       "   AND G.CODIGO_FAMILIA = M.CODIGO_FAMILIA ",
                       "   AND G.CODIGO_GRUPO   = M.CODIGO_GRUPO ",
                       "   AND M.CODIGO_MATERIAL = :CODIGO_MATERIAL ",
                       "   AND G.ATIVO          = 1 "};
        ativo
            .param("CODIGO_MATERIAL", db::Variant(static_cast<long long>(
                                          r.fieldByName("CODIGO_MATERIAL").asInteger())))
            .abre();
        // The message is built from this empty result, so its values are blank.
        if (ativo.vazia())
            recusa(Icone::Erro, grupoDesativado({}, {}, {}, {}), d->DBEdit13);
    }

    // 12: the approval state of a request that has none.
    if (r.fieldByName("APROVADO").isNull()) {
        // With no confirmation needed, the request is approved at once: "S", the server's date and
        // the current database user. With 1 it waits as "P", without date or approver. Another
        // value leaves the state NULL. A request that already has a state never gets here, so
        // saving it again keeps its approval.
        if (confirmaCompra == 0) {
            r.fieldByName("APROVADO").setAsText("S");
            r.fieldByName("DATA_APROVACAO").setValue(dataAprovacao);
            r.fieldByName("AUTORIZANTE").setAsText(UsuarioBanco());
        } else if (confirmaCompra == 1) {
            r.fieldByName("APROVADO").setAsText("P");
        }
    }

    // 13-18: the consumption classification.
    const bool classifica = !d->GroupBox1->isHidden();
    const bool planoUnificado = d->plano_contas_unificado == 1;
    // These are references to the record's live fields, not copies. Later tests see what earlier
    // steps wrote, such as a cost object filled in below or cleared in check 16.
    db::Field& objetoCusto = r.fieldByName("CODIGO_OBJETO_CUSTO_ORCAMENTO");
    db::Field& empenho = r.fieldByName("CODIGO_EMPENHO");
    if (planoUnificado && classifica) {
        // Asks whether the account works with cost centres. The account must belong to the company
        // itself or to the company it is a branch of, and must have no child accounts.
        Consulta centro{
            "SELECT /*PRG# 0000*/ cc.possui_centro_custo ",
            "  FROM korta_ger.empenho e, korta_fis.conta_contabil cc",
            " WHERE e.codigo_empenho = cc.conta and e.codigo_empenho = :codigo_empenho",
            "   AND ((cc.codigo_empresa = :codigo_empresa) OR      ",
            "        (       codigo_empresa in (select e.codigo_empresa ",
            "                                     FROM korta_fis.filial e  ",
            "                                     WHERE e.codigo_empresa_filial = "
            ":codigo_empresa))) ",
            "   AND korta_fis.pkg_conta_contabil.possui_filhos(cc.codigo_conta_contabil) "
            "= 0       "};
        centro.param("codigo_empenho", empenho.value()).param("codigo_empresa", empresa).abre();
        // The user's own cost object is used as a default only if the account wants a cost centre
        // and none was entered. An entered one is left alone.
        if (!centro.vazia() && inteiro(centro.campo("possui_centro_custo")) == 1 &&
            objetoCusto.isNull()) {
            // Closed and reopened so that the query runs for the current database user. It belongs
            // to the form and stays open afterwards.
            Q_Funcionario.close();
            Q_Funcionario.paramByName("username").setAsText(UsuarioBanco());
            Q_Funcionario.open();
            if (!Q_Funcionario.isEmpty() &&
                Q_Funcionario.fieldByName("codigo_objeto_custo").isNull())
                recusa(Icone::Erro,
                       QString::fromUtf8("ATENÇÃO: Objeto de custo não informado para o usuário "
                                         "corrente. Verifique!"),
                       d->DBEdit12);
            objetoCusto.setValue(Q_Funcionario.fieldByName("codigo_objeto_custo").value());
        }
    }

    if (!objetoCusto.isNull() && classifica) {
        const std::string usuario = UsuarioBanco();
        // Accepts a cost object linked to the user or set in the user's own employee record. User
        // names are compared in upper case on both sides. Each parameter occurs in both halves but
        // is set once.
        Consulta permissao{"SELECT /*PRG# 0000*/ O.Codigo_Objeto_Custo ",
                           "  FROM KORTA_GER.Objeto_Custo_Funcionario O, KORTA_RH.Funcionario F",
                           " WHERE F.Codigo_Funcionario = O.Codigo_Funcionario ",
                           "   AND O.Codigo_Objeto_Custo = :Codigo_Objeto_Custo ",
                           "   AND UPPER(F.UserName) = UPPER(:username) ",
                           "UNION ALL ",
                           "SELECT U.codigo_objeto_custo FROM KORTA_RH.Funcionario U",
                           " WHERE UPPER(U.username) = UPPER(:username) ",
                           "   AND U.Codigo_Objeto_Custo = :Codigo_Objeto_Custo "};
        permissao.param("Codigo_Objeto_Custo", objetoCusto.value())
            .param("username", db::Variant(usuario))
            .abre();
        if (permissao.vazia())
            recusa(Icone::Erro,
                   QString::fromUtf8("ATENÇÃO: O usuário corrente não tem permissão para utilizar "
                                     "o objeto custo informado !"),
                   d->DBEdit12);
    }

    // 15: the quantity.
    if (r.fieldByName("QUANTIDADE").isNull() || r.fieldByName("QUANTIDADE").asFloat() <= 0)
        recusa(Icone::Erro, QString::fromUtf8("A quantidade deve ser maior ZERO !"), d->DBEdit3);

    // 16: the account and the cost objects it allows.
    if (planoUnificado && classifica) {
        // A missing account is passed as 0. Keep this call ahead of the reads of Q_ContaContabil
        // that follow.
        d->verifica_conta_contabil(empenho.isNull() ? 0 : empenho.asFloat());
        const db::Query& conta = d->Q_ContaContabil;
        if (inteiro(conta.fieldByName("possui_objeto_custo")) >= 1) {
            // Applies to accounts restricted to certain cost objects. The cost object must be
            // active and listed for the account. A NULL cost object equals no row in SQL, so
            // leaving it out is refused too.
            Consulta rateio{"SELECT /*PRG# 2076*/ O.CODIGO_OBJETO_CUSTO \"Objeto Custo\", "
                            "O.DESCRICAO \"Descrição\" FROM KORTA_GER.OBJETO_CUSTO O WHERE "
                            "O.ATIVO = 1 ",
                            "   AND EXISTS (SELECT 1 FROM korta_fis.conta_contabil_objeto_custo "
                            "co WHERE co.codigo_objeto_custo = o.codigo_objeto_custo ",
                            "                  AND co.codigo_conta_contabil = "
                            ":codigo_conta_contabil)",
                            "   AND O.codigo_objeto_custo = :codigo_objeto_custo"};
            rateio
                .param("codigo_conta_contabil", conta.fieldByName("codigo_conta_contabil").value())
                .param("codigo_objeto_custo", objetoCusto.value())
                .abre();
            if (rateio.vazia())
                recusa(Icone::Erro,
                       QString::fromUtf8("Objeto de Custo não permitido para esta Conta Contábil! "
                                         "Verificar Tabela de Rateio! "),
                       d->DBEdit12);
        }
        // An account without cost centres is stored without a cost object: the entered value is
        // cleared silently instead of refused. This follows the allocation test, which still needs
        // the value.
        if (inteiro(conta.fieldByName("possui_centro_custo")) == 0 && !objetoCusto.isNull())
            objetoCusto.clear();
        if (!empenho.isNull()) {
            // The account must be active, of the financial type, without child accounts, and
            // belong to the company or the company it is a branch of. One missing condition is
            // enough for the refusal.
            Consulta financeiro{
                " SELECT /*PRG #2076*/ E.CODIGO_EMPENHO ",
                "   FROM KORTA_GER.EMPENHO E, KORTA_FIS.CONTA_CONTABIL CC ",
                "  WHERE E.ATIVO                   = 1 ",
                "    AND E.TIPO_EMPENHO_FINANCEIRO = 1 ",
                "    AND E.CODIGO_EMPENHO = CC.CONTA ",
                "    AND ((CC.CODIGO_EMPRESA = :CODIGO_EMPRESA) OR      ",
                "           (       CODIGO_EMPRESA IN (SELECT E.CODIGO_EMPRESA ",
                "                                        FROM KORTA_FIS.FILIAL E  ",
                "                                       WHERE E.CODIGO_EMPRESA_FILIAL = "
                ":CODIGO_EMPRESA))) ",
                "       AND KORTA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) "
                "= 0       ",
                "    AND E.CODIGO_EMPENHO = :CODIGO_EMPENHO "};
            financeiro.param("CODIGO_EMPRESA", empresa)
                .param("CODIGO_EMPENHO", empenho.value())
                .abre();
            if (financeiro.vazia())
                recusa(Icone::Erro,
                       QString::fromUtf8("Conta Contábil inválida ou não visível no Módulo "
                                         "Financeiro! É necessário configurá-la no cadastro de "
                                         "Plano de Contas! "),
                       d->DBEdit14);
        }
    }

    // 17: a stock request is charged to the group's stock account and the warehouse's cost
    // object, whatever was entered.
    if (tipo == 1) {
        // The two halves exclude each other through utiliza_grupo_contas. With 0 the account comes
        // straight from the material's group; with 1 it comes from the group's accounts kept by
        // company, where a branch also finds those of its parent company.
        Consulta contaEstoque{" SELECT /*PRG# 0000*/ g.conta_contabil codigo_conta_contabil ",
                              "   FROM korta.config_korta c, ",
                              "        korta_mat.grupo g, ",
                              "        korta_mat.material m  ",
                              "  WHERE m.codigo_familia = g.codigo_familia ",
                              "    AND m.codigo_grupo   = g.codigo_grupo ",
                              "    AND m.codigo_material = :codigo_material ",
                              "    AND c.utiliza_grupo_contas = 0 ",
                              " UNION ALL ",
                              " SELECT /*PRG# 0000*/ cc.conta codigo_conta_contabil  ",
                              "   FROM korta.config_korta c, ",
                              "        korta_mat.grupo_conta_contabil gc, ",
                              "        korta_fis.conta_contabil cc, ",
                              "        korta_mat.material m ",
                              "  WHERE m.codigo_familia = gc.codigo_familia ",
                              "    AND m.codigo_grupo   = gc.codigo_grupo ",
                              "    AND gc.conta_estoque = cc.codigo_conta_contabil ",
                              "    AND m.codigo_material = :codigo_material ",
                              "    AND ( (gc.codigo_empresa = :codigo_empresa) OR "
                              "(:codigo_empresa IN (SELECT codigo_empresa_filial  ",
                              "FROM korta_fis.filial ",
                              "WHERE codigo_empresa = gc.codigo_empresa ",
                              ")",
                              ")",
                              ")",
                              "  AND c.utiliza_grupo_contas = 1 "};
        contaEstoque.param("codigo_material", material).param("codigo_empresa", empresa).abre();
        // Without a row the record keeps the account it had, so a group with no stock account does
        // not blank the field.
        if (!contaEstoque.vazia())
            empenho.setValue(contaEstoque.campo("codigo_conta_contabil").value());

        // Has to come after check 16, which may clear the cost object: for a stock request the
        // warehouse's value is the one that must remain. If the warehouse is not found, the field
        // stays as it is.
        Consulta objetoAlmoxarifado{" SELECT /*PRG# 2076*/ codigo_objeto_custo ",
                                    "  FROM korta_mat.v_almoxarifado ",
                                    " WHERE codigo_almoxarifado = :codigo_almoxarifado "};
        objetoAlmoxarifado.param("codigo_almoxarifado", almoxarifado).abre();
        if (!objetoAlmoxarifado.vazia())
            objetoCusto.setValue(objetoAlmoxarifado.campo("codigo_objeto_custo").value());
    }

    // 18: the empenho or account as its own edit checks it.
    if (!d->DBEdit14->text().isEmpty())
        d->DBEdit14Exit(*d->DBEdit14);

    // 19: the delivery forecast is not before the batch's date.
    {
        // The batch's date comes from the main table, not from the request being written.
        const db::Field& dataLote = MainTable->fieldByName("DATA_SOLICITACAO");
        ui::DataDateEdit* previsao = d->AdrockDBDateTimeEdit2;
        // The emptiness test comes first, so date() is not asked of an empty control. Comparing
        // whole days lets a forecast for the same day pass: a batch dated 45000.6 and a forecast
        // of 45000.0 both count as 45000. A forecast of 44999.9 gives 44999 and is refused.
        if (previsao->isEmpty() || dias(previsao->date()) < dias(dataLote.asDateTime())) {
            // The batch's date goes into %1 and the text as it stands in the control into %2, so a
            // missing forecast shows as empty brackets.
            const QString texto =
                QString::fromUtf8("A data de solicitação (%1)\rnão pode ser maior do que a\rdata "
                                  "prevista para entrega (%2).")
                    .arg(QString::fromStdString(
                             db::formatDateTime(dataLote.asDateTime(), "dd/mm/yyyy")),
                         previsao->text());
            recusa(Icone::Aviso, texto, previsao);
        }
    }

    // 20: the empenho or account is given.
    if (d->DBEdit14->text().isEmpty() && classifica) {
        // Chooses the wording alone: an unset or zero setting asks for the Empenho, another value
        // for the ledger account. The NULL test comes first, so toFloat is not reached for an
        // unset value.
        const bool semPlanoUnificado = ValorConfiguracao("plano_contas_unificado").isNull() ||
                                       ValorConfiguracao("plano_contas_unificado").toFloat() == 0;
        recusa(Icone::Erro,
               semPlanoUnificado ? QString::fromUtf8("É necessário informar o Empenho !")
                                 : QString::fromUtf8("É necessário informar a Conta contábil!"),
               d->DBEdit14);
    }

    // 21: the requester is given.
    if (d->DBEdit11->text().isEmpty())
        recusa(Icone::Erro, QString::fromUtf8("Precisa digitar Solicitante !"), d->DBEdit11);

    // 22: the material has a stock record in the warehouse.
    {
        // Asks only whether a row exists. It differs from check 5 in running whatever the setting
        // is and in ignoring user, group and material type, so a material without stock in the
        // warehouse is refused here even when check 5 was skipped.
        Consulta estoque{" SELECT 1 FROM KORTA_MAT.ESTOQUE E WHERE E.CODIGO_ALMOXARIFADO = "
                         ":CODIGO_ALMOXARIFADO AND E.CODIGO_MATERIAL = :CODIGO_MATERIAL "};
        estoque.param("CODIGO_ALMOXARIFADO", almoxarifado)
            .param("CODIGO_MATERIAL", material)
            .abre();
        if (estoque.vazia())
            recusa(Icone::Erro,
                   QString::fromUtf8("ATENÇÃO: Almoxarifado não Cadastrado para este Material, "
                                     "Verifique o cadastro de Materiais!"),
                   d->DBEdit13);
    }
}
