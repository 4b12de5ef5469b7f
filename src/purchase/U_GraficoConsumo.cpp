/*
 * Charts a material's stock issues over the twelve months before the current one as bars, crossed
 * by a line for their average and another for the current stock. The constructor builds the series
 * and axes once and leaves the widget hidden. After that mostra() is the way in: it has le() query
 * the database only when the material changes, then desenha() redraws from the figures kept in the
 * members. A material of 0 means that no valid figures are held, which is how esquece() forces a
 * fresh read.
 */
#include "U_GraficoConsumo.h"

#include "U_ConsultaTemporaria.h"
#include "U_Traducao.h"

#include "db/DisplayFormat.h"
#include "db/Field.h"
#include "db/Variant.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <QDate>
#include <QGraphicsLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Month k (1 = the month before the current one) runs from its first moment to the last
// second before the next month, both ends included by korta_mat.saidas.
std::string sqlSaidasMensais()
{
    // Column 0 carries the month start by the database's clock, so the labels match the figures
    // even when the workstation's date differs.
    std::string sql = "select /*PRG# 2076*/ trunc(sysdate, 'MONTH') inicio";
    // Counts down so that the oldest month comes first; le() reads the columns by position and
    // relies on this order.
    for (int k = TGraficoConsumo::Meses; k >= 1; --k) {
        const std::string de = "add_months(trunc(sysdate, 'MONTH'), -" + std::to_string(k) + ")";
        // 1/86400 of a day is one second: in March 2024, k = 1 gives 1 February 00:00:00 to 29
        // February 23:59:59.
        const std::string ate =
            "add_months(trunc(sysdate, 'MONTH'), -" + std::to_string(k - 1) + ") - 1/86400";
        sql += ",\n       korta_mat.saidas(m.codigo_material, " + de + ", " + ate +
               ", a.codigo_empresa) mes_" + std::to_string(k);
    }
    sql += "\n  from korta_mat.material m, korta_mat.almoxarifado a"
           "\n where m.codigo_almoxarifado = a.codigo_almoxarifado"
           "\n   and m.codigo_material = :codigo_material";
    return sql;
}

// Counts in whole months so that going back over a year end needs no special case: three months
// before March 2024 is 2024 * 12 + 2 - 3 = 24287, whose remainder by 12 is 11 and quotient 2023,
// giving "dez/23".
QString rotuloMes(const QStringList& nomes, double inicioMesAtual, int mesesAntes)
{
    int ano = 0, mes = 0, dia = 0;
    db::decodeDate(inicioMesAtual, ano, mes, dia);
    int indice = ano * 12 + (mes - 1) - mesesAntes;
    return QStringLiteral("%1/%2")
        .arg(nomes.value(indice % 12))
        .arg(indice / 12 % 100, 2, 10, QLatin1Char('0'));
}

// The stock line shares the bars' scale while it is at most this many times the largest bar
// or the average; beyond, the bars would shrink to a few pixels, so the line is marked at
// the edge and its legend says its value.
constexpr double EstoqueNaEscala = 2.0;

} // namespace

TGraficoConsumo::TGraficoConsumo(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GraficoConsumo"));
    m_grafico = new QChart;
    m_grafico->setTitle(QString::fromUtf8("Saídas dos últimos 12 meses"));
    QFont titulo = m_grafico->titleFont();
    titulo.setPointSize(8);
    titulo.setBold(true);
    m_grafico->setTitleFont(titulo);
    m_grafico->setMargins(QMargins(2, 2, 2, 2));
    m_grafico->layout()->setContentsMargins(0, 0, 0, 0);
    m_grafico->setBackgroundRoundness(0);

    auto* series = new QBarSeries;
    m_barras = new QBarSet(QString::fromUtf8("Saídas"));
    m_barras->setColor(QColor(0, 0, 128));
    series->append(m_barras);
    m_grafico->addSeries(series);

    m_linhaMedia = new QLineSeries;
    m_linhaMedia->setName(QString::fromUtf8("Média"));
    m_linhaMedia->setPen(QPen(QColor(230, 120, 0), 2));
    m_grafico->addSeries(m_linhaMedia);
    m_linhaEstoque = new QLineSeries;
    m_linhaEstoque->setName(QStringLiteral("Estoque atual"));
    m_linhaEstoque->setPen(QPen(QColor(0, 140, 0), 2, Qt::DashLine));
    m_grafico->addSeries(m_linhaEstoque);

    m_eixoMeses = new QBarCategoryAxis;
    m_eixoQuantidade = new QValueAxis;
    m_eixoQuantidade->setLabelFormat(QStringLiteral("%.0f"));
    QFont pequena = m_eixoMeses->labelsFont();
    pequena.setPointSize(6);
    m_eixoMeses->setLabelsFont(pequena);
    m_eixoMeses->setLabelsAngle(-90);
    m_eixoQuantidade->setLabelsFont(pequena);
    m_grafico->addAxis(m_eixoMeses, Qt::AlignBottom);
    m_grafico->addAxis(m_eixoQuantidade, Qt::AlignLeft);
    // Axes can be attached only after both they and the series are in the chart. Sharing them puts
    // bars and lines on one scale.
    for (QAbstractSeries* s : m_grafico->series()) {
        s->attachAxis(m_eixoMeses);
        s->attachAxis(m_eixoQuantidade);
    }
    QFont legenda = m_grafico->legend()->font();
    legenda.setPointSize(7);
    m_grafico->legend()->setFont(legenda);
    m_grafico->legend()->setAlignment(Qt::AlignBottom);

    m_vista = new QChartView(m_grafico, this);
    m_vista->setRenderHint(QPainter::Antialiasing);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_vista);
    hide();
}

