// Two workstations on one request: a save that starts from a copy read before another session
// approved, changed or deleted the request is refused with a message naming the change and
// writes nothing; in the other order, the other workstation's stale copy changes nothing. The
// other session is a second real connection; what is stored is read from a third one.

#include "DetalheSolicitacaoFixture.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "ui/controls/SpeedButton.h"

#include <gtest/gtest.h>

using namespace detalhetest;

namespace {

class ConcorrenciaSolicitacaoTest : public DetalheTest
{
protected:
    void SetUp() override
    {
        DetalheTest::SetUp();
        outra = erp.open("TESTE"); // the same user at another workstation
    }

    void naOutraSessao(const std::string& sqliteSql)
    {
        char* erro = nullptr;
        ASSERT_EQ(sqlite3_exec(static_cast<sqlite3*>(erpdb_native(outra)), sqliteSql.c_str(),
                               nullptr, nullptr, &erro),
                  SQLITE_OK)
            << (erro ? erro : "") << "\n"
            << sqliteSql;
    }

    std::string gravada()
    {
        return valor("SELECT quantidade || '|' || ifnull(aprovado, 'NULL') || '|' ||"
                     " ifnull(marca, 'NULL') FROM korta_mat.solicitacao_compra"
                     " WHERE numero_solicitacao = 1");
    }

    static void clica(ui::SpeedButton* botao)
    {
        ui::guarded([botao] { botao->click(); });
    }

    erpdb_session* outra = nullptr;
};

} // namespace

// Regression: the request's update was keyed by its year and number only, so a save from a
// copy read before another session approved the request wrote the old approval back.
TEST_F(ConcorrenciaSolicitacaoTest, ASaveFromACopyReadBeforeAnotherSessionsChangeIsRefused)
{
    struct Caso
    {
        const char* nome;
        const char* outraSessao;
        const char* diz;
        const char* esperado;
    };
    const Caso casos[] = {
        {"approved meanwhile",
         "UPDATE korta_mat.solicitacao_compra SET aprovado = 'S', autorizante = 'OUTRO',"
         " data_aprovacao = 46000 WHERE numero_solicitacao = 1",
         "Aprovado: \"P\" → \"S\"", "3|S|NULL"},
        {"quantity changed meanwhile",
         "UPDATE korta_mat.solicitacao_compra SET quantidade = 77 WHERE numero_solicitacao = 1",
         "Qtde: ", "77|P|NULL"},
        {"deleted meanwhile",
         "DELETE FROM korta_mat.solicitacao_compra WHERE numero_solicitacao = 1",
         "foi excluída em outra sessão", ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        exec("DELETE FROM korta_mat.solicitacao_compra");
        dadaSolicitacao(1, 100, "aprovado='P'", 0);
        Q.close();
        consultaPadrao(1);
        Q.fetchAll(); // a cursor left open would hold the other session's write back
        dialogs.clearMessages();
        quandoAbrir([&](Tela& t) {
            naOutraSessao(caso.outraSessao);
            digita(t.DBEdit5, "SKF", t.DBEdit3);
            clica(t.B_Grava);
            QTest::qWait(20);
            EXPECT_EQ(t.modalResult(), ui::mrCancel) << "the screen closes on the refusal";
            EXPECT_FALSE(Q.updatesPending());
            EXPECT_NE(Q.state(), db::DataState::Edit);
        });
        tela->AlteraRegistro(Q);
        EXPECT_TRUE(errors.empty()) << errors.front();
        bool disse = false;
        for (const QString& m : mensagens())
            disse = disse || (m.contains(QString::fromUtf8(caso.diz)) &&
                              m.contains(QStringLiteral("Nada foi gravado")));
        EXPECT_TRUE(disse) << testing::PrintToString(mensagens());
        EXPECT_EQ(gravada(), caso.esperado);
    }
}

// The other order: this screen saves first; another workstation's copy, read before, then
// tries to save or delete the request through the same statements and changes nothing.
TEST_F(ConcorrenciaSolicitacaoTest, AnotherWorkstationsStaleCopyCannotOverwriteThisScreensSave)
{
    dadaSolicitacao(1, 100, "aprovado='P'", 0);
    db::Database outraBase{"Data_Base_Outra", "SQLITE"};
    outraBase.adoptHandle(erpdb_native(outra), "SQLITE");
    db::UpdateSql upd{"UPD_Outra"};
    upd.modifySql().setText(kSqlAlteraSolicitacao);
    upd.deleteSql().setText(kSqlExcluiSolicitacao);
    db::Query copia{"Q_Outra"};
    copia.setDatabaseName("Data_Base_Outra");
    copia.setCachedUpdates(true);
    copia.setUpdateObject(&upd);
    copia.setSql(kSqlSolicitacaoPadrao);
    copia.paramByName("id_solicitacao_compra")
        .setAsText(valor("SELECT id_solicitacao_compra FROM korta_mat.solicitacao_compra"));
    copia.open();
    copia.fetchAll();

    consultaPadrao(1);
    quandoAbrir([&](Tela& t) {
        digita(t.DBEdit3, "9", t.DBEdit5);
        clica(t.B_Grava);
    });
    tela->AlteraRegistro(Q);
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(gravada(), "9|P|NULL");

    for (const bool exclui : {false, true}) {
        SCOPED_TRACE(exclui ? "delete" : "save");
        if (exclui) {
            copia.remove();
        } else {
            copia.edit();
            copia.fieldByName("MARCA").setAsText("DA OUTRA ESTACAO");
            copia.post();
        }
        EXPECT_THROW(copia.applyUpdates(), db::DatabaseError);
        copia.cancelUpdates();
        EXPECT_EQ(gravada(), "9|P|NULL");
    }
}
