#pragma once
// The base of every element that prints text: font, colour, alignment, background, and how
// the text fits its box.
//
// - Without word wrap the text is one line (a line break in it starts another line); with
//   word wrap it breaks at words to the element's width, and a word longer than the width
//   breaks anywhere.
// - A stretching element grows downwards to hold all its lines and makes its band taller by
//   as much; the band keeps the space it had below the element. A band that grows past the
//   page continues on the next page, breaking between lines. A text that does not stretch
//   prints only the lines that start inside its box (always the first one).
// - Auto-size fits the width to a one-line text, keeping the edge the alignment names (left
//   edge for left, right edge for right, the centre for centred).
// New text elements take the report's font (Arial 10 pt unless the report says otherwise).

#include "report/model/Element.h"

#include <QColor>
#include <QFont>

namespace report {

class TextElement : public Element
{
public:
    const QFont& font() const { return m_font; }
    QFont& font() { return m_font; }
    void setFont(const QFont& font) { m_font = font; }
    // Family "Arial" prints in Liberation Sans, which has Arial's metrics.
    void setFont(const std::string& family, double pointSize, bool bold = false,
                 bool italic = false);

    Alignment alignment() const { return m_alignment; }
    void setAlignment(Alignment alignment) { m_alignment = alignment; }
    QColor color() const { return m_color; }
    void setColor(const QColor& color) { m_color = color; }
    // Invalid (the default): transparent.
    QColor background() const { return m_background; }
    void setBackground(const QColor& color) { m_background = color; }

    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wrap) { m_wordWrap = wrap; }
    bool stretches() const { return m_stretch; }
    void setStretch(bool stretch) { m_stretch = stretch; }
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize) { m_autoSize = autoSize; }

    // The text as printed for the current record and page (UTF-8).
    virtual std::string printText(const PrintContext& context) const = 0;

protected:
    TextElement() = default;
    // Adds the text's items; pageCountPattern, when not empty, is the final text with
    // "{count}" still to be replaced by the number of pages.
    void buildText(detail::BandBuilder& builder, const std::string& text,
                   const std::string& pageCountPattern = {}) const;

private:
    void build(detail::BandBuilder& builder, const PrintContext& context) const override;

    QFont m_font;
    Alignment m_alignment = Alignment::Left;
    QColor m_color = Qt::black;
    QColor m_background;
    bool m_wordWrap = false;
    bool m_stretch = false;
    bool m_autoSize = false;
};

} // namespace report
