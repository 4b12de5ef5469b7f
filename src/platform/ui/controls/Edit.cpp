/*
 * Single-line editor that joins a Qt line edit to the component layer. Qt signals and mouse events
 * end in the onChange, onClick and onDblClick handlers, run through guarded(), and the text can be
 * reached by property name. Case conversion hangs on textEdited, which Qt sends for user edits
 * only, so text set by code keeps its case.
 */
#include "ui/controls/Edit.h"

#include "ui/core/Guarded.h"

#include <QMouseEvent>

namespace ui {

Edit::Edit(QWidget* parent, std::string name)
    : Edit(parent, std::move(name),
           {"TEdit", "TCustomEdit", "TWinControl", "TControl", "TComponent"})
{
}

Edit::Edit(QWidget* parent, std::string name, std::vector<std::string> classChain)
    : QLineEdit(parent), Control(this, std::move(name), std::move(classChain))
{
    resize(121, 21);
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (onChange)
            guarded([this] { onChange(*this); });
    });
    connect(this, &QLineEdit::textEdited, this, [this](const QString& typed) {
        if (m_charCase == CharCase::Normal)
            return;
        QString cased = m_charCase == CharCase::Upper ? typed.toUpper() : typed.toLower();
        if (cased != typed) {
            // setText() puts the cursor at the end, so its place is saved first: a "b" typed
            // between "A" and "C" leaves the cursor at 2, and it stays there in "ABC".
            int pos = cursorPosition();
            QLineEdit::setText(cased);
            setCursorPosition(pos);
        }
    });
}

void Edit::setCharCase(CharCase charCase)
{
    // Applies from the next user edit on; text already present is not converted.
    m_charCase = charCase;
}

void Edit::setColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

void Edit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && onClick)
        guarded([this] { onClick(*this); });
}

void Edit::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    if (onDblClick)
        guarded([this] { onDblClick(*this); });
}

bool Edit::setTextProperty(std::string_view property, const QString& value)
{
    if (sameName(property, "Text")) {
        setText(value);
        return true;
    }
    return Control::setTextProperty(property, value);
}

std::optional<QString> Edit::textProperty(std::string_view property) const
{
    if (sameName(property, "Text"))
        return text();
    return Control::textProperty(property);
}

} // namespace ui
