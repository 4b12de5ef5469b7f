#pragma once
// The user request detail opened as its callers open it: on a batch's request query (origin
// "L", the batch detail's statements and defaults) or on a single standard request (origin
// "P"), over a small ERP database: one company, one warehouse with stock, a family with a
// group the user "TESTE" may request from, materials in every state the checks tell apart,
// the user's employee, cost objects, empenhos and an account.

#include "purchase/U_Detalhe_Solicitacao_Compra_Usuario.h"
#include "purchase/U_SolicitacaoCompraLoteSql.h"

#include "ScreenTest.h"
#include "TempDir.h"
#include "data/U_Rotinas.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "lookup/U_PesquisaGlobal5.h"
#include "ui/core/Application.h"
#include "ui/core/Guarded.h"
#include "ui/data/DataEdit.h"
#include "ui/data/DataRadioGroup.h"
#include "ui/dialogs/ScriptedDialogs.h"
#include "ui/i18n/LangDispatcher.h"

#include <QRadioButton>
#include <QTest>
#include <QWindow>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace detalhetest {

using Tela = TF_Detalhe_Solicitacao_Compra_Usuario;

// Replaces an edit's text as a user does, then moves the focus on (the exit runs).
// Clicks the type the user chooses ("Estoque" 0, "Aplicação Direta" 1) and lets the rules run.
inline void escolheTipo(Tela& t, int indice)
{
    t.AdrockDBRadioGroup1->setEnabled(true);
    QTest::mouseClick(t.AdrockDBRadioGroup1->findChildren<QRadioButton*>().at(indice),
                      Qt::LeftButton);
    QTest::qWait(20);
}

inline void digita(ui::DataEdit* edit, const QString& texto, ui::Control* proximo)
{
    edit->focus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, texto);
    // A refused exit keeps the focus and shows its message; that is what the tests look at.
    ui::guarded([proximo] { proximo->focus(); });
}

