// A batch request posted while no user request detail is open: the checks on save read and
// focus that screen, so the post fails loudly and nothing is written, instead of the request
// going in unchecked. What is stored is read from a second session.

#include "ValidacaoTeste.h"

#include <gtest/gtest.h>

using namespace validacaoteste;

// Regression: the checks were skipped silently and the request was written unchecked (here a
// quantity of zero and a material the rules would refuse).
TEST_F(ValidacaoTest, ABatchRequestPostedWithoutTheUserDetailFailsAndWritesNothing)
{
    novaSolicitacao();
    campo("QUANTIDADE", 0.0);
    usuario->hide();
    usuario->free();
    usuario = nullptr;
    F_Detalhe_Solicitacao_Compra_Usuario = nullptr;

    db::Query& q = detalhe->Q_SolicitacaoCompra;
    EXPECT_THROW(
        {
            q.post();
            q.applyUpdates();
        },
        std::logic_error);
    EXPECT_EQ(q.state(), db::DataState::Insert) << "the row stays for correction";
    EXPECT_EQ(gravadas(), "0");
}
