/*
 * Ties a multi-line edit to the text of one dataset field. Keys, pastes and drops must first get
 * the dataset into Edit; the change then sets modified, and commitInput() hands the text to the
 * field through the link.
 */
#include "ui/data/DataMemo.h"

#include "ui/data/DataEdit.h"

#include <QKeyEvent>

namespace ui {

DataMemo::DataMemo(QWidget* parent, std::string name)
    : Memo(parent, std::move(name),
           {"TDBMemo", "TCustomMemo", "TCustomEdit", "TWinControl", "TControl", "TComponent"})
{
    m_link.show = [this] { show(); };
    m_link.write = [this] {
        if (db::Field* f = m_link.field())
            f->setAsText(text().toStdString());
    };
    // Unlike a line edit's textEdited, textChanged is also emitted for setPlainText(), so
    // m_showing tells the field's own text from the user's.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing)
            m_link.modified = true;
    });
}

DataMemo::~DataMemo()
{
    // The widget is half gone: leave the source without showing anything.
    m_link.show = nullptr;
    m_link.setDataSource(nullptr);
}

void DataMemo::show()
{
    db::Field* f = m_link.field();
    QString t = f ? QString::fromStdString(f->asText()) : QString();
    // setPlainText() would reset the cursor and the undo history for nothing.
    if (t == text())
        return;
    m_showing = true;
    setPlainText(t);
    m_showing = false;
}

void DataMemo::reset()
{
    m_link.modified = false;
    show();
}

void DataMemo::commitInput()
{
    m_link.updateData();
}

void DataMemo::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_link.modified) {
        reset();
        event->accept();
        return;
    }
    // isEditingKey() answers false for Enter, but here it inserts a line and so needs Edit as
    // well.
    bool newLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if ((isEditingKey(event) || newLine) && !isReadOnly() && !admitEditingKey(event))
        return;
    Memo::keyPressEvent(event);
}

void DataMemo::insertFromMimeData(const QMimeData* source)
{
    // The context menu's paste and dropped text arrive without a key press, so Edit is asked for
    // here too.
    if (startEditing())
        Memo::insertFromMimeData(source);
}

} // namespace ui
