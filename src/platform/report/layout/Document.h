#pragma once
// A laid-out report: pages of drawing primitives, every position in millimetres from the top
// left corner of the paper. The layout stage produces it; the painter backend only draws it,
// so a Document can be drawn again (preview, then print, then PDF) with the same pages.

#include "report/model/Units.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>

#include <string>
#include <variant>
#include <vector>

namespace report {

// One line of text; the renderer never wraps it again.
struct TextItem
{
    QRectF rect;
    std::string text; // UTF-8
    QFont font;
    Alignment alignment = Alignment::Left;
    QColor color = Qt::black;
    // Drawn only inside the rectangle's width, as a text that does not size itself prints:
    // a long value never runs into the next column.
    bool clip = false;
};

struct LineItem
{
    QPointF from;
    QPointF to;
    double width = 0.26; // mm
    QColor color = Qt::black;
};

// A rectangle with an optional fill and an optional outline (penWidth 0: none).
struct RectItem
{
    QRectF rect;
    QColor fill;         // invalid: not filled
    double penWidth = 0; // mm
    QColor penColor = Qt::black;
};

struct ImageItem
{
    QRectF rect;
    QImage image;
    bool stretch = true; // false: natural size at 96 dpi, from the top left, clipped
};

struct CheckItem
{
    QRectF rect; // the box
    bool checked = false;
};

using Item = std::variant<TextItem, LineItem, RectItem, ImageItem, CheckItem>;

// Bounding rectangle of any item (a line's rectangle may have zero width or height).
QRectF itemRect(const Item& item);
// Moves any item by (dx, dy) millimetres.
void translateItem(Item& item, double dx, double dy);

struct Page
{
    int number = 1; // from 1
    QSizeF size;    // mm
    std::vector<Item> items;

    std::vector<const TextItem*> texts() const;
    // Texts of the page in reading order (top to bottom, then left to right), one string per
    // visual line joined with single spaces: what a reader of the page sees, for checks.
    std::vector<std::string> textLines() const;
};

struct Document
{
    std::string title;
    PageSize pageSize = PageSize::A4;
    Orientation orientation = Orientation::Portrait;
    std::vector<Page> pages;

    int pageCount() const { return static_cast<int>(pages.size()); }
    QSizeF pageSizeMm() const { return report::pageSizeMm(pageSize, orientation); }
};

} // namespace report
