// The user request detail's material and consumption classification: the material's checks
// and lookup, the empenho or account and the cost object, and where the classification shows.

#include "U_Detalhe_Solicitacao_Compra_Usuario.h"
#include "U_Detalhe_Solicitacao_Compra_Usuario_p.h"

#include "U_GraficoConsumo.h"

#include "data/U_AoSair.h"
#include "data/U_Rotinas.h"

#include "db/Field.h"
#include "ui/controls/GroupBox.h"
#include "ui/controls/Label.h"
#include "ui/controls/SpeedButton.h"
#include "ui/data/DataDateEdit.h"
#include "ui/data/DataEdit.h"
#include "ui/dialogs/Dialogs.h"

#include <optional>

using namespace detalhe_usuario;

namespace {

// Whether a code exists (nullopt when it does not) and is active: the statement selects the
// code and ATIVO for the parameter `parametro`. A text that is no code exists nowhere.
std::optional<bool> ativoDoCodigo(std::initializer_list<const char*> sql, const char* parametro,
                                  std::optional<long long> codigo)
{
    if (!codigo)
        return std::nullopt;
    Consulta c(sql);
    c->paramByName(parametro).setAsInteger(*codigo);
    c->open();
    if (c->isEmpty())
        return std::nullopt;
    // Callers get three outcomes, missing, inactive and active, and use them to give a different
    // message for a code that does not exist and for one that is switched off.
    return c->fieldByName("ativo").asInteger() != 0;
}

// The group's configuration of an empenho (Q_Checagem3): nullopt when the empenho is not
// configured for the family and group, else its cost object (maybe null).
std::optional<db::Variant> empenhoConfiguradoNoGrupo(const db::Variant& familia,
                                                     const db::Variant& grupo,
                                                     const db::Variant& empenho)
{
    Consulta c{"SELECT /*PRG #1598*/ CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO",
               "  FROM KORTA_MAT.GRUPO_OBJETO_EMPENHO",
               " WHERE CODIGO_FAMILIA = :familia AND CODIGO_GRUPO = :grupo",
               "   AND CODIGO_EMPENHO = :empenho"};
    c->setName("Q_Checagem3");
    c->paramByName("familia").setValue(familia);
    c->paramByName("grupo").setValue(grupo);
    c->paramByName("empenho").setValue(empenho);
    c->open();
    if (c->isEmpty())
        return std::nullopt;
    // The result has two levels: an empty optional means not configured, while a null value inside
    // it means configured without a cost object. A caller that wants the cost object must test
    // both, as DBEdit14Exit does; empenhoPadraoDoGrupo needs just the first.
    return c->fieldByName("CODIGO_OBJETO_CUSTO").value();
}

// A literal of the user's name for statement texts that cannot take parameters (the lookup
// dialog wraps the text it is given): quotes doubled.
std::string literal(std::string_view valor)
{
    // For example, D'AVILA becomes 'D''AVILA', which SQL reads back as the original name.
    std::string s = "'";
    for (char c : valor) {
        s += c;
        if (c == '\'')
            s += '\'';
    }
    return s + "'";
}

// The configured empenhos of a group (its GRUPO_OBJETO_EMPENHO rows and its default empenho),
// with family and group given as parameter names or numbers.
std::string empenhosDoGrupo(const std::string& grupo, const std::string& familia)
{
    // The first half joins the cost object with (+), so a configured row without one is kept.
    // UNION ALL does not remove repeats: an empenho that is both a configured row and the group's
    // default comes out twice. Both arguments are pasted into the text as given, so user text must
    // not reach them.
    return "SELECT G.CODIGO_EMPENHO, E.DESCRICAO DESCRICAO_EMPENHO"
           "  FROM KORTA_MAT.GRUPO_OBJETO_EMPENHO G, KORTA_GER.EMPENHO E, KORTA_GER.OBJETO_CUSTO O"
           " WHERE G.CODIGO_EMPENHO = E.CODIGO_EMPENHO"
           "   AND G.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO(+)"
           "   AND G.CODIGO_GRUPO = " +
           grupo + " AND G.CODIGO_FAMILIA = " + familia +
           " UNION ALL "
           "SELECT G.CODIGO_EMPENHO, E.DESCRICAO DESCRICAO_EMPENHO"
           "  FROM KORTA_MAT.GRUPO G, KORTA_MAT.FAMILIA F, KORTA_GER.EMPENHO E"
           " WHERE G.CODIGO_FAMILIA = F.CODIGO_FAMILIA"
           "   AND G.CODIGO_EMPENHO = E.CODIGO_EMPENHO"
           "   AND G.CODIGO_GRUPO = " +
           grupo + " AND G.CODIGO_FAMILIA = " + familia;
}

// The account of an empenho code serves the company: it belongs to it or to the company whose
// branch it is, and it is a leaf account.
std::string contaDaEmpresa(const std::string& empresa)
{
    // The fragment starts with AND and names the account table CC, so it fits only after an
    // existing WHERE in a select that uses that alias. The E inside the subselect is local to it
    // and does not clash with an outer E.
    return "   AND ((CC.CODIGO_EMPRESA = " + empresa +
           ") OR "
           "        (CC.CODIGO_EMPRESA IN (SELECT E.CODIGO_EMPRESA FROM KORTA_FIS.FILIAL E"
           "                                WHERE E.CODIGO_EMPRESA_FILIAL = " +
           empresa +
           ")))"
           "   AND KORTA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0";
}

// The last line of the statement is reserved for the filter, and this replaces that line whatever
// it holds. Adding a line after it in the query text would make this overwrite the wrong one. The
// query is left closed, so rows must be read before the filter is switched and the caller has to
// open it again.
void defineFiltroConta(db::Query& q, const char* filtro)
{
    q.close();
    q.sql().set(q.sql().count() - 1, filtro);
}

} // namespace

