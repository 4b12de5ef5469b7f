// Saving a batch request that a check refuses: the message with its icon, the focus in the
// user request detail, and nothing written (read through a second session). One row per
// check; the approval-rule rows switch the rules on for the company.

#include "ValidacaoTeste.h"

#include <functional>

using validacaoteste::data;
using validacaoteste::ValidacaoTest;

namespace {

// Runs one parameterised test over a table of saves that must be refused. For each row, prepara
// changes the database, novaSolicitacao opens the screens and inserts the request, altera changes
// that request, and grava must then return false. Since detalhe and usuario are still null during
// prepara, it may use exec and armazenada but not campo or tela. The small functions before the
// table build these steps, casting the fixture to ValidacaoRecusasTest, which makes the members
// they need public.
struct Recusa
{
    // Becomes the suffix of the test's name, so it must be unique and use only ASCII letters,
    // digits or underscores.
    const char* nome;
    std::function<void(ValidacaoTest&)> prepara; // before the screens open
    // 1 is a stock request and 2 a direct application; novaSolicitacao writes it to both the batch
    // and the new row.
    int tipo;
    std::function<void(ValidacaoTest&)> altera; // on the new row
    ui::MessageType icone;
    // Compared as a whole, so carriage returns, double spaces and spelling must match the screen's
    // text exactly.
    const char* mensagem;
    // nullptr: the focus does not move (the check names none, or names the warehouse or the
    // requester, which a batch request takes from its batch and cannot be focused).
    const char* foco;
};

// The steps in the table are free functions and lambdas, which cannot reach protected members of
// ValidacaoTest. This class republishes the ones they use.
class ValidacaoRecusasTest : public ValidacaoTest, public ::testing::WithParamInterface<Recusa>
{
public:
    // The qualified call reaches the inherited exec; an unqualified one would call this method
    // again without end.
    void exec(const std::string& sql) const { ValidacaoTest::exec(sql); }
    using ValidacaoTest::armazenada;
    using ValidacaoTest::campo;
    // Null until novaSolicitacao has run, so only altera may use it.
    TF_Detalhe_Solicitacao_Compra_Usuario* tela() const { return usuario; }
};

// Stands for a step with nothing to do. The test calls both steps without checking them, and an
// empty std::function would throw.
void nada(ValidacaoTest&) {}

// Switches the approval rules on and adds flow 1, but no rule for a group or cost object. On its
// own this is enough to have a first request refused for lack of a rule. The cast holds because
// the parameterised test's class derives from ValidacaoRecusasTest.
void alcadas(ValidacaoTest& t)
{
    static_cast<ValidacaoRecusasTest&>(t).exec(
        "UPDATE korta_mat.parametro_materiais SET ativar_alcadas_compras = 1");
    static_cast<ValidacaoRecusasTest&>(t).exec(
        "INSERT INTO korta_ger.alcada_wf VALUES (1, 1, 'COMPRAS')");
}

// Builds a prepara step that runs antes and then the command, which may hold several statements
// separated by semicolons. The order matters for the rule rows: their inserts refer to flow 1,
// which alcadas creates. Both arguments are captured by value because the step runs long after
// this call has returned.
std::function<void(ValidacaoTest&)> sql(std::string comando,
                                        std::function<void(ValidacaoTest&)> antes = nada)
{
    return [comando, antes](ValidacaoTest& t) {
        antes(t);
        static_cast<ValidacaoRecusasTest&>(t).exec(comando);
    };
}

// Builds an altera step that sets one field of the new row. Only the pointer to the name is kept,
// so pass a literal; the value is copied. The call inside goes to the fixture's member of the same
// name.
std::function<void(ValidacaoTest&)> campo(const char* nome, db::Variant valor)
{
    return [nome, valor](ValidacaoTest& t) {
        static_cast<ValidacaoRecusasTest&>(t).campo(nome, valor);
    };
}

// In the rows about diverging rules, stored request 40 (material 200, group 2) is the reference
// for new request 50 (material 100, group 1). For the group levels, the new rule has SUPERVISOR
// and GERENTE and the reference SUPERVISOR and DIRETOR, so GERENTE is the one missing. For the
// group value bands, both have 5000 but only the new rule has 99999. For the cost object bands,
// GERENTE approves on both sides, but at 1000 for object 300 and 2000 for 301, so the differing
// value alone is refused.
const Recusa kRecusas[] = {
    {"EstoqueSemRegraDeAlcada", alcadas, 1, nada, ui::MessageType::Warning,
     "Este item não pode ser incluído na solicitação de compras porque não possui Regras de "
     "Alçada de compras tipo \"Estoque\" para a Família: 1 - MANUTENCAO e o Grupo: 1 - ROLAMENTOS",
     nullptr},
    {"AplicacaoDiretaSemRegraDeAlcada", alcadas, 2, nada, ui::MessageType::Warning,
     "Este item não pode ser incluído na solicitação de compras porque não possui Regras de "
     "Alçada de compras tipo \"Aplicação Direta\" para o \rObjeto de Custo: 300 - MANUTENCAO "
     "MECANICA",
     nullptr},
    {"TipoDiferenteDoDaPrimeiraSolicitacao",
     [](ValidacaoTest& t) {
         alcadas(t);
         // Request 40 is a direct application and the new one is for stock. Group 1 has no rule
         // here either, yet the message is about mixing types, so the types are compared before
         // the rule is looked up.
         static_cast<ValidacaoRecusasTest&>(t).armazenada(40, 200, 2);
     },
     1, nada, ui::MessageType::Warning,
     "Não é permitido misturar itens de \"Aplicação Direta\" e \"Estoque\"  no mesma solicitação "
     "de compras",
     nullptr},
    {"NivelDoGrupoQueAReferenciaNaoTem",
     sql("INSERT INTO korta_ger.alcada_wf_grupo (id_alcada_wf_grupo, id_alcada_wf, codigo_familia,"
         " codigo_grupo, alcada_valor, nivel_1, nivel_2) VALUES (1, 1, 1, 1, 0, 'SUPERVISOR',"
         " 'GERENTE'), (2, 1, 1, 2, 0, 'SUPERVISOR', 'DIRETOR');"
         " INSERT INTO korta_mat.solicitacao_compra (ano_solicitacao, numero_solicitacao,"
         " id_solicitacao_lote, origem, codigo_empresa, data, codigo_material, quantidade, tipo)"
         " VALUES (2024, 40, 1, 'L', 1, 0, 200, 1, 1)",
         alcadas),
     1, nada, ui::MessageType::Warning,
     "Este item não pode ser incluído na solicitação de compras porque a Regra de Alçada para a "
     "Família 1 - MANUTENCAO e Grupo 1 - ROLAMENTOS diverge da regra dos ítens já incluídos!",
     nullptr},
    {"FaixaDeValorDoGrupoQueAReferenciaNaoTem",
     sql("INSERT INTO korta_ger.alcada_wf_grupo (id_alcada_wf_grupo, id_alcada_wf, codigo_familia,"
         " codigo_grupo, alcada_valor) VALUES (1, 1, 1, 1, 1), (2, 1, 1, 2, 1);"
         " INSERT INTO korta_ger.alcada_wf_grupo_valor VALUES (1, 1, 5000, 'SUPERVISOR', NULL,"
         " NULL, NULL), (2, 1, 99999, 'DIRETOR', NULL, NULL, NULL), (3, 2, 5000, 'SUPERVISOR',"
         " NULL, NULL, NULL);"
         " INSERT INTO korta_mat.solicitacao_compra (ano_solicitacao, numero_solicitacao,"
         " id_solicitacao_lote, origem, codigo_empresa, data, codigo_material, quantidade, tipo)"
         " VALUES (2024, 40, 1, 'L', 1, 0, 200, 1, 1)",
         alcadas),
     1, nada, ui::MessageType::Warning,
     "Este item não pode ser incluído na solicitação de compras porque a Regra de Alçada (POR "
     "VALOR) para a Família 1 - MANUTENCAO e Grupo 1 - ROLAMENTOS diverge da regra dos ítens já "
     "incluídos!",
     nullptr},
    {"NivelDoObjetoDeCustoQueAReferenciaNaoTem",
     sql("INSERT INTO korta_ger.alcada_wf_custo (id_alcada_wf_custo, id_alcada_wf,"
         " codigo_objeto_custo, alcada_valor, nivel_1) VALUES (1, 1, 300, 0, 'GERENTE'),"
         " (2, 1, 301, 0, 'DIRETOR');"
         " INSERT INTO korta_mat.solicitacao_compra (ano_solicitacao, numero_solicitacao,"
         " id_solicitacao_lote, origem, codigo_empresa, data, codigo_material, quantidade, tipo,"
         " codigo_objeto_custo_orcamento) VALUES (2024, 40, 1, 'L', 1, 0, 200, 1, 2, 301)",
         alcadas),
     2, nada, ui::MessageType::Warning,
     "Este item não pode ser incluído na solicitação de compras porque a Regra de Alçada para o "
     "Objeto de Custo 300 - MANUTENCAO MECANICA diverge da regra dos ítens já incluídos!",
     nullptr},
    {"FaixaDeValorDoObjetoDeCustoQueAReferenciaNaoTem",
     sql("INSERT INTO korta_ger.alcada_wf_custo (id_alcada_wf_custo, id_alcada_wf,"
         " codigo_objeto_custo, alcada_valor) VALUES (1, 1, 300, 1), (2, 1, 301, 1);"
         " INSERT INTO korta_ger.alcada_wf_custo_valor VALUES (1, 1, 1000, 'GERENTE', NULL, NULL,"
         " NULL), (2, 2, 2000, 'GERENTE', NULL, NULL, NULL);"
         " INSERT INTO korta_mat.solicitacao_compra (ano_solicitacao, numero_solicitacao,"
         " id_solicitacao_lote, origem, codigo_empresa, data, codigo_material, quantidade, tipo,"
         " codigo_objeto_custo_orcamento) VALUES (2024, 40, 1, 'L', 1, 0, 200, 1, 2, 301)",
         alcadas),
     2, nada, ui::MessageType::Warning,
     "Este item não pode ser incluído na solicitação de compras porque a Regra de Alçada (POR "
     "VALOR) para o Objeto de Custo 300 - MANUTENCAO MECANICA diverge da regra dos ítens já "
     "incluídos!",
     nullptr},
    {"ComBaixaMaterialForaDoAlmoxarifado", nada, 1,
     [](ValidacaoTest& t) {
         // Set on the open screen, hence in altera. It selects this check: in the last row of the
         // table, warehouse 11 without the flag gives a different message and icon.
         static_cast<ValidacaoRecusasTest&>(t).tela()->Utiliza_Baixa_Solicit_Compra = 1;
         // Material 100 has a stock record in warehouse 10 only.
         static_cast<ValidacaoRecusasTest&>(t).campo("CODIGO_ALMOXARIFADO", 11);
     },
     ui::MessageType::Information, "Material não pertence ao almoxarifado informado, verifique!",
     nullptr},
    {"MaterialBloqueado",
     sql("INSERT INTO korta_mat.historico_bloqueio_material (id_historico_bloqueio_material,"
         " codigo_material, tipo, data) VALUES (1, 100, 'D', 0), (2, 100, 'B', 1)"),
     1, nada, ui::MessageType::Error,
     "Não é possível realizar esta operação com um material bloqueado !", nullptr},
    {"MaterialDeGrupoQueOUsuarioNaoSolicita",
     sql("UPDATE korta_mat.grupo_usuario SET solicita_compra = 0 WHERE codigo_grupo = 1"), 1, nada,
     ui::MessageType::Error, "Material inexistente ou não permitido!", nullptr},
    {"GrupoDesativado", sql("UPDATE korta_mat.grupo SET ativo = 0 WHERE codigo_grupo = 1"), 1, nada,
     ui::MessageType::Error,
     "Não será possível comprar este material, pois o grupo do mesmo está desativado! \r(FAMILIA "
     "= 1 - MANUTENCAO; GRUPO = 1 - ROLAMENTOS)",
     nullptr},
    {"MaterialDeAplicacaoDiretaNumLoteDeEstoque",
     sql("UPDATE korta_mat.material SET aplicacao_direta = 1 WHERE codigo_material = 100"), 1, nada,
     ui::MessageType::Error,
     "Material imcompatível com o tipo de solicitação\rPara o tipo de soliticação:\r1) ESTOQUE: "
     "somente serão aceitos materiais de estoque\r2) APLICAÇÃO DIRETA: Aceita materiais de "
     "estoque e materiais de aplicação direta",
     nullptr},
    {"SemUnidadeDeCompra",
     sql("UPDATE korta_mat.conversao_unidade SET unidade_default = 0 WHERE codigo_material = 100"),
     1, nada, ui::MessageType::Error,
     "ATENÇÃO: Este material não possui uma unidade conversão default !", nullptr},
    {"SemDataVisto", sql("UPDATE korta_mat.material SET data_visto = NULL"), 1, nada,
     ui::MessageType::Error,
     "ATENÇÃO: Este material não está liberado para compra.\rPor favor entre em contato com o "
     "Departamento de Compras.",
     nullptr},
    {"SemIdentificacao", sql("UPDATE korta_mat.material SET codigo_identificacao = NULL"), 1, nada,
     ui::MessageType::Error,
     "ATENÇÃO: Este material não está liberado para compra.\rPor favor entre em contato com o "
     "Departamento de Compras.",
     nullptr},
    {"IdentificacaoQueProibeCompra", sql("UPDATE korta_mat.material SET codigo_identificacao = 3"),
     1, nada, ui::MessageType::Error,
     "ATENÇÃO: De acordo com a identificação deste material, ele não está liberado para compra ! ",
     nullptr},
    {"ObjetoDeCustoDeOutroUsuario", nada, 2, campo("CODIGO_OBJETO_CUSTO_ORCAMENTO", 301),
     ui::MessageType::Error,
     "ATENÇÃO: O usuário corrente não tem permissão para utilizar o objeto custo informado !",
     "DBEdit12"},
    {"QuantidadeZero", nada, 2, campo("QUANTIDADE", 0.0), ui::MessageType::Error,
     "A quantidade deve ser maior ZERO !", "DBEdit3"},
    {"PrevisaoAntesDaDataDoLote", nada, 2,
     [](ValidacaoTest& t) {
         auto& r = static_cast<ValidacaoRecusasTest&>(t);
         // One day before the batch's date of 04/03/2024. No CODIGO_EMPENHO is set, yet the date
         // message is expected, so the date is checked first.
         r.campo("PREVISAO_ENTREGA", db::Variant::fromDateTime(db::encodeDate(2024, 3, 3)));
     },
     ui::MessageType::Warning,
     "A data de solicitação (04/03/2024)\rnão pode ser maior do que a\rdata prevista para "
     "entrega (03/03/2024).",
     "AdrockDBDateTimeEdit2"},
    {"EmpenhoNaoInformado", nada, 2, nada, ui::MessageType::Error,
     "É necessário informar o Empenho !", "DBEdit14"},
    {"SolicitanteNaoInformado", nada, 2,
     [](ValidacaoTest& t) {
         auto& r = static_cast<ValidacaoRecusasTest&>(t);
         // Needed to get past the earlier check: a direct application without it stops at the
         // message of the previous row.
         r.campo("CODIGO_EMPENHO", 3301);
         // An empty Variant clears requester 5, which novaSolicitacao had entered.
         r.campo("CODIGO_FUNCIONARIO", db::Variant());
     },
     ui::MessageType::Error, "Precisa digitar Solicitante !", nullptr},
    {"SemRegistroDeEstoqueNoAlmoxarifado", nada, 2,
     [](ValidacaoTest& t) {
         auto& r = static_cast<ValidacaoRecusasTest&>(t);
         r.campo("CODIGO_EMPENHO", 3301);
         // Warehouse 11 exists, but material 100 has no stock record there. Only the request's
         // field changes; the batch keeps warehouse 10.
         r.campo("CODIGO_ALMOXARIFADO", 11);
     },
     ui::MessageType::Error,
     "ATENÇÃO: Almoxarifado não Cadastrado para este Material, Verifique o cadastro de Materiais!",
     nullptr},
};

} // namespace

