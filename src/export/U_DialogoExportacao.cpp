/*
 * Runs the export command from the user's side: it checks that there is something to export, asks
 * for a file name, and drives the writer while a progress form stays in front. The writer calls
 * back every so many rows; the callback updates the form, which lets pending events run, so a
 * click on Cancela sets a flag that the same callback then hands back as the order to stop.
 * Because events run in the middle of an export, a flag shared by the whole file turns away a
 * second one.
 */
#include "U_DialogoExportacao.h"

#include "U_Exportacao_Traducao.h"

#include "db/DisplayFormat.h"
#include "db/Query.h"
#include "ui/controls/Label.h"
#include "ui/controls/PushButton.h"
#include "ui/core/Application.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/Grid.h"
#include "ui/grid/TableView.h"
#include "ui/i18n/LangDispatcher.h"
#include "ui/i18n/LangTable.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressBar>

#include <algorithm>
#include <memory>

namespace {

QString milhares(int n)
{
    return QString::fromStdString(db::DisplayFormat("#,0").format(n));
}

// Characters other than letters, digits, space, hyphen and underscore become spaces, and
// simplified() then joins runs of them: "Contas/Pagar: geral" gives "Contas Pagar geral.xlsx". A
// caption with nothing left falls back to the translated default.
QString nomeProposto(const QString& legenda)
{
    QString nome;
    for (QChar c : legenda)
        nome += (c.isLetterOrNumber() || c == ' ' || c == '-' || c == '_') ? c : QChar(' ');
    nome = nome.simplified();
    return (nome.isEmpty() ? TextoExportacao("Planilha", QStringLiteral("Planilha")) : nome) +
           QStringLiteral(".xlsx");
}

struct LiberaForm
{
    void operator()(ui::Form* f) const { f->free(); }
};

bool g_exportando = false;

} // namespace

TF_ProgressoExportacao::TF_ProgressoExportacao(QWidget* owner)
    : ui::Form(owner, "F_ProgressoExportacao", classChainWith({}, "TF_ProgressoExportacao"))
{
    setWindowFlag(Qt::WindowCloseButtonHint, true);
    setWindowModality(Qt::ApplicationModal);
    resize(380, 130);
    lblArquivo = new ui::Label(this, "lblArquivo");
    lblArquivo->setBounds(12, 12, 356, 18);
    lblLinhas = new ui::Label(this, "lblLinhas");
    lblLinhas->setBounds(12, 34, 356, 18);
    pbProgresso = new QProgressBar(this);
    pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
    pbProgresso->setGeometry(12, 58, 356, 20);
    pbProgresso->setTextVisible(true);
    B_Cancela = new ui::PushButton(this, "B_Cancela", QStringLiteral("&Cancela"));
    B_Cancela->setBounds(292, 92, 76, 26);
    B_Cancela->onClick = [this](ui::Component&) { m_cancelado = true; };

    siLang_F_ProgressoExportacao = new ui::LangTable(this, "siLang_F_ProgressoExportacao");
    ui::LangTable& t = *siLang_F_ProgressoExportacao;
    t.addTranslation("B_Cancela", "Caption", QStringLiteral("&Cancela"), QStringLiteral("&Cancela"),
                     QStringLiteral("&Cancel"));
    t.addString("IDS_0", QStringLiteral("Exportar"), QStringLiteral("Exportar"),
                QStringLiteral("Export"));
    t.addString("IDS_1", QStringLiteral("Exportando para %1"), QStringLiteral("Exportando a %1"),
                QStringLiteral("Exporting to %1"));
    t.addString("IDS_2", QStringLiteral("%1 de %2 linhas"), QStringLiteral("%1 de %2 filas"),
                QStringLiteral("%1 of %2 rows"));
    t.addString("IDS_3", QStringLiteral("%1 linhas"), QStringLiteral("%1 filas"),
                QStringLiteral("%1 rows"));
    t.setDispatcher(ui::LangDispatcher::main());
    setCaption(t.string("IDS_0"));
    // Closing the window is the same as Cancela; the command closes it when it stops.
    onCloseQuery = [this](ui::Component&, bool& podeFechar) {
        m_cancelado = true;
        // The form has to survive the click, since the running export still calls atualiza on it.
        podeFechar = false;
    };
}

void TF_ProgressoExportacao::inicia(const QString& arquivo, int total)
{
    lblArquivo->setCaption(
        siLang_F_ProgressoExportacao->string("IDS_1").arg(QFileInfo(arquivo).fileName()));
    // The total goes in before atualiza, which picks its wording by it.
    setTotal(total);
    atualiza(0);
    show();
    ui::Application::processMessages();
}

