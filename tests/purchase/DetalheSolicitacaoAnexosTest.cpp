// The attachments of a request: adding a file (the request saved first, the whole file stored
// under its name without directory), the files that are refused, the description and the
// send-to-supplier flag written at once, deleting after the question, viewing through the
// user's private folder whatever name another client stored, and a failing insert.

#include "DetalheComPastaTemp.h"

#include "purchase/U_ArquivoTemporario.h"
#include "ui/controls/SpeedButton.h"

#include <QFile>

#include <filesystem>
#include <fstream>

using namespace detalhetest;

namespace {

// Two folders are in play: `origem` holds the files the user picks, and the inherited pastaTemp
// receives what the screen writes for viewing.
class DetalheAnexosTest : public DetalheComPastaTemp
{
protected:
    // A file of the workstation with these bytes.
    std::string arquivo(const std::string& nome, const std::string& conteudo)
    {
        const auto dir = origem.path() / "documentos";
        std::filesystem::create_directories(dir);
        const auto caminho = dir / nome;
        // Binary mode keeps the bytes as given. The stream is a temporary that closes at the end
        // of the statement, so the file is complete before its path is returned.
        std::ofstream(caminho, std::ios::binary) << conteudo;
        return caminho.string();
    }
    static void clica(ui::SpeedButton* b)
    {
        ui::guarded([b] { b->click(); });
    }

    testsupport::TempDir origem;
};

// The length is given because a plain C string would end at the zero byte, and a file cut there
// would go unnoticed. The same 19 is expected from length(a.anexo) below, so change both together.
const std::string kConteudo = std::string("%PDF-1.4\n\0\x01\xff binario", 19);

} // namespace

TEST_F(DetalheAnexosTest, AddingToAnUnsavedRequestSavesItFirstAndStoresTheWholeFileUnderItsName)
{
    // The space in the name is deliberate: the name has to be stored exactly as it is, only
    // without its directory.
    const std::string caminho = arquivo("nota fiscal.pdf", kConteudo);
    consultaDoLote();
    quandoAbrir([&](Tela& t) {
        digita(t.DBEdit2, "100", t.DBEdit3);
        digita(t.DBEdit3, "4", t.DBEdit5);
        // The dialog's answer is queued before the click that opens the dialog.
        dialogs.answerFile(QString::fromStdString(caminho));
        clica(t.B_AdicionaAnexo);
        // The request is stored and back in edit; the list is on the new file, in edit.
        EXPECT_EQ(Q.state(), db::DataState::Edit);
        EXPECT_EQ(t.Q_Anexos.recordCount(), 1);
        EXPECT_EQ(t.Q_Anexos.state(), db::DataState::Edit);
        // No post follows: the row is already in edit, and the description must still reach the
        // database when the screen closes.
        t.Q_Anexos.fieldByName("OBSERVACAO").setAsText("Nota do fornecedor");
        // Closing posts the description being typed.
        clica(t.B_Sair);
    });
    tela->NovoRegistro(Q);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(contagem("korta_mat.solicitacao_compra", "quantidade = 4"), "1");
    // Joins on year and number, so a row comes back only if the attachment carries the key of the
    // request just saved. `a.data = trunc(a.data)` yields 1 when the date has no time of day, and
    // the hex shows that every byte was stored, the zero included.
    EXPECT_EQ(valor("SELECT a.nome_arquivo || '|' || a.enviar_fornecedor || '|' || a.usuario || '|'"
                    " || (a.data = trunc(a.data)) || '|' || length(a.anexo) || '|' || hex(a.anexo)"
                    " || '|' || coalesce(a.observacao, '')"
                    "  FROM korta_mat.solicitacao_compra_anexos a, korta_mat.solicitacao_compra s"
                    " WHERE s.ano_solicitacao = a.ano_solicitacao"
                    "   AND s.numero_solicitacao = a.numero_solicitacao"),
              "nota fiscal.pdf|1|TESTE|1|19|" +
                  QByteArray::fromStdString(kConteudo).toHex().toUpper().toStdString() +
                  "|Nota do fornecedor");
}

struct CasoRecusa
{
    const char* nome;
    // Receives the path of a good file, may delete or resize it, and returns the path that the
    // file dialog will answer with.
    std::function<std::string(DetalheAnexosTest&, const std::string& arquivoBom)> caminho;
    const char* inicioMensagem; // "" when nothing is said
};

class DetalheAnexoRecusadoTest : public DetalheAnexosTest,
                                 public ::testing::WithParamInterface<CasoRecusa>
{
public:
    using DetalheAnexosTest::arquivo;
};

