/*
 * Multi-line editor that enforces its own length limit, since QPlainTextEdit has none. Each text
 * change passes through one textChanged handler, which first cuts text that is too long and then
 * runs onChange, so the handler sees the cut text.
 */
#include "ui/controls/Memo.h"

#include "ui/core/Guarded.h"

#include <QTextCursor>

namespace ui {

Memo::Memo(QWidget* parent, std::string name)
    : Memo(parent, std::move(name),
           {"TMemo", "TCustomMemo", "TCustomEdit", "TWinControl", "TControl", "TComponent"})
{
}

Memo::Memo(QWidget* parent, std::string name, std::vector<std::string> classChain)
    : QPlainTextEdit(parent), Control(this, std::move(name), std::move(classChain))
{
    setTabChangesFocus(true);
    resize(185, 89);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // setPlainText() below sends textChanged again from inside this handler; the flag swallows
        // that nested call, so one edit runs onChange once.
        if (m_cutting)
            return;
        if (m_maxLength > 0 && toPlainText().size() > m_maxLength) {
            m_cutting = true;
            QTextCursor c = textCursor();
            int pos = c.position();
            setPlainText(toPlainText().left(m_maxLength));
            c = textCursor();
            // setPlainText() moved the cursor to the start. With a limit of 5, "abcdefg" and the
            // cursor at 7 become "abcde" and 5; a position past the end would be invalid.
            c.setPosition(std::min(pos, m_maxLength));
            setTextCursor(c);
            m_cutting = false;
        }
        if (onChange)
            guarded([this] { onChange(*this); });
    });
}

QStringList Memo::lines() const
{
    // An empty memo gives one empty line, not an empty list.
    return toPlainText().split(u'\n');
}

void Memo::setWordWrap(bool wrap)
{
    setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void Memo::mouseDoubleClickEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    if (onDblClick)
        guarded([this] { onDblClick(*this); });
}

bool Memo::setTextProperty(std::string_view property, const QString& value)
{
    if (sameName(property, "Lines") || sameName(property, "Text")) {
        setText(value);
        return true;
    }
    return Control::setTextProperty(property, value);
}

std::optional<QString> Memo::textProperty(std::string_view property) const
{
    if (sameName(property, "Lines") || sameName(property, "Text"))
        return text();
    return Control::textProperty(property);
}

} // namespace ui
