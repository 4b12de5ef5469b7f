// The suggested quantity of a purchase request: the stock brought back to its maximum on the
// day of delivery, never negative.

#include "purchase/U_QuantidadeSugerida.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// One row of the table. `situacao` is filled by position, so the seven figures must stay in the
// order listed beside it.
struct Caso
{
    const char* nome;
    TSituacaoEstoque situacao; // on hand, min, max, requests, orders, monthly use, lead days
    double sugerido;
};

class QuantidadeSugeridaTest : public ::testing::TestWithParam<Caso>
{
};

TEST_P(QuantidadeSugeridaTest, BringsTheStockBackToItsMaximumAtDelivery)
{
    // The comparison allows only rounding noise of a few units in the last place, so an unrounded
    // 11.3333 would fail against 11.33.
    EXPECT_DOUBLE_EQ(QuantidadeSugerida(GetParam().situacao), GetParam().sugerido);
}

const double nan = std::numeric_limits<double>::quiet_NaN();

// Use is spread over 30 days: 30 a month for 15 days consumes 15, so 10 on hand becomes -5 and 45
// are needed to reach 40. With everything on the way, 22 + 3 + 4 less 2 * 5 / 30 leaves 28.67, and
// 11.33 is missing. The labels become test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, QuantidadeSugeridaTest,
    ::testing::Values(
        Caso{"below_maximum_with_nothing_on_the_way", {10, 2, 40, 0, 0, 0, 0}, 30},
        Caso{"use_until_delivery_is_bought_too", {10, 2, 40, 0, 0, 30, 15}, 45},
        Caso{"requests_and_open_orders_count_as_arriving", {10, 2, 40, 5, 10, 0, 0}, 15},
        Caso{"everything_on_the_way_together", {22, 2, 40, 3, 4, 2, 5}, 11.33},
        Caso{"exactly_at_maximum_needs_nothing", {40, 2, 40, 0, 0, 0, 0}, 0},
        Caso{"above_maximum_is_never_negative", {55, 2, 40, 0, 0, 6, 10}, 0},
        Caso{"orders_beyond_maximum_are_never_negative", {10, 2, 40, 0, 90, 0, 0}, 0},
        Caso{"no_maximum_falls_back_to_the_minimum", {1, 5, 0, 0, 0, 0, 0}, 4},
        Caso{"neither_set_covers_only_the_shortfall", {3, 0, 0, 0, 0, 30, 10}, 7},
        Caso{"neither_set_and_enough_stock_needs_nothing", {30, 0, 0, 0, 0, 30, 10}, 0},
        Caso{"negative_stock_on_hand_is_a_deficit", {-4, 0, 10, 0, 0, 0, 0}, 14},
        Caso{"negative_requests_orders_and_use_count_as_zero", {10, 0, 40, -5, -5, -9, 20}, 30},
        Caso{"negative_lead_time_counts_as_zero", {10, 0, 40, 0, 0, 30, -15}, 30},
        Caso{"unknown_figures_count_as_zero", {nan, nan, 40, nan, 0, nan, 5}, 40},
        Caso{"fractions_round_to_hundredths", {0, 0, 1, 0, 0, 1, 1}, 1.03},
        Caso{"binary_noise_is_no_quantity", {39.999999999, 0, 40, 0, 0, 0, 0}, 0}),
    [](const ::testing::TestParamInfo<Caso>& info) { return std::string(info.param.nome); });

} // namespace
