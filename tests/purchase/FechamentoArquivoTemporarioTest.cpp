// The private temporary folder where the closing report and opened attachments are written.

#include "TempDir.h"
#include "purchase/U_ArquivoTemporario.h"
#include "ui/dialogs/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Exercises writing, reading, naming and opening files in a per-user folder below TMPDIR. The
// fixture points TMPDIR at its own directory tmp, so the folder under test is the one
// pastaEsperada computes, while outra lies outside it and shows whether anything landed elsewhere.
// Tests prepare the folder or the file name, call the routines, and then look at contents and
// permission bits directly on disk. Refusals are expected as ErroArquivoTemporario.
std::string conteudo(const fs::path& arquivo)
{
    std::ifstream in(arquivo, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

db::Blob bytes(const std::string& texto)
{
    return db::Blob(texto.begin(), texto.end());
}

// Uses lstat, so a link is described itself and not its target. The mask drops the file type and
// keeps the mode bits: a regular file with st_mode 0100600 gives 0600. If lstat fails, the zeroed
// struct makes the result 0.
unsigned permissoes(const fs::path& caminho)
{
    struct stat info
    {
    };
    EXPECT_EQ(::lstat(caminho.c_str(), &info), 0) << caminho;
    return info.st_mode & 07777;
}

class FechamentoArquivoTemporarioTest : public ::testing::Test
{
protected:
    // The last argument 1 overwrites a TMPDIR inherited from the environment; without it the tests
    // would write into the real temporary folder.
    void SetUp() override { setenv("TMPDIR", tmp.path().c_str(), 1); }
    void TearDown() override { unsetenv("TMPDIR"); }

    // For user id 1000 this is tmp/solcompra-1000. It only computes the path and creates nothing.
    fs::path pastaEsperada() const
    {
        return tmp.path() / ("solcompra-" + std::to_string(::getuid()));
    }

    testsupport::TempDir tmp;
    testsupport::TempDir outra; // somewhere an attacker would like the file to land
};

} // namespace

TEST_F(FechamentoArquivoTemporarioTest, WritesOwnerOnlyFileInOwnerOnlyFolderAndReplacesIt)
{
    const fs::path caminho = GravaArquivoTemporario("Relatorio.pdf", bytes("primeiro"));
    EXPECT_EQ(caminho, pastaEsperada() / "Relatorio.pdf");
    EXPECT_EQ(permissoes(pastaEsperada()), 0700u);
    EXPECT_EQ(permissoes(caminho), 0600u);
    EXPECT_EQ(conteudo(caminho), "primeiro");

    // The second text has another length than the first, so both a leftover tail and an append
    // would show up in the comparison.
    GravaArquivoTemporario("Relatorio.pdf", bytes("segundo, maior"));
    EXPECT_EQ(conteudo(caminho), "segundo, maior");
    EXPECT_EQ(LeArquivoTemporario(caminho), bytes("segundo, maior"));
    // Nothing else is left behind in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(pastaEsperada()), fs::directory_iterator()), 1);
}

TEST_F(FechamentoArquivoTemporarioTest, RefusesAPrivateFolderSomeoneElseCouldReach)
{
    struct Caso
    {
        const char* nome;
        // Receives the path where the private folder should be and a directory outside it; only
        // the link case uses the second.
        std::function<void(const fs::path& pasta, const fs::path& alvo)> prepara;
    };
    const Caso casos[] = {
        {"link planted in advance",
         [](const fs::path& pasta, const fs::path& alvo) {
             fs::create_directory_symlink(alvo, pasta);
         }},
        {"folder open to others",
         [](const fs::path& pasta, const fs::path&) {
             // create_directory is subject to the umask, so the mode is set explicitly afterwards
             // to get exactly 0777.
             fs::create_directory(pasta);
             ::chmod(pasta.c_str(), 0777);
         }},
        {"plain file in its place",
         [](const fs::path& pasta, const fs::path&) { std::ofstream(pasta) << "x"; }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Clears what the previous case planted. On a symbolic link remove_all deletes the link
        // and not its target, so outra survives the first case.
        fs::remove_all(pastaEsperada());
        caso.prepara(pastaEsperada(), outra.path());
        try {
            // Has to throw. ADD_FAILURE only records a failure and throws nothing, so the catch
            // below does not swallow it.
            GravaArquivoTemporario("Relatorio.pdf", bytes("segredo"));
            ADD_FAILURE() << "written into an unsafe folder";
        } catch (const ErroArquivoTemporario& erro) {
            EXPECT_NE(std::string(erro.what()).find("Nenhum arquivo foi gravado"),
                      std::string::npos)
                << erro.what();
        }
        EXPECT_FALSE(fs::exists(outra.path() / "Relatorio.pdf"));
        // In the plain file case the parent is not a directory, which exists() reports as false
        // and not as an error.
        EXPECT_FALSE(fs::exists(fs::path(pastaEsperada()) / "Relatorio.pdf"));
    }
}

TEST_F(FechamentoArquivoTemporarioTest, ALinkUnderTheFileNameIsReplacedNeverFollowed)
{
    // Creates the folder first, so the link can be planted under the file name before anything is
    // written there.
    PastaTemporariaPrivada();
    const fs::path alvo = outra.path() / "alvo.txt";
    std::ofstream(alvo) << "intacto";
    fs::create_symlink(alvo, pastaEsperada() / "Relatorio.pdf");

    const fs::path caminho = GravaArquivoTemporario("Relatorio.pdf", bytes("relatorio"));
    EXPECT_EQ(conteudo(alvo), "intacto");
    EXPECT_FALSE(fs::is_symlink(caminho));
    EXPECT_EQ(conteudo(caminho), "relatorio");

    // The write left a regular file, so it is removed and the link put back to check that reading
    // refuses a link as well.
    fs::remove(caminho);
    fs::create_symlink(alvo, caminho);
    EXPECT_THROW(LeArquivoTemporario(caminho), ErroArquivoTemporario);
}

TEST_F(FechamentoArquivoTemporarioTest, WithoutATemporaryFolderSaysSoAndWritesNothing)
{
    setenv("TMPDIR", (tmp.path() / "nao-existe").c_str(), 1);
    try {
        GravaArquivoTemporario("Relatorio.pdf", bytes("x"));
        ADD_FAILURE() << "no error";
    } catch (const ErroArquivoTemporario& erro) {
        EXPECT_NE(std::string(erro.what()).find("Não foi possível encontrar a pasta temporária"),
                  std::string::npos)
            << erro.what();
    }
    EXPECT_FALSE(fs::exists(tmp.path() / "nao-existe"));
}

TEST_F(FechamentoArquivoTemporarioTest, NamesFromOutsideAreReducedToASafeLastComponent)
{
    // Both slash and backslash separate components. Where nothing usable remains, as with
    // "pasta/", ".." or the empty name, the result is "arquivo"; a line break is dropped from
    // within the name.
    const std::pair<const char*, const char*> casos[] = {
        {"Relatorio.pdf", "Relatorio.pdf"},
        {"../../etc/passwd", "passwd"},
        {"C:\\Users\\maria\\nota fiscal.pdf", "nota fiscal.pdf"},
        {"pasta/", "arquivo"},
        {"..", "arquivo"},
        {"", "arquivo"},
        {"linha\nquebrada.txt", "linhaquebrada.txt"},
    };
    for (const auto& [nome, esperado] : casos)
        EXPECT_EQ(NomeArquivoSeguro(nome), esperado) << nome;

    const fs::path caminho = GravaArquivoTemporario("../../fora.txt", bytes("x"));
    EXPECT_EQ(caminho, pastaEsperada() / "fora.txt");
    // Had the name been joined unreduced, tmp/solcompra-N/../../fora.txt would resolve to this
    // path, one level above tmp.
    EXPECT_FALSE(fs::exists(tmp.path().parent_path() / "fora.txt"));
}

TEST_F(FechamentoArquivoTemporarioTest, OpensTheFileThroughTheDesktop)
{
    // Has to exist before AbreArquivo, since the opened path is read back from it.
    ui::ScriptedDialogs dialogos;
    const fs::path caminho = GravaArquivoTemporario("Relatorio.pdf", bytes("%PDF-"));
    EXPECT_TRUE(AbreArquivo(caminho));
    ASSERT_EQ(dialogos.openedDocuments().size(), 1u);
    EXPECT_EQ(dialogos.openedDocuments()[0].toStdString(), caminho.string());
}
