// The approval panel of the user request detail while a batch request is typed: the rule that
// will apply with its levels, and the warning, before Grava, that the save would refuse it.

#include "ValidacaoTeste.h"

#include "purchase/U_PainelAlcada.h"

#include "ui/controls/Label.h"

#include <functional>

using validacaoteste::ValidacaoTest;

namespace {

// Each test sets up rule rows, opens a request with novaSolicitacao, changes fields through campo
// and reads the panel's captions. The setup members and exec are public because regrasDeCusto and
// the lambdas in kCasos call them from outside the class.
class PainelAlcadaTest : public ValidacaoTest
{
public:
    using ValidacaoTest::exec;

    // Turns enforcement on and creates the purchase workflow 1, without any rule under it. Tests
    // add their own rules pointing at that id; with none added, the request is refused for lack of
    // a rule.
    void alcadas()
    {
        exec("UPDATE korta_mat.parametro_materiais SET ativar_alcadas_compras = 1");
        exec("INSERT INTO korta_ger.alcada_wf VALUES (1, 1, 'COMPRAS')");
    }
    // The batch's reference request: material 200 (family 1, group 2).
    void referencia(int tipo, int objetoCusto)
    {
        exec("INSERT INTO korta_mat.solicitacao_compra (ano_solicitacao, numero_solicitacao,"
             " id_solicitacao_lote, origem, codigo_empresa, data, codigo_material, quantidade,"
             " tipo, codigo_objeto_custo_orcamento) VALUES (2024, 40, 1, 'L', 1, 0, 200, 1, " +
             std::to_string(tipo) + ", " + std::to_string(objetoCusto) + ")");
    }

protected:
    // The panel once the typing settled.
    TPainelAlcada& painel()
    {
        // qWait keeps the event loop running for 10 ms, so updates the panel has put off get done
        // before it is read. The three caption helpers go through here, so each read waits again.
        QTest::qWait(10);
        return *usuario->GrupoAlcada;
    }
    QString regra() { return painel().lblRegraAlcada->caption(); }
    QString niveis() { return painel().lblNiveisAlcada->caption(); }
    QString aviso() { return painel().lblAvisoAlcada->caption(); }
};

// Names cost object 300, so it fits only while the request carries that one.
const char* const kDivergeCusto =
    "Este item não pode ser incluído na solicitação de compras porque a Regra de Alçada para o "
    "Objeto de Custo 300 - MANUTENCAO MECANICA diverge da regra dos ítens já incluídos!";

// No rule exists here either, yet the save passes: without alcadas() the missing rule does not
// count.
TEST_F(PainelAlcadaTest, HiddenWhileTheCompanyDoesNotEnforceApprovalRules)
{
    novaSolicitacao(1);
    EXPECT_TRUE(painel().isHidden());
    EXPECT_TRUE(grava());
}

TEST_F(PainelAlcadaTest, NamesTheGroupRuleAndItsLevelsOrItsValueRanges)
{
    alcadas();
    // Group 1 has alcada_valor 0 and keeps its levels in its own row; group 2 has 1 and takes them
    // from the value ranges below.
    exec("INSERT INTO korta_ger.alcada_wf_grupo (id_alcada_wf_grupo, id_alcada_wf,"
         " codigo_familia, codigo_grupo, alcada_valor, nivel_1, nivel_2) VALUES"
         " (1, 1, 1, 1, 0, 'SUPERVISOR', 'GERENTE'), (2, 1, 1, 2, 1, NULL, NULL)");
    // The 99999 range goes in first and has the lower id, so the expected order, 5.000,00 before
    // 99.999,00, can only come from the limits.
    exec("INSERT INTO korta_ger.alcada_wf_grupo_valor VALUES (1, 2, 99999, 'DIRETOR', NULL, NULL,"
         " 'CONSELHO'), (2, 2, 5000, 'SUPERVISOR', NULL, NULL, NULL)");
    novaSolicitacao(1);
    EXPECT_FALSE(painel().isHidden());
    EXPECT_EQ(regra(), QString::fromUtf8("Regra por Família 1 - MANUTENCAO, Grupo 1 - "
                                         "ROLAMENTOS (qualquer valor)"));
    // Levels 3 and 4 were left out of the insert, and an unset level shows as a dash.
    EXPECT_EQ(niveis(), QString::fromUtf8("Níveis 1 a 4: SUPERVISOR / GERENTE / - / -"));
    EXPECT_EQ(aviso(), QString());

    // Another material of the by-value group: its ranges, lowest limit first.
    campo("CODIGO_MATERIAL", 200);
    campo("CODIGO_GRUPO", 2);
    campo("GRUPO", "CORREIAS");
    EXPECT_EQ(regra(), QString::fromUtf8("Regra por Família 1 - MANUTENCAO, Grupo 2 - "
                                         "CORREIAS (por valor)"));
    // Written as the grids write numbers.
    EXPECT_EQ(niveis(), QString::fromUtf8("Até 5.000,00: SUPERVISOR / - / - / -\nAté 99.999,00: "
                                          "DIRETOR / - / - / CONSELHO"));
    EXPECT_TRUE(dialogs.messages().empty());
}

struct Caso
{
    const char* nome;
    std::function<void(PainelAlcadaTest&)> dado;
    int tipo;
    const char* aviso;   // the warning shown and the refusal of the save
    bool perguntaNaHora; // the difference with the batch is also said in a box at once
};

class PainelAlcadaCasosTest : public PainelAlcadaTest, public ::testing::WithParamInterface<Caso>
{
};

// Rules 300 and 310 both ask for GERENTE, 301 for DIRETOR. A request on 300 therefore agrees with
// a reference on 310, though the cost objects differ, and diverges from one on 301.
void regrasDeCusto(PainelAlcadaTest& t)
{
    t.alcadas();
    t.exec("INSERT INTO korta_ger.alcada_wf_custo (id_alcada_wf_custo, id_alcada_wf,"
           " codigo_objeto_custo, alcada_valor, nivel_1) VALUES (1, 1, 300, 0, 'GERENTE'),"
           " (2, 1, 301, 0, 'DIRETOR'), (3, 1, 310, 0, 'GERENTE')");
}

// Type 1 is "Estoque" and type 2 "Aplicação Direta". In the type case the reference shares cost
// object 300, leaving the type as the only difference. A missing rule is no difference with the
// batch, so no box appears at once.
const Caso kCasos[] = {
    {"cost_object_rule_like_the_reference",
     [](PainelAlcadaTest& t) {
         regrasDeCusto(t);
         t.referencia(2, 310);
     },
     2, "", false},
    {"cost_object_rule_other_than_the_reference",
     [](PainelAlcadaTest& t) {
         regrasDeCusto(t);
         t.referencia(2, 301);
     },
     2, kDivergeCusto, true},
    {"type_other_than_the_reference",
     [](PainelAlcadaTest& t) {
         regrasDeCusto(t);
         t.referencia(1, 300);
     },
     2,
     "Não é permitido misturar itens de \"Aplicação Direta\" e \"Estoque\"  no mesma "
     "solicitação de compras",
     true},
    {"no_rule_for_the_group", [](PainelAlcadaTest& t) { t.alcadas(); }, 1,
     "Este item não pode ser incluído na solicitação de compras porque não possui Regras de "
     "Alçada de compras tipo \"Estoque\" para a Família: 1 - MANUTENCAO e o Grupo: 1 - ROLAMENTOS",
     false},
};

TEST_P(PainelAlcadaCasosTest, WarnsBeforeGravaWithTheTextTheSaveRefusesWith)
{
    const Caso& caso = GetParam();
    // The rules and the reference must be in the database before the request opens.
    caso.dado(*this);
    novaSolicitacao(caso.tipo);
    if (caso.tipo == 2)
        campo("CODIGO_EMPENHO", 3301); // what a direct application request needs besides
    const QString esperado = QString::fromUtf8(caso.aviso);
    EXPECT_EQ(aviso(), esperado);
    if (caso.perguntaNaHora) {
        // ASSERT stops the test here, since indexing an empty list below would be undefined.
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].text, esperado);
        EXPECT_EQ(dialogs.messages()[0].type, ui::MessageType::Warning);
    } else {
        EXPECT_TRUE(dialogs.messages().empty());
    }
    // Nothing new is said while the request stays as it is.
    campo("QUANTIDADE", 9.0);
    EXPECT_EQ(aviso(), esperado);
    // Counted just before the save, so that its refusal must add exactly one message: from 1 to 2
    // for a diverging cost object, from 0 to 1 for a missing rule.
    const std::size_t ditas = dialogs.messages().size();

    EXPECT_EQ(grava(), esperado.isEmpty());
    if (!esperado.isEmpty()) {
        ASSERT_EQ(dialogs.messages().size(), ditas + 1);
        EXPECT_EQ(dialogs.messages().back().text, esperado);
    }
}

