#pragma once
// What the batch list and batch detail tests share: an ERP database with two companies, their
// warehouses, employees (the session user "TESTE" is employee 7), materials and service
// orders; builders for batches and requests in every situation; the list screen, shown as the
// export shows it, with scripted dialogs and the errors that reach the application's handler.
//
//     TEST_F(LoteTest, ...) {
//         givenLote(1, "CIMENTO");                        // today, company 1
//         givenSolicitacao({.lote = 1, .aprovado = "S"});  // approved request of batch 1
//         auto* lista = abreLista();                       // FormShow: today's 30 days
//     }

#include "ScreenTest.h"
#include "SqlNumber.h"

#include "data/U_Rotinas.h"
#include "purchase/U_SolicitacaoCompraLote.h"
#include "purchase/U_SolicitacaoCompraLoteDetalhe.h"

#include "db/Query.h"
#include "ui/core/Application.h"
#include "ui/dialogs/ScriptedDialogs.h"
#include "ui/i18n/LangDispatcher.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace loteteste {

inline std::string num(double v)
{
    return testsupport::sqlNumber(v);
}

// A request as the builders write it; situation columns left empty mean null.
struct Solicitacao
{
    int lote = 0;                 // 0: a single request (no batch)
    const char* origem = nullptr; // "L" when in a batch, else "P"
    const char* aprovado = nullptr;
    bool aprovadaEm = false; // DATA_APROVACAO set
    int processo = 0;        // NUMERO_PROCESSO
    int ordemCompra = 0;     // a purchase order item with this order number
    bool baixada = false;    // DATA_BAIXA set
    int material = 100;
    int dias = 0; // date: today minus this many days
    int empresa = 1;
    int almoxarifado = 10;
};

