// The attachments at their limits: a description longer than its column is refused on entry
// (and a refused change does not stay behind to break the next ones); a file with a long name
// is viewed under a name the workstation accepts, its extension kept; when the desktop cannot
// open it, the user is told where the file is. What is stored is read from a second session.

#include "DetalheComPastaTemp.h"

#include "purchase/U_ArquivoTemporario.h"
#include "ui/controls/SpeedButton.h"

#include <QFile>

#include <filesystem>
#include <string>

using namespace detalhetest;

namespace {

class AnexosLimitesTest : public DetalheComPastaTemp
{
protected:
    void dadoAnexo(int id, const std::string& nome)
    {
        exec("INSERT INTO korta_mat.solicitacao_compra_anexos (id_solicitacao_compra_anexos,"
             " ano_solicitacao, numero_solicitacao, nome_arquivo, anexo, enviar_fornecedor)"
             " VALUES (" +
             std::to_string(id) + ", 2024, 1, '" + nome + "', x'00FF41', 1)");
    }
    std::string descricao(int id)
    {
        return valor("SELECT ifnull(observacao, '<null>') FROM"
                     " korta_mat.solicitacao_compra_anexos WHERE id_solicitacao_compra_anexos = " +
                     std::to_string(id));
    }
    static void clica(ui::SpeedButton* b)
    {
        ui::guarded([b] { b->click(); });
    }
    static std::string repete(const std::string& s, int n)
    {
        std::string r;
        for (int i = 0; i < n; ++i)
            r += s;
        return r;
    }
};

} // namespace

// Regression: a description of 251 characters failed with ORA-12899 and stayed in the list's
// pending changes, so every later change of the list failed too.
TEST_F(AnexosLimitesTest, ADescriptionLongerThanItsColumnIsRefusedOnEntryAndTheListGoesOn)
{
    dadaSolicitacao(1, 100, "", 0);
    dadoAnexo(5, "orcamento.pdf");
    dadoAnexo(6, "foto.png");
    consultaPadrao(1);
    const std::string longa = repete("ç", 251);
    const std::string cabe = repete("ç", 250);
    quandoAbrir([&](Tela& t) {
        t.Q_Anexos.fetchAll();
        ASSERT_TRUE(t.Q_Anexos.locate("ID_SOLICITACAO_COMPRA_ANEXOS", db::Variant(5)));
        t.Q_Anexos.edit();
        t.Q_Anexos.fieldByName("OBSERVACAO").setAsText(longa);
        dialogs.clearMessages();
        ui::guarded([&] { t.Q_Anexos.post(); });
        EXPECT_EQ(
            mensagens(),
            std::vector<QString>{QStringLiteral(
                "A descrição do anexo pode ter no máximo 250 caracteres (informados: 251).")});
        EXPECT_EQ(t.Q_Anexos.state(), db::DataState::Edit) << "the user corrects it in place";
        EXPECT_EQ(descricao(5), "<null>");

        t.Q_Anexos.fieldByName("OBSERVACAO").setAsText(cabe);
        t.Q_Anexos.post();
        EXPECT_FALSE(t.Q_Anexos.updatesPending());
        ASSERT_TRUE(t.Q_Anexos.locate("ID_SOLICITACAO_COMPRA_ANEXOS", db::Variant(6)));
        t.Q_Anexos.edit();
        t.Q_Anexos.fieldByName("OBSERVACAO").setAsText("Foto da peça");
        t.Q_Anexos.post();
    });
    tela->AlteraRegistro(Q);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(descricao(5), cabe);
    EXPECT_EQ(descricao(6), "Foto da peça");
}

// Regression: the temporary name added to the stored one went past the 255 bytes a file name
// may have, and the file could not be viewed.
TEST_F(AnexosLimitesTest, ALongNameIsViewedUnderAShorterNameWithItsExtension)
{
    struct Caso
    {
        const char* nome;
        std::string gravado;
        std::string escrito; // "" : shortened, checked by its size and extension
    };
    const Caso casos[] = {
        {"240 bytes", repete("a", 236) + ".pdf", repete("a", 236) + ".pdf"},
        {"126 ç (252 bytes) and an extension", repete("ç", 126) + ".pdf", ""},
        {"200 ç (400 bytes)", repete("ç", 200) + ".xlsx", ""},
    };
    int numero = 1;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        exec("DELETE FROM korta_mat.solicitacao_compra_anexos");
        exec("DELETE FROM korta_mat.solicitacao_compra");
        dadaSolicitacao(1, 100, "", 0);
        dadoAnexo(numero, caso.gravado);
        Q.close();
        consultaPadrao(1);
        const std::size_t antes = dialogs.openedDocuments().size();
        quandoAbrir([&](Tela& t) { clica(t.B_VisualizaAnexo); });
        tela->AlteraRegistro(Q);
        EXPECT_TRUE(errors.empty()) << errors.front();
        errors.clear();
        ASSERT_EQ(dialogs.openedDocuments().size(), antes + 1);
        const QString abertoQt = dialogs.openedDocuments().back();
        const std::filesystem::path aberto = abertoQt.toStdString();
        const std::string nome = aberto.filename().string();
        if (!caso.escrito.empty()) {
            EXPECT_EQ(nome, caso.escrito);
        } else {
            EXPECT_LE(nome.size(), 255u);
            EXPECT_GT(nome.size(), 200u);
            const std::string extensao = caso.gravado.substr(caso.gravado.rfind('.'));
            EXPECT_EQ(nome.substr(nome.size() - extensao.size()), extensao);
            // Cut at a character boundary: the name reads back as the same text.
            EXPECT_EQ(QString::fromUtf8(nome.c_str()).toStdString(), nome);
        }
        QFile f(abertoQt);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("\x00\xff\x41", 3));
        ++numero;
    }
}

// Regression: a file the desktop could not open was left without a word.
TEST_F(AnexosLimitesTest, WhenTheDesktopCannotOpenTheFileTheUserIsToldWhereItIs)
{
    dadaSolicitacao(1, 100, "", 0);
    dadoAnexo(5, "desenho.dwg");
    consultaPadrao(1);
    dialogs.setOpensDocuments(false);
    quandoAbrir([&](Tela& t) { clica(t.B_VisualizaAnexo); });
    tela->AlteraRegistro(Q);
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(dialogs.openedDocuments().size(), 1u);
    ASSERT_EQ(mensagens().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].type, ui::MessageType::Warning);
    EXPECT_TRUE(mensagens()[0].contains(dialogs.openedDocuments()[0]))
        << mensagens()[0].toStdString();
}
