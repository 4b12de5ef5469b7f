// The allowed accounts of a material's group, as the material's exit counts them: exactly one
// row fills the empenho by itself. A configured empenho whose account exists both at the
// request's company and at the company it is a branch of is two rows, so nothing is filled.

#include "DetalheSolicitacaoFixture.h"

#include "ui/data/DataEdit.h"

#include <gtest/gtest.h>

using namespace detalhetest;

namespace {

class ContaPermitidaTest : public DetalheTest
{
};

} // namespace

// Regression: the configured empenhos' branch was read with DISTINCT, so the account of a
// company and of its head office counted as one row and filled the empenho.
TEST_F(ContaPermitidaTest, ExactlyOneAllowedRowFillsTheEmpenhoByItself)
{
    struct Caso
    {
        const char* nome;
        bool contaTambemNaMatriz;
        const char* empenho;
    };
    const Caso casos[] = {
        {"one account of the company", false, "300"},
        {"the account of the company and of its head office", true, ""},
    };
    exec("UPDATE korta_mat.grupo SET codigo_empenho = 300 WHERE codigo_grupo = 1");
    exec("INSERT INTO korta_fis.filial (codigo_empresa, codigo_empresa_filial) VALUES (2, 1)");
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        if (caso.contaTambemNaMatriz)
            exec("INSERT INTO korta_fis.conta_contabil (codigo_conta_contabil, codigo_empresa,"
                 " conta, descricao, possui_centro_custo) VALUES (2, 2, 300, 'CONSUMO MATRIZ', 1)");
        Q.close();
        consultaDoLote();
        std::string preenchido = "<not shown>";
        quandoAbrir([&](Tela& t) {
            digita(t.DBEdit2, "100", t.DBEdit3);
            preenchido = t.MainTable->fieldByName("CODIGO_EMPENHO").asText();
        });
        tela->NovoRegistro(Q);
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_EQ(preenchido, caso.empenho);
    }
}
