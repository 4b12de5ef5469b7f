#pragma once
// A batch's situation as the batch list and the batch detail both show it: the font colours of
// the situations, the colour of a row by its situation, and whether a batch is new.

#include <QColor>
#include <QString>

namespace db {
class Query;
}
namespace ui {
struct CellDrawArgs;
struct ViewStyles;
} // namespace ui

// Font colours of the situations, shared by the list, the batch detail and their legends.
namespace cores_situacao {
inline const QColor aguardando{0x80, 0x00, 0x80}; // purple
inline const QColor aprovada{0x00, 0x80, 0x00};   // green
inline const QColor reprovada{0xFF, 0x00, 0x00};  // red
inline const QColor emCompra{0x00, 0x00, 0xFF};   // blue
inline const QColor comprada{0x00, 0x00, 0x00};   // black
inline const QColor baixada{0x80, 0x80, 0x80};    // gray
inline const QColor selecaoFundo{0x0A, 0x24, 0x6A};
} // namespace cores_situacao

// What the cell drawing of both purchase grids reads from a row.
struct SituacaoLinha
{
    QString aprovado;    // APROVADO, empty when null
    double processo = 0; // NUMERO_PROCESSO, 0 when null or empty
    double ordem = 0;    // ORDEM_COMPRA, 0 when null or empty
    QString baixa;       // DATA_BAIXA display text, empty when null
};
// The font colour of a row by its situation. utilizaBaixa: write-off in use (1). The batch
// detail paints purple where the list still tells incomplete rows (black) apart.
QColor CorSituacao(const SituacaoLinha& linha, int utilizaBaixa, bool distingueIncompleta);
// Reads the situation columns of a drawn row.
SituacaoLinha SituacaoDaCelula(const ui::CellDrawArgs& cell);
// True while the batch row has never been stored: inserted, or back in edit after a failed
// first save.
bool LoteNovo(const db::Query& lote);

// The look of both purchase grids ("Windows Standard"): white content in Verdana 8 with
// alternate rows, the selection, the column, footer and band headers.
ui::ViewStyles EstilosPadraoGrade();
// The header of the list's bands after the first: black Verdana 8 on the band colour.
inline const QColor corCabecalhoBanda{0xD4, 0xD0, 0xC8};
