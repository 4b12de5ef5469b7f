/*
 * Turns one set of stock figures into a purchase advice, counting a NaN or infinite figure as 0.
 */
#include "U_QuantidadeSugerida.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double DiasPorMes = 30.0;

double naoNegativo(double v)
{
    return std::isfinite(v) ? std::max(v, 0.0) : 0.0;
}

} // namespace

double QuantidadeSugerida(const TSituacaoEstoque& s)
{
    const double maximo = naoNegativo(s.estoqueMaximo);
    const double alvo = maximo > 0 ? maximo : naoNegativo(s.estoqueMinimo);
    // With 60 a month and 15 days, 60 * 15 / 30 = 30 leaves before delivery; a maximum of 100 and
    // 50 on hand then give 100 - (50 - 30) = 80.
    const double consumoAteEntrega =
        naoNegativo(s.consumoMedioMensal) * naoNegativo(s.leadTimeDias) / DiasPorMes;
    const double atual = std::isfinite(s.estoqueAtual) ? s.estoqueAtual : 0.0;
    const double previsto = atual + naoNegativo(s.solicitacoesPendentes) +
                            naoNegativo(s.ordensPendentes) - consumoAteEntrega;
    // Hundredths, as the panel shows them; a remainder of binary noise is no quantity.
    const double sugerido = std::round((alvo - previsto) * 100.0) / 100.0;
    return sugerido > 0 ? sugerido : 0.0;
}