namespace detalhe_usuario {

// Builds the accounts a material's group may use in a company. If the group has configured
// accounts that serve the company, just those are returned, from the second half. If it has none,
// the first half returns the company's active accounts of the financial type. The NOT EXISTS does
// not refer to X, so it switches the whole first half on or off and the two halves never return
// rows together.
std::string contasPermitidas(const std::string& empresa, const std::string& grupo,
                             const std::string& familia, const ColunasContas& c)
{
    // Both halves of the union take their columns from this lambda, which keeps them in the same
    // order. With the marker the order is description, code and mensagem, where "0" is the general
    // list and "1" the group's own; without it the code comes first and there is no mensagem.
    auto colunas = [&](const char* descricao, const char* codigo, const char* marca) {
        std::string s = c.marcador ? std::string(descricao) + " \"" + c.descricao + "\", " +
                                         codigo + " \"" + c.codigo + "\", '" + marca + "' mensagem"
                                   : std::string(codigo) + " \"" + c.codigo + "\", " + descricao +
                                         " \"" + c.descricao + "\"";
        return s;
    };
    return "SELECT X.* FROM (SELECT " + colunas("E.DESCRICAO", "E.CODIGO_EMPENHO", "0") +
           "  FROM KORTA_GER.EMPENHO E, KORTA_FIS.CONTA_CONTABIL CC"
           " WHERE ATIVO = 1 AND TIPO_EMPENHO_FINANCEIRO = 1"
           "   AND E.CODIGO_EMPENHO = CC.CONTA" +
           contaDaEmpresa(empresa) + ") X WHERE NOT EXISTS (SELECT 1 FROM (" +
           empenhosDoGrupo(grupo, familia) +
           ") EX, KORTA_FIS.CONTA_CONTABIL CC WHERE EX.CODIGO_EMPENHO = CC.CONTA" +
           contaDaEmpresa(empresa) +
           ") UNION ALL "
           "SELECT X2.* FROM (SELECT " +
           colunas("EX.DESCRICAO_EMPENHO", "EX.CODIGO_EMPENHO", "1") + " FROM (" +
           empenhosDoGrupo(grupo, familia) +
           ") EX, KORTA_FIS.CONTA_CONTABIL CC WHERE EX.CODIGO_EMPENHO = CC.CONTA" +
           contaDaEmpresa(empresa) + ") X2";
}

} // namespace detalhe_usuario

// --- material

void TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit2Exit(ui::Component&)
{
    db::Query& q = linha();
    // An empty material is accepted. The delivery forecast is cleared just for a new request, so
    // an existing one keeps its stored date.
    if (DBEdit2->text().trimmed().isEmpty()) {
        defineCampo("MATERIAL", db::Variant());
        if (q.state() == db::DataState::Insert)
            defineCampo("PREVISAO_ENTREGA", db::Variant());
        // No material, no history to show.
        GraficoConsumo->mostra(0, 0);
        return;
    }
    // In this handler the flag affects nothing but the wording of the message; the warehouse
    // condition below depends on whether DBEdit13 is filled.
    const bool baixa = Utiliza_Baixa_Solicit_Compra == 1;
    const QString naoExiste =
        baixa ? texto("Material não cadastrado para o almoxarifado informado ou não Existente !")
              : texto("Material não Existente !");
    const std::optional<long long> material = codigoDoTexto(DBEdit2->text());
    // The lines below dereference the code, so they depend on recusa not returning. The later
    // checks in this handler rely on the same thing.
    if (!material)
        recusa(DBEdit2, true, naoExiste);

    // Tested ahead of the stock query so that a blocked material gets its own message and not the
    // one for a missing material.
    if (VerificaBloqueioMaterial(static_cast<double>(*material)))
        recusa(DBEdit2, true,
               texto("Não é possível realizar esta operação com um material bloqueado !"));

    // A material is found here if it has a stock row in a warehouse and its group is active. The
    // address is joined with (+), so stock without an address counts too. DISTINCT folds several
    // addresses of one warehouse into one row, but a material held in two warehouses still gives
    // two.
    Consulta estoque{
        "SELECT /*PRG #1598*/ DISTINCT M.CODIGO_FAMILIA, M.CODIGO_GRUPO, M.CODIGO_MATERIAL,",
        "       A.codigo_almoxarifado, nvl(M.APLICACAO_DIRETA,0) APLICACAO_DIRETA,",
        "       M.TIPO_MATERIAL, M.NOME",
        "  FROM KORTA_MAT.ESTOQUE E, KORTA_MAT.ALMOXARIFADO A, KORTA_MAT.ENDERECO_ALMOXARIFADO EA,",
        "       KORTA_MAT.GRUPO G, KORTA_MAT.MATERIAL M",
        " WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO",
        "   AND E.ID_ENDERECO_ALMOXARIFADO = EA.ID_ENDERECO_ALMOXARIFADO(+)",
        "   AND E.CODIGO_MATERIAL = M.CODIGO_MATERIAL",
        "   AND M.CODIGO_FAMILIA = G.CODIGO_FAMILIA",
        "   AND M.CODIGO_GRUPO = G.CODIGO_GRUPO",
        "   AND M.CODIGO_MATERIAL = :COD_MATERIAL",
        "   AND G.ATIVO = 1"};
    // A stock request may not use direct-application materials. A null flag counts as 0, so such a
    // material is still accepted.
    if (tipoEstoque())
        estoque->sql().add(" AND nvl(M.APLICACAO_DIRETA,0) = 0");
    const QString almoxarifado = DBEdit13->text().trimmed();
    if (!almoxarifado.isEmpty())
        estoque->sql().add(" AND E.CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO");
    estoque->sql().add(" ORDER BY M.NOME ");
    estoque->paramByName("COD_MATERIAL").setAsInteger(*material);
    // The parameter exists only if the clause was added above, so both depend on the same test.
    if (!almoxarifado.isEmpty())
        estoque->paramByName("CODIGO_ALMOXARIFADO").setAsText(almoxarifado.toStdString());
    estoque->open();
    if (estoque->isEmpty())
        recusa(DBEdit2, true, naoExiste);

    {
        // Permission is asked separately from existence so that the user learns which of the two
        // failed. USER is the database session's user, so the answer follows the login of the
        // connection and not a value held by the screen.
        Consulta validacao{
            "SELECT /*PRG #1597*/ M.CODIGO_MATERIAL",
            "  FROM KORTA_MAT.Material M, KORTA_MAT.GRUPO_USUARIO U, KORTA_MAT.GRUPO G",
            " WHERE M.CODIGO_FAMILIA  = G.CODIGO_FAMILIA",
            "   AND M.CODIGO_GRUPO    = G.CODIGO_GRUPO",
            "   AND U.CODIGO_FAMILIA  = G.CODIGO_FAMILIA",
            "   AND U.CODIGO_GRUPO    = G.CODIGO_GRUPO",
            "AND U.USUARIO         = TRIM(USER)",
            "AND G.ATIVO           = 1 ",
            "AND U.SOLICITA_COMPRA = 1 ",
            "AND M.codigo_material = :cod_material"};
        validacao->setName("q_validacao");
        validacao->paramByName("cod_material").setAsInteger(*material);
        validacao->open();
        if (validacao->isEmpty())
            recusa(DBEdit2, true,
                   texto("Usuário conectado não tem permissão para solicitar compra deste "
                         "Material. Verificar permissão \"Solicitar Compra\" no cadastro de "
                         "grupos de Família!"));
    }

    estoque->first();
    if (estoque->fieldByName("codigo_almoxarifado").isNull())
        recusa(DBEdit2, true,
               texto("ATENÇÃO: O Material informado não possui um estoque padrão cadastrado !"));

    // Family and group belong to the material, so they are the same in each row of the result and
    // reading the first is enough.
    const db::Variant familia = estoque->fieldByName("CODIGO_FAMILIA").value();
    const db::Variant grupo = estoque->fieldByName("CODIGO_GRUPO").value();
    long long configurados = 0;
    {
        Consulta checagem{"SELECT /*PRG #1598*/ COUNT(*) CONTADOR",
                          "  FROM KORTA_MAT.GRUPO_OBJETO_EMPENHO",
                          " WHERE CODIGO_FAMILIA = :familia AND CODIGO_GRUPO = :grupo"};
        checagem->setName("Q_Checagem");
        checagem->paramByName("familia").setValue(familia);
        checagem->paramByName("grupo").setValue(grupo);
        checagem->open();
        configurados = checagem->fieldByName("CONTADOR").asInteger();
    }
    // The screen tries to choose the account itself in two cases: the group has no configured
    // empenho, or the request is for stock. Otherwise the choice stays with the user and
    // CODIGO_EMPENHO is not touched here.
    if (configurados == 0 || tipoEstoque()) {
        // The filter line is emptied to list the possible accounts instead of testing one. The
        // guard puts it back when this block ends, also by an exception. Restoring closes the
        // query, so its rows are read inside the block.
        defineFiltroConta(Q_Verifica_conta_contabil, "");
        AoSair restaura([&] { defineFiltroConta(Q_Verifica_conta_contabil, FiltroContaContabil); });
        Q_Verifica_conta_contabil.paramByName("CODIGO_GRUPO").setValue(grupo);
        Q_Verifica_conta_contabil.paramByName("CODIGO_FAMILIA").setValue(familia);
        Q_Verifica_conta_contabil.paramByName("CODIGO_EMPRESA")
            .setValue(q.fieldByName("CODIGO_EMPRESA").value());
        Q_Verifica_conta_contabil.open();
        // All rows are fetched first so that recordCount covers the whole result and the test for
        // exactly one account holds.
        Q_Verifica_conta_contabil.fetchAll();
        // A single account leaves nothing to choose, so it is filled in. With three accounts an
        // ordinary request is left for the user to decide, while a stock request takes the first.
        // A stock request with no account at all gets 0.
        if (Q_Verifica_conta_contabil.recordCount() == 1 || tipoEstoque()) {
            Q_Verifica_conta_contabil.first();
            defineCampo("CODIGO_EMPENHO", Q_Verifica_conta_contabil.isEmpty()
                                              ? db::Variant(0)
                                              : Q_Verifica_conta_contabil.field(1).value());
            // Called directly because focus is not leaving DBEdit14. It returns at once for a
            // stock request; for the others it checks the account just filled in and loads its
            // description.
            DBEdit14Exit(*DBEdit14);
        }
    }

    // The account step may have replaced the cost object, so its code is checked and its
    // description loaded again. Nothing happens if the field is empty or its group is hidden.
    DBEdit12Exit(*DBEdit12);

    Q_Pesquisa_Material.close();
    // The code comes from the row here, not from the text of the edit that the checks above used.
    Q_Pesquisa_Material.paramByName("material").setValue(q.fieldByName("CODIGO_MATERIAL").value());
    Q_Pesquisa_Material.open();
    for (const char* campo : {"MATERIAL", "FAMILIA", "GRUPO", "UNIDADE_MEDIDA"})
        defineCampo(campo, Q_Pesquisa_Material.fieldByName(campo).value());
    // These two columns are copied only if the row's query has them, while the four above are
    // taken as present.
    for (const char* campo : {"CODIGO_FAMILIA", "CODIGO_GRUPO"})
        if (q.findField(campo))
            defineCampo(campo, Q_Pesquisa_Material.fieldByName(campo).value());

    // A material that this query does not return passes this test; one returned with EFETUA_COMPRA
    // 0 is refused before the stock panel is refreshed.
    if (!Q_Pesquisa_Material.isEmpty() &&
        Q_Pesquisa_Material.fieldByName("EFETUA_COMPRA").asInteger() == 0)
        recusa(DBEdit2, true,
               texto("ATENÇÃO: De acordo com a identificação deste material, ele não está "
                     "liberado para compra ! "));

    // Done after the checks, so the panel, the suggestion and the chart change only for a material
    // that was accepted.
    atualiza_estoque(static_cast<double>(*material));

    // The forecast is worked out for new requests only. Changing the material of an existing
    // request leaves both its date and the state of the date control alone.
    if (q.state() == db::DataState::Insert) {
        Consulta lead{"SELECT /*PRG #1598*/ UTILIZA_LEAD_TIME FROM KORTA.CONFIG_KORTA"};
        lead->open();
        // A missing configuration row, a null or a value other than 1 all mean that the lead time
        // is not used.
        const bool usaLeadTime =
            !lead->isEmpty() && !lead->field(0).isNull() && lead->field(0).asInteger() == 1;
        if (usaLeadTime) {
            // The lead time is a number of days added to the request date: a request of 10 March
            // with a lead time of 15 is forecast for 25 March. Without a request date the forecast
            // keeps its value, and the control is locked in either case because the date is
            // calculated.
            const double leadTime = leadTimeDoMaterial(*material);
            const db::Field& data = q.fieldByName("DATA");
            if (!data.isNull())
                defineCampo("PREVISAO_ENTREGA",
                            db::Variant::fromDateTime(data.asDateTime() + leadTime));
            AdrockDBDateTimeEdit2->setEnabled(false);
        } else {
            // The user types the date in this case. It is cleared so that a forecast belonging to
            // the previous material does not remain.
            AdrockDBDateTimeEdit2->setEnabled(true);
            defineCampo("PREVISAO_ENTREGA", db::Variant());
        }
    }
}

