/*
 * Stores bytes as files in a per-user folder under the temporary directory and reads them back. A
 * write first opens and checks that folder, then creates, verifies and renames the file relative
 * to the folder's descriptor, so every step acts on the folder that was checked even if its path
 * changes meanwhile. The name is cleaned before it is shortened. Failures in these steps leave as
 * ErroArquivoTemporario with a text for the user.
 */
#include "U_ArquivoTemporario.h"

#include "ui/dialogs/Dialogs.h"

#include <QDir>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Closes a descriptor on every path.
class Descritor
{
public:
    explicit Descritor(int fd) : m_fd(fd) {}
    ~Descritor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same number twice, and by then the number could belong to another
    // open file.
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
    int get() const { return m_fd; }
    bool valido() const { return m_fd >= 0; }

private:
    int m_fd;
};

std::string descricaoErro(int erro)
{
    return std::strerror(erro);
}

// stat follows links, so a temporary directory that is itself a link to a directory is accepted;
// the stricter rules apply to the private folder below it.
fs::path pastaTemporariaDoSistema()
{
    // QDir::tempPath follows TMPDIR, as the other programs of the desktop do.
    const QString caminho = QDir::tempPath();
    struct stat info
    {
    };
    if (caminho.isEmpty() || ::stat(caminho.toLocal8Bit().constData(), &info) != 0 ||
        !S_ISDIR(info.st_mode))
        throw ErroArquivoTemporario("Não foi possível encontrar a pasta temporária do usuário (\"" +
                                    caminho.toStdString() + "\"). Nenhum arquivo foi gravado.");
    return fs::path(caminho.toStdString());
}

void recusaPasta(const fs::path& pasta, const std::string& motivo)
{
    throw ErroArquivoTemporario("A pasta temporária \"" + pasta.string() + "\" não é segura (" +
                                motivo + "). Nenhum arquivo foi gravado.");
}

// Opens the private folder without following a link and checks who may reach it.
int abrePastaPrivada(fs::path& pasta)
{
    // User id 1000 gets "solcompra-1000", so users sharing the temporary directory do not meet in
    // one folder.
    pasta = pastaTemporariaDoSistema() / ("solcompra-" + std::to_string(::getuid()));
    // An existing folder is no error here: it goes through the same checks below as a new one.
    if (::mkdir(pasta.c_str(), 0700) != 0 && errno != EEXIST)
        throw ErroArquivoTemporario("Não foi possível criar a pasta temporária \"" +
                                    pasta.string() + "\": " + descricaoErro(errno) + ".");
    const int fd = ::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // O_NOFOLLOW and O_DIRECTORY make open fail with one of these codes for a link or a plain
        // file, so both get the refusal message instead of the general one.
        if (errno == ELOOP || errno == ENOTDIR)
            recusaPasta(pasta, "não é uma pasta comum");
        throw ErroArquivoTemporario("Não foi possível abrir a pasta temporária \"" +
                                    pasta.string() + "\": " + descricaoErro(errno) + ".");
    }
    Descritor guarda(fd);
    struct stat info
    {
    };
    // The checks use the open descriptor rather than the path, so they describe the folder that is
    // later written to.
    if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode))
        recusaPasta(pasta, "não é uma pasta comum");
    if (info.st_uid != ::getuid())
        recusaPasta(pasta, "pertence a outro usuário");
    // The mask covers the group and other bits: mode 0700 gives 0 and passes, 0750 leaves 050 and
    // is refused.
    if ((info.st_mode & 077) != 0)
        recusaPasta(pasta, "outros usuários têm acesso a ela");
    // guarda closes fd on return, so the caller receives a duplicate and has to close it.
    return ::dup(fd);
}

} // namespace

fs::path PastaTemporariaPrivada()
{
    fs::path pasta;
    // Only the checks and the path are wanted here; the descriptor closes on return.
    Descritor fd(abrePastaPrivada(pasta));
    return pasta;
}

std::string NomeArquivoSeguro(std::string_view nome)
{
    // Both separators: names come from Windows workstations too.
    const auto barra = nome.find_last_of("/\\");
    // "C:\docs\nota.pdf" becomes "nota.pdf"; a name ending in a separator becomes empty and ends
    // as "arquivo".
    if (barra != std::string_view::npos)
        nome.remove_prefix(barra + 1);
    std::string seguro;
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and
    // accented letters would be dropped.
    for (const char c : nome)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
            seguro += c;
    if (seguro.empty() || seguro == "." || seguro == "..")
        return "arquivo";
    return seguro;
}