// A negative total gives the range 0 to 0, which QProgressBar shows as a busy bar. A known total
// of 0 gives 0 to 1 instead, so the two cases stay apart.
void TF_ProgressoExportacao::setTotal(int total)
{
    m_total = total;
    // Without a total the bar only shows that the export is running.
    pbProgresso->setRange(0, total < 0 ? 0 : std::max(total, 1));
}

void TF_ProgressoExportacao::atualiza(int linhas)
{
    m_linhas = linhas;
    if (m_total >= 0) {
        pbProgresso->setValue(std::min(linhas, m_total));
        lblLinhas->setCaption(
            siLang_F_ProgressoExportacao->string("IDS_2").arg(milhares(linhas), milhares(m_total)));
    } else {
        lblLinhas->setCaption(siLang_F_ProgressoExportacao->string("IDS_3").arg(milhares(linhas)));
    }
    // A click on Cancela is handled in here, so cancelado() is worth asking right after this call.
    ui::Application::processMessages();
}

bool ExportaParaPlanilha(ui::Form& tela, const TFonteExportacao& fonte, int intervalo)
{
    if (g_exportando)
        return false;
    if (!fonte.dados || !fonte.dados->isActive() || fonte.dados->isEmpty() ||
        fonte.colunas.empty()) {
        ui::Dialogs::information(
            TextoExportacao("SemDados", QStringLiteral("Não há dados para exportar.")), &tela);
        return false;
    }
    ui::FileRequest pedido;
    pedido.title = TextoExportacao("Titulo", QStringLiteral("Exportar para planilha"));
    pedido.filter = TextoExportacao("Filtro", QStringLiteral("Planilha do Excel (*.xlsx)"));
    pedido.initialDir = QDir::home().filePath(nomeProposto(tela.caption()));
    std::optional<QString> escolhido = ui::Dialogs::saveFileName(pedido);
    if (!escolhido || escolhido->isEmpty())
        return false;
    QString caminho = *escolhido;
    // "lista.XLSX" stays as it is, "lista" becomes "lista.xlsx" and "lista.xls" becomes
    // "lista.xls.xlsx".
    if (!caminho.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        caminho += QStringLiteral(".xlsx");

    g_exportando = true;
    // Clears the flag on every way out, exceptions included; a flag left set would block further
    // exports.
    struct Fim
    {
        ~Fim() { g_exportando = false; }
    } fim;
    db::Query& dados = *fonte.dados;
    TExportaPlanilha exporta(dados, fonte.colunas);
    exporta.intervalo = intervalo;
    exporta.nomePlanilha = tela.caption();
    TFimExportacao resultado = TFimExportacao::Cancelada;
    {
        // The inner block ends the progress form before the result is reported, so the closing
        // message does not open while an application-modal window is still up.
        std::unique_ptr<TF_ProgressoExportacao, LiberaForm> progresso(
            ui::createForm<TF_ProgressoExportacao>(&tela));
        progresso->inicia(caminho, dados.isFetchedAll() ? dados.recordCount() : -1);
        exporta.aoProgredir = [&](int linhas) {
            // The row count may become known only midway. A maximum of 0 marks the bar as still
            // busy, and setTotal raises it to at least 1, so this switch happens once.
            if (dados.isFetchedAll() && progresso->pbProgresso->maximum() == 0)
                progresso->setTotal(dados.recordCount());
            progresso->atualiza(linhas);
            return !progresso->cancelado();
        };
        try {
            resultado = exporta.grava(caminho);
        } catch (const ErroExportacao& e) {
            progresso.reset();
            ui::Dialogs::error(QString::fromStdString(e.what()), &tela);
            return false;
        }
    }
    if (resultado == TFimExportacao::Cancelada)
        return false;
    // Both values go into one arg call, so a "%1" inside the path is not taken for a placeholder.
    ui::Dialogs::information(
        TextoExportacao("Concluida",
                        QStringLiteral("Exportação concluída: %1 linhas gravadas em \"%2\"."))
            .arg(milhares(exporta.linhasGravadas()), caminho),
        &tela);
    return true;
}

TFonteExportacao FonteDaTela(const ui::Form& tela)
{
    // Component order decides when several grids qualify. A toolkit grid without an active view is
    // passed over and the search goes on.
    for (ui::Component* c : tela.components()) {
        if (auto* grade = dynamic_cast<ui::DataGrid*>(c); grade && !grade->isHidden())
            return FonteDaGrade(*grade);
        if (auto* grade = dynamic_cast<ui::Grid*>(c); grade && !grade->isHidden())
            if (ui::TableView* visao = grade->activeView())
                return FonteDaGrade(*visao);
    }
    return {};
}