TEST_P(ValidacaoRecusasTest, ShowsItsMessageFocusesAndWritesNothing)
{
    const Recusa& caso = GetParam();
    // Runs before the screens open, so they load the altered data.
    caso.prepara(*this);
    novaSolicitacao(caso.tipo);
    caso.altera(*this);
    // Read after altera and just before saving, so a row without foco compares with the focus the
    // save started from.
    const std::string antes = focado();

    // False means that Grava raised db::Abort. Any other exception passes through grava and fails
    // the test.
    EXPECT_FALSE(grava());

    // Fatal on failure because the next lines index the first message. Exactly one is expected:
    // the save stops at the first check that refuses.
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text.toStdString(), caso.mensagem);
    EXPECT_EQ(dialogs.messages()[0].type, caso.icone);
    EXPECT_EQ(dialogs.messages()[0].buttons, ui::MessageButtons::Ok);
    EXPECT_EQ(focado(), caso.foco ? caso.foco : antes);
    // Counts request 50 alone, so a stored reference request 40 does not disturb the result.
    EXPECT_EQ(gravadas(), "0");
    // The user stays in the detail with what was typed.
    EXPECT_NE(detalhe->Q_SolicitacaoCompra.state(), db::DataState::Browse);
    EXPECT_EQ(detalhe->Q_SolicitacaoCompra.fieldByName("NUMERO_SOLICITACAO").asInteger(), 50);
}

// Takes every row of kRecusas, so a new refusal needs only a new row in the table.
INSTANTIATE_TEST_SUITE_P(Validacao, ValidacaoRecusasTest, ::testing::ValuesIn(kRecusas),
                         [](const ::testing::TestParamInfo<Recusa>& info) {
                             // Replaces the default numeric suffix, so a failure is reported under
                             // a name such as QuantidadeZero.
                             return std::string(info.param.nome);
                         });
