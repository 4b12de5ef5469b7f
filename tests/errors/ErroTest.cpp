/*
 * Drives the error dialog from an exception to what the user reads, copies and closes. An error
 * arrives either straight through F_Erro->Translate or by escaping ui::guarded to the installed
 * handler; the database then looks for a rule that words the message, and the dialog keeps the raw
 * text beside it. Showings are modal, so a test must queue its reaction with dialogs.onModal
 * before raising the error. The form is a global that SetUp creates and TearDown frees around each
 * test.
 */
#include "ErpDatabase.h"
#include "errors/U_Erro.h"

#include "db/DatabaseError.h"
#include "db/Query.h"
#include "ui/core/Application.h"
#include "ui/core/Guarded.h"
#include "ui/dialogs/ScriptedDialogs.h"

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// What the user saw in one showing of the error dialog.
struct Shown
{
    QString memo;
    QString technical;
    bool visible = false;
};

// The application and the scripted dialogs are members, so they exist before SetUp creates the
// form and are destroyed after TearDown has freed it.
class ErroTest : public testsupport::ErpTest
{
protected:
    void SetUp() override
    {
        ErpTest::SetUp();
        CriaF_Erro();
        InstalaTratadorExcecoes();
    }
    void TearDown() override { LiberaF_Erro(); }

    // A rule of korta.pkg_erro.mensagem_erro that wins over the installed ones.
    void givenMessageRule(int id, const std::string& piece, const std::string& message)
    {
        // The texts are pasted into the SQL unescaped: a quote in one of them ends the literal.
        // CopyLaysOutBothMessagesWithCrLfAfterEveryEntry uses this to splice in an expression.
        exec("INSERT INTO korta.mensagem_erro (id_mensagem_erro, prioridade, trecho, mensagem)"
             " VALUES (" +
             std::to_string(id) + ", 1, '" + piece + "', '" + message + "')");
    }
    // The raw error of a statement that fails in the database.
    static db::DatabaseError failureOf(const std::string& oracleSql)
    {
        // The error is returned by value, so it outlives the query that raised it. If the
        // statement succeeds, the failure is recorded without stopping the test, which goes on
        // with an empty error.
        try {
            db::Query q;
            q.setDatabaseName("Data_Base");
            q.sql().add(oracleSql);
            q.execSql();
        } catch (const db::DatabaseError& e) {
            return e;
        }
        ADD_FAILURE() << "did not fail: " << oracleSql;
        return db::DatabaseError("");
    }
    // The next showing of the dialog records what it shows and closes it with OK.
    void expectDialog(std::vector<Shown>& seen)
    {
        // Queue one of these per expected error. The lambda keeps a reference to the vector, which
        // must therefore outlive the showing. Texts and visibility are read before the click,
        // since the click closes the dialog. A form of another type makes the cast throw.
        dialogs.onModal([&seen](ui::Form& f) {
            auto& erro = dynamic_cast<TF_Erro&>(f);
            seen.push_back({erro.Memo1->text(), erro.sMensagemTecnica, erro.isVisible()});
            erro.SpeedButton1->click();
        });
    }

    ui::Application app;
    ui::ScriptedDialogs dialogs;
};

TEST_F(ErroTest, TheDatabaseFunctionWordsTheMessageAndTheRawTextIsKept)
{
    // Takes company code 1, so that the second insert fails as a duplicate.
    exec("INSERT INTO korta_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Alfa')");
    const db::DatabaseError raw = failureOf(
        "INSERT INTO KORTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Beta')");
    std::vector<Shown> seen;
    expectDialog(seen);
    F_Erro->Translate(nullptr, raw);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].visible);
    EXPECT_TRUE(seen[0].memo.startsWith("Registro já cadastrado")) << seen[0].memo.toStdString();
    EXPECT_EQ(seen[0].technical, QString::fromUtf8(raw.what()));
    // Translate returns after the scripted OK, so the result and the hidden state can be read
    // here.
    EXPECT_EQ(F_Erro->modalResult(), ui::mrOk);
    EXPECT_FALSE(F_Erro->isVisible());
}

