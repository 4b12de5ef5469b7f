/*
 * Writes a dataset's rows to an .xlsx workbook and derives the columns to export from a grid.
 * FonteDaGrade collects the visible columns in screen order; grava turns them into cell formats
 * and walks the dataset, fetching more rows as it goes. The workbook is built in a temporary
 * folder beside the target and renamed into place as the last step, so a cancelled or failed
 * export leaves an earlier file of that name as it was. Failures of the writer or the disk are
 * thrown as ErroExportacao, while cancelling is a normal return value.
 */
#include "U_ExportaPlanilha.h"

#include "U_Exportacao_Traducao.h"

#include "db/Query.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/Grid.h"
#include "ui/grid/TableView.h"

#include <QFile>
#include <QFileInfo>
#include <QHeaderView>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <memory>
#include <unistd.h>

namespace {

// libxlsxwriter writes numbers with printf, which follows the process's locale: on a
// Brazilian desktop "0,7" would make the file unreadable. While a workbook is written, this
// thread's numbers are the C locale's; every other category stays the process's.
class NumerosDoC
{
public:
    NumerosDoC()
    {
        // newlocale takes over the copied locale when it succeeds and leaves it alone when it
        // fails, hence the freelocale on failure. If either call fails, m_c stays null and the
        // thread simply keeps the locale it had.
        if (locale_t atual = duplocale(LC_GLOBAL_LOCALE)) {
            m_c = newlocale(LC_NUMERIC_MASK, "C", atual);
            if (!m_c)
                freelocale(atual);
        }
        if (m_c)
            m_anterior = uselocale(m_c);
    }
    ~NumerosDoC()
    {
        if (m_c) {
            uselocale(m_anterior);
            freelocale(m_c);
        }
    }
    NumerosDoC(const NumerosDoC&) = delete;
    NumerosDoC& operator=(const NumerosDoC&) = delete;

private:
    locale_t m_c = static_cast<locale_t>(0);
    locale_t m_anterior = static_cast<locale_t>(0);
};

// What spreadsheets hold at most: rows per sheet (the header takes one) and characters per cell.
constexpr int kMaxLinhas = 1048576 - 1;
constexpr std::size_t kMaxTexto = 32767;
constexpr int kLinhasPorBusca = 256;

QString motivo(int erro)
{
    switch (erro) {
    case 0:
        return TextoExportacao("ErroDisco", QStringLiteral("erro de gravação no disco"));
    case EACCES:
    case EPERM:
        return TextoExportacao("SemPermissao", QStringLiteral("sem permissão de gravação"));
    case ENOENT:
    case ENOTDIR:
        return TextoExportacao("PastaInexistente", QStringLiteral("a pasta não existe"));
    case EROFS:
        return TextoExportacao("PastaSomenteLeitura",
                               QStringLiteral("a pasta é somente de leitura"));
    case ENOSPC:
    case EDQUOT:
        return TextoExportacao("DiscoCheio", QStringLiteral("não há espaço livre no disco"));
    case EFBIG:
        return TextoExportacao("ArquivoGrande",
                               QStringLiteral("o arquivo excede o tamanho permitido"));
    default:
        return QString::fromLocal8Bit(std::strerror(erro));
    }
}

std::string nomeLocal(const QString& caminho)
{
    return QFile::encodeName(caminho).toStdString();
}

// Where the file is written: a fresh owner-only folder next to the target (so nobody can plant
// a link under the name the writer opens, and its scratch files stay on the target's disk),
// removed with what it holds unless the export completes and the file is renamed over the
// target.
class ArquivoTemporario
{
public:
    explicit ArquivoTemporario(const QString& destino)
    {
        const QFileInfo info(destino);
        m_pastaDestino = info.absolutePath();
        // For a target "lista.xlsx" the pattern ends in "/.lista.xlsx.XXXXXX"; mkdtemp overwrites
        // the six X in the string itself, which is why modelo is not const and becomes m_pasta
        // afterwards.
        std::string modelo =
            nomeLocal(m_pastaDestino + QStringLiteral("/.") + info.fileName()) + ".XXXXXX";
        if (!::mkdtemp(modelo.data()))
            throw ErroExportacao(
                TextoExportacao("ErroPasta",
                                QStringLiteral("Não foi possível gravar na pasta \"%1\": %2."))
                    .arg(m_pastaDestino, motivo(errno))
                    .toStdString());
        m_pasta = std::move(modelo);
        m_caminho = m_pasta + "/planilha.xlsx";
    }
    ~ArquivoTemporario()
    {
        // rmdir takes an empty folder only, so the workbook goes first. After a successful rename
        // there is no file under this name, and the failed removal is ignored.
        std::remove(m_caminho.c_str());
        ::rmdir(m_pasta.c_str());
    }
    ArquivoTemporario(const ArquivoTemporario&) = delete;
    ArquivoTemporario& operator=(const ArquivoTemporario&) = delete;

