// Closing and reopening a batch, and its closing report.
//
// Closing renders the report (and writes its file) before anything is changed, then writes
// the closing columns through the list's row and the report column in the one transaction of
// that save: a failure at any point leaves the batch open with its earlier report, and the row
// on screen as it was. Reopening clears the closing columns and the report the same way.

#include "U_SolicitacaoCompraLoteDetalhe.h"

#include "U_ArquivoTemporario.h"
#include "U_ConsultaTemporaria.h"
#include "U_RelatorioFechamento.h"
#include "U_SolicitacaoCompraLoteSql.h"
#include "data/U_Rotinas.h"
#include "db/DatabaseError.h"
#include "ui/dialogs/Dialogs.h"

#include <QString>

#include <functional>
#include <optional>

namespace {

const char* const kAguardandoAprovacao =
    "Só é possível reabrir Solicitações de Compra que estejam na situação \"Aguardando "
    "Aprovação\".";

// The report column of the batch, by a statement of its own; null clears it.
void gravaRelatorio(double idLote, const std::optional<db::Blob>& pdf)
{
    db::Query q;
    q.setDatabaseName("Data_Base");
    q.sql().add("UPDATE KORTA_MAT.SOLICITACAO_LOTE                  ");
    q.sql().add(pdf ? "   SET RELATORIO_APROVACAO = :RELATORIO_APROVACAO  "
                    : "   SET RELATORIO_APROVACAO = NULL                  ");
    q.sql().add(" WHERE ID_SOLICITACAO_LOTE = :ID_SOLICITACAO_LOTE  ");
    q.paramByName("ID_SOLICITACAO_LOTE").setValue(db::Variant(static_cast<std::int64_t>(idLote)));
    if (pdf)
        q.paramByName("RELATORIO_APROVACAO").setAsBlob(*pdf);
    q.execSql();
}

} // namespace

struct TF_SolicitacaoCompraLoteDetalhe::Fechamento
{
    explicit Fechamento(TF_SolicitacaoCompraLoteDetalhe& tela) : tela(tela) {}

    void fecha();
    void reabre();
    bool todasAguardandoAprovacao();
    // Writes the closing columns through the list's row (Grava) and, in the same
    // transaction, the report column; on failure the row shows what is stored.
    void gravaSituacao(const std::function<void(db::Query&)>& altera,
                       const std::function<void()>& gravaRelatorio);
    double idLote() const { return tela.MainTable->fieldByName("ID_SOLICITACAO_LOTE").asFloat(); }

    TF_SolicitacaoCompraLoteDetalhe& tela;
    // Q_Relatorio, DS_Relatorio, PipeRelatorio and RelatorioFechamento; one per screen, so the
    // company logo is read once.
    RelatorioFechamento relatorio;
};

void TF_SolicitacaoCompraLoteDetalhe::LiberaFechamento::operator()(Fechamento* fechamento) const
{
    delete fechamento;
}

void TF_SolicitacaoCompraLoteDetalhe::criaFechamento()
{
    m_fechamento.reset(new Fechamento(*this));
}

void TF_SolicitacaoCompraLoteDetalhe::btnFecharReabrirClick(ui::Component&)
{
    // Closing and reopening change the batch: not in a read-only opening, by whatever road.
    ExigePermissao(Permissao::Altera);
    if (!Q_SolicitacaoCompra.isActive() || Q_SolicitacaoCompra.isEmpty()) {
        ui::Dialogs::information(QStringLiteral("Náo há itens informados na Solicitação de Compra"),
                                 this);
        return;
    }
    if (SituacaoFechamento() == QLatin1Char('A'))
        m_fechamento->fecha();
    else
        m_fechamento->reabre();
}

void TF_SolicitacaoCompraLoteDetalhe::Fechamento::fecha()
{
    if (ui::Dialogs::confirm(QStringLiteral("Deseja fechar a Solicitação de Compra?"),
                             ui::MessageButtons::YesNo, &tela) != ui::mrYes) {
        tela.AplicaRegrasHabilitacao();
        return;
    }
    tela.GravaLoteAntesDasSolicitacoes();

    const double id = idLote();
    // The report first: until it exists as a file nothing is changed.
    const db::Blob impresso = relatorio.geraPdf(id);
    db::Blob pdf;
    try {
        // The stored report is the file's content as read back through the descriptor that
        // wrote it, not whatever the path names by the time it is read.
        GravaArquivoTemporario("Relatorio.pdf", impresso, &pdf);
    } catch (const ErroArquivoTemporario& erro) {
        ui::Dialogs::error(QString::fromStdString(erro.what()), &tela);
        throw db::Abort();
    }

    gravaSituacao(
        [&](db::Query& lote) {
            lote.fieldByName("USUARIO_FECHAMENTO").setAsText(UsuarioBanco());
            lote.fieldByName("DATA_FECHAMENTO").setAsDateTime(DataHoraServidor());
            lote.fieldByName("SITUACAO_FECHAMENTO").setAsText("FECHADA");
        },
        [&] { gravaRelatorio(id, pdf); });
    tela.AplicaRegrasHabilitacao();
}