TEST_F(ErroTest, AnErrorEscapingAnyHandlerReachesTheDialog)
{
    givenMessageRule(900, "ESTOQUE_NEGATIVO", "Estoque insuficiente para a baixa.");
    std::vector<Shown> seen;
    expectDialog(seen);
    // The rule's fragment is only part of the raw text, yet its message replaces the whole of it
    // in the memo; the material number survives in the technical text alone.
    ui::guarded([] { throw std::runtime_error("ORA-20001: ESTOQUE_NEGATIVO no material 12"); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].memo, "Estoque insuficiente para a baixa.");
    EXPECT_EQ(seen[0].technical, "ORA-20001: ESTOQUE_NEGATIVO no material 12");
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(ErroTest, ASilentAbortNeverShowsTheDialog)
{
    // Covers both ways in: an abort escaping guarded code, and one handed directly to Translate.
    ui::guarded([] { db::abortOperation(); });
    F_Erro->Translate(nullptr, db::Abort());
    EXPECT_EQ(dialogs.modalForms(), 0);
}

TEST_F(ErroTest, TwoSuccessiveErrorsShowAndCopyOnlyTheSecond)
{
    // The two rules use distinct fragments and messages, so anything left over from the first
    // error can be recognised in the copy.
    givenMessageRule(900, "PRIMEIRO", "Primeira mensagem");
    givenMessageRule(901, "SEGUNDO", "Segunda mensagem");
    std::vector<Shown> seen;
    expectDialog(seen);
    F_Erro->Translate(nullptr, std::runtime_error("erro PRIMEIRO"));
    expectDialog(seen);
    F_Erro->Translate(nullptr, std::runtime_error("erro SEGUNDO"));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].memo, "Segunda mensagem");
    // Copies after the dialog has closed: the form still holds the texts of its last showing.
    F_Erro->Copiarinformaestcnicas1->click();
    const QString copied = dialogs.clipboardText();
    EXPECT_TRUE(copied.contains("Segunda mensagem"));
    EXPECT_TRUE(copied.contains("erro SEGUNDO"));
    EXPECT_FALSE(copied.contains("PRIMEIRO")) << copied.toStdString();
    EXPECT_FALSE(copied.contains("Primeira")) << copied.toStdString();
}

TEST_F(ErroTest, CopyLaysOutBothMessagesWithCrLfAfterEveryEntry)
{
    // The quotes inside the message close and reopen the SQL literal, so the database stores two
    // lines joined by char(10), a bare line feed.
    givenMessageRule(900, "LIMITE_EXCEDIDO",
                     "Limite de crédito excedido.' || char(10) || 'Procure o financeiro.");
    std::vector<Shown> seen;
    dialogs.onModal([](ui::Form& f) {
        auto& erro = dynamic_cast<TF_Erro&>(f);
        erro.Copiarinformaestcnicas1->click(); // while the dialog is open
        erro.SpeedButton1->click();
    });
    F_Erro->Translate(nullptr, std::runtime_error("ORA-20050: LIMITE_EXCEDIDO cliente 7"));
    // The stored line feed comes out as CR LF. The message's two lines are followed by two empty
    // ones, then the technical heading and the raw text, which also ends in CR LF.
    EXPECT_EQ(dialogs.clipboardText(), "****** Mensagem Exibida ******\r\n"
                                       "Limite de crédito excedido.\r\n"
                                       "Procure o financeiro.\r\n"
                                       "\r\n"
                                       "\r\n"
                                       "****** Mensagem Técnica ******\r\n"
                                       "ORA-20050: LIMITE_EXCEDIDO cliente 7\r\n");
}

TEST_F(ErroTest, TheMarkerInLowerCaseTakesTheMessageRoad)
{
    // Leaves an inconsistency pending, so the accounting road would have something to list if the
    // lower-case marker led there. The cast in expectDialog accepts the error dialog only.
    exec("SELECT \"korta_fis.pkg_inconsistencia_contabil.registra_inconsistencia\""
         "(1, 45000, 10, 'NF', '123', 'Conta sem centro de custo')");
    std::vector<Shown> seen;
    expectDialog(seen);
    F_Erro->Translate(nullptr, std::runtime_error("ctb_online: lançamento recusado"));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].technical, "ctb_online: lançamento recusado");
    EXPECT_EQ(seen[0].memo, "ctb_online: lançamento recusado"); // no rule: the raw text
}

