#pragma once
// Page geometry of a report: paper sizes, orientation, margins and the two measurement units.
//
// Margins and every position in a laid-out Document are millimetres. Bands and elements are
// measured in the report's unit: millimetres, or report pixels (96 per inch, 0.2646 mm).

#include <QSizeF>

namespace report {

enum class Unit { Millimetre, Pixel };
enum class PageSize { A4, Letter };
enum class Orientation { Portrait, Landscape };
enum class Alignment { Left, Center, Right };

inline constexpr double kMmPerInch = 25.4;
inline constexpr double kPixelsPerInch = 96.0;

constexpr double pixelsToMm(double pixels)
{
    return pixels * kMmPerInch / kPixelsPerInch;
}
constexpr double mmToPixels(double mm)
{
    return mm * kPixelsPerInch / kMmPerInch;
}
// Millimetres per unit.
constexpr double unitToMm(Unit unit)
{
    return unit == Unit::Pixel ? pixelsToMm(1.0) : 1.0;
}

struct Margins
{
    double left = 10.0;
    double top = 10.0;
    double right = 10.0;
    double bottom = 10.0;
};

// Paper size in millimetres, portrait (A4 210 x 297, Letter 215.9 x 279.4).
QSizeF paperSizeMm(PageSize size);
// Paper size in millimetres as the page is printed (landscape swaps the sides).
QSizeF pageSizeMm(PageSize size, Orientation orientation);

} // namespace report