bool TF_SolicitacaoCompraLoteDetalhe::Fechamento::todasAguardandoAprovacao()
{
    // As stored, not as the grid last read them: another session may have approved one since.
    TConsultaTemporaria naoAguardando(kSqlSolicitacoesNaoAguardando);
    naoAguardando.param("id_solicitacao_lote", db::Variant(static_cast<long long>(idLote())))
        .abre();
    return naoAguardando->isEmpty();
}

void TF_SolicitacaoCompraLoteDetalhe::Fechamento::reabre()
{
    const auto recusa = [this] {
        // The grid shows the requests as stored, the one that forbids the reopening included.
        tela.ReabreSolicitacoes();
        ui::Dialogs::warning(QString::fromUtf8(kAguardandoAprovacao), &tela);
        throw db::Abort();
    };
    if (!todasAguardandoAprovacao())
        recusa();
    if (ui::Dialogs::confirm(QStringLiteral("Deseja reabrir a Solicitação de Compra?"),
                             ui::MessageButtons::YesNo, &tela) != ui::mrYes) {
        tela.AplicaRegrasHabilitacao();
        return;
    }
    tela.GravaLoteAntesDasSolicitacoes();

    const double id = idLote();
    // Asked again inside the transaction that reopens: an approval committed while the user
    // answered the question is seen there, and the reopening is taken back.
    struct AprovadaNoMeioTempo
    {
    };
    try {
        gravaSituacao(
            [](db::Query& lote) {
                lote.fieldByName("USUARIO_FECHAMENTO").clear();
                lote.fieldByName("DATA_FECHAMENTO").clear();
                lote.fieldByName("SITUACAO_FECHAMENTO").setAsText("ABERTA");
            },
            [&] {
                if (!todasAguardandoAprovacao())
                    throw AprovadaNoMeioTempo{};
                gravaRelatorio(id, std::nullopt);
            });
    } catch (const AprovadaNoMeioTempo&) {
        tela.AplicaRegrasHabilitacao();
        recusa();
    }
    tela.AplicaRegrasHabilitacao();
}

void TF_SolicitacaoCompraLoteDetalhe::Fechamento::gravaSituacao(
    const std::function<void(db::Query&)>& altera, const std::function<void()>& gravaRelatorio)
{
    db::Query& lote = *tela.MainTable;
    if (lote.state() != db::DataState::Edit && lote.state() != db::DataState::Insert)
        lote.edit();
    altera(lote);

    // The report column goes into the save's own transaction, after the row's statement.
    const std::function<void(int)> anterior = tela.OnCommit;
    tela.OnCommit = [&](int operacao) {
        if (anterior)
            anterior(operacao);
        if (operacao == 0)
            gravaRelatorio();
    };
    try {
        tela.Grava();
    } catch (...) {
        tela.OnCommit = anterior;
        // Grava has rolled back and left the row in edit: show it as stored.
        lote.cancel();
        lote.revertRecord();
        lote.edit();
        throw;
    }
    tela.OnCommit = anterior;
    lote.edit();
}

void TF_SolicitacaoCompraLoteDetalhe::btnVisualizarRelatorioClick(ui::Component&)
{
    db::Query q;
    q.setDatabaseName("Data_Base");
    q.sql().add("SELECT RELATORIO_APROVACAO FROM KORTA_MAT.SOLICITACAO_LOTE");
    q.sql().add(" WHERE ID_SOLICITACAO_LOTE = :ID_SOLICITACAO_LOTE");
    q.paramByName("ID_SOLICITACAO_LOTE")
        .setValue(db::Variant(MainTable->fieldByName("ID_SOLICITACAO_LOTE").asInteger()));
    q.open();
    if (q.isEmpty() || q.fieldByName("RELATORIO_APROVACAO").isNull() ||
        q.fieldByName("RELATORIO_APROVACAO").asBlob().empty()) {
        ui::Dialogs::information(
            QStringLiteral(
                "Não há relatório de fechamento gravado para esta Solicitação de Compra."),
            this);
        return;
    }
    std::filesystem::path caminho;
    try {
        caminho =
            GravaArquivoTemporario("Relatorio.pdf", q.fieldByName("RELATORIO_APROVACAO").asBlob());
    } catch (const ErroArquivoTemporario& erro) {
        ui::Dialogs::error(QString::fromStdString(erro.what()), this);
        throw db::Abort();
    }
    if (!AbreArquivo(caminho))
        ui::Dialogs::warning(QStringLiteral("Não foi possível abrir o arquivo \"%1\".")
                                 .arg(QString::fromStdString(caminho.string())),
                             this);
}
