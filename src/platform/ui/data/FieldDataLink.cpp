/*
 * Stands between a control and one field of a dataset. Activation, scrolling and field writes from
 * elsewhere end in refresh(), which drops pending input and calls show. updateData() goes the
 * other way, calling write when modified is set. FieldBinding adds the question a control asks
 * before a user's change: may the dataset go into Edit?
 */
#include "ui/data/FieldDataLink.h"

#include "ui/core/Guarded.h"

#include <QApplication>
#include <QKeyEvent>

namespace ui {

void FieldDataLink::setDataSource(db::DataSource* source)
{
    if (source == dataSource())
        return;
    // Joining sends activeChanged, which resolves and shows.
    DataSourceObserver::setDataSource(source);
    // Drops the field pointer of the source just left and lets the control show itself without a
    // field.
    if (!source)
        activeChanged(false);
}

void FieldDataLink::setFieldName(std::string name)
{
    m_fieldName = std::move(name);
    resolve();
    refresh();
}

db::Query* FieldDataLink::dataSet() const
{
    return dataSource() ? dataSource()->dataSet() : nullptr;
}

bool FieldDataLink::isEditing() const
{
    db::DataState s = dataSource() ? dataSource()->state() : db::DataState::Inactive;
    return s == db::DataState::Edit || s == db::DataState::Insert;
}

bool FieldDataLink::edit()
{
    if (!m_field || m_field->isReadOnly() || !dataSource())
        return false;
    return dataSource()->edit();
}

void FieldDataLink::updateData()
{
    if (!modified || !m_field || !write)
        return;
    // While set, fieldChanged() ignores the notification caused by this very write.
    m_writing = true;
    try {
        write();
    } catch (...) {
        // modified stays set after a failure, so the input is still pending and a later commit
        // tries again.
        m_writing = false;
        throw;
    }
    m_writing = false;
    modified = false;
}

void FieldDataLink::resolve()
{
    db::Query* q = dataSet();
    m_field = q && q->isActive() && !m_fieldName.empty() ? q->findField(m_fieldName) : nullptr;
}

void FieldDataLink::refresh()
{
    modified = false;
    if (show)
        show();
}

void FieldDataLink::activeChanged(bool)
{
    resolve();
    refresh();
}

void FieldDataLink::recordChanged()
{
    if (!m_field)
        resolve();
    refresh();
}

void FieldDataLink::fieldChanged(db::Field& field)
{
    if (&field != m_field)
        return;
    // Our own write: the control already shows the value, keep its cursor where it is.
    if (m_writing)
        return;
    refresh();
}

void FieldDataLink::stateChanged(db::DataState)
{
    if (onStateChanged)
        onStateChanged();
}

void FieldDataLink::updateRecord()
{
    updateData();
}

bool FieldBinding::startEditing()
{
    bool canEdit = false;
    // canEdit stays false when edit() throws, so an error counts as a refusal.
    guarded([&] { canEdit = m_link.edit(); });
    return canEdit;
}

bool FieldBinding::admitEditingKey(QKeyEvent* event)
{
    if (startEditing())
        return true;
    QApplication::beep();
    // Accepting the event keeps Qt from offering the refused key to the parent widget.
    event->accept();
    return false;
}

} // namespace ui
