// A batch's situation: the colour of a row by its situation and whether a batch is new.

#include "U_SituacaoLote.h"

#include "db/Query.h"
#include "ui/grid/DataTableView.h"
#include "ui/grid/Grid.h"

#include <string_view>

bool LoteNovo(const db::Query& lote)
{
    // A new batch whose first save failed is back in edit, still waiting to be inserted.
    return lote.state() == db::DataState::Insert ||
           (lote.state() == db::DataState::Edit &&
            lote.updateStatus() == db::UpdateStatus::Inserted);
}

// The first matching test decides, so their order is part of the rule. With utilizaBaixa 0, an
// approved row (S) is green with process 0 and order 0, blue with process 12 and order 0, and
// black with process 12 and order 7.
QColor CorSituacao(const SituacaoLinha& l, int utilizaBaixa, bool distingueIncompleta)
{
    // With utilizaBaixa 0 a write-off date is ignored; with 1 a dated row fails the tests below
    // and turns gray.
    const bool naoBaixada = (utilizaBaixa == 1 && l.baixa.isEmpty()) || utilizaBaixa == 0;
    if (l.aprovado == QLatin1String("P") && naoBaixada)
        return cores_situacao::aguardando;
    if (l.aprovado == QLatin1String("S") && l.processo == 0 && naoBaixada)
        return cores_situacao::aprovada;
    if (l.aprovado == QLatin1String("N") && naoBaixada)
        return cores_situacao::reprovada;
    if (l.processo != 0 && l.ordem == 0 && l.aprovado != QLatin1String("N") && naoBaixada)
        return cores_situacao::emCompra;
    if (l.ordem > 0 && naoBaixada)
        return cores_situacao::comprada;
    if (utilizaBaixa == 1 && !l.baixa.isEmpty())
        return cores_situacao::baixada;
    // An incomplete row (I) without process, order or write-off matches nothing above; without
    // distingueIncompleta it falls through to purple.
    if (distingueIncompleta && l.aprovado == QLatin1String("I"))
        return cores_situacao::comprada;
    return cores_situacao::aguardando;
}

SituacaoLinha SituacaoDaCelula(const ui::CellDrawArgs& cell)
{
    // Null and empty text are caught before the conversion and become 0, which CorSituacao reads
    // as no process or no purchase order yet.
    const auto numero = [&](std::string_view campo) {
        const db::Variant v = cell.value(campo);
        return v.isNull() || v.toText().empty() ? 0.0 : v.toFloat();
    };
    SituacaoLinha l;
    l.aprovado = cell.displayText("APROVADO");
    l.processo = numero("NUMERO_PROCESSO");
    l.ordem = numero("ORDEM_COMPRA");
    l.baixa = cell.displayText("DATA_BAIXA");
    return l;
}

ui::ViewStyles EstilosPadraoGrade()
{
    ui::ViewStyles s;
    s.content = Qt::white;
    s.text = Qt::black;
    s.evenRow = QColor(0xF1, 0xF0, 0xED);
    s.oddRow = Qt::white;
    s.selection = cores_situacao::selecaoFundo;
    s.selectionText = Qt::white;
    s.header = QColor(0xDE, 0xDE, 0xBC);
    s.footer = QColor(0xD4, 0xD0, 0xC8);
    s.bandHeader = corCabecalhoBanda;
    s.font = QFont(QStringLiteral("Verdana"), 8);
    s.bandFont = QFont(QStringLiteral("Tahoma"), 10);
    return s;
}