void TF_Detalhe_Solicitacao_Compra_Usuario::SpeedButton6Click(ui::Component&)
{
    focaSePuder(DBEdit2);
    // The latest entry in the material's block history decides: type B takes it off the list,
    // another type leaves it in. A material with no history yields null, which NVL turns into D,
    // so it is offered.
    const std::string bloqueio =
        " AND 'B' <>  NVL(( select distinct h1.tipo from korta_mat.historico_bloqueio_material h1"
        " where h1.data = (select max(h2.data)"
        " from korta_mat.historico_bloqueio_material h2"
        " where h2.codigo_material = M.codigo_material)"
        " and h1.codigo_material = M.codigo_material ),'D')";
    std::string sql;
    // With the flag at 1 the list is drawn from stock, and DISTINCT is needed because a material
    // can have several stock rows. Both statements must name their tables M, G and U, since the
    // conditions appended below use those aliases, and both must end inside a WHERE.
    if (Utiliza_Baixa_Solicit_Compra == 1) {
        sql = "SELECT /*PRG #1598*/ DISTINCT M.CODIGO_MATERIAL \"Código\", M.NOME \"Descrição\""
              "  FROM KORTA_MAT.ESTOQUE E, KORTA_MAT.ALMOXARIFADO A,"
              "       KORTA_MAT.ENDERECO_ALMOXARIFADO EA, KORTA_MAT.GRUPO G,"
              "       KORTA_MAT.GRUPO_USUARIO U, KORTA_MAT.MATERIAL M"
              " WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO"
              "   AND E.ID_ENDERECO_ALMOXARIFADO = EA.ID_ENDERECO_ALMOXARIFADO(+)"
              "   AND E.CODIGO_MATERIAL = M.CODIGO_MATERIAL"
              "   AND M.CODIGO_FAMILIA = G.CODIGO_FAMILIA AND M.CODIGO_GRUPO = G.CODIGO_GRUPO"
              "   AND U.CODIGO_FAMILIA = G.CODIGO_FAMILIA AND U.CODIGO_GRUPO = G.CODIGO_GRUPO";
    } else {
        sql = "SELECT /*PRG #1598*/ M.CODIGO_MATERIAL \"Código\", M.NOME \"Descrição\""
              "  FROM KORTA_MAT.MATERIAL M, KORTA_MAT.GRUPO G, KORTA_MAT.GRUPO_USUARIO U"
              " WHERE M.CODIGO_FAMILIA = G.CODIGO_FAMILIA AND M.CODIGO_GRUPO = G.CODIGO_GRUPO"
              "   AND U.CODIGO_FAMILIA = G.CODIGO_FAMILIA AND U.CODIGO_GRUPO = G.CODIGO_GRUPO";
    }
    // The same group and permission conditions as the permission query in DBEdit2Exit, so the list
    // does not offer a material that the exit check would refuse for lack of permission.
    sql += " AND G.ATIVO = 1 AND U.USUARIO = TRIM(USER) AND U.SOLICITA_COMPRA = 1" + bloqueio;
    if (tipoEstoque())
        sql += " AND nvl(M.APLICACAO_DIRETA,0) = 0";
    if (Utiliza_Baixa_Solicit_Compra == 1) {
        // The warehouse goes into the text only as a number; an empty or non-numeric one
        // offers nothing.
        const std::optional<long long> almoxarifado = codigoDoTexto(DBEdit13->text());
        // A comparison with NULL is never true in SQL, which is how a missing warehouse produces
        // an empty list and not an error.
        sql += " AND E.CODIGO_ALMOXARIFADO = " +
               (almoxarifado ? std::to_string(*almoxarifado) : std::string("NULL"));
    }
    sql += " ORDER BY M.NOME ";
    const db::Variant v = pesquisa(sql);
    if (v.isNull())
        return;
    // The chosen code goes through the same handler as a typed one, so it gets the same checks,
    // descriptions, account and stock figures.
    linha().fieldByName("CODIGO_MATERIAL").setValue(v);
    DBEdit2Exit(*DBEdit2);
}

