// Materials, stock and purchasing routines of KORTA_MAT, computed from the stock movements,
// the purchase requests and the purchase orders; and the chart-of-accounts and service-order
// lookups the purchase screens call. A company or warehouse of 0 means "all"; a null argument
// that the answer depends on gives null.

#include "Dates.h"
#include "OraError.h"
#include "Udf.h"

#include <algorithm>
#include <cmath>

namespace erpdb {
namespace {

void bindNumber(Statement& st, int index, double v)
{
    if (v == static_cast<double>(static_cast<long long>(v)))
        st.bind(index, static_cast<long long>(v));
    else
        st.bind(index, v);
}

// Stock on hand in a warehouse (0: all warehouses) at a moment: entries less issues up to it.
void estoqueAtualAlmoxarifado(Args& a)
{
    const auto material = a.number(0);
    const auto warehouse = a.number(1);
    const auto moment = a.date(2);
    if (!material || !warehouse || !moment)
        return a.resultNull();
    Statement st = a.session().prepare(
        "SELECT coalesce(sum(CASE TIPO_MOVIMENTO WHEN 'E' THEN QUANTIDADE ELSE -QUANTIDADE END), 0)"
        "  FROM korta_mat.MOVIMENTO_ESTOQUE"
        " WHERE CODIGO_MATERIAL = ?1 AND (?2 = 0 OR CODIGO_ALMOXARIFADO = ?2) AND DATA <= ?3");
    bindNumber(st, 1, *material);
    bindNumber(st, 2, *warehouse);
    st.bind(3, *moment);
    st.step();
    a.resultNumber(st.number(0));
}

double issues(Session& s, double material, double from, double to, double company)
{
    Statement st = s.prepare("SELECT coalesce(sum(QUANTIDADE), 0) FROM korta_mat.MOVIMENTO_ESTOQUE"
                             " WHERE CODIGO_MATERIAL = ?1 AND (?4 = 0 OR CODIGO_EMPRESA = ?4)"
                             "   AND TIPO_MOVIMENTO = 'S' AND DATA BETWEEN ?2 AND ?3");
    bindNumber(st, 1, material);
    st.bind(2, from).bind(3, to);
    bindNumber(st, 4, company);
    st.step();
    return st.number(0);
}

// Quantity issued in a period (both ends included) by a company's warehouses.
void saidas(Args& a)
{
    const auto material = a.number(0);
    const auto from = a.date(1);
    const auto to = a.date(2);
    const auto company = a.number(3);
    if (!material || !from || !to || !company)
        return a.resultNull();
    a.resultNumber(issues(a.session(), *material, *from, *to, *company));
}

// Moving average cost of a company's stock at a moment: each priced entry averages its cost
// into the stock on hand; issues leave the average as it is.
void custoMedio(Args& a)
{
    const auto material = a.number(0);
    const auto moment = a.date(1);
    const auto company = a.number(2);
    if (!material || !moment || !company)
        return a.resultNull();
    Statement st = a.session().prepare(
        "SELECT TIPO_MOVIMENTO, QUANTIDADE, VALOR_UNITARIO FROM korta_mat.MOVIMENTO_ESTOQUE"
        " WHERE CODIGO_MATERIAL = ?1 AND (?3 = 0 OR CODIGO_EMPRESA = ?3) AND DATA <= ?2"
        " ORDER BY DATA, ID_MOVIMENTO_ESTOQUE");
    bindNumber(st, 1, *material);
    st.bind(2, *moment);
    bindNumber(st, 3, *company);
    double stock = 0;
    double cost = 0;
    while (st.step()) {
        const double quantity = st.number(1);
        if (st.text(0) == "E") {
            if (!st.isNull(2)) {
                const double before = std::max(stock, 0.0);
                cost = (before * cost + quantity * st.number(2)) / (before + quantity);
            }
            stock += quantity;
        } else {
            stock -= quantity;
        }
    }
    a.resultNumber(std::round(cost * 10000.0) / 10000.0);
}

// Average monthly consumption of the three whole months before the month of the date.
void consumoMedioTrimestre(Args& a)
{
    const auto material = a.number(0);
    const auto date = a.date(1);
    const auto company = a.number(2);
    if (!material || !date || !company)
        return a.resultNull();
    const double monthStart = dates::truncate(*date, "MM");
    const double from = dates::addMonths(monthStart, -3);
    const double to = monthStart - 1.0 / 86400.0;
    a.resultNumber(issues(a.session(), *material, from, to, *company) / 3.0);
}

// Quantity asked for by the other requests of a material still waiting to be bought: approved
// or awaiting approval, not taken by a purchase item, dated up to the date; with write-off in
// use, not written off by then; otherwise not yet in a purchase order.
void quantidadeSolicitacao(Args& a)
{
    const auto material = a.number(0);
    if (!material)
        return a.resultNull();
    const double warehouse = a.number(1).value_or(0);
    const double company = a.number(2).value_or(0);
    const auto date = a.date(3);
    Statement st = a.session().prepare(
        "SELECT coalesce(sum(s.QUANTIDADE), 0)"
        "  FROM korta_mat.SOLICITACAO_COMPRA s"
        " WHERE s.CODIGO_MATERIAL = ?1"
        "   AND (?2 = 0 OR s.CODIGO_ALMOXARIFADO = ?2)"
        "   AND (?3 = 0 OR s.CODIGO_EMPRESA = ?3)"
        "   AND s.APROVADO IN ('S', 'P')"
        "   AND s.ID_ITEM_COMPRA IS NULL"
        "   AND (?4 IS NULL OR s.DATA < ?4)"
        "   AND NOT (s.ANO_SOLICITACAO IS ?5 AND s.NUMERO_SOLICITACAO IS ?6)"
        "   AND CASE WHEN (SELECT UTILIZA_BAIXA_SOLICIT_COMPRA FROM korta.CONFIG_KORTA) = 1"
        "            THEN s.DATA_BAIXA IS NULL OR (?4 IS NOT NULL AND s.DATA_BAIXA >= ?4)"
        "            ELSE NOT EXISTS (SELECT 1 FROM korta_mat.ORDEM_COMPRA o"
        "                              WHERE o.ANO_ORDEM_COMPRA = s.ANO_PROCESSO"
        "                                AND o.NUMERO_ORDEM_COMPRA = s.NUMERO_PROCESSO)"
        "       END");
    bindNumber(st, 1, *material);
    bindNumber(st, 2, warehouse);
    bindNumber(st, 3, company);
    if (date)
        st.bind(4, std::floor(*date + 1.0 / 172800.0) + 1.0); // the day after, at 00:00
    else
        st.bindNull(4);
    if (const auto year = a.number(4))
        bindNumber(st, 5, *year);
    else
        st.bindNull(5);
    if (const auto number = a.number(5))
        bindNumber(st, 6, *number);
    else
        st.bindNull(6);
    st.step();
    a.resultNumber(st.number(0));
}

// Unit price of the latest purchase order item of the material issued up to the date (null
// when the company never bought it).
void valorUltimaCompra(Args& a)
{
    const auto material = a.number(0);
    const auto date = a.date(1);
    const auto company = a.number(2);
    if (!material || !date || !company)
        return a.resultNull();
    Statement st = a.session().prepare(
        "SELECT i.VALOR_UNITARIO"
        "  FROM korta_mat.ITEM_ORDEM_COMPRA i"
        "  JOIN korta_mat.ORDEM_COMPRA o"
        "    ON o.ANO_ORDEM_COMPRA = i.ANO_ORDEM_COMPRA AND o.NUMERO_ORDEM_COMPRA = "
        "i.NUMERO_ORDEM_COMPRA"
        " WHERE i.CODIGO_MATERIAL = ?1 AND (?3 = 0 OR o.CODIGO_EMPRESA = ?3)"
        "   AND o.SITUACAO <> 'C' AND o.DATA_EMISSAO < ?2"
        " ORDER BY o.DATA_EMISSAO DESC, o.ANO_ORDEM_COMPRA DESC, o.NUMERO_ORDEM_COMPRA DESC,"
        "          i.ID_ITEM_COMPRA DESC"
        " LIMIT 1");
    bindNumber(st, 1, *material);
    st.bind(2, std::floor(*date + 1.0 / 172800.0) + 1.0);
    bindNumber(st, 3, *company);
    if (st.step())
        a.resultNumber(st.number(0));
    else
        a.resultNull();
}

// Quantity still to be received from the company's open purchase orders.
void quantidadePendente(Args& a)
{
    const auto material = a.number(0);
    const auto company = a.number(1);
    if (!material || !company)
        return a.resultNull();
    Statement st = a.session().prepare(
        "SELECT coalesce(sum(max(i.QUANTIDADE - i.QUANTIDADE_RECEBIDA, 0)), 0)"
        "  FROM korta_mat.ITEM_ORDEM_COMPRA i"
        "  JOIN korta_mat.ORDEM_COMPRA o"
        "    ON o.ANO_ORDEM_COMPRA = i.ANO_ORDEM_COMPRA AND o.NUMERO_ORDEM_COMPRA = "
        "i.NUMERO_ORDEM_COMPRA"
        " WHERE i.CODIGO_MATERIAL = ?1 AND (?2 = 0 OR o.CODIGO_EMPRESA = ?2) AND o.SITUACAO = 'A'");
    bindNumber(st, 1, *material);
    bindNumber(st, 2, *company);
    st.step();
    a.resultNumber(st.number(0));
}

// KORTA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS: 1 when other accounts hang below the account.
void possuiFilhos(Args& a)
{
    const auto account = a.number(0);
    if (!account)
        return a.resultNull();
    Statement st = a.session().prepare("SELECT EXISTS (SELECT 1 FROM korta_fis.CONTA_CONTABIL "
                                       "WHERE CODIGO_CONTA_CONTABIL_PAI = ?1)");
    bindNumber(st, 1, *account);
    st.step();
    a.resultInteger(st.integer(0));
}

void descricaoOrdemServico(Args& a)
{
    const auto order = a.number(0);
    if (!order)
        return a.resultNull();
    Statement st =
        a.session().prepare("SELECT DESCRICAO_ORDEM_SERVICO FROM korta_man.ORDEM_SERVICO WHERE "
                            "SEQUENCIAL_ORDEM_SERVICO = ?1");
    bindNumber(st, 1, *order);
    if (st.step())
        a.resultValue(st.value(0));
    else
        a.resultNull();
}

} // namespace

void registerStockFunctions(Session& s)
{
    define<estoqueAtualAlmoxarifado>(s, "korta_mat.estoque_atual_almoxarifado", 3, Volatile);
    define<saidas>(s, "korta_mat.saidas", 4, Volatile);
    define<custoMedio>(s, "korta_mat.custo_medio", 3, Volatile);
    define<consumoMedioTrimestre>(s, "korta_mat.pkg_solicitacao_compra.consumo_medio_trimestre", 3,
                                  Volatile);
    define<quantidadeSolicitacao>(s, "korta_mat.pkg_solicitacao_compra.quantidade_solicitacao", 6,
                                  Volatile);
    define<valorUltimaCompra>(s, "korta_mat.pkg_solicitacao_compra.valor_ultima_compra", 3,
                              Volatile);
    define<quantidadePendente>(s, "korta_mat.pkg_ordem_compra.quantidade_pendente", 2, Volatile);
    define<possuiFilhos>(s, "korta_fis.pkg_conta_contabil.possui_filhos", 1, Volatile);
    define<descricaoOrdemServico>(s, "korta_man.descricao_ordem_servico", 1, Volatile);
}

} // namespace erpdb
