#pragma once
// The consumption history beside the stock panel of the user request detail: the material's
// issues in each of the twelve whole months before the current one, as bars, with their
// average and the stock on hand as lines. The issues come from korta_mat.saidas, the function
// the panel's month figures read, for the company of the material's default warehouse (as the
// panel). One statement per material: showing the same material again reads nothing, so the
// chart costs nothing on the paths that do not change the material. UI thread only.
//
//     grafico->mostra(codigoMaterial, estoqueAtual);   // <= 0 hides it
//     grafico->esquece();                              // a new opening reads again

#include <QStringList>
#include <QWidget>

#include <array>

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QBarSet;
class QLineSeries;
class QBarCategoryAxis;
class QValueAxis;
QT_END_NAMESPACE

class TGraficoConsumo : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Meses = 12;

    explicit TGraficoConsumo(QWidget* parent);

    void mostra(double codigoMaterial, double estoqueAtual);
    void esquece();

    // What the chart shows, oldest month first.
    const std::array<double, Meses>& saidas() const { return m_saidas; }
    QStringList meses() const { return m_meses; }
    double media() const { return m_media; }
    double estoqueAtual() const { return m_estoqueAtual; }
    // The stock is far above (or below) what the bars show: its line sits at the edge of the
    // scale and the legend gives its value.
    bool estoqueForaDaEscala() const { return m_estoqueForaDaEscala; }
    // The top of the quantity axis.
    double topoDaEscala() const;

private:
    void le(long long material);
    void desenha();

    QChartView* m_vista;
    QChart* m_grafico;
    QBarSet* m_barras;
    QLineSeries* m_linhaMedia;
    QLineSeries* m_linhaEstoque;
    QBarCategoryAxis* m_eixoMeses;
    QValueAxis* m_eixoQuantidade;

    long long m_material = 0; // the material read last; 0: none
    std::array<double, Meses> m_saidas{};
    QStringList m_meses;
    double m_media = 0;
    double m_estoqueAtual = 0;
    bool m_estoqueForaDaEscala = false;
};