// --- classification

void TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit14Exit(ui::Component&)
{
    // An empty account is accepted here. For a stock request DBEdit2Exit fills the account itself,
    // so it is not checked against the group's rules.
    if (DBEdit14->text().trimmed().isEmpty() || tipoEstoque())
        return;
    db::Query& q = linha();
    const bool unificado = plano_contas_unificado != 0;
    // The rules below depend on the material's family and group, so an account typed before the
    // material cannot be judged. It is removed and the focus goes to the material.
    if (DBEdit2->text().trimmed().isEmpty()) {
        ui::Dialogs::warning(
            unificado ? texto("Material deve ser informado antes de selecionar  a Conta contábil !")
                      : texto("Material deve ser informado antes de selecionar o empenho !"),
            this);
        focaSePuder(DBEdit2);
        defineCampo("CODIGO_EMPENHO", db::Variant());
        db::abortOperation();
    }
    const QString inexistente =
        unificado ? texto("Conta contábil inexistente !") : texto("Empenho Inexistente !");
    const std::optional<long long> empenho = codigoDoTexto(DBEdit14->text());
    const std::optional<bool> ativo =
        ativoDoCodigo({"SELECT /*PRG #1598*/ Codigo_Empenho, ativo FROM KORTA_GER.Empenho",
                       "WHERE Codigo_Empenho = :empenho"},
                      "empenho", empenho);
    // A code that does not exist loses its description, as there is nothing to describe; a
    // deactivated one keeps the description already on screen.
    if (!ativo) {
        defineCampo("DESCRICAO_EMPENHO", db::Variant());
        recusa(DBEdit14, true, inexistente);
    }
    if (!*ativo)
        recusa(DBEdit14, false, texto("Empenho Desativado!!"));

    // Dereferencing the code holds because ativoDoCodigo returns a value only for text that was a
    // valid code.
    defineCampo("DESCRICAO_EMPENHO", BuscaValor("KORTA_GER.EMPENHO", "descricao", "codigo_empenho",
                                                "", db::Variant(*empenho)));
    // May fill, clear or lock the cost object according to the account, and does so before the
    // account is checked against the group below.
    if (plano_contas_unificado == 1)
        verifica_conta_contabil(q.fieldByName("CODIGO_EMPENHO").asFloat());

    const std::optional<long long> material = codigoDoTexto(DBEdit2->text());
    Consulta m{"SELECT /*PRG #1598*/ codigo_familia, codigo_grupo FROM KORTA_MAT.Material",
               "WHERE codigo_material = :cod_material"};
    m->paramByName("cod_material").setValue(material ? db::Variant(*material) : db::Variant());
    m->open();
    // Without the unified chart of accounts no account check follows. The cost object configured
    // for this group and empenho replaces the one in the row; if the pair is not configured, or
    // has no cost object, the row keeps what it had.
    if (plano_contas_unificado == 0) {
        if (m->isEmpty())
            return;
        const std::optional<db::Variant> objeto = empenhoConfiguradoNoGrupo(
            m->fieldByName("codigo_familia").value(), m->fieldByName("codigo_grupo").value(),
            db::Variant(*empenho));
        if (objeto && !objeto->isNull()) {
            defineCampo("CODIGO_OBJETO_CUSTO_ORCAMENTO", *objeto);
            DBEdit12Exit(*DBEdit12);
        }
        return;
    }
    if (m->isEmpty())
        recusa(DBEdit2, true, texto("Material não Existente !"));

    // Opens the account query for the current company, group and family. It runs once with the
    // filter line and perhaps again without it, so the empenho parameter is set only where the
    // statement has it.
    auto abre = [&] {
        Q_Verifica_conta_contabil.close();
        Q_Verifica_conta_contabil.paramByName("Codigo_empresa")
            .setAsInteger(comoCodigo(q.fieldByName("CODIGO_EMPRESA").value()));
        Q_Verifica_conta_contabil.paramByName("Codigo_grupo")
            .setAsInteger(m->fieldByName("codigo_grupo").asInteger());
        Q_Verifica_conta_contabil.paramByName("Codigo_familia")
            .setAsInteger(m->fieldByName("codigo_familia").asInteger());
        if (db::Param* p = Q_Verifica_conta_contabil.findParam("Codigo_empenho"))
            p->setAsInteger(*empenho);
        Q_Verifica_conta_contabil.open();
    };
    // With the filter in place, a single returned row is enough to accept the account, and the
    // handler ends here.
    abre();
    if (!Q_Verifica_conta_contabil.isEmpty())
        return;
    // The second run does not reconsider the refusal; it finds the reason for it. With the filter
    // emptied the query lists the possible accounts, and the guard restores the filter even though
    // the handler leaves through recusa.
    defineFiltroConta(Q_Verifica_conta_contabil, "");
    AoSair restaura([&] { defineFiltroConta(Q_Verifica_conta_contabil, FiltroContaContabil); });
    abre();
    QString mensagem;
    // No rows at all gives the message for an unknown account. A "1" in mensagem, the mark
    // contasPermitidas puts on the group's own accounts, means the group restricts its accounts
    // and this one is not among them. Another mark leads to the message about the company. Reading
    // the first row is enough, because the two marks do not occur together.
    if (Q_Verifica_conta_contabil.isEmpty()) {
        mensagem = texto("Código conta contábil informado não existe");
    } else if (Q_Verifica_conta_contabil.fieldByName("mensagem").asText() == "1") {
        mensagem = texto("Conta contábil inválida para o material informado (Material: ") +
                   QString::fromStdString(q.fieldByName("MATERIAL").asText()) +
                   texto(").\rSó serão permitidas o uso das contas contábeis configuradas na aba "
                         "\"Consumo\" do cadastro do grupo deste material(Grupo: ") +
                   QString::fromStdString(q.fieldByName("GRUPO").asText()) + texto(").");
    } else {
        mensagem = texto("Conta contábil inválida para esta empresa");
    }
    defineCampo("DESCRICAO_EMPENHO", db::Variant());
    recusa(DBEdit14, false, mensagem);
}