std::string NomeArquivoCurto(std::string nome, std::size_t limite)
{
    if (nome.size() <= limite)
        return nome;
    const auto ponto = nome.find_last_of('.');
    // The extension counts only when its dot is not the first character and it takes at most half
    // the limit. With limit 10, "relatorio.pdf" keeps ".pdf" and the base is cut to 6 bytes,
    // giving "relato.pdf".
    std::string extensao =
        ponto != std::string::npos && ponto > 0 && nome.size() - ponto <= limite / 2
            ? nome.substr(ponto)
            : std::string();
    std::string base = nome.substr(0, nome.size() - extensao.size());
    // The name is longer than the limit here, so base is longer than corte and base[corte] is a
    // valid index.
    std::size_t corte = limite - extensao.size();
    // Never half a UTF-8 character: back up over continuation bytes.
    while (corte > 0 && (static_cast<unsigned char>(base[corte]) & 0xC0) == 0x80)
        --corte;
    base.resize(corte);
    return base + extensao;
}

fs::path GravaArquivoTemporario(std::string_view nome, const db::Blob& bytes, db::Blob* lido)
{
    fs::path pasta;
    Descritor dir(abrePastaPrivada(pasta));
    const std::string final = NomeArquivoCurto(NomeArquivoSeguro(nome));
    // Short and apart from the final name, so a long name still fits beside it.
    static unsigned sequencia = 0;
    // The process id separates running programs and the counter separates calls within one. The
    // counter has no lock, so calls must stay on one thread.
    const std::string parcial =
        ".solcompra-" + std::to_string(::getpid()) + "-" + std::to_string(++sequencia) + ".tmp";

    ::unlinkat(dir.get(), parcial.c_str(), 0);
    // O_EXCL fails if the name exists, hence the unlink just before, which clears a leftover from
    // an earlier process with the same id. Reading is allowed too, because the content is verified
    // through this descriptor.
    Descritor arquivo(::openat(dir.get(), parcial.c_str(),
                               O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    // Takes the error number by value because unlinkat may change errno. It always throws, so
    // nothing after a call to it runs.
    const auto falha = [&](int erro) {
        ::unlinkat(dir.get(), parcial.c_str(), 0);
        throw ErroArquivoTemporario("Não foi possível gravar o arquivo \"" +
                                    (pasta / final).string() + "\": " + descricaoErro(erro) + ".");
    };
    if (!arquivo.valido())
        falha(errno);
    std::size_t gravados = 0;
    // write may accept fewer bytes than asked, so each round continues from what was taken. An
    // empty blob skips the loop and produces an empty file.
    while (gravados < bytes.size()) {
        const ssize_t n = ::write(arquivo.get(), bytes.data() + gravados, bytes.size() - gravados);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            falha(errno);
        }
        gravados += static_cast<std::size_t>(n);
    }
    // The bytes are flushed before the rename, so the final name is not given to content still
    // waiting to be written.
    if (::fsync(arquivo.get()) != 0)
        falha(errno);
    // What the file holds, through the descriptor that wrote it: no path is looked up again.
    db::Blob volta(bytes.size());
    std::size_t lidos = 0;
    while (lidos < volta.size()) {
        // pread takes its own offset; the file position is at the end after writing, where a plain
        // read would return nothing.
        const ssize_t n = ::pread(arquivo.get(), volta.data() + lidos, volta.size() - lidos,
                                  static_cast<off_t>(lidos));
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 means the file ended early and sets no errno, so EIO stands in for it.
        if (n <= 0)
            falha(n < 0 ? errno : EIO);
        lidos += static_cast<std::size_t>(n);
    }
    if (volta != bytes)
        falha(EIO);
    // rename replaces whatever has the final name, a link included, without following it.
    if (::renameat(dir.get(), parcial.c_str(), dir.get(), final.c_str()) != 0)
        falha(errno);
    // Filled only after the rename succeeded; a failed call leaves the caller's blob untouched.
    if (lido)
        *lido = std::move(volta);
    return pasta / final;
}

db::Blob LeArquivoTemporario(const fs::path& caminho)
{
    Descritor arquivo(::open(caminho.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info
    {
    };
    // Directories, pipes and devices are refused, since st_size gives the amount to read only for
    // a regular file.
    if (!arquivo.valido() || ::fstat(arquivo.get(), &info) != 0 || !S_ISREG(info.st_mode))
        throw ErroArquivoTemporario("Não foi possível ler o arquivo \"" + caminho.string() + "\".");
    // The size is fixed here: bytes appended later are not read, and a file that shrinks meanwhile
    // raises the error below.
    db::Blob bytes(static_cast<std::size_t>(info.st_size));
    std::size_t lidos = 0;
    while (lidos < bytes.size()) {
        const ssize_t n = ::read(arquivo.get(), bytes.data() + lidos, bytes.size() - lidos);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw ErroArquivoTemporario("Não foi possível ler o arquivo \"" + caminho.string() +
                                        "\".");
        lidos += static_cast<std::size_t>(n);
    }
    return bytes;
}

bool AbreArquivo(const fs::path& caminho)
{
    return ui::Dialogs::openDocument(QString::fromStdString(caminho.string()));
}
