// Saving a batch request that every check lets through: what the checks complete before the
// row is written (approval state, purchase unit, stock account, warehouse cost object), the
// approval rules that only look one way, standard requests saved unchecked, and the block
// test of Material_Bloqueado.

#include "ValidacaoTeste.h"

using validacaoteste::data;
using validacaoteste::ValidacaoTest;

namespace {

// Saves request 50 through the user detail's Grava and reads the row back through the second
// session, so the comparisons see committed values and not the data set's buffer. A saving test
// that needs different base data changes it before novaSolicitacao opens the screens, then sets
// fields with campo and calls grava. The last test saves nothing and calls Material_Bloqueado
// directly.
class ValidacaoGravacaoTest : public ValidacaoTest
{
protected:
    // The column name is pasted into the SQL, so pass a plain column. An empty result means NULL,
    // an empty text or no row at all; a test expecting "" also needs a check that the row exists.
    std::string gravado(const char* coluna)
    {
        return ja(std::string("SELECT ") + coluna +
                  " FROM korta_mat.solicitacao_compra WHERE numero_solicitacao = 50");
    }
};

} // namespace

TEST_F(ValidacaoGravacaoTest, AStockRequestIsApprovedWithTheGroupAccountAndTheWarehouseCostObject)
{
    novaSolicitacao(1);
    campo("CODIGO_EMPENHO", 3301); // replaced by the group's stock account
    ASSERT_TRUE(grava()) << (dialogs.messages().empty()
                                 ? std::string()
                                 : dialogs.messages().back().text.toStdString());

    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(gravado("aprovado"), "S");
    EXPECT_EQ(gravado("autorizante"), "TESTE");
    EXPECT_NE(gravado("data_aprovacao"), "");
    // CX is the material's default conversion unit; the material's own unit is UN.
    EXPECT_EQ(gravado("codigo_unidade_medida"), "CX");
    EXPECT_EQ(gravado("codigo_empenho"), "1101");
    // novaSolicitacao entered cost object 300. Warehouse 10 belongs to 310, which replaces it in
    // both columns.
    EXPECT_EQ(gravado("codigo_objeto_custo_orcamento"), "310");
    EXPECT_EQ(gravado("codigo_objeto_custo"), "310");
    EXPECT_EQ(gravado("origem"), "L");
}

TEST_F(ValidacaoGravacaoTest, AnIdentificationThatAsksForConfirmationLeavesTheRequestAwaiting)
{
    // Identification 2 has 1 where identification 1 has 0 in the third column; that turns the
    // saved state from S to P, with no approver or date.
    exec("UPDATE korta_mat.material SET codigo_identificacao = 2");
    novaSolicitacao(2);
    campo("CODIGO_EMPENHO", 3301);
    ASSERT_TRUE(grava());

    EXPECT_EQ(gravado("aprovado"), "P");
    EXPECT_EQ(gravado("data_aprovacao"), "");
    EXPECT_EQ(gravado("autorizante"), "");
    // A direct-application request keeps what was entered.
    EXPECT_EQ(gravado("codigo_empenho"), "3301");
    EXPECT_EQ(gravado("codigo_objeto_custo_orcamento"), "300");
}

TEST_F(ValidacaoGravacaoTest, AnApprovalStateAlreadySetIsKept)
{
    novaSolicitacao(2);
    campo("CODIGO_EMPENHO", 3301);
    // With the same identification and no state entered, the stock request above is saved as S.
    campo("APROVADO", "N");
    ASSERT_TRUE(grava());

    EXPECT_EQ(gravado("aprovado"), "N");
    EXPECT_EQ(gravado("autorizante"), "");
}

TEST_F(ValidacaoGravacaoTest, WithApprovalRulesTheFirstRequestNeedsOnlyAnExistingRule)
{
    exec("UPDATE korta_mat.parametro_materiais SET ativar_alcadas_compras = 1");
    exec("INSERT INTO korta_ger.alcada_wf VALUES (1, 1, 'COMPRAS')");
    // The rule covers family 1 and group 1, those of material 100. The batch has no earlier
    // request, so there is no reference rule to compare it with.
    exec("INSERT INTO korta_ger.alcada_wf_grupo (id_alcada_wf_grupo, id_alcada_wf, codigo_familia,"
         " codigo_grupo, alcada_valor, nivel_1) VALUES (1, 1, 1, 1, 0, 'SUPERVISOR')");
    novaSolicitacao(1);
    ASSERT_TRUE(grava());
    EXPECT_EQ(gravadas(), "1");
}

