/*
 * Lays out a text inside its element's box and adds the result to the band as an optional
 * background and one item per non-empty line. The horizontal box is settled first, by auto-size
 * and then band alignment, because wrapping depends on the final width. The line count then gives
 * the height, and a text that outgrows its box reports its new bottom edge to the builder.
 */
#include "report/model/TextElement.h"

#include "report/layout/Layout_p.h"

#include <algorithm>

namespace report {

void TextElement::setFont(const std::string& family, double pointSize, bool bold, bool italic)
{
    QFont font(QString::fromStdString(family));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    m_font = font;
}

void TextElement::build(detail::BandBuilder& builder, const PrintContext& context) const
{
    buildText(builder, printText(context));
}

void TextElement::buildText(detail::BandBuilder& builder, const std::string& text,
                            const std::string& pageCountPattern) const
{
    detail::TextMeasurer& measurer = builder.measurer();
    QRectF box = builder.rectOf(*this);
    const QString content = QString::fromStdString(text);

    // Wrapping needs the given width to break at, so word wrap overrules auto-size.
    if (m_autoSize && !m_wordWrap) {
        const double natural = measurer.width(m_font, content);
        switch (m_alignment) {
        case Alignment::Left:
            break;
        case Alignment::Right:
            // setLeft keeps the right edge in place: with the right edge at 100 and a natural
            // width of 30, the box runs from 70 to 100.
            box.setLeft(box.right() - natural);
            break;
        case Alignment::Center:
            box.setLeft(box.center().x() - natural / 2);
            break;
        }
        box.setWidth(natural);
    }
    // Runs after auto-size so that the fitted width is the one placed: a centred 30 mm box in a
    // 190 mm band starts at 80.
    if (alignsToBand()) {
        switch (m_alignment) {
        case Alignment::Left:
            box.moveLeft(0);
            break;
        case Alignment::Right:
            box.moveRight(builder.bandWidthMm());
            break;
        case Alignment::Center:
            box.moveLeft((builder.bandWidthMm() - box.width()) / 2);
            break;
        }
    }

    std::vector<QString> lines;
    if (m_wordWrap) {
        lines = measurer.wrap(m_font, content, box.width());
    } else {
        QString normalized = content;
        // Without this, a "\r\n" break would leave a carriage return at the end of the printed
        // line.
        normalized.remove(QLatin1Char('\r'));
        for (const QString& line : normalized.split(QLatin1Char('\n')))
            lines.push_back(line);
    }
    const double lineHeight = measurer.lineHeight(m_font);
    std::size_t shown = lines.size();
    if (!m_stretch) {
        // Only lines that start inside the box print; the first always does.
        shown = 1;
        // In a 10 mm box with 4 mm lines, starts at 0, 4 and 8 print and the one at 12 does not.
        // The small tolerance keeps rounding from admitting a line that starts on the bottom edge.
        while (shown < lines.size() && box.top() + shown * lineHeight < box.bottom() - 1e-6)
            ++shown;
    }
    const double textHeight = static_cast<double>(shown) * lineHeight;
    const double height = m_stretch ? std::max(box.height(), textHeight) : box.height();

    // Added ahead of the lines, since items are painted in order and the fill would otherwise
    // cover the text.
    if (m_background.isValid())
        builder.add(RectItem{QRectF(box.left(), box.top(), box.width(), height), m_background, 0,
                             Qt::black});
    for (std::size_t i = 0; i < shown; ++i) {
        // A blank line needs no item; the next line still lands correctly because its position
        // comes from the index.
        if (lines[i].isEmpty())
            continue;
        TextItem item;
        item.rect = QRectF(box.left(), box.top() + static_cast<double>(i) * lineHeight, box.width(),
                           lineHeight);
        item.text = lines[i].toStdString();
        item.font = m_font;
        item.alignment = m_alignment;
        item.color = m_color;
        item.clip = !m_autoSize;
        builder.add(std::move(item), pageCountPattern);
    }
    if (m_stretch && height > box.height())
        builder.reachDown(*this, box.top() + height);
}

} // namespace report