class LoteTest : public testsupport::ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        exec("INSERT INTO korta_ger.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO) VALUES "
             "(300, 'MANUTENCAO')");
        exec("INSERT INTO korta_fis.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES "
             "(1, 'ACME INDUSTRIA'), (2, 'OUTRA EMPRESA')");
        exec("SELECT \"korta.pkg_korta.set_empresa\"(1)");
        exec("INSERT INTO korta_rh.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, "
             "CODIGO_OBJETO_CUSTO) VALUES (7, 'JOAO DA SILVA', 'teste', 300), "
             "(8, 'MARIA SOUZA', NULL, NULL)");
        exec("INSERT INTO korta_mat.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) "
             "VALUES (10, 'CENTRAL', 1), (11, 'MANUTENCAO', 1), (20, 'FILIAL', 2)");
        exec("INSERT INTO korta_mat.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES "
             "('UN', 'UNIDADE')");
        exec("INSERT INTO korta_mat.FAMILIA (CODIGO_FAMILIA, NOME) VALUES (1, 'FERRAGENS')");
        exec("INSERT INTO korta_mat.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, NOME) VALUES "
             "(1, 1, 'PARAFUSOS')");
        exec("INSERT INTO korta_mat.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_FAMILIA, "
             "CODIGO_GRUPO, CODIGO_UNIDADE_MEDIDA) VALUES (100, 'PARAFUSO M8', 1, 1, 'UN'), "
             "(101, 'ARRUELA', 1, 1, 'UN')");
        exec("INSERT INTO korta_man.ORDEM_SERVICO (SEQUENCIAL_ORDEM_SERVICO, CODIGO_EMPRESA, "
             "DATA_ABERTURA, DESCRICAO_ORDEM_SERVICO) VALUES (50, 1, 40000, 'TROCA DE "
             "ROLAMENTO'), (60, 2, 40000, 'PINTURA')");
        exec("INSERT INTO korta_mat.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, "
             "CODIGO_EMPRESA, DATA_EMISSAO) VALUES (2026, 900, 1, 40000)");
        hoje = std::floor(DataHoraServidor());
        collectErrors();
    }
    void TearDown() override
    {
        for (ui::Form* f : telas) {
            f->hide();
            f->free();
        }
        ui::Application::processMessages();
    }

    void utilizaBaixa(int valor)
    {
        exec("UPDATE korta.CONFIG_KORTA SET UTILIZA_BAIXA_SOLICIT_COMPRA = " +
             std::to_string(valor));
    }

    void givenLote(int id, const std::string& descricao, int dias = 0, int empresa = 1,
                   bool fechada = false)
    {
        exec("INSERT INTO korta_mat.SOLICITACAO_LOTE (ID_SOLICITACAO_LOTE, CODIGO_EMPRESA, "
             "DATA_SOLICITACAO, DESCRICAO, ORIGEM, TIPO, CODIGO_ALMOXARIFADO, "
             "CODIGO_FUNCIONARIO, PRIORIDADE, USO_INTERNO, DATA_FECHAMENTO, "
             "USUARIO_FECHAMENTO) VALUES (" +
             std::to_string(id) + ", " + std::to_string(empresa) + ", " + num(hoje - dias) + ", '" +
             descricao + "', 'L', 1, " + (empresa == 1 ? "10" : "20") + ", 8, 0, 'USO ORIGINAL', " +
             (fechada ? num(hoje) + ", 'TESTE'" : "NULL, NULL") + ")");
    }

    // Inserts the request; returns its NUMERO_SOLICITACAO.
    int givenSolicitacao(const Solicitacao& s)
    {
        const int numero = ++ultimoNumero;
        std::string item = "NULL";
        if (s.ordemCompra > 0) {
            item = std::to_string(numero);
            exec("INSERT OR IGNORE INTO korta_mat.ORDEM_COMPRA (ANO_ORDEM_COMPRA, "
                 "NUMERO_ORDEM_COMPRA, CODIGO_EMPRESA, DATA_EMISSAO) VALUES (2026, " +
                 std::to_string(s.ordemCompra) + ", 1, 40000)");
            exec("INSERT INTO korta_mat.ITEM_ORDEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, "
                 "NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, QUANTIDADE, VALOR_UNITARIO) VALUES (" +
                 item + ", 2026, " + std::to_string(s.ordemCompra) + ", " +
                 std::to_string(s.material) + ", 1, 1)");
        }
        const auto texto = [](const char* t) { return t ? "'" + std::string(t) + "'" : "NULL"; };
        const char* origem = s.origem ? s.origem : (s.lote ? "L" : "P");
        exec("INSERT INTO korta_mat.SOLICITACAO_COMPRA (ANO_SOLICITACAO, NUMERO_SOLICITACAO, "
             "ID_SOLICITACAO_LOTE, ORIGEM, CODIGO_EMPRESA, DATA, CODIGO_MATERIAL, QUANTIDADE, "
             "TIPO, CODIGO_ALMOXARIFADO, CODIGO_FUNCIONARIO, PRIORIDADE, USO_INTERNO, "
             "APROVADO, DATA_APROVACAO, NUMERO_PROCESSO, DATA_BAIXA, ID_ITEM_COMPRA) VALUES "
             "(2026, " +
             std::to_string(numero) + ", " + (s.lote ? std::to_string(s.lote) : "NULL") + ", '" +
             origem + "', " + std::to_string(s.empresa) + ", " + num(hoje - s.dias) + ", " +
             std::to_string(s.material) + ", 5, 1, " + std::to_string(s.almoxarifado) +
             ", 8, 0, 'USO ORIGINAL', " + texto(s.aprovado) + ", " +
             (s.aprovadaEm ? num(hoje) : "NULL") + ", " +
             (s.processo ? std::to_string(s.processo) : "NULL") + ", " +
             (s.baixada ? num(hoje) : "NULL") + ", " + item + ")");
        return numero;
    }

    // One value read with SQLite SQL on the test's session.
    std::optional<std::string> valor(const std::string& sql) const
    {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(erp.native(), sql.c_str(), -1, &st, nullptr), SQLITE_OK)
            << sqlite3_errmsg(erp.native()) << "\n"
            << sql;
        std::optional<std::string> v;
        if (st && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
            v = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return v;
    }
    int contagem(const std::string& sql) const { return std::stoi(valor(sql).value_or("0")); }

    // The list, created and shown as the export does (modeless here, so the test can drive it).
    TF_SolicitacaoCompraLote* abreLista()
    {
        auto* lista = ui::createForm<TF_SolicitacaoCompraLote>(nullptr);
        telas.push_back(lista);
        lista->show();
        return lista;
    }

    // The rows the list shows, as "ORIGEM:CHAVE" in order.
    static std::vector<std::string> linhas(TF_SolicitacaoCompraLote& lista)
    {
        std::vector<std::string> r;
        db::Query& q = lista.MainTable;
        q.first();
        while (!q.eof()) {
            r.push_back(q.fieldByName("ORIGEM").asText() + ":" +
                        q.fieldByName("CHAVE_SOLICITACAO").asText());
            q.next();
        }
        q.first();
        return r;
    }

    static bool posicionaLote(TF_SolicitacaoCompraLote& lista, int id)
    {
        return lista.MainTable.locate("CHAVE_SOLICITACAO", db::Variant(id)) &&
               lista.MainTable.fieldByName("ORIGEM").asText() == "L";
    }

    std::vector<ui::Form*> telas;
    double hoje = 0;
    int ultimoNumero = 0;
};

} // namespace loteteste
