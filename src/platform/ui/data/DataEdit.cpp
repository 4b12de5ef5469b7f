/*
 * Ties a line edit to one dataset field through the link's show and write callbacks. A key that
 * would change the text must first get the dataset into Edit; typing then sets modified, and
 * updateData() later carries the text to the field. Focus changes swap display text for edit text
 * and back, but not while typed text is pending.
 */
#include "ui/data/DataEdit.h"

#include "db/DisplayFormat.h"

#include <QKeyEvent>

namespace ui {

bool isEditingKey(const QKeyEvent* event)
{
    // Tested before the modifier check below, which would otherwise turn Ctrl+V and Ctrl+X away as
    // mere shortcuts.
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) ||
        event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo))
        return true;
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    default:
        break;
    }
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    QString text = event->text();
    // Codes below 32 and 127 are control characters, not typed text.
    return !text.isEmpty() && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127;
}

QString editText(const db::Field& field)
{
    if (field.isNull())
        return {};
    switch (field.type()) {
    case db::FieldType::Integer:
    case db::FieldType::Float:
        return QString::fromStdString(db::DisplayFormat::defaultText(field.asFloat()));
    case db::FieldType::Text:
        return QString::fromStdString(field.asText());
    default:
        return QString::fromStdString(field.displayText());
    }
}

DataEdit::DataEdit(QWidget* parent, std::string name)
    : Edit(parent, std::move(name),
           {"TDBEdit", "TCustomMaskEdit", "TCustomEdit", "TWinControl", "TControl", "TComponent"})
{
    m_link.show = [this] { show(); };
    m_link.write = [this] {
        if (db::Field* f = m_link.field())
            f->setAsText(text().toStdString());
    };
    // textEdited is emitted for the user's changes but not for setText(), so show() never marks
    // the input as modified.
    connect(this, &QLineEdit::textEdited, this, [this] { m_link.modified = true; });
}

DataEdit::~DataEdit()
{
    // The widget is half gone: leave the source without showing anything.
    m_link.show = nullptr;
    m_link.setDataSource(nullptr);
}

QString DataEdit::fieldText(bool forEditing) const
{
    db::Field* f = m_link.field();
    if (!f)
        return {};
    return forEditing ? editText(*f) : QString::fromStdString(f->displayText());
}

void DataEdit::show()
{
    QString t = fieldText(hasFocus());
    // setText() moves the cursor to the end even when the text is the same, so an equal text is
    // left alone.
    if (t != QLineEdit::text())
        QLineEdit::setText(t);
}

void DataEdit::reset()
{
    m_link.modified = false;
    show();
}

void DataEdit::commitInput()
{
    // If the field refuses the text this throws before show() runs, so the typed text stays in the
    // box, still marked modified.
    m_link.updateData();
    show();
}

void DataEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_link.modified) {
        reset();
        selectAll();
        event->accept();
        return;
    }
    if (isEditingKey(event) && !isReadOnly() && !admitEditingKey(event))
        return;
    Edit::keyPressEvent(event);
}

void DataEdit::focusInEvent(QFocusEvent* event)
{
    Edit::focusInEvent(event);
    if (!m_link.modified)
        show();
}

void DataEdit::focusOutEvent(QFocusEvent* event)
{
    Edit::focusOutEvent(event);
    if (!m_link.modified)
        show();
}

} // namespace ui
