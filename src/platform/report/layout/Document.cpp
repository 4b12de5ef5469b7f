/*
 * Geometry and text queries over laid-out items. itemRect() and translateItem() hide the
 * difference between a line, which is stored as two points, and the other items, which carry a
 * rectangle. Page::textLines() builds on texts() to regroup separately placed texts into lines.
 */
#include "report/layout/Document.h"

#include <algorithm>
#include <cmath>

namespace report {

QRectF itemRect(const Item& item)
{
    return std::visit(
        [](const auto& it) -> QRectF {
            using T = std::decay_t<decltype(it)>;
            // Normalizing keeps top() <= bottom() and left() <= right() for a line drawn upwards
            // or leftwards, which comparisons of item edges rely on.
            if constexpr (std::is_same_v<T, LineItem>)
                return QRectF(it.from, it.to).normalized();
            else
                return it.rect;
        },
        item);
}

void translateItem(Item& item, double dx, double dy)
{
    std::visit(
        [dx, dy](auto& it) {
            using T = std::decay_t<decltype(it)>;
            if constexpr (std::is_same_v<T, LineItem>) {
                it.from += QPointF(dx, dy);
                it.to += QPointF(dx, dy);
            } else {
                it.rect.translate(dx, dy);
            }
        },
        item);
}

// The pointers lead into items, so adding or removing items can leave them dangling.
std::vector<const TextItem*> Page::texts() const
{
    std::vector<const TextItem*> out;
    for (const Item& item : items)
        if (const auto* text = std::get_if<TextItem>(&item))
            out.push_back(text);
    return out;
}

std::vector<std::string> Page::textLines() const
{
    std::vector<const TextItem*> all = texts();
    std::erase_if(all, [](const TextItem* t) { return t->text.empty(); });
    std::stable_sort(all.begin(), all.end(), [](const TextItem* a, const TextItem* b) {
        return a->rect.top() < b->rect.top();
    });
    // Texts whose tops lie within half a line of the first one share a visual line.
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < all.size();) {
        const double top = all[i]->rect.top();
        // With a first text 4 mm high at top 10, tops below 12 join its line. The 0.5 mm minimum
        // keeps the tolerance above zero, so a text of zero height still matches itself and the
        // loop advances.
        const double tolerance = std::max(0.5, all[i]->rect.height() / 2);
        std::size_t j = i;
        // Tops are compared with the first text of the line, not the previous one, so a slow drift
        // cannot chain many lines into one.
        while (j < all.size() && std::abs(all[j]->rect.top() - top) < tolerance)
            ++j;
        std::vector<const TextItem*> row(all.begin() + static_cast<std::ptrdiff_t>(i),
                                         all.begin() + static_cast<std::ptrdiff_t>(j));
        std::stable_sort(row.begin(), row.end(), [](const TextItem* a, const TextItem* b) {
            return a->rect.left() < b->rect.left();
        });
        std::string line;
        for (const TextItem* t : row) {
            if (!line.empty())
                line += ' ';
            line += t->text;
        }
        lines.push_back(std::move(line));
        i = j;
    }
    return lines;
}

} // namespace report
