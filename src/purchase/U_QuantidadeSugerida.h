#pragma once
// The quantity a requester is advised to ask for: the one that brings the material's stock
// back to its maximum on the day the purchase arrives.
//
//     projected = onHand + pendingRequests + openOrders - monthlyConsumption * leadTimeDays / 30
//     suggested = target - projected, never below 0, rounded to hundredths
//
// where target is the maximum stock, or the minimum when no maximum is set (0 or less), or
// 0 when neither is: then only a stock that would run below zero before delivery is covered.
// What other requests and open orders already bring counts as arriving in time. Negative
// inputs other than the stock on hand (which a faulty stock record can show) count as 0.
// A pure routine: no database, no state.

struct TSituacaoEstoque
{
    double estoqueAtual = 0;          // stock on hand
    double estoqueMinimo = 0;         // 0: not set
    double estoqueMaximo = 0;         // 0: not set
    double solicitacoesPendentes = 0; // other requests still waiting to be bought
    double ordensPendentes = 0;       // still to be received from open purchase orders
    double consumoMedioMensal = 0;    // average monthly issues
    double leadTimeDias = 0;          // days from the request to delivery
};

double QuantidadeSugerida(const TSituacaoEstoque& s);
