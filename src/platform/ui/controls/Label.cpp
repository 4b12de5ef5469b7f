/*
 * Caption display that keeps two forms of the text: the caption as set, returned by caption() and
 * the "Caption" property, and the stripped form handed to QLabel. Both are written in
 * setCaption(), so calling setText() directly would let them drift apart.
 */
#include "ui/controls/Label.h"

#include "ui/core/Guarded.h"

#include <QMouseEvent>

namespace ui {

QString stripAccelerator(const QString& caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            // A pair yields one '&' and skips its second half; a lone mark, even at the end, is
            // dropped. "&Save && Exit" becomes "Save & Exit".
            if (i + 1 < caption.size() && caption[i + 1] == u'&')
                out += u'&', ++i;
            continue;
        }
        out += caption[i];
    }
    return out;
}

Label::Label(QWidget* parent, std::string name, const QString& caption)
    : Label(parent, std::move(name),
            std::vector<std::string>{"TLabel", "TCustomLabel", "TGraphicControl", "TControl",
                                     "TComponent"})
{
    setCaption(caption);
}

Label::Label(QWidget* parent, std::string name, std::vector<std::string> classChain)
    : QLabel(parent), Control(this, std::move(name), std::move(classChain))
{
    setFocusPolicy(Qt::NoFocus);
    // Keeps Qt from reading a caption that looks like markup as rich text.
    setTextFormat(Qt::PlainText);
}

void Label::setCaption(const QString& caption)
{
    m_caption = caption;
    setText(stripAccelerator(caption));
}

void Label::setFontColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void Label::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // Qt sends the release to the widget that was pressed, even when the pointer has left it, so
    // dragging off the label cancels the click.
    if (event->button() == Qt::LeftButton && onClick && rect().contains(event->pos()))
        guarded([this] { onClick(*this); });
}

void Label::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLabel::mouseDoubleClickEvent(event);
    if (onDblClick)
        guarded([this] { onDblClick(*this); });
}

bool Label::setTextProperty(std::string_view property, const QString& value)
{
    if (sameName(property, "Caption")) {
        setCaption(value);
        return true;
    }
    return Control::setTextProperty(property, value);
}

std::optional<QString> Label::textProperty(std::string_view property) const
{
    if (sameName(property, "Caption"))
        return caption();
    return Control::textProperty(property);
}

} // namespace ui
