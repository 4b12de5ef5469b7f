/*
 * Keeps three labels in step with the request row being edited: the rule, its levels and a red
 * warning. Notifications from the data source only schedule work; a zero-delay timer then runs
 * atualiza, which builds a key from the row and calls mostra only when that key differs from the
 * last one. mostra narrows down step by step, returning as soon as the display is settled, and
 * ends by comparing the request with the batch's reference. abre has to come first: until it says
 * the request belongs to a batch, nothing is scheduled and the panel stays hidden.
 */
#include "U_PainelAlcada.h"

#include "U_ConsultaTemporaria.h"
#include "U_SolicitacaoCompraLoteSql.h"
#include "U_Traducao.h"

#include "db/DisplayFormat.h"
#include "db/Field.h"
#include "ui/controls/Label.h"
#include "ui/core/Form.h"
#include "ui/core/Guarded.h"
#include "ui/dialogs/Dialogs.h"

#include <QPointer>
#include <QTimer>

#include <cmath>

namespace {

// A column absent from the result and a null both give 0, which mostra takes as not filled in yet.
// Rounding instead of truncating keeps a code read as 41.9999999 at 42.
long long codigo(const db::Query& q, const char* campo)
{
    const db::Field* f = q.findField(campo);
    return !f || f->isNull() ? 0 : std::llround(f->asFloat());
}

QString texto(const db::Query& q, const char* campo)
{
    const db::Field* f = q.findField(campo);
    return f ? QString::fromStdString(f->asText()) : QString();
}

QString rotulo(const db::Query& q, const char* campoCodigo, const char* campoNome)
{
    return texto(q, campoCodigo) + QStringLiteral(" - ") + texto(q, campoNome);
}

// An empty level becomes a dash so that the later ones keep their place: A, none, C, none reads "A
// / - / C / -".
QString niveis(const TNiveisAlcada& n)
{
    QStringList partes;
    for (const QString& nivel : n.niveis)
        partes << (nivel.isEmpty() ? QStringLiteral("-") : nivel);
    return partes.join(QStringLiteral(" / "));
}

} // namespace

TPainelAlcada::TPainelAlcada(QWidget* parent, std::string name, db::DataSource& fonte)
    : ui::GroupBox(parent, std::move(name), QString::fromUtf8("Alçada de Aprovação"))
{
    auto rotuloNovo = [this](std::string nome, int y, int altura) {
        auto* l = new ui::Label(this, std::move(nome));
        l->setBounds(8, y, 284, altura);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return l;
    };
    // Room for the longest texts: a rule naming family and group, three value ranges, and the
    // warning of a difference.
    lblRegraAlcada = rotuloNovo("lblRegraAlcada", 18, 46);
    // Each label starts 2 below the end of the one before: 18 + 46 = 64, then 66; 66 + 46 = 112,
    // then 114. A taller label means moving those under it.
    lblNiveisAlcada = rotuloNovo("lblNiveisAlcada", 66, 46);
    lblAvisoAlcada = rotuloNovo("lblAvisoAlcada", 114, 80);
    lblAvisoAlcada->setFontColor(Qt::red);
    setDataSource(&fonte);
    hide();
}

// Dropping the key makes atualiza read even for an identical row, and dropping the last warning
// lets the same difference be announced again in the new opening. The update runs at once, not
// through the timer.
void TPainelAlcada::abre(bool doLote)
{
    m_doLote = doLote;
    m_ultima.reset();
    m_ultimoAviso.clear();
    atualiza();
}

// A column added to the key in atualiza must be listed here too, or edits to it go unnoticed.
// CODIGO_MATERIAL is not in the key, so a change to it alone ends in an update that finds the same
// key and stops.
void TPainelAlcada::fieldChanged(db::Field& field)
{
    static const char* const chaves[] = {"TIPO",
                                         "CODIGO_EMPRESA",
                                         "CODIGO_FAMILIA",
                                         "CODIGO_GRUPO",
                                         "ID_SOLICITACAO_LOTE",
                                         "CODIGO_MATERIAL",
                                         "CODIGO_OBJETO_CUSTO_ORCAMENTO"};
    for (const char* c : chaves)
        if (QString::fromStdString(field.name()).compare(QLatin1String(c), Qt::CaseInsensitive) ==
            0)
            return agenda();
}

void TPainelAlcada::agenda()
{
    // One pending update is enough, because atualiza reads the row as it stands when the timer
    // fires: a material that also sets family and group costs one update, not three.
    if (m_agendado || !m_doLote)
        return;
    m_agendado = true;
    QTimer::singleShot(0, this, [this] { ui::guarded([this] { atualiza(); }); });
}

void TPainelAlcada::atualiza()
{
    // Cleared before anything can return or throw; left set, it would keep agenda from scheduling
    // again.
    m_agendado = false;
    db::Query* q = dataSource() ? dataSource()->dataSet() : nullptr;
    if (!m_doLote || !q || !q->isActive() || q->isEmpty()) {
        // The key goes together with the display, so the same row coming back is read again
        // instead of staying hidden.
        m_ultima.reset();
        hide();
        return;
    }
    // The batch is part of the key because the reference request, and with it the warning, depends
    // on it.
    Chave chave{{q->fieldByName("CODIGO_EMPRESA").value(), codigo(*q, "TIPO"),
                 codigo(*q, "CODIGO_OBJETO_CUSTO_ORCAMENTO"), codigo(*q, "CODIGO_FAMILIA"),
                 codigo(*q, "CODIGO_GRUPO")},
                codigo(*q, "ID_SOLICITACAO_LOTE")};
    // Only what the type's rule depends on: the checks on save fill the cost object of a
    // stock request, which changes nothing here.
    if (chave.alcada.porObjetoCusto())
        chave.alcada.familia = chave.alcada.grupo = 0;
    else
        chave.alcada.objetoCusto = 0;
    if (m_ultima && *m_ultima == chave)
        return;
    // Remembered first: a failing read is not retried until the request changes.
    m_ultima = chave;
    mostra(chave);
}

