#pragma once
// A data-aware date editor ("TcxDBDateEdit") bound to a date-time field: an empty editor
// writes NULL, a date writes that day (no time). Same protocol as DataEdit: the first change
// puts the dataset into Edit, the date reaches the field on exit and on post.

#include "ui/controls/DateEdit.h"
#include "ui/data/FieldDataLink.h"

namespace ui {

class DataDateEdit : public DateEdit, public FieldBinding {
    Q_OBJECT
public:
    DataDateEdit(QWidget* parent, std::string name);
    ~DataDateEdit() override;

    void commitInput() override;
    bool hasPendingInput() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dateAccepted() override;

private:
    void show();
    bool m_showing = false;
};

} // namespace ui