INSTANTIATE_TEST_SUITE_P(Alcadas, PainelAlcadaCasosTest, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& info) {
                             // GoogleTest builds the test name from this, so each nome must be
                             // unique and hold only letters, digits and underscores.
                             return std::string(info.param.nome);
                         });

TEST_F(PainelAlcadaTest, WarningGoesAwayOnceTheRequestAgreesWithTheBatch)
{
    regrasDeCusto(*this);
    referencia(2, 301);
    novaSolicitacao(2);
    EXPECT_EQ(aviso(), QString::fromUtf8(kDivergeCusto));
    // With 301 the request falls under the same DIRETOR rule as the reference, which clears the
    // warning without reopening. The description is set too because the rule's caption shows it.
    campo("CODIGO_OBJETO_CUSTO_ORCAMENTO", 301);
    campo("DESC_OBJETO_CUSTO_ORCAMENTO", "FERRAMENTARIA");
    EXPECT_EQ(aviso(), QString());
    EXPECT_EQ(regra(), QString::fromUtf8("Regra por Objeto de Custo 301 - FERRAMENTARIA (qualquer "
                                         "valor)"));
    EXPECT_EQ(niveis(), QString::fromUtf8("Níveis 1 a 4: DIRETOR / - / - / -"));
}

} // namespace