void TF_Detalhe_Solicitacao_Compra_Usuario::SpeedButton5Click(ui::Component&)
{
    const std::optional<long long> material = codigoDoTexto(DBEdit2->text());
    // Only an empty text is refused. Text that is not a code continues with a null parameter, and
    // the query below then finds no material.
    if (DBEdit2->text().trimmed().isEmpty())
        recusa(DBEdit2, false, texto("Material deve ser informado antes de selecionar o empenho!"));
    focaSePuder(DBEdit14);
    Consulta m{
        "SELECT /*PRG #1598*/ codigo_familia, codigo_grupo, codigo_material, codigo_almoxarifado,",
        "       nvl(aplicacao_direta,0)aplicacao_direta, tipo_material FROM KORTA_MAT.Material",
        " WHERE codigo_material = :cod_material"};
    m->paramByName("cod_material").setValue(material ? db::Variant(*material) : db::Variant());
    m->open();
    std::string sql;
    if (plano_contas_unificado == 1) {
        // Company, family and group go into the text as numbers.
        auto numero = [](const db::Variant& v) {
            return v.isNull() ? std::string("NULL") : std::to_string(comoCodigo(v));
        };
        // If the material is not found, family and group become NULL in the text. No configured
        // empenho matches them, so contasPermitidas falls back to the company's general list. The
        // user's choice is still checked by DBEdit14Exit, which is called after the selection.
        sql = "SELECT * FROM (" +
              contasPermitidas(
                  numero(linha().fieldByName("CODIGO_EMPRESA").value()),
                  numero(m->isEmpty() ? db::Variant() : m->fieldByName("codigo_grupo").value()),
                  numero(m->isEmpty() ? db::Variant() : m->fieldByName("codigo_familia").value()),
                  {"Código", "Descrição", false}) +
              ")";
    } else {
        // Without the unified chart the group's configuration does not narrow the list: active
        // empenhos of the financial type are offered whatever the material.
        sql = "SELECT * FROM ( SELECT X.* FROM (SELECT /*PRG #1598*/ CODIGO_EMPENHO \"Código\", "
              "DESCRICAO \"Descrição\" FROM KORTA_GER.EMPENHO"
              " WHERE ATIVO = 1 AND TIPO_EMPENHO_FINANCEIRO = 1 )x) ";
    }
    const db::Variant v = pesquisa(sql);
    if (v.isNull())
        return;
    linha().fieldByName("CODIGO_EMPENHO").setValue(v);
    DBEdit14Exit(*DBEdit14);
}