TEST_F(ValidacaoGravacaoTest, ALaterRequestWhoseRuleTheReferenceCoversIsSaved)
{
    // The reference's rule has a level the new one lacks: only the other way is refused.
    exec("UPDATE korta_mat.parametro_materiais SET ativar_alcadas_compras = 1");
    exec("INSERT INTO korta_ger.alcada_wf VALUES (1, 1, 'COMPRAS')");
    exec(
        "INSERT INTO korta_ger.alcada_wf_grupo (id_alcada_wf_grupo, id_alcada_wf, codigo_familia,"
        " codigo_grupo, alcada_valor, nivel_1, nivel_2) VALUES (1, 1, 1, 1, 0, 'SUPERVISOR', NULL),"
        " (2, 1, 1, 2, 0, 'SUPERVISOR', NULL), (3, 1, 1, 2, 0, 'SUPERVISOR', 'DIRETOR')");
    // Material 200 is in group 2, so request 40 brings rules 2 and 3 as the reference. Rule 1 asks
    // for SUPERVISOR only, which they contain; their extra DIRETOR does not matter.
    armazenada(40, 200);
    novaSolicitacao(1);
    ASSERT_TRUE(grava());
    EXPECT_EQ(gravadas(), "1");
}

TEST_F(ValidacaoGravacaoTest, AStandardRequestIsSavedWithoutTheChecks)
{
    exec("INSERT INTO korta_mat.historico_bloqueio_material (id_historico_bloqueio_material,"
         " codigo_material, tipo, data) VALUES (1, 100, 'B', 1)");
    novaSolicitacao(1);
    // Must follow novaSolicitacao, which sets the origin to L. With L, the block on material 100
    // would refuse the save.
    usuario->vOrigem = "P";
    campo("PREVISAO_ENTREGA", db::Variant());
    ASSERT_TRUE(grava());

    EXPECT_TRUE(dialogs.messages().empty());
    // Proves the row exists, so the empty approval state below is a value left unfilled and not a
    // missing row.
    EXPECT_EQ(gravadas(), "1");
    EXPECT_EQ(gravado("aprovado"), "");
}

TEST_F(ValidacaoGravacaoTest, AMaterialIsBlockedByItsLatestBlockEntryOrElseItsSituation)
{
    struct Caso
    {
        const char* nome;
        const char* historico; // rows for material 100, in id order
        const char* situacao;
        bool bloqueado;
    };
    const Caso casos[] = {
        {"no entry, released", "", "D", false},
        {"no entry, blocked material", "", "B", true},
        {"latest entry blocks", "(1, 100, 'D', 1), (2, 100, 'B', 2)", "D", true},
        {"latest entry releases", "(1, 100, 'B', 1), (2, 100, 'D', 2)", "B", false},
    };
    // Called only to create detalhe; the new row is never saved.
    novaSolicitacao(1);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("DELETE FROM korta_mat.historico_bloqueio_material");
        exec(std::string("UPDATE korta_mat.material SET situacao = '") + c.situacao + "'");
        // With no history the INSERT is skipped, since VALUES without a row is not valid SQL.
        if (*c.historico)
            exec(std::string("INSERT INTO korta_mat.historico_bloqueio_material"
                             " (id_historico_bloqueio_material, codigo_material, tipo, data)"
                             " VALUES ") +
                 c.historico);
        // Starts at the opposite of the expected result, so a call that leaves the output
        // untouched fails.
        bool bloqueado = !c.bloqueado;
        detalhe->Material_Bloqueado(100, bloqueado);
        EXPECT_EQ(bloqueado, c.bloqueado);
    }
    // SetUp creates materials 100 and 200, not 999. Starting at true shows that an unknown
    // material is actively reported as not blocked.
    bool nenhum = true;
    detalhe->Material_Bloqueado(999, nenhum);
    EXPECT_FALSE(nenhum);
}
