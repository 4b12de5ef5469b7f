/*
 * Gives paper sizes in millimetres, stored as portrait and with the sides swapped for landscape,
 * so A4 becomes 297 x 210.
 */
#include "report/model/Units.h"

namespace report {

QSizeF paperSizeMm(PageSize size)
{
    switch (size) {
    case PageSize::Letter:
        return {215.9, 279.4};
    case PageSize::A4:
        break;
    }
    return {210.0, 297.0};
}

QSizeF pageSizeMm(PageSize size, Orientation orientation)
{
    const QSizeF paper = paperSizeMm(size);
    return orientation == Orientation::Landscape ? paper.transposed() : paper;
}

} // namespace report