    const std::string& caminho() const { return m_caminho; }
    const std::string& pasta() const { return m_pasta; }

private:
    QString m_pastaDestino;
    std::string m_pasta;
    std::string m_caminho;
};

// Serves the exits before workbook_close, such as a cancellation or an exception; the workbook is
// then dropped without being assembled.
struct LiberaPasta
{
    void operator()(lxw_workbook* pasta) const { lxw_workbook_free(pasta); }
};
using PastaDeTrabalho = std::unique_ptr<lxw_workbook, LiberaPasta>;

// Up to 31 characters, none of those a sheet name may not hold.
std::string nomeDaPlanilha(const QString& nome)
{
    QString limpo;
    for (QChar c : nome.trimmed())
        limpo += QStringLiteral("[]:*?/\\").contains(c) ? QChar(' ') : c;
    limpo = limpo.trimmed().left(31);
    // Cutting at 31 can leave an apostrophe at the end, so they are stripped after the cut.
    while (limpo.startsWith('\'') || limpo.endsWith('\''))
        limpo = limpo.startsWith('\'') ? limpo.mid(1) : limpo.chopped(1);
    return limpo.isEmpty() ? std::string("Planilha1") : limpo.toStdString();
}

// Cut at a character boundary: the writer refuses longer cells.
void limitaTexto(std::string& texto)
{
    if (texto.size() <= kMaxTexto)
        return;
    // Bytes of the form 10xxxxxx continue a character. If a two-byte letter sits at positions
    // 32766 and 32767, fim steps back to 32766 and the whole letter is dropped.
    std::size_t fim = kMaxTexto;
    while (fim > 0 && (static_cast<unsigned char>(texto[fim]) & 0xC0) == 0x80)
        --fim;
    texto.resize(fim);
}

// A null format is a valid answer and leaves the cell with the default one. The workbook owns the
// formats it creates, so they must not be freed here or used after it is closed.
lxw_format* formatoNumerico(lxw_workbook* pasta, const std::string& padrao)
{
    if (padrao.empty())
        return nullptr;
    lxw_format* f = workbook_add_format(pasta);
    format_set_num_format(f, padrao.c_str());
    return f;
}

struct TColunaGravada
{
    int indice = -1;
    db::FieldType tipo = db::FieldType::Unknown;
    lxw_format* numero = nullptr;
    lxw_format* data = nullptr;
    lxw_format* dataHora = nullptr;
};

void verifica(lxw_error erro)
{
    if (erro == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE)
        throw ErroExportacao(
            TextoExportacao(
                "LinhasDemais",
                QStringLiteral("A lista tem mais linhas do que uma planilha comporta (%1)."))
                .arg(kMaxLinhas)
                .toStdString());
    if (erro != LXW_NO_ERROR)
        throw ErroExportacao(std::string("Erro ao montar a planilha: ") + lxw_strerror(erro));
}

void gravaCelula(lxw_worksheet* folha, lxw_row_t linha, lxw_col_t coluna, const TColunaGravada& c,
                 const db::Variant& valor)
{
    using T = db::Variant::Type;
    switch (valor.type()) {
    case T::Null:
    case T::Blob:
        return;
    case T::Integer:
    case T::Float:
        if (c.tipo == db::FieldType::DateTime) {
            verifica(worksheet_write_number(folha, linha, coluna, valor.toFloat(), c.data));
            return;
        }
        verifica(worksheet_write_number(folha, linha, coluna, valor.toFloat(), c.numero));
        return;
    case T::DateTime: {
        // Day counts from 30/12/1899 are the spreadsheet's own date serials.
        const double dias = valor.toDateTime();
        // A whole number of days has no time part: 45000.0 uses data, while 45000.5, noon of that
        // day, uses dataHora.
        lxw_format* f = dias == std::floor(dias) ? c.data : c.dataHora;
        verifica(worksheet_write_number(folha, linha, coluna, dias, f));
        return;
    }
    case T::Text: {
        // Written as a string whatever it looks like, so a code such as "0012" keeps its zeros.
        std::string texto = valor.toText();
        limitaTexto(texto);
        verifica(worksheet_write_string(folha, linha, coluna, texto.c_str(), nullptr));
        return;
    }
    }
}

template <typename Columns> TFonteExportacao fonteDe(db::Query* dados, const Columns& colunas)
{
    TFonteExportacao fonte;
    fonte.dados = dados;
    if (!dados)
        return fonte;
    for (const ui::GridColumn* c : colunas) {
        if (!c || !c->isVisible() || (c->band() && !c->band()->isVisible()))
            continue;
        const db::Field* field = dados->findField(c->fieldName());
        if (!field)
            continue;
        const QString titulo =
            c->caption().isEmpty() ? QString::fromStdString(field->displayLabel()) : c->caption();
        fonte.colunas.push_back({field->name(), titulo, c->width()});
    }
    return fonte;
}

// A grid's columns in the order its header shows them.
std::vector<const ui::GridColumn*> naOrdemDoCabecalho(const ui::DataTableView& tabela)
{
    std::vector<const ui::GridColumn*> colunas;
    const QHeaderView* cabecalho = tabela.horizontalHeader();
    for (int visual = 0; visual < cabecalho->count(); ++visual) {
        // The header counts sections in visual order while the model uses logical order: with the
        // third column dragged to the front, visual 0 gives logical 2.
        const int logica = cabecalho->logicalIndex(visual);
        if (!cabecalho->isSectionHidden(logica))
            colunas.push_back(tabela.queryModel()->columnAt(logica));
    }
    return colunas;
}

} // namespace