void TGraficoConsumo::esquece()
{
    // Only the code is cleared: what is on screen stays until the next mostra(), which then reads
    // even the same material again.
    m_material = 0;
}

void TGraficoConsumo::mostra(double codigoMaterial, double estoqueAtual)
{
    const long long material = std::llround(codigoMaterial);
    if (material <= 0) {
        m_material = 0;
        hide();
        return;
    }
    // For the same material only the stock value is refreshed, without a query.
    if (material != m_material)
        le(material);
    m_estoqueAtual = estoqueAtual;
    desenha();
    show();
}

void TGraficoConsumo::le(long long material)
{
    // Forgotten first: a failing read must not leave the old material's figures as current.
    m_material = 0;
    // Built once for the whole run; the dates are sysdate expressions that the database evaluates
    // on each read, so the text does not age.
    static const std::string sql = sqlSaidasMensais();
    TConsultaTemporaria c(sql.c_str());
    c.param("codigo_material", db::Variant(material)).abre();
    m_saidas.fill(0);
    m_meses.clear();
    // A material without a default warehouse reads no row: the months are still labelled
    // (the axis needs twelve distinct names), from the workstation's clock.
    QStringList nomes = TextoTela(this, "IDS_GraficoMeses",
                                  QStringLiteral("jan fev mar abr mai jun jul ago set out nov dez"))
                            .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (nomes.size() != 12)
        nomes = QStringLiteral("jan fev mar abr mai jun jul ago set out nov dez").split(u' ');
    const QDate hoje = QDate::currentDate();
    const double inicio = c->isEmpty() || c->field(0).isNull()
                              ? db::encodeDate(hoje.year(), hoje.month(), 1)
                              : c->field(0).asFloat();
    // Bar 0 is the oldest month, twelve back, and the last bar is the month just ended. Field 0 is
    // the month start, hence the 1 + i.
    for (int i = 0; i < Meses; ++i) {
        const int mesesAntes = Meses - i;
        if (!c->isEmpty()) {
            const db::Field& f = c->field(1 + i);
            m_saidas[static_cast<std::size_t>(i)] = f.isNull() ? 0 : f.asFloat();
        }
        m_meses << rotuloMes(nomes, inicio, mesesAntes);
    }
    double soma = 0;
    for (double v : m_saidas)
        soma += v;
    // Months without issues count too: 60 issued in a single month averages 5.
    m_media = soma / Meses;
    // Set last, so a read that throws leaves 0 and the next mostra() tries again.
    m_material = material;
}

void TGraficoConsumo::desenha()
{
    // The texts of the screen's language (the chart is drawn again on each change of row).
    m_grafico->setTitle(
        TextoTela(this, "IDS_GraficoTitulo", QString::fromUtf8("Saídas dos últimos 12 meses")));
    m_barras->setLabel(TextoTela(this, "IDS_GraficoSaidas", QString::fromUtf8("Saídas")));
    m_linhaMedia->setName(TextoTela(this, "IDS_GraficoMedia", QString::fromUtf8("Média")));

    m_barras->remove(0, m_barras->count());
    double maior = m_media;
    for (double v : m_saidas) {
        m_barras->append(v);
        maior = std::max(maior, v);
    }
    // With a largest bar of 40, a stock of 80 is still drawn to scale and 81 is not. The floor of
    // 1 keeps the limit at 2 or more when nothing was issued.
    const double limite = EstoqueNaEscala * std::max(maior, 1.0);
    m_estoqueForaDaEscala = std::fabs(m_estoqueAtual) > limite;
    if (!m_estoqueForaDaEscala)
        maior = std::max(maior, m_estoqueAtual);
    m_eixoMeses->setCategories(m_meses);
    // A negative stock within the limit lowers the axis below zero so that its line stays visible.
    const double piso = m_estoqueForaDaEscala ? 0.0 : std::min(0.0, m_estoqueAtual);
    // Leaves a tenth of headroom; with nothing above zero the top is 1, so the range is never
    // empty.
    m_eixoQuantidade->setRange(piso, maior > 0 ? maior * 1.1 : 1.0);
    // This may widen the range, so the edge for an off-scale stock is read from the axis
    // afterwards.
    m_eixoQuantidade->applyNiceNumbers();
    // The lines cross the whole width: categories sit at 0..11.
    const double esquerda = -0.5, direita = Meses - 0.5;
    m_linhaMedia->replace(QList<QPointF>{{esquerda, m_media}, {direita, m_media}});
    double alturaEstoque = m_estoqueAtual;
    if (m_estoqueForaDaEscala) {
        alturaEstoque = m_estoqueAtual > 0 ? m_eixoQuantidade->max() : m_eixoQuantidade->min();
        static const db::DisplayFormat quantidade("###,##0.##");
        m_linhaEstoque->setName(
            TextoTela(this, "IDS_GraficoEstoqueFora",
                      QString::fromUtf8("Estoque: %1 (fora da escala)"))
                .arg(QString::fromStdString(quantidade.format(m_estoqueAtual))));
    } else {
        // Puts the plain legend back after an earlier material was off the scale.
        m_linhaEstoque->setName(
            TextoTela(this, "IDS_GraficoEstoque", QStringLiteral("Estoque atual")));
    }
    m_linhaEstoque->replace(QList<QPointF>{{esquerda, alturaEstoque}, {direita, alturaEstoque}});
}

double TGraficoConsumo::topoDaEscala() const
{
    // The top after rounding by applyNiceNumbers(), so it can exceed the largest value plus a
    // tenth.
    return m_eixoQuantidade->max();
}