// Adjusts the cost object to the account of an empenho: it is filled and locked, left for the user
// to choose, or cleared and locked. DBEdit14Exit calls it after an account is accepted as active,
// and SpeedButton4Click calls it before listing cost objects. Q_ContaContabil stays open
// afterwards, and SpeedButton4Click reads it.
void TF_Detalhe_Solicitacao_Compra_Usuario::verifica_conta_contabil(double codigo_empenho)
{
    db::Query& q = linha();
    Q_ContaContabil.close();
    Q_ContaContabil.paramByName("codigo_empenho").setAsFloat(codigo_empenho);
    Q_ContaContabil.paramByName("codigo_empresa").setValue(q.fieldByName("CODIGO_EMPRESA").value());
    Q_ContaContabil.open();
    // The branches below may write to the row, and the lookup button can lead here while the row
    // is only being browsed.
    if (!linhaEmEdicao())
        q.edit();
    // An empenho without an account counts as having no cost centre and no cost objects, so it
    // ends in the last branch.
    const bool semConta = Q_ContaContabil.isEmpty();
    const long long centroCusto =
        semConta || Q_ContaContabil.fieldByName("possui_centro_custo").isNull()
            ? 0
            : Q_ContaContabil.fieldByName("possui_centro_custo").asInteger();
    const long long objetos =
        semConta ? 0 : Q_ContaContabil.fieldByName("possui_objeto_custo").asInteger();
    // With a cost centre and exactly one cost object there is no choice to make, so it is filled
    // in and locked. A cost centre with three objects goes to the next branch, where the user
    // chooses. Without a cost centre, the number of objects does not matter.
    if (centroCusto == 1 && objetos == 1) {
        defineCampo("CODIGO_OBJETO_CUSTO_ORCAMENTO",
                    Q_ContaContabil.fieldByName("codigo_objeto_custo").value());
        defineCampo("DESC_OBJETO_CUSTO_ORCAMENTO",
                    Q_ContaContabil.fieldByName("descricao").value());
        SpeedButton4->setEnabled(false);
        DBEdit12->setReadOnly(true);
    } else if (centroCusto != 0) {
        // Here the lock follows the approval: a request marked S keeps its cost object, and one
        // not approved can be edited.
        const bool aprovado = q.fieldByName("APROVADO").asText() == "S";
        SpeedButton4->setEnabled(!aprovado);
        DBEdit12->setReadOnly(aprovado);
    } else {
        // An account without a cost centre takes no cost object, so a value left by the previous
        // account is removed from the row.
        defineCampo("CODIGO_OBJETO_CUSTO_ORCAMENTO", db::Variant());
        defineCampo("DESC_OBJETO_CUSTO_ORCAMENTO", db::Variant());
        SpeedButton4->setEnabled(false);
        DBEdit12->setReadOnly(true);
    }
}

void TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit12Exit(ui::Component&)
{
    // ajustaClassificacao hides this group for stock requests under the unified chart, and a field
    // the user cannot see must not block him. isHidden reports that explicit hiding, whereas
    // isVisible would also be false before the window is shown.
    if (DBEdit12->text().trimmed().isEmpty() || GroupBox1->isHidden())
        return;
    const std::optional<long long> objeto = codigoDoTexto(DBEdit12->text());
    const std::optional<bool> ativo = ativoDoCodigo(
        {"SELECT /*PRG #1598*/ Codigo_Objeto_Custo, ativo FROM KORTA_GER.Objeto_Custo",
         "WHERE Codigo_Objeto_Custo = :objeto"},
        "objeto", objeto);
    // As with the empenho, an unknown code clears the description and an inactive one leaves it.
    if (!ativo) {
        defineCampo("DESC_OBJETO_CUSTO_ORCAMENTO", db::Variant());
        recusa(DBEdit12, true, texto("Objeto de Custo Inexistente !"));
    }
    if (!*ativo)
        recusa(DBEdit12, false, texto("Objeto de Custo não esta Ativo!!"));
    defineCampo("DESC_OBJETO_CUSTO_ORCAMENTO",
                BuscaValor("KORTA_GER.OBJETO_CUSTO", "descricao", "codigo_objeto_custo", "",
                           db::Variant(*objeto)));
}

void TF_Detalhe_Solicitacao_Compra_Usuario::SpeedButton4Click(ui::Component&)
{
    focaSePuder(DBEdit12);
    db::Query& q = linha();
    // Brings Q_ContaContabil up to date with the row's current empenho, because the restriction
    // added further down reads it. A null empenho is looked up as 0. This call may also fill or
    // clear the cost object before the list opens.
    if (plano_contas_unificado == 1) {
        const db::Field& empenho = q.fieldByName("CODIGO_EMPENHO");
        verifica_conta_contabil(empenho.isNull() ? 0 : empenho.asFloat());
    }
    // The user name is a quoted literal: the lookup dialog takes no parameters.
    const std::string usuario = literal(UsuarioBanco());
    // The list joins the cost objects linked to the employee with the one on the employee's own
    // record. An object present in both would appear twice after UNION ALL, so the outer DISTINCT
    // is needed. The alias T and the quoted column name are used by the condition added below.
    std::string sql =
        "SELECT DISTINCT T.\"Código\", T.\"Descrição\" FROM ("
        " SELECT /*PRG #1598*/ O.Codigo_Objeto_Custo \"Código\", O.Descricao \"Descrição\""
        "   FROM KORTA_GER.Objeto_Custo O, KORTA_GER.Objeto_Custo_Funcionario OCF,"
        "        KORTA_RH.Funcionario F"
        "  WHERE O.Codigo_Objeto_Custo = OCF.Codigo_Objeto_Custo"
        "    AND OCF.Codigo_Funcionario = F.Codigo_Funcionario"
        "    And O.Ativo = 1 "
        "    AND F.UserName = " +
        usuario +
        " UNION ALL"
        " SELECT O.Codigo_Objeto_Custo, O.Descricao"
        "   FROM KORTA_GER.Objeto_Custo O, KORTA_RH.Funcionario F"
        "  WHERE F.Codigo_Objeto_Custo = O.Codigo_Objeto_Custo "
        "    And O.Ativo = 1 "
        "    AND F.UserName = " +
        usuario + " )T ";
    // Only an account with more than one cost object narrows the list. With three, the user sees
    // those of the three that he is also linked to; with one or none, the list shows all the
    // active objects linked to him. The isActive test covers a query that has not been opened.
    if (plano_contas_unificado == 1 && Q_ContaContabil.isActive() && !Q_ContaContabil.isEmpty() &&
        Q_ContaContabil.fieldByName("possui_objeto_custo").asInteger() > 1)
        sql += "   where exists (select 1 from korta_fis.conta_contabil_objeto_custo co "
               "                  where co.codigo_objeto_custo = T.\"Código\""
               "                  and co.codigo_conta_contabil = " +
               std::to_string(Q_ContaContabil.fieldByName("codigo_conta_contabil").asInteger()) +
               ") ";
    const db::Variant v = pesquisa(sql);
    if (v.isNull())
        return;
    // The code is written to the row first and then checked by the exit handler, which also loads
    // the description.
    q.fieldByName("codigo_objeto_custo_orcamento").setValue(v);
    DBEdit12Exit(*DBEdit12);
}

