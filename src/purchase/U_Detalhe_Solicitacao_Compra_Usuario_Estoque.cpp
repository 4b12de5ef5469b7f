// The user request detail's stock panel: the material's stock and consumption figures, the
// suggested quantity, the pending requests, and the side column with approval and chart.

#include "U_Detalhe_Solicitacao_Compra_Usuario.h"
#include "U_Detalhe_Solicitacao_Compra_Usuario_p.h"

#include "U_GraficoConsumo.h"
#include "U_PainelAlcada.h"
#include "U_PainelEstoqueSql.h"
#include "U_SolicitacoesPendentes.h"

#include "data/U_AoSair.h"

#include "db/DisplayFormat.h"
#include "db/Field.h"
#include "ui/controls/GroupBox.h"
#include "ui/controls/Label.h"
#include "ui/controls/SpeedButton.h"
#include "ui/data/DataEdit.h"
#include "ui/grid/Grid.h"

#include <cmath>

using namespace detalhe_usuario;

namespace {

// The panel's numbers: "###,##0.00" with the separators the grids use.
QString formataPainel(double valor)
{
    // The format object is static, so it is built on the first call and reused by the later ones.
    static const db::DisplayFormat formato("###,##0.00");
    return QString::fromStdString(formato.format(valor));
}

} // namespace

// --- stock panel

void TF_Detalhe_Solicitacao_Compra_Usuario::atualiza_estoque(double codigoMaterial)
{
    // The position in this list is the column position in kSqlPainelEstoque: label i shows
    // field(i), and the assignments to m_situacao below pick the same indexes. Moving a label or a
    // column means moving all three together.
    ui::Label* const textos[] = {stEstoqueInicial,        stEstoqueMinimo,   stEstoqueMaximo,
                                 stConsumoAtual,          stConsumoAnterior, stConsumoTrimestral,
                                 stSolicitacoesPendentes, stOrdensPendentes, stPrecoUltimaCompra};
    // Starts at zero so that the branch without a material also hands zeros to m_situacao and to
    // the chart.
    double valores[9] = {};
    if (codigoMaterial <= 0) {
        for (ui::Label* t : textos)
            t->setCaption(formataPainel(0)); // "0,00", as the grids write it
    } else {
        db::Query& q = linha();
        Consulta c{};
        c->setSql(kSqlPainelEstoque);
        // A request without a warehouse sends 0 for it. The other values taken from the row are
        // passed as they stand, null included.
        const db::Field& almoxarifado = q.fieldByName("CODIGO_ALMOXARIFADO");
        c->paramByName("codigo_almoxarifado")
            .setValue(almoxarifado.isNull() ? db::Variant(0) : almoxarifado.value());
        c->paramByName("codigo_material").setAsFloat(codigoMaterial);
        c->paramByName("data_solicitacao").setValue(q.fieldByName("DATA").value());
        c->paramByName("codigo_empresa").setValue(q.fieldByName("CODIGO_EMPRESA").value());
        c->paramByName("ano_solicitacao").setValue(q.fieldByName("ANO_SOLICITACAO").value());
        c->paramByName("numero_solicitacao").setValue(q.fieldByName("NUMERO_SOLICITACAO").value());
        c->open();
        for (int i = 0; i < 9; ++i) {
            // An empty result and a null column both count as 0, so each label is rewritten and no
            // figure of the previous material stays on screen.
            const bool vazio = c->isEmpty() || c->field(i).isNull();
            valores[i] = vazio ? 0.0 : c->field(i).asFloat();
            textos[i]->setCaption(formataPainel(valores[i]));
        }
    }
    // The test reads the caption, not the number, so a value that rounds to zero hides the button
    // too: 0.004 is shown as a formatted zero.
    const QString pendentes = stSolicitacoesPendentes->caption();
    B_SolicitacoesPendentes->setVisible(pendentes != formataPainel(0) &&
                                        pendentes != QStringLiteral("0.00"));

    // These have to be filled before mostraSugestao, which calculates from m_situacao. The lead
    // time is the one input it fetches itself.
    m_situacao.estoqueAtual = valores[0];
    m_situacao.estoqueMinimo = valores[1];
    m_situacao.estoqueMaximo = valores[2];
    m_situacao.consumoMedioMensal = valores[5];
    m_situacao.solicitacoesPendentes = valores[6];
    m_situacao.ordensPendentes = valores[7];
    mostraSugestao(codigoMaterial);
    GraficoConsumo->mostra(codigoMaterial, valores[0]);
}