TEST_F(ErroTest, AFailedLookupShowsTheRawTextAndTellsWhyInTheTechnicalPart)
{
    // Cuts the database off before the error is translated, so looking up a rule must fail. The
    // memo then falls back to the raw text, and the reason follows it on a second line of the
    // technical part.
    base.detachHandle();
    std::vector<Shown> seen;
    expectDialog(seen);
    F_Erro->Translate(nullptr, std::runtime_error("ORA-00001: unique constraint (PK_X) violated"));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].memo, "ORA-00001: unique constraint (PK_X) violated");
    EXPECT_TRUE(seen[0].technical.startsWith("ORA-00001: unique constraint (PK_X) violated\r\n"
                                             "(Mensagem não traduzida: "))
        << seen[0].technical.toStdString();
}

TEST_F(ErroTest, AnErrorWithoutTextStillSaysSomething)
{
    std::vector<Shown> seen;
    expectDialog(seen);
    F_Erro->Translate(nullptr, std::runtime_error(""));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].memo, "Ocorreu um erro inesperado.");
}

TEST_F(ErroTest, EnterInTheMemoClosesTheDialogThroughFechar)
{
    // Qt reports the two keys with different codes, and the shortcut checked in TheDialogsLook
    // names Key_Return alone, so the keypad's key needs its own pass.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> teclas[] = {
        {Qt::Key_Return, Qt::NoModifier},
        {Qt::Key_Enter, Qt::KeypadModifier}, // the numeric keypad's Enter
    };
    for (const auto& [tecla, modificadores] : teclas) {
        SCOPED_TRACE(tecla == Qt::Key_Return ? "Return" : "keypad Enter");
        // The init-captures copy the structured bindings into ordinary variables, as C++17 does
        // not let a lambda capture the bindings themselves.
        dialogs.onModal([tecla = tecla, modificadores = modificadores](ui::Form& f) {
            auto& erro = dynamic_cast<TF_Erro&>(f);
            // The key is sent to the window and Qt passes it to the focused widget, so the window
            // must be active and the memo focused first.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&erro));
            ASSERT_TRUE(erro.Memo1->hasFocus());
            QTest::keyClick(erro.windowHandle(), tecla, modificadores);
        });
        F_Erro->Translate(nullptr, std::runtime_error("qualquer erro"));
        EXPECT_EQ(F_Erro->modalResult(), ui::mrOk);
        EXPECT_EQ(F_Erro->Memo1->text(), "qualquer erro"); // Enter closed; it typed nothing
    }
}

TEST_F(ErroTest, TheDialogsLook)
{
    EXPECT_EQ(F_Erro->caption(), "Mensagem");
    EXPECT_EQ(F_Erro->size(), QSize(479, 208));
    EXPECT_TRUE(F_Erro->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(F_Erro->palette().color(QPalette::Window), QColor(Qt::white));
    // The background picture has exactly the form's size; change one and the other must follow.
    EXPECT_EQ(F_Erro->Image1->picture().size(), QSize(479, 208));
    EXPECT_EQ(F_Erro->Image2->picture().size(), QSize(53, 57));
    EXPECT_TRUE(F_Erro->Image2->picture().toImage().hasAlphaChannel());
    EXPECT_EQ(F_Erro->SpeedButton1->caption(), "&OK");
    EXPECT_TRUE(F_Erro->SpeedButton1->font().bold());
    EXPECT_TRUE(F_Erro->Memo1->isReadOnly());
    EXPECT_EQ(F_Erro->Memo1->palette().color(QPalette::Text), QColor(0, 0, 0x80));
    EXPECT_EQ(F_Erro->Fechar1->shortcut(), QKeySequence(Qt::Key_Return));
    EXPECT_EQ(F_Erro->Copiarinformaestcnicas1->caption(), "Copiar informações técnicas");
    EXPECT_FALSE(F_Erro->isVisible()); // created hidden
}

TEST_F(ErroTest, AfterTheDialogIsFreedTheHandlerFallsBackToAnErrorBox)
{
    // TearDown calls LiberaF_Erro again, so that function must accept a form that is already gone.
    LiberaF_Erro();
    EXPECT_EQ(F_Erro, nullptr);
    // The handler installed in SetUp outlives the form, so the error still has to reach the user,
    // now through a message box.
    ui::guarded([] { throw std::runtime_error("depois do LibExit"); });
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, "depois do LibExit");
    EXPECT_EQ(dialogs.modalForms(), 0);
}

} // namespace
