#pragma once
// A batch detail and its user request detail ready to save one new request of batch 1, as the
// batch detail opens the user request detail for "Adicionar": the request query open on the
// batch, the new row with the batch's defaults, the user detail's controls bound to it.
//
// The data lets a stock request (type 1) of material 100 pass every check: company 1, a
// warehouse with a cost object and a stock record, a group the user TESTE may request with its
// stock account, an identification that allows buying without confirmation, a default
// purchase unit and DATA_VISTO. Each test changes what its case needs. ja() reads one value
// through a second session, so only committed rows count.

#include "ScreenTest.h"
#include "SqlNumber.h"

#include "purchase/U_Detalhe_Solicitacao_Compra_Usuario.h"
#include "purchase/U_SolicitacaoCompraLoteDetalhe.h"

#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/Variant.h"
#include "ui/core/Application.h"
#include "ui/data/DataDateEdit.h"
#include "ui/data/DataEdit.h"
#include "ui/dialogs/ScriptedDialogs.h"
#include "ui/i18n/LangDispatcher.h"

#include <QApplication>
#include <QTest>

#include <sqlite3.h>

#include <string>

namespace validacaoteste {

inline std::string data(int ano, int mes, int dia)
{
    return testsupport::sqlNumber(db::encodeDate(ano, mes, dia));
}

class ValidacaoTest : public testsupport::ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        segunda = erp.open("TESTE");
        exec("INSERT INTO korta_fis.empresa (codigo_empresa, razao_social) VALUES (1, "
             "'METALURGICA')");
        exec("SELECT \"korta.pkg_korta.set_empresa\"(1)");
        exec("INSERT INTO korta_mat.unidade_medida VALUES ('UN', 'UNIDADE'), ('CX', 'CAIXA')");
        exec("INSERT INTO korta_ger.objeto_custo (codigo_objeto_custo, descricao) VALUES"
             " (300, 'MANUTENCAO MECANICA'), (301, 'FERRAMENTARIA'), (310, 'ALMOXARIFADO')");
        exec("INSERT INTO korta_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa,"
             " codigo_objeto_custo) VALUES (10, 'CENTRAL', 1, 310), (11, 'OBRA', 1, NULL)");
        exec("INSERT INTO korta_ger.empenho (codigo_empenho, descricao) VALUES (1101, 'ESTOQUE'),"
             " (3301, 'MANUTENCAO')");
        exec("INSERT INTO korta_mat.familia (codigo_familia, nome) VALUES (1, 'MANUTENCAO')");
        exec("INSERT INTO korta_mat.grupo (codigo_familia, codigo_grupo, nome, conta_contabil)"
             " VALUES (1, 1, 'ROLAMENTOS', 1101), (1, 2, 'CORREIAS', 1101)");
        exec("INSERT INTO korta_mat.grupo_usuario VALUES ('TESTE', 1, 1, 1), ('TESTE', 1, 2, 1)");
        exec("INSERT INTO korta_mat.identificacao VALUES (1, 'COMPRA DIRETA', 0, 1),"
             " (2, 'COM APROVACAO', 1, 1), (3, 'NAO COMPRAR', 0, 0)");
        material(100, "ROLAMENTO 6205");
        material(200, "CORREIA A42", 2);
        exec("INSERT INTO korta_rh.funcionario (codigo_funcionario, nome, username,"
             " codigo_objeto_custo, alterar_empenho_solicit_compra) VALUES (5, 'JOAO DA SILVA', "
             "'TESTE', 300, 1)");
        exec("INSERT INTO korta_mat.solicitacao_lote (id_solicitacao_lote, codigo_empresa,"
             " data_solicitacao, descricao, tipo, codigo_almoxarifado, codigo_funcionario)"
             " VALUES (1, 1, " +
             data(2024, 3, 4) + ", 'LOTE', 1, 10, 5)");
        exec("INSERT INTO korta_mat.parametro_materiais VALUES (1, 0)");
    }

    void TearDown() override
    {
        if (usuario) {
            usuario->hide();
            usuario->free();
        }
        F_Detalhe_Solicitacao_Compra_Usuario = nullptr;
        if (detalhe)
            detalhe->free();
    }

    void material(int codigo, const char* nome, int grupo = 1)
    {
        exec(
            "INSERT INTO korta_mat.material (codigo_material, nome, codigo_familia, codigo_grupo,"
            " codigo_unidade_medida, codigo_identificacao, aplicacao_direta, data_visto) VALUES (" +
            std::to_string(codigo) + ", '" + nome + "', 1, " + std::to_string(grupo) +
            ", 'UN', 1, 0, " + data(2023, 1, 10) + ")");
        exec("INSERT INTO korta_mat.conversao_unidade (codigo_material, unidade_medida_conversao,"
             " unidade_default) VALUES (" +
             std::to_string(codigo) + ", 'CX', 1)");
        exec("INSERT INTO korta_mat.estoque (codigo_material, codigo_almoxarifado) VALUES (" +
             std::to_string(codigo) + ", 10)");
    }

    // A stored request of batch 1 (the batch's reference when it is the first).
    void armazenada(int numero, int material, int tipo = 1, int objetoCusto = 300)
    {
        exec("INSERT INTO korta_mat.solicitacao_compra (ano_solicitacao, numero_solicitacao,"
             " id_solicitacao_lote, origem, codigo_empresa, data, codigo_material, quantidade,"
             " tipo, codigo_almoxarifado, codigo_objeto_custo_orcamento, aprovado) VALUES (2024, " +
             std::to_string(numero) + ", 1, 'L', 1, " + data(2024, 3, 4) + ", " +
             std::to_string(material) + ", 1, " + std::to_string(tipo) + ", 10, " +
             std::to_string(objetoCusto) + ", 'S')");
    }

    // Opens the screens on batch 1 and inserts the new request: material 100, 5 units,
    // forecast 10/03/2024, requester 5.
    void novaSolicitacao(int tipo = 1)
    {
        exec("UPDATE korta_mat.solicitacao_lote SET tipo = " + std::to_string(tipo));
        lote.setDatabaseName("Data_Base");
        lote.setSql("SELECT * FROM korta_mat.solicitacao_lote WHERE id_solicitacao_lote = 1");
        lote.open();
        detalhe = ui::createForm<TF_SolicitacaoCompraLoteDetalhe>(nullptr);
        detalhe->MainTable = &lote;
        usuario = ui::createForm<TF_Detalhe_Solicitacao_Compra_Usuario>(detalhe);
        F_Detalhe_Solicitacao_Compra_Usuario = usuario;
        usuario->vOrigem = "L";
        usuario->MainTable = &detalhe->Q_SolicitacaoCompra;
        usuario->dsSolicitacaoCompra.setDataSet(usuario->MainTable);
        db::Query& q = detalhe->Q_SolicitacaoCompra;
        q.paramByName("ID_SOLICITACAO_LOTE").setAsInteger(1);
        q.open();
        usuario->show();
        usuario->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(usuario));
        // The row is inserted under the shown screen, so the screen's own checks of a new row
        // stay out of the way; the forecast is editable as on a new row.
        q.append();
        usuario->AdrockDBDateTimeEdit2->setEnabled(true);
        campo("ANO_SOLICITACAO", 2024);
        campo("NUMERO_SOLICITACAO", 50);
        campo("TIPO", tipo);
        campo("CODIGO_MATERIAL", 100);
        campo("CODIGO_FAMILIA", 1);
        campo("FAMILIA", "MANUTENCAO");
        campo("CODIGO_GRUPO", 1);
        campo("GRUPO", "ROLAMENTOS");
        campo("CODIGO_ALMOXARIFADO", 10);
        campo("QUANTIDADE", 5.0);
        campo("PREVISAO_ENTREGA", db::Variant::fromDateTime(db::encodeDate(2024, 3, 10)));
        campo("CODIGO_FUNCIONARIO", 5);
        campo("CODIGO_OBJETO_CUSTO_ORCAMENTO", 300);
        campo("DESC_OBJETO_CUSTO_ORCAMENTO", "MANUTENCAO MECANICA");
    }

    void campo(const char* nome, const db::Variant& valor)
    {
        detalhe->Q_SolicitacaoCompra.fieldByName(nome).setValue(valor);
    }

    // The save of the user request detail; true when it went through.
    bool grava()
    {
        try {
            usuario->Grava();
            return true;
        } catch (const db::Abort&) {
            return false;
        }
    }

    // One value through the second session ("" for NULL or no row).
    std::string ja(const std::string& sql)
    {
        sqlite3* s = static_cast<sqlite3*>(erpdb_native(segunda));
        sqlite3_stmt* st = nullptr;
        std::string out;
        EXPECT_EQ(sqlite3_prepare_v2(s, sql.c_str(), -1, &st, nullptr), SQLITE_OK)
            << sqlite3_errmsg(s);
        if (st && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return out;
    }

    std::string gravadas()
    {
        return ja("SELECT count(*) FROM korta_mat.solicitacao_compra"
                  " WHERE numero_solicitacao = 50");
    }

    std::string focado() const
    {
        const ui::Control* c = usuario->activeControl();
        return c ? c->name() : std::string();
    }

    erpdb_session* segunda = nullptr;
    db::Query lote{"Q_Lote"};
    TF_SolicitacaoCompraLoteDetalhe* detalhe = nullptr;
    TF_Detalhe_Solicitacao_Compra_Usuario* usuario = nullptr;
};

} // namespace validacaoteste
