#pragma once
// A data-aware edit box ("TDBEdit") bound to one field of a DataSource.
//
// It shows the field's display text, and while focused its edit text (numbers without
// grouping, with ',' as decimal separator). The user's first change puts the dataset into
// Edit (through the source's autoEdit); when that is not possible the key is refused. The
// typed text reaches the field when the focus leaves (the form's exit protocol, which keeps
// the focus here when the field refuses it) and when the dataset posts. Esc discards the
// typed text (unless a menu shortcut takes Esc first).

#include "ui/controls/Edit.h"
#include "ui/data/FieldDataLink.h"
#include "ui/core/Form.h"

namespace ui {

class DataEdit : public Edit, public CommitsOnExit, public FieldBinding {
    Q_OBJECT
public:
    DataEdit(QWidget* parent, std::string name);
    ~DataEdit() override;

    void commitInput() override;
    bool hasPendingInput() const override { return m_link.modified; }
    // Shows the field's value again, dropping typed text.
    void reset();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void show();
    QString fieldText(bool forEditing) const;

};

// True for keys that change an edit's text (characters, Backspace, Delete, cut, paste).
bool isEditingKey(const QKeyEvent* event);

// The field's value as a user edits it: numbers without grouping and with ',' as decimal
// separator; other types as their display text.
QString editText(const db::Field& field);

} // namespace ui