TFonteExportacao FonteDaGrade(const ui::DataGrid& grade)
{
    db::DataSource* fonte = grade.dataSource();
    return fonteDe(fonte ? fonte->dataSet() : nullptr, naOrdemDoCabecalho(grade));
}

TFonteExportacao FonteDaGrade(const ui::TableView& visao)
{
    const ui::Grid* grade = visao.grid();
    // The header belongs to the view on display, so for another view its order would be wrong and
    // the view's own column list is used.
    if (grade && grade->activeView() == &visao)
        return fonteDe(visao.dataSet(), naOrdemDoCabecalho(*grade->site()));
    return fonteDe(visao.dataSet(), visao.columns());
}

// Reduces a display format to grouping and a number of decimals: "#,0.00;(#,0.00)" stops at the
// semicolon and gives "#,##0.00". Optional places count like fixed ones, so "0.##" gives "0.00".
// Quoted text is skipped, and a format without a digit place returns an empty string, which means
// no format.
std::string FormatoNumeroPlanilha(const std::string& formatoExibicao)
{
    bool agrupa = false, temDigito = false, depoisDoPonto = false;
    int decimais = 0;
    char aspas = 0;
    for (char c : formatoExibicao) {
        if (aspas) {
            aspas = c == aspas ? 0 : aspas;
            continue;
        }
        if (c == ';')
            break; // the positive section decides
        if (c == '\'' || c == '"')
            aspas = c;
        else if (c == ',')
            agrupa = true;
        else if (c == '.')
            depoisDoPonto = true;
        else if (c == '0' || c == '#') {
            temDigito = true;
            decimais += depoisDoPonto ? 1 : 0;
        }
    }
    if (!temDigito)
        return {};
    std::string formato = agrupa ? "#,##0" : "0";
    if (decimais > 0)
        formato += "." + std::string(static_cast<std::size_t>(decimais), '0');
    return formato;
}

std::string FormatoDataPlanilha(const std::string& formatoExibicao)
{
    std::string formato = formatoExibicao;
    // Minutes are "nn" on screen and "mm" after hours in a spreadsheet.
    for (std::size_t p = formato.find("nn"); p != std::string::npos; p = formato.find("nn", p))
        formato.replace(p, 2, "mm");
    return formato;
}

TExportaPlanilha::TExportaPlanilha(db::Query& dados, std::vector<TColunaPlanilha> colunas)
    : m_dados(dados), m_colunas(std::move(colunas))
{
}