void TPainelAlcada::mostra(const Chave& chave)
{
    const db::Query& q = *dataSource()->dataSet();
    const TChaveAlcada& c = chave.alcada;
    if (!AlcadasAtivas(c.empresa)) {
        hide();
        return;
    }
    show();
    // Emptied up front, since some of the returns below do not touch the warning and would leave
    // the one of the previous key.
    lblAvisoAlcada->setCaption(QString());
    const bool porCusto = c.porObjetoCusto();
    // A group of 0 does not stop here; only the family is required, and the group is looked up as
    // it is.
    if ((porCusto && c.objetoCusto == 0) || (!porCusto && c.familia == 0)) {
        lblRegraAlcada->setCaption(
            porCusto ? TextoTela(this, "IDS_AlcadaInformeObjeto",
                                 QString::fromUtf8("Informe o objeto de custo para ver a "
                                                   "regra de alçada."))
                     : TextoTela(this, "IDS_AlcadaInformeMaterial",
                                 QString::fromUtf8("Informe o material para ver a regra "
                                                   "de alçada.")));
        lblNiveisAlcada->setCaption(QString());
        return;
    }
    const QString objeto =
        porCusto ? rotulo(q, "CODIGO_OBJETO_CUSTO_ORCAMENTO", "DESC_OBJETO_CUSTO_ORCAMENTO")
                 : rotulo(q, "CODIGO_FAMILIA", "FAMILIA");
    const QString grupo = porCusto ? QString() : rotulo(q, "CODIGO_GRUPO", "GRUPO");
    const TRegraAlcada regra = RegraAlcada(c);
    const QString quem =
        porCusto
            ? TextoTela(this, "IDS_AlcadaObjetoCusto", QStringLiteral("Objeto de Custo %1"))
                  .arg(objeto)
            : TextoTela(this, "IDS_AlcadaFamiliaGrupo", QString::fromUtf8("Família %1, Grupo %2"))
                  .arg(objeto, grupo);
    if (!regra.existe) {
        lblRegraAlcada->setCaption(
            TextoTela(this, "IDS_AlcadaSemRegra", QString::fromUtf8("Sem regra de alçada: %1"))
                .arg(quem));
        lblNiveisAlcada->setCaption(QString());
        // The missing rule goes to the red label only; the dialog at the end is not reached.
        lblAvisoAlcada->setCaption(MensagemSemRegraAlcada(porCusto, objeto, grupo));
        return;
    }
    lblRegraAlcada->setCaption((regra.porValor
                                    ? TextoTela(this, "IDS_AlcadaRegraPorValor",
                                                QStringLiteral("Regra por %1 (por valor)"))
                                    : TextoTela(this, "IDS_AlcadaRegraQualquerValor",
                                                QStringLiteral("Regra por %1 (qualquer valor)")))
                                   .arg(quem));
    if (!regra.porValor) {
        lblNiveisAlcada->setCaption(
            TextoTela(this, "IDS_AlcadaNiveis", QString::fromUtf8("Níveis 1 a 4: %1"))
                .arg(niveis(regra.niveis)));
    } else {
        QStringList faixas;
        static const db::DisplayFormat moeda("###,##0.00");
        for (const TNiveisAlcada& f : regra.faixas)
            faixas << TextoTela(this, "IDS_AlcadaAte", QString::fromUtf8("Até %1: %2"))
                          .arg(QString::fromStdString(moeda.format(f.valor)), niveis(f));
        lblNiveisAlcada->setCaption(faixas.join(QLatin1Char('\n')));
    }

    // The batch's reference request, as the checks on save read it.
    TConsultaTemporaria primeiro(kSqlDadosPrimeiroItemIncluido);
    primeiro.param("id_solicitacao_lote", q.fieldByName("ID_SOLICITACAO_LOTE").value()).abre();
    if (primeiro->isEmpty())
        return;
    QString aviso;
    const db::Field& tipo = primeiro->fieldByName("TIPO");
    // Types come before rules because DivergenciaAlcada reads both sides by the type of its first
    // argument: a type 2 request against a type 1 reference would be compared by cost object.
    if ((tipo.isNull() ? 0 : tipo.asInteger()) != c.tipo) {
        aviso = MensagemTiposMisturados();
    } else {
        // The copy keeps the request's company and type; just the codes are replaced by the
        // reference's.
        TChaveAlcada referencia = c;
        referencia.objetoCusto = codigo(*primeiro, "codigo_objeto_custo_orcamento");
        referencia.familia = codigo(*primeiro, "codigo_familia");
        referencia.grupo = codigo(*primeiro, "codigo_grupo");
        aviso = MensagemAlcadaDivergente(DivergenciaAlcada(c, referencia), porCusto, objeto, grupo);
    }
    lblAvisoAlcada->setCaption(aviso);
    // Said once per difference while the user types, not again when the same one shows.
    const bool editando = q.state() == db::DataState::Insert || q.state() == db::DataState::Edit;
    if (!aviso.isEmpty() && aviso != m_ultimoAviso && editando && window()->isVisible())
        ui::Dialogs::warning(aviso, qobject_cast<ui::Form*>(window()));
    // Stored whether or not a dialog opened, and also when empty, so a difference that goes away
    // and returns while editing is announced again.
    m_ultimoAviso = aviso;
}
