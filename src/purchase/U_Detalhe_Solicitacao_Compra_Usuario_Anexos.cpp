// The user request detail's attachments tab: adding, removing and viewing the files stored
// with a request, and reloading the tab's list.

#include "U_Detalhe_Solicitacao_Compra_Usuario.h"
#include "U_Detalhe_Solicitacao_Compra_Usuario_p.h"

#include "U_ArquivoTemporario.h"

#include "data/U_Rotinas.h"

#include "db/Field.h"
#include "ui/controls/Label.h"
#include "ui/controls/SpeedButton.h"
#include "ui/dialogs/Dialogs.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <exception>
#include <optional>

using namespace detalhe_usuario;

// --- attachments

void TF_Detalhe_Solicitacao_Compra_Usuario::B_AdicionaAnexoClick(ui::Component&)
{
    // The permission to insert is asked for first, ahead of the save below, which happens before
    // the user has picked a file.
    ExigePermissao(Permissao::Inclui);
    if (linhaEmEdicao()) {
        // The attachment refers to the request row: store it first.
        Grava();
        Altera();
    }
    // Whatever came of the file, the list is read again and put on its first row.
    std::exception_ptr falha;
    try {
        insereAnexo();
    } catch (...) {
        // The error is only held here, including the abort thrown by a refusal in insereAnexo, so
        // that the reload below still runs; the same exception is then rethrown to the caller.
        falha = std::current_exception();
    }
    reabreAnexos();
    // A request without attachments has no row to put into editing, so an empty list is left as it
    // was opened.
    if (!Q_Anexos.isEmpty()) {
        Q_Anexos.first();
        Q_Anexos.edit();
    }
    if (falha)
        std::rethrow_exception(falha);
}

// Returns quietly when the user cancels the file dialog and leaves through recusa, which throws,
// when the file is unsuitable. The row is inserted by a statement of its own and not through
// Q_Anexos, so the new attachment shows only after the caller runs reabreAnexos.
void TF_Detalhe_Solicitacao_Compra_Usuario::insereAnexo()
{
    const std::optional<QString> escolhido =
        ui::Dialogs::openFileName({texto("Adiciona Anexo"), texto("Todos (*.*)"), {}});
    if (!escolhido || escolhido->trimmed().isEmpty())
        return;
    const QFileInfo info(*escolhido);
    if (!info.exists())
        recusa(nullptr, false, texto("O arquivo \"%1\" não existe mais.").arg(info.fileName()));
    // Shared by three refusals: not a regular file, not opened, not fully read. File name and
    // reason go in through one arg call, so a "%2" inside the file name is not taken for the
    // second placeholder.
    const QString naoLido = texto("Não foi possível ler o arquivo \"%1\": %2");
    if (!info.isFile())
        recusa(nullptr, false, naoLido.arg(info.fileName(), texto("não é um arquivo.")));
    // The size is tested before the file is opened or a buffer reserved. A file of exactly the
    // limit passes; one of 70000000 bytes is refused and shown as "66,8" MB, with the decimal
    // point turned into a comma.
    if (info.size() > TamanhoMaximoAnexo)
        recusa(
            nullptr, false,
            texto("O arquivo \"%1\" tem %2 MB; o limite para anexos é de %3 MB.")
                .arg(info.fileName(),
                     QString::number(static_cast<double>(info.size()) / (1024.0 * 1024.0), 'f', 1)
                         .replace(QLatin1Char('.'), QLatin1Char(',')))
                .arg(TamanhoMaximoAnexo / (1024 * 1024)));
    QFile arquivo(info.filePath());
    if (!arquivo.open(QIODevice::ReadOnly))
        recusa(nullptr, false, naoLido.arg(info.fileName(), arquivo.errorString()));
    // One buffer of the file's size, filled in place: never a second copy of the file.
    db::Blob conteudo(static_cast<std::size_t>(arquivo.size()));
    qint64 lidos = 0;
    // One read may deliver fewer bytes than asked for, so each pass continues where the last one
    // ended: of 10 bytes, after a first read of 6, the next asks for 4 at offset 6. An empty file
    // skips the loop and is stored with empty content.
    while (lidos < static_cast<qint64>(conteudo.size())) {
        const qint64 n = arquivo.read(reinterpret_cast<char*>(conteudo.data()) + lidos,
                                      static_cast<qint64>(conteudo.size()) - lidos);
        // Zero means the file ended before the size measured above, and a negative value is a read
        // error. Without this exit a file that shrank meanwhile would keep the loop running
        // forever.
        if (n <= 0)
            recusa(nullptr, false, naoLido.arg(info.fileName(), arquivo.errorString()));
        lidos += n;
    }
    arquivo.close();

    db::Query& q = linha();
    Consulta c{"INSERT /*PRG #1598*/ INTO KORTA_MAT.SOLICITACAO_COMPRA_ANEXOS",
               "  (id_solicitacao_compra_anexos, ano_solicitacao, numero_solicitacao,",
               "   nome_arquivo, anexo, enviar_fornecedor, usuario, data)",
               "VALUES (:id_solicitacao_compra_anexos, :ano_solicitacao, :numero_solicitacao,",
               "   :nome_arquivo, :anexo, 1, :usuario, :data)"};
    c->paramByName("id_solicitacao_compra_anexos")
        .setAsFloat(ProximoSequencial("KORTA_MAT.SQ_SOLICITACAO_COMPRA_ANEXOS"));
    c->paramByName("ano_solicitacao").setValue(q.fieldByName("ANO_SOLICITACAO").value());
    c->paramByName("numero_solicitacao").setValue(q.fieldByName("NUMERO_SOLICITACAO").value());
    c->paramByName("nome_arquivo").setAsText(info.fileName().toStdString());
    // The buffer is moved into the parameter, so conteudo must not be read after this line.
    c->paramByName("anexo").setAsBlob(std::move(conteudo));
    c->paramByName("usuario").setAsText(UsuarioBanco());
    // Only the day is stored: floor cuts the fraction that holds the time, so 45000.75 becomes
    // 45000.
    c->paramByName("data").setAsDateTime(std::floor(DataHoraServidor()));
    c->execSql();
}