TFimExportacao TExportaPlanilha::grava(const QString& caminho)
{
    // Declared first so that it is destroyed last, after the workbook and the folder.
    const NumerosDoC numeros;
    m_linhas = 0;
    ArquivoTemporario temporario(caminho);
    std::string pastaTemporaria = temporario.pasta();
    lxw_workbook_options opcoes{};
    // This mode keeps the current row alone in memory and sends finished rows to a scratch file,
    // so cells must be written row by row in rising order.
    opcoes.constant_memory = LXW_TRUE;
    opcoes.tmpdir = pastaTemporaria.data();
    PastaDeTrabalho pasta(workbook_new_opt(temporario.caminho().c_str(), &opcoes));
    if (!pasta)
        throw ErroExportacao("Erro ao montar a planilha: memória insuficiente.");
    lxw_worksheet* folha =
        workbook_add_worksheet(pasta.get(), nomeDaPlanilha(nomePlanilha).c_str());
    if (!folha)
        throw ErroExportacao("Erro ao montar a planilha.");

    lxw_format* titulo = workbook_add_format(pasta.get());
    format_set_bold(titulo);
    lxw_format* data = formatoNumerico(pasta.get(), "dd/mm/yyyy");
    lxw_format* dataHora = formatoNumerico(pasta.get(), "dd/mm/yyyy hh:mm:ss");
    std::vector<TColunaGravada> colunas;
    for (std::size_t i = 0; i < m_colunas.size(); ++i) {
        const TColunaPlanilha& c = m_colunas[i];
        const db::Field& field = m_dados.fieldByName(c.campo);
        TColunaGravada g{field.index(), field.type(), nullptr, data, dataHora};
        // A display format given for a date column serves for both whole days and times; without
        // one the two defaults tell them apart.
        if (field.type() == db::FieldType::DateTime && !field.displayFormat().empty()) {
            g.data = formatoNumerico(pasta.get(), FormatoDataPlanilha(field.displayFormat()));
            g.dataHora = g.data;
        } else if (field.type() != db::FieldType::DateTime) {
            g.numero = formatoNumerico(pasta.get(), FormatoNumeroPlanilha(field.displayFormat()));
        }
        colunas.push_back(g);
        // A column of 140 pixels becomes 140 / 7.0 = 20 character widths; the floor of 24 pixels
        // gives about 3.4 even to a column of width 0.
        const auto col = static_cast<lxw_col_t>(i);
        // Pixels of the screen's font to the spreadsheet's character widths.
        verifica(worksheet_set_column(folha, col, col, std::max(c.largura, 24) / 7.0, nullptr));
        verifica(worksheet_write_string(folha, 0, col, c.titulo.toStdString().c_str(), titulo));
    }
    worksheet_freeze_panes(folha, 1, 0);

    // A record still being inserted is not part of the saved data, so its row is left out; recNo
    // counts from 1 and linha from 0.
    const int linhaInserida = m_dados.state() == db::DataState::Insert ? m_dados.recNo() - 1 : -1;
    for (int linha = 0;; ++linha) {
        // Rows already fetched are used first; fetchMore is called when linha passes them, and its
        // false ends the loop.
        if (linha >= m_dados.visibleRowCount() && !m_dados.fetchMore(kLinhasPorBusca))
            break;
        if (linha == linhaInserida)
            continue;
        if (m_linhas >= kMaxLinhas)
            verifica(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
        // m_linhas counts rows written, not rows visited, so the skipped record leaves no gap. The
        // + 1 passes over the header row.
        const auto saida = static_cast<lxw_row_t>(m_linhas + 1);
        for (std::size_t i = 0; i < colunas.size(); ++i)
            gravaCelula(folha, saida, static_cast<lxw_col_t>(i), colunas[i],
                        m_dados.valueAt(linha, colunas[i].indice));
        ++m_linhas;
        // intervalo is a divisor and must not be 0. With 1000 and 2500 rows the callback runs at
        // 1000 and 2000, and the call after the loop reports 2500.
        if (m_linhas % intervalo == 0 && aoProgredir && !aoProgredir(m_linhas))
            return TFimExportacao::Cancelada;
    }
    if (aoProgredir && !aoProgredir(m_linhas))
        return TFimExportacao::Cancelada;

    // The writer does not check its own writes of the rows: a full disk must not end in a
    // file that opens with rows missing.
    if (folha->optimize_tmpfile &&
        (std::fflush(folha->optimize_tmpfile) != 0 || std::ferror(folha->optimize_tmpfile)))
        throw ErroExportacao(
            TextoExportacao("ErroPlanilha",
                            QStringLiteral("Não foi possível gravar a planilha \"%1\": %2."))
                .arg(caminho, motivo(errno))
                .toStdString());
    // Cleared so that a value found after closing comes from the closing; if it is still 0, the
    // library's own message is shown.
    errno = 0;
    // workbook_close frees the workbook itself, so the unique_ptr has to give it up first.
    const lxw_error fechamento = workbook_close(pasta.release());
    const int erro = errno;
    if (fechamento != LXW_NO_ERROR)
        throw ErroExportacao(
            TextoExportacao("ErroPlanilha",
                            QStringLiteral("Não foi possível gravar a planilha \"%1\": %2."))
                .arg(caminho, erro ? motivo(erro) : QString::fromUtf8(lxw_strerror(fechamento)))
                .toStdString());
    // The folder lies beside the target, hence on the same disk, where rename replaces an existing
    // file in a single step.
    if (std::rename(temporario.caminho().c_str(), nomeLocal(caminho).c_str()) != 0)
        throw ErroExportacao(
            TextoExportacao("ErroPlanilha",
                            QStringLiteral("Não foi possível gravar a planilha \"%1\": %2."))
                .arg(caminho, motivo(errno))
                .toStdString());
    return TFimExportacao::Concluida;
}