TEST_P(DetalheAnexoRecusadoTest, RefusedFileInsertsNothingAndSaysWhy)
{
    const std::string bom = arquivo("bom.txt", "abc");
    // Runs before the screen opens, so the file is already missing or too large when the dialog
    // answers with it.
    const std::string caminho = GetParam().caminho(*this, bom);
    dadaSolicitacao(1, 100, "", 0);
    consultaPadrao(1);
    quandoAbrir([&](Tela& t) {
        // Leaves only what the click itself says; messages from opening the screen would spoil the
        // count below.
        dialogs.clearMessages();
        dialogs.answerFile(QString::fromStdString(caminho));
        clica(t.B_AdicionaAnexo);
        // A refusal must not leave the attachment list closed.
        EXPECT_TRUE(t.Q_Anexos.isActive());
    });
    tela->AlteraRegistro(Q);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(contagem("korta_mat.solicitacao_compra_anexos"), "0");
    const std::vector<QString> ditas = mensagens();
    // Tests the first character: an empty text means that the case expects no message at all.
    if (*GetParam().inicioMensagem) {
        ASSERT_EQ(ditas.size(), 1u);
        // Only the beginning is compared, so a case can leave out the rest of the message, as the
        // directory one does.
        EXPECT_TRUE(ditas[0].startsWith(QString::fromUtf8(GetParam().inicioMensagem)))
            << ditas[0].toStdString();
    } else {
        EXPECT_TRUE(ditas.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Arquivos, DetalheAnexoRecusadoTest,
    ::testing::Values(
        CasoRecusa{"DialogCancelled",
                   [](DetalheAnexosTest&, const std::string&) { return std::string(); }, ""},
        CasoRecusa{"FileVanished",
                   [](DetalheAnexosTest&, const std::string& bom) {
                       std::filesystem::remove(bom);
                       return bom;
                   },
                   "O arquivo \"bom.txt\" não existe mais."},
        CasoRecusa{"DirectoryInsteadOfAFile",
                   [](DetalheAnexosTest&, const std::string& bom) {
                       // The folder "documentos" that holds the good file: it exists, so the check
                       // for a missing file does not catch it, and the refusal comes from reading
                       // it.
                       return std::filesystem::path(bom).parent_path().string();
                   },
                   "Não foi possível ler o arquivo"},
        CasoRecusa{"LargerThanTheLimit",
                   [](DetalheAnexosTest&, const std::string& bom) {
                       // Sparse: the size is what counts, the file is never read.
                       std::filesystem::resize_file(bom, Tela::TamanhoMaximoAnexo + 1);
                       // One byte over the limit is the smallest size to be refused. The message
                       // still shows 64,0 MB, because a single byte disappears in the rounding to
                       // one decimal.
                       return bom;
                   },
                   "O arquivo \"bom.txt\" tem 64,0 MB; o limite para anexos é de 64 MB."}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(DetalheAnexosTest, DescriptionAndSendFlagAreWrittenAtOnceAndDeletingAsksFirst)
{
    dadaSolicitacao(1, 100, "", 0);
    // Two rows, so that the checks also show the edit and the delete touching only the current
    // one, number 5.
    exec("INSERT INTO korta_mat.solicitacao_compra_anexos (id_solicitacao_compra_anexos,"
         " ano_solicitacao, numero_solicitacao, nome_arquivo, anexo, enviar_fornecedor) VALUES"
         " (5, 2024, 1, 'orcamento.pdf', x'01', 1), (6, 2024, 1, 'foto.png', x'02', 1)");
    consultaPadrao(1);
    quandoAbrir([&](Tela& t) {
        t.Q_Anexos.fetchAll();
        ASSERT_EQ(t.Q_Anexos.recordCount(), 2);
        ASSERT_TRUE(t.Q_Anexos.locate("ID_SOLICITACAO_COMPRA_ANEXOS", db::Variant(5)));
        t.Q_Anexos.edit();
        t.Q_Anexos.fieldByName("OBSERVACAO").setAsText("Orçamento 'A'");
        // The value is read back from the database while the screen is still open, so the post
        // itself must have written it. The quotes in the text must arrive unchanged.
        t.Q_Anexos.post();
        EXPECT_EQ(valor("SELECT observacao FROM korta_mat.solicitacao_compra_anexos WHERE"
                        " id_solicitacao_compra_anexos = 5"),
                  "Orçamento 'A'");
        // The check box posts by itself.
        t.Q_Anexos.edit();
        t.Q_Anexos.fieldByName("ENVIAR_FORNECEDOR").setAsText("0");
        // No post was called: setting the flag has to leave the row posted, which is why the state
        // is already Browse.
        EXPECT_EQ(t.Q_Anexos.state(), db::DataState::Browse);
        EXPECT_EQ(valor("SELECT enviar_fornecedor FROM korta_mat.solicitacao_compra_anexos WHERE"
                        " id_solicitacao_compra_anexos = 5"),
                  "0");

        dialogs.clearMessages();
        // First No, then Yes on the same row: both attachments survive the first click, and only
        // number 5 goes with the second.
        dialogs.answer(ui::mrNo);
        clica(t.B_ExcluiAnexo);
        EXPECT_EQ(contagem("korta_mat.solicitacao_compra_anexos"), "2");
        dialogs.answer(ui::mrYes);
        clica(t.B_ExcluiAnexo);
        EXPECT_EQ(
            contagem("korta_mat.solicitacao_compra_anexos", "id_solicitacao_compra_anexos = 5"),
            "0");
        EXPECT_EQ(contagem("korta_mat.solicitacao_compra_anexos"), "1");
        // One question for each click, with nothing else said in between.
        EXPECT_EQ(mensagens(), (std::vector<QString>{QStringLiteral("Deseja excluir o arquivo?"),
                                                     QStringLiteral("Deseja excluir o arquivo?")}));
    });
    tela->AlteraRegistro(Q);
    EXPECT_TRUE(errors.empty()) << errors.front();
    // Both answers were used, so the delete did ask each time.
    EXPECT_EQ(dialogs.pendingAnswers(), 0u);
}

struct CasoNome
{
    const char* nome;
    // The name in the database, which another client may have stored with a path in it; `escrito`
    // is the name the file must get on disk.
    const char* gravado;
    const char* escrito;
};

class DetalheVisualizaTest : public DetalheAnexosTest,
                             public ::testing::WithParamInterface<CasoNome>
{
};

TEST_P(DetalheVisualizaTest, ViewingWritesTheFileUnderASafeNameInThePrivateFolderAndOpensIt)
{
    dadaSolicitacao(1, 100, "", 0);
    // The name is spliced into the SQL between single quotes, so a case's name must not contain
    // one.
    exec(
        std::string("INSERT INTO korta_mat.solicitacao_compra_anexos (id_solicitacao_compra_anexos,"
                    " ano_solicitacao, numero_solicitacao, nome_arquivo, anexo) VALUES"
                    " (5, 2024, 1, '") +
        GetParam().gravado + "', x'00FF41')");
    consultaPadrao(1);
    quandoAbrir([&](Tela& t) { clica(t.B_VisualizaAnexo); });
    tela->AlteraRegistro(Q);
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(dialogs.openedDocuments().size(), 1u);
    const std::filesystem::path aberto = dialogs.openedDocuments()[0].toStdString();
    // The file has to sit directly in the private folder. For "../../etc/passwd" this fails if any
    // part of the path is followed, and the name check then expects just "passwd".
    EXPECT_EQ(aberto.parent_path(), PastaTemporariaPrivada());
    EXPECT_EQ(aberto.filename().string(), GetParam().escrito);
    QFile f(QString::fromStdString(aberto.string()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The explicit length is needed because the content starts with a zero byte, which would
    // otherwise end the string at once.
    EXPECT_EQ(f.readAll(), QByteArray("\x00\xff\x41", 3));
    // An exact comparison: the owner may read and write, and any right for the group or others, or
    // to execute, fails the test.
    EXPECT_EQ(std::filesystem::status(aberto).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// The Windows path needs its own case because a backslash is an ordinary character in a POSIX file
// name, so taking the file name part there would keep the whole text. A name of dots alone leaves
// nothing usable and falls back to "arquivo".
INSTANTIATE_TEST_SUITE_P(Nomes, DetalheVisualizaTest,
                         ::testing::Values(CasoNome{"PlainName", "planilha.xlsx", "planilha.xlsx"},
                                           CasoNome{"WindowsPath", "C:\\Users\\ana\\planilha.xlsx",
                                                    "planilha.xlsx"},
                                           CasoNome{"ClimbsOut", "../../etc/passwd", "passwd"},
                                           CasoNome{"OnlyDots", "..", "arquivo"}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(DetalheAnexosTest, FailingAttachmentInsertWritesNoRowAndLeavesTheRequestAsItWas)
{
    const std::string caminho = arquivo("nota.pdf", kConteudo);
    dadaSolicitacao(1, 100, "", 0);
    // The trigger makes SQLite abort the insert with an Oracle error text. A temporary trigger
    // belongs to the connection that created it, so it disappears with that connection and does
    // not touch the stored schema.
    exec("CREATE TEMP TRIGGER falha BEFORE INSERT ON korta_mat.solicitacao_compra_anexos"
         " BEGIN SELECT RAISE(ABORT, 'ORA-01691: unable to extend lob segment'); END");
    consultaPadrao(1);
    quandoAbrir([&](Tela& t) {
        dialogs.answerFile(QString::fromStdString(caminho));
        clica(t.B_AdicionaAnexo);
        // Checked while the screen is still open: the failed row must not linger in the list, and
        // the transaction must not stay open for the user's next action.
        EXPECT_EQ(t.Q_Anexos.recordCount(), 0);
        EXPECT_FALSE(base.inTransaction());
    });
    tela->AlteraRegistro(Q);
    // Exactly one error, carrying the database's own text: the failure is neither swallowed nor
    // reported twice.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("ORA-01691"), std::string::npos) << errors[0];
    EXPECT_EQ(contagem("korta_mat.solicitacao_compra_anexos"), "0");
    // Material 100 and quantity 3 are the values the request was seeded with.
    EXPECT_EQ(
        valor("SELECT codigo_material || '/' || quantidade FROM korta_mat.solicitacao_compra"),
        "100/3");
}
