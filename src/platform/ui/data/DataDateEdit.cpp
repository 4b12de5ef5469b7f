#include "ui/data/DataDateEdit.h"

#include "ui/data/DataEdit.h"

#include <QKeyEvent>

namespace ui {

DataDateEdit::DataDateEdit(QWidget* parent, std::string name)
    : DateEdit(parent, std::move(name),
               {"TcxDBDateEdit", "TcxCustomDateEdit", "TcxCustomDropDownEdit",
                "TcxCustomMaskEdit", "TcxCustomTextEdit", "TcxCustomEdit", "TWinControl",
                "TControl", "TComponent"})
{
    m_link.show = [this] { show(); };
    m_link.write = [this] {
        if (db::Field* f = m_link.field()) {
            if (isEmpty())
                f->clear();
            else
                f->setAsDateTime(date());
        }
    };
}

DataDateEdit::~DataDateEdit()
{
    // The widget is half gone: leave the source without showing anything.
    m_link.show = nullptr;
    m_link.setDataSource(nullptr);
}

void DataDateEdit::show()
{
    db::Field* f = m_link.field();
    m_showing = true;
    setDate(f && !f->isNull() ? f->asDateTime() : 0);
    m_showing = false;
}

void DataDateEdit::dateAccepted()
{
    if (m_showing)
        return;
    // A date chosen in the calendar or typed and accepted: the dataset must take it.
    if (!m_link.isEditing()) {
        if (!startEditing()) {
            show();
            return;
        }
    }
    m_link.modified = true;
}

bool DataDateEdit::hasPendingInput() const
{
    return m_link.modified || DateEdit::hasPendingInput();
}

void DataDateEdit::commitInput()
{
    DateEdit::commitInput(); // invalid text raises here
    m_link.updateData();
}

void DataDateEdit::keyPressEvent(QKeyEvent* event)
{
    if (isEditingKey(event) && !isReadOnly() && !admitEditingKey(event))
        return;
    DateEdit::keyPressEvent(event);
}

} // namespace ui