// Decides whether the user may change the empenho, from a flag on the employee whose user name
// matches the database login, ignoring case. Without an employee record both the field and its
// lookup button are disabled.
void TF_Detalhe_Solicitacao_Compra_Usuario::verifica_permissao_empenho()
{
    Consulta c{"SELECT /*PRG #1598*/ f.alterar_empenho_solicit_compra Empenho",
               "FROM korta_rh.funcionario f", " WHERE UPPER(f.Username) = UPPER(:username)"};
    c->paramByName("username").setAsText(UsuarioBanco());
    c->open();
    if (c->isEmpty()) {
        DBEdit14->setEnabled(false);
        SpeedButton5->setEnabled(false);
        return;
    }
    const db::Field& f = c->fieldByName("Empenho");
    // A null flag counts as no permission; only 1 grants it.
    const bool pode = !f.isNull() && f.asFloat() == 1;
    DBEdit14->setEnabled(pode);
    SpeedButton5->setEnabled(pode);
    Label15->setEnabled(pode);
}

// Makes the row's empenho fit the group of its material. An empenho configured for the group stays
// and just has its description loaded; any other is replaced by the group's default. If the
// material is not found, the row is left as it is.
void TF_Detalhe_Solicitacao_Compra_Usuario::empenhoPadraoDoGrupo()
{
    db::Query& q = linha();
    Consulta m{"SELECT /*PRG #1598*/ codigo_familia, codigo_grupo FROM KORTA_MAT.Material",
               " WHERE codigo_material = :material"};
    m->paramByName("material").setValue(q.fieldByName("CODIGO_MATERIAL").value());
    m->open();
    if (m->isEmpty())
        return;
    const db::Variant empenho = q.fieldByName("CODIGO_EMPENHO").value();
    if (empenhoConfiguradoNoGrupo(m->fieldByName("codigo_familia").value(),
                                  m->fieldByName("codigo_grupo").value(), empenho)) {
        defineCampo("DESCRICAO_EMPENHO",
                    BuscaValor("Korta_Ger.Empenho", "descricao", "codigo_empenho", "", empenho));
        return;
    }
    Consulta c2{"SELECT /*PRG #1598*/ CODIGO_EMPENHO, COUNT(1) OVER() CONTADOR",
                " FROM KORTA_MAT.GRUPO",
                " WHERE CODIGO_FAMILIA = :familia AND CODIGO_GRUPO = :grupo"};
    c2->setName("Q_Checagem2");
    c2->paramByName("familia").setValue(m->fieldByName("codigo_familia").value());
    c2->paramByName("grupo").setValue(m->fieldByName("codigo_grupo").value());
    c2->open();
    // A group that is not found and a group without a default both give null, which clears the
    // code and the description together so that neither remains from the old empenho.
    const db::Variant padrao =
        c2->isEmpty() ? db::Variant() : c2->fieldByName("CODIGO_EMPENHO").value();
    defineCampo("CODIGO_EMPENHO", padrao);
    defineCampo("DESCRICAO_EMPENHO", padrao.isNull() ? db::Variant()
                                                     : BuscaValor("Korta_Ger.Empenho", "descricao",
                                                                  "codigo_empenho", "", padrao));
}

// Fits the window to the kind of request. Under the unified chart a stock request hides the
// classification and the window loses that group's height: a group 100 high would leave 585 of the
// 685. Without the unified chart the group is shown for both kinds and the height is fixed.
void TF_Detalhe_Solicitacao_Compra_Usuario::ajustaClassificacao()
{
    constexpr int Altura = 685;
    if (plano_contas_unificado == 1) {
        const bool direta = !tipoEstoque();
        GroupBox1->setVisible(direta);
        resize(width(), direta ? Altura : Altura - GroupBox1->height());
    } else {
        GroupBox1->setVisible(true);
        resize(width(), 660);
    }
    // The stock panel takes the place of a hidden classification.
    GrupoEstoque->move(GrupoEstoque->x(), GroupBox1->isHidden()
                                              ? GroupBox1->y()
                                              : GroupBox1->y() + GroupBox1->height() + 4);
    // Must come after the stock panel has moved, because the chart's height is measured to the
    // bottom of that panel.
    posicionaLateral();
}