void TF_Detalhe_Solicitacao_Compra_Usuario::B_ExcluiAnexoClick(ui::Component&)
{
    // A row without an id is treated like an empty list: nothing is asked and nothing is removed.
    if (!Q_Anexos.isActive() || Q_Anexos.isEmpty() ||
        Q_Anexos.fieldByName("ID_SOLICITACAO_COMPRA_ANEXOS").isNull())
        return;
    ExigePermissao(Permissao::Exclui);
    if (ui::Dialogs::confirm(texto("Deseja excluir o arquivo?"), ui::MessageButtons::YesNo, this) !=
        ui::mrYes)
        return;
    // The removal is first a pending change of the list, and applyUpdates sends it to the
    // database. If that fails, the pending change is cancelled before the error goes on to the
    // caller.
    try {
        Q_Anexos.remove();
        Q_Anexos.applyUpdates();
        Q_Anexos.commitUpdates();
    } catch (...) {
        Q_Anexos.cancelUpdates();
        throw;
    }
}

void TF_Detalhe_Solicitacao_Compra_Usuario::B_VisualizaAnexoClick(ui::Component&)
{
    if (!Q_Anexos.isActive() || Q_Anexos.isEmpty())
        return;
    // The name may come from any client of the ERP: only a safe last component is used, in
    // the user's private folder.
    std::filesystem::path caminho;
    // Only the temporary file's own error becomes a message here; a database error while reading
    // the content passes through unchanged.
    try {
        caminho = GravaArquivoTemporario(Q_Anexos.fieldByName("NOME_ARQUIVO").asText(),
                                         Q_Anexos.fieldByName("ANEXO").asBlob());
    } catch (const ErroArquivoTemporario& erro) {
        recusa(nullptr, true, QString::fromStdString(erro.what()));
    }
    // The file is already written at this point, so a failure to open it only warns and gives the
    // path, from which the user can open it by hand.
    if (!AbreArquivo(caminho))
        ui::Dialogs::warning(texto("Não foi possível abrir o anexo com o programa do sistema. O "
                                   "arquivo foi gravado em \"%1\".")
                                 .arg(QString::fromStdString(caminho.string())),
                             this);
}

bool TF_Detalhe_Solicitacao_Compra_Usuario::descricaoDoAnexoCabe()
{
    // The length is counted on the converted QString, not on the bytes of the stored text: "ção"
    // counts as 3, although it takes 5 bytes in UTF-8.
    const QString descricao = QString::fromStdString(Q_Anexos.fieldByName("OBSERVACAO").asText());
    if (descricao.size() <= TamanhoDescricaoAnexo)
        return true;
    ui::Dialogs::warning(texto("A descrição do anexo pode ter no máximo %1 caracteres "
                               "(informados: %2).")
                             .arg(TamanhoDescricaoAnexo)
                             .arg(descricao.size()),
                         this);
    return false;
}

void TF_Detalhe_Solicitacao_Compra_Usuario::gravaAnexo()
{
    try {
        Q_Anexos.applyUpdates();
    } catch (...) {
        // A change the database refused does not stay behind to fail every later one.
        Q_Anexos.revertRecord();
        throw;
    }
    // Reached only when the database accepted the change, since the handler above rethrows.
    Q_Anexos.commitUpdates();
}

void TF_Detalhe_Solicitacao_Compra_Usuario::reabreAnexos()
{
    db::Query& q = linha();
    // The list is closed before its key changes, so the open below runs the query again for the
    // current request.
    Q_Anexos.close();
    Q_Anexos.paramByName("ano_solicitacao").setValue(q.fieldByName("ANO_SOLICITACAO").value());
    Q_Anexos.paramByName("numero_solicitacao")
        .setValue(q.fieldByName("NUMERO_SOLICITACAO").value());
    Q_Anexos.open();
}