void TF_Detalhe_Solicitacao_Compra_Usuario::mostraSugestao(double codigoMaterial)
{
    const long long material = codigoMaterial > 0 ? std::llround(codigoMaterial) : 0;
    // The lead time is kept per material, with 0 meaning none held, so refreshing the panel for
    // the same material does not look it up again. The material is noted after the lookup, so a
    // lookup that throws is tried again next time.
    if (material == 0) {
        m_materialLeadTime = 0;
        m_situacao.leadTimeDias = 0;
    } else if (material != m_materialLeadTime) {
        m_situacao.leadTimeDias = leadTimeDoMaterial(material);
        m_materialLeadTime = material;
    }
    // The member keeps the unrounded suggestion, and that is what the button writes; the label
    // shows it with two decimals.
    m_sugerido = material == 0 ? 0 : QuantidadeSugerida(m_situacao);
    stSugerido->setCaption(formataPainel(m_sugerido));
    ajustaBotaoSugerido();
}

void TF_Detalhe_Solicitacao_Compra_Usuario::ajustaBotaoSugerido()
{
    // Only where the user could type the quantity himself.
    B_UsaSugerido->setEnabled(m_sugerido > 0 && DBEdit3->isEnabled() && !DBEdit3->isReadOnly() &&
                              _modoOperacao != tModoOperacao::tmVisualizacao);
}

void TF_Detalhe_Solicitacao_Compra_Usuario::B_UsaSugeridoClick(ui::Component&)
{
    // Checked again at the click, because the field's read-only state or the screen mode may have
    // changed since the button was last adjusted.
    ajustaBotaoSugerido();
    if (!B_UsaSugerido->isEnabled() || !linhaEmEdicao())
        return;
    linha().fieldByName("QUANTIDADE").setAsFloat(m_sugerido);
    focaSePuder(DBEdit3);
}

void TF_Detalhe_Solicitacao_Compra_Usuario::posicionaLateral()
{
    // The chart runs from below the approval group, or from the top margin when that group is
    // hidden, down to the bottom of the stock panel. With a top of 4 and a base of 400 it is 396
    // high; a base of 100 would give 96, so the minimum of 160 applies.
    const int topo = GrupoAlcada->isHidden() ? 4 : 4 + AlturaAlcada + 4;
    const int base = GrupoEstoque->y() + GrupoEstoque->height();
    GraficoConsumo->setGeometry(ColunaLateralX, topo, ColunaLateralLargura,
                                std::max(160, base - topo));
}

void TF_Detalhe_Solicitacao_Compra_Usuario::B_SolicitacoesPendentesClick(ui::Component&)
{
    db::Query& q = linha();
    // Null columns go to the pending list as 0, and DATA travels as a number like the codes.
    auto numero = [&q](const char* campo) {
        const db::Field& f = q.fieldByName(campo);
        return f.isNull() ? 0.0 : f.asFloat();
    };
    auto* pendentes = ui::createForm<TF_SolicitacoesPendentes>(this);
    // The guard releases the form when the handler ends, also when loading the grid or showing it
    // throws.
    AoSair libera([pendentes] { pendentes->release(); });
    pendentes->atualiza_Grid(numero("CODIGO_MATERIAL"), numero("CODIGO_EMPRESA"),
                             numero("CODIGO_ALMOXARIFADO"), numero("DATA"),
                             numero("ANO_SOLICITACAO"), numero("NUMERO_SOLICITACAO"));
    pendentes->showModal();
}