class DetalheTest : public testsupport::ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        collectErrors();
        exec("INSERT INTO korta_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'EMPRESA "
             "UM'), (2, 'EMPRESA DOIS')");
        exec("DELETE FROM korta.usuario_empresa WHERE username = 'TESTE'");
        exec("INSERT INTO korta.usuario_empresa (username, codigo_empresa) VALUES ('TESTE', 1)");
        exec("INSERT INTO korta_mat.unidade_medida VALUES ('UN', 'Unidade')");
        exec("INSERT INTO korta_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa) VALUES"
             " (10, 'CENTRAL', 1), (11, 'SEM ESTOQUE', 1), (20, 'OUTRA EMPRESA', 2)");
        exec("INSERT INTO korta_mat.identificacao (codigo_identificacao, descricao, confirma, "
             "compra)"
             " VALUES (1, 'COMPRAVEL', 0, 1), (2, 'NAO COMPRAVEL', 0, 0)");
        exec("INSERT INTO korta_mat.familia (codigo_familia, nome) VALUES (1, 'FERRAGENS')");
        exec("INSERT INTO korta_mat.grupo (codigo_familia, codigo_grupo, nome) VALUES"
             " (1, 1, 'PREGOS'), (1, 2, 'RESTRITO')");
        exec("INSERT INTO korta_mat.grupo_usuario (usuario, codigo_familia, codigo_grupo,"
             " solicita_compra) VALUES ('TESTE', 1, 1, 1)");
        exec("INSERT INTO korta_mat.material (codigo_material, nome, codigo_familia, codigo_grupo,"
             " codigo_unidade_medida, codigo_almoxarifado, codigo_identificacao, aplicacao_direta,"
             " lead_time, estoque_minimo, estoque_maximo) VALUES"
             " (100, 'PREGO 18X27', 1, 1, 'UN', 10, 1, 0, 5, 2, 40),"
             " (101, 'PREGO BLOQUEADO', 1, 1, 'UN', 10, 1, 0, 0, NULL, NULL),"
             " (102, 'CHAPA APLICACAO DIRETA', 1, 1, 'UN', 10, 1, 1, 0, NULL, NULL),"
             " (103, 'MATERIAL RESTRITO', 1, 2, 'UN', 10, 1, 0, 0, NULL, NULL),"
             " (104, 'NAO COMPRAVEL', 1, 1, 'UN', 10, 2, 0, 0, NULL, NULL),"
             " (105, 'SEM ESTOQUE', 1, 1, 'UN', 10, 1, 0, 0, NULL, NULL)");
        exec("INSERT INTO korta_mat.estoque (codigo_material, codigo_almoxarifado) VALUES"
             " (100, 10), (101, 10), (102, 10), (103, 10), (104, 10)");
        exec("INSERT INTO korta_mat.historico_bloqueio_material (id_historico_bloqueio_material,"
             " codigo_material, tipo, data) VALUES (1, 101, 'D', 45000), (2, 101, 'B', 45001)");
        exec("INSERT INTO korta_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES"
             " (50, 'MANUTENCAO', 1), (51, 'DESATIVADO', 0)");
        exec("INSERT INTO korta_rh.funcionario (codigo_funcionario, nome, username,"
             " codigo_objeto_custo, alterar_empenho_solicit_compra) VALUES"
             " (7, 'JOAO DA SILVA', 'TESTE', 50, 1), (8, 'MARIA', 'OUTRO', NULL, 0)");
        exec("INSERT INTO korta_ger.empenho (codigo_empenho, descricao, ativo,"
             " tipo_empenho_financeiro) VALUES (300, 'MATERIAL DE CONSUMO', 1, 1),"
             " (301, 'EMPENHO VELHO', 0, 1)");
        exec("INSERT INTO korta_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta,"
             " descricao, possui_centro_custo) VALUES (1, 1, 300, 'CONSUMO', 1)");
        exec("INSERT INTO korta_fis.conta_contabil_objeto_custo VALUES (1, 50)");
        exec("INSERT INTO korta_man.ordem_servico (sequencial_ordem_servico, codigo_empresa,"
             " data_abertura, descricao_ordem_servico, data_encerramento) VALUES"
             " (900, 1, 45000, 'TROCA DO ROLAMENTO', NULL), (901, 1, 45000, 'ENCERRADA', 45001)");
        exec("INSERT INTO korta_mat.solicitacao_lote (id_solicitacao_lote, codigo_empresa,"
             " data_solicitacao, descricao, tipo, codigo_almoxarifado, codigo_funcionario)"
             " VALUES (1, 1, trunc(ora_sysdate()), 'LOTE DE TESTE', 2, 10, 7)");

        F_PesquisaGlobal5 = ui::createForm<TF_PesquisaGlobal5>(nullptr);
        tela = ui::createForm<Tela>(nullptr);
        F_Detalhe_Solicitacao_Compra_Usuario = tela;
    }
    void TearDown() override
    {
        tela->free();
        F_PesquisaGlobal5->free();
        F_PesquisaGlobal5 = nullptr;
    }

    // The batch detail's request query on batch 1, with its statements and the defaults of a
    // new request.
    void consultaDoLote()
    {
        Q.sql().setText(kSqlSolicitacoesDoLote);
        Q.paramByName("id_solicitacao_lote").setAsInteger(1);
        UPD.insertSql().setText(kSqlInsereSolicitacaoLote);
        UPD.modifySql().setText(kSqlAlteraSolicitacao);
        UPD.deleteSql().setText(kSqlExcluiSolicitacao);
        Q.setDatabaseName("Data_Base");
        Q.setCachedUpdates(true);
        Q.setUpdateObject(&UPD);
        Q.afterInsert = [](db::Query& q) {
            q.fieldByName("ANO_SOLICITACAO").setAsInteger(2024);
            q.fieldByName("NUMERO_SOLICITACAO")
                .setAsFloat(ProximoSequencial("KORTA_MAT.SQ_SOLICITACAO_COMPRA"));
            q.fieldByName("ID_SOLICITACAO_LOTE").setAsInteger(1);
            q.fieldByName("ORIGEM").setAsText("L");
            q.fieldByName("CODIGO_EMPRESA").setAsInteger(1);
            q.fieldByName("DATA").setAsDateTime(std::floor(DataHoraServidor()));
            q.fieldByName("TIPO").setAsInteger(2);
            q.fieldByName("FORMA").setAsInteger(1);
            q.fieldByName("CODIGO_ALMOXARIFADO").setAsInteger(10);
            q.fieldByName("CODIGO_FUNCIONARIO").setAsInteger(7);
            q.fieldByName("PRIORIDADE").setAsInteger(0);
        };
        Q.open();
        tela->vOrigem = "L";
    }

    // A stored request of batch 1 (origin "L"), or a standard one (lote 0, origin "P");
    // extras: "COLUNA=valor;COLUNA=valor" set on it afterwards.
    void dadaSolicitacao(int numero, int material = 100, std::string extras = "", int lote = 1)
    {
        const std::string n = std::to_string(numero);
        exec("INSERT INTO korta_mat.solicitacao_compra (ano_solicitacao, numero_solicitacao,"
             " id_solicitacao_lote, origem, codigo_empresa, data, codigo_material, quantidade,"
             " codigo_unidade_medida, tipo, forma, codigo_almoxarifado, codigo_funcionario,"
             " prioridade) VALUES (2024, " +
             n + ", " + (lote ? std::to_string(lote) : "NULL") + ", '" + (lote ? "L" : "P") +
             "', 1, trunc(ora_sysdate()), " + std::to_string(material) +
             ", 3, 'UN', 2, 1, 10, 7, 0)");
        if (!extras.empty()) {
            for (char& c : extras)
                if (c == ';')
                    c = ',';
            exec("UPDATE korta_mat.solicitacao_compra SET " + extras +
                 " WHERE numero_solicitacao = " + n);
        }
    }

    // The standard request query of the batch list on one stored request.
    void consultaPadrao(int numero)
    {
        Q.sql().setText(kSqlSolicitacaoPadrao);
        UPD.insertSql().setText(kSqlInsereSolicitacaoPadrao);
        UPD.modifySql().setText(kSqlAlteraSolicitacao);
        UPD.deleteSql().setText(kSqlExcluiSolicitacao);
        Q.setDatabaseName("Data_Base");
        Q.setCachedUpdates(true);
        Q.setUpdateObject(&UPD);
        Q.paramByName("id_solicitacao_compra")
            .setAsText(valor("SELECT id_solicitacao_compra FROM korta_mat.solicitacao_compra"
                             " WHERE numero_solicitacao = " +
                             std::to_string(numero)));
        Q.open();
        tela->vOrigem = "P";
    }

    // The next modal opening runs `passo` on the active window.
    void quandoAbrir(std::function<void(Tela&)> passo)
    {
        dialogs.onModal([passo](ui::Form& f) {
            f.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
            passo(static_cast<Tela&>(f));
        });
    }
    // One value as another session sees the database (only what was committed); "" for none.
    std::string valor(const std::string& sqliteSql)
    {
        erpdb_session* outra = erp.open("TESTE");
        std::string out;
        char* erro = nullptr;
        const int rc = sqlite3_exec(
            static_cast<sqlite3*>(erpdb_native(outra)), sqliteSql.c_str(),
            [](void* o, int, char** v, char**) {
                *static_cast<std::string*>(o) = v[0] ? v[0] : "<null>";
                return 0;
            },
            &out, &erro);
        EXPECT_EQ(rc, SQLITE_OK) << (erro ? erro : "") << "\n" << sqliteSql;
        sqlite3_free(erro);
        return out;
    }
    std::string contagem(const std::string& tabela, const std::string& condicao = "1=1")
    {
        return valor("SELECT count(*) FROM " + tabela + " WHERE " + condicao);
    }

    std::vector<QString> mensagens() const
    {
        std::vector<QString> t;
        for (const auto& m : dialogs.messages())
            t.push_back(m.text);
        return t;
    }

    db::UpdateSql UPD{"UPD_SolicitacaoCompra"};
    db::Query Q{"Q_SolicitacaoCompra"};
    Tela* tela = nullptr;
};

} // namespace detalhetest
