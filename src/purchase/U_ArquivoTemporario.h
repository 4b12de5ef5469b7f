#pragma once
// Files the purchase screens write on the workstation (the closing report, attachments opened
// for viewing) and opening them with the desktop's program.
//
// The workstation's temporary folder is shared by every user, so the files go into a folder
// private to the user inside it, "solcompra-<uid>": created with owner-only rights, and used
// only when it is a real directory (never a link planted in advance), owned by the user, with
// no rights for group or others. The files themselves are owner-only, and a file is written
// beside its final name and then renamed over it, so a reader never sees half a file and a
// link planted under the final name is replaced, never followed.
//
//     const auto path = GravaArquivoTemporario("Relatorio.pdf", bytes);
//     AbreArquivo(path);   // through ui::Dialogs, so tests script it
//
// When there is no usable temporary folder, or the private folder cannot be trusted, the
// calls raise ErroArquivoTemporario with a message for the user and write nothing.
// GUI thread (like every screen); no state besides the folder on disk.

#include "db/Variant.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

class ErroArquivoTemporario : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The user's private folder inside the temporary folder (TMPDIR, else /tmp, as the system
// reports it), created when missing.
std::filesystem::path PastaTemporariaPrivada();

// A file name that comes from the database or from another machine reduced to its last path
// component, without control characters; "arquivo" when nothing usable is left ("", ".", "..").
std::string NomeArquivoSeguro(std::string_view nome);

// `nome` made to fit a file name of the workstation (at most `limite` bytes): the part before
// the extension is cut, at a character boundary, and the extension is kept.
std::string NomeArquivoCurto(std::string nome, std::size_t limite = 255);

// Writes the bytes as the file `nome` (made safe with NomeArquivoSeguro, then short with
// NomeArquivoCurto) of the private folder, replacing an earlier one; returns its path. The
// content is read back through the descriptor that wrote it, before the file takes its name,
// and checked against the bytes; with `lido` the caller gets what was read (what the file
// holds, never what another process may put under that name afterwards).
std::filesystem::path GravaArquivoTemporario(std::string_view nome, const db::Blob& bytes,
                                             db::Blob* lido = nullptr);

// Reads a file back, refusing a link (ErroArquivoTemporario when it cannot be read).
db::Blob LeArquivoTemporario(const std::filesystem::path& caminho);

// Opens the file with the program the desktop associates with it; false when the desktop
// could not.
bool AbreArquivo(const std::filesystem::path& caminho);
