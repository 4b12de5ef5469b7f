#pragma once
// A data-aware date editor ("TcxDBDateEdit") bound to a date-time field: an empty editor
// writes NULL, a date writes that day (no time). Same protocol as DataEdit: the first change
// puts the dataset into Edit, the date reaches the field on exit and on post.

#include "DateEdit.h"
#include "FieldDataLink.h"

namespace ui {

class DataDateEdit : public DateEdit {
    Q_OBJECT
public:
    DataDateEdit(QWidget* parent, std::string name);
    ~DataDateEdit() override;

    void setDataSource(db::DataSource* source) { m_link.setDataSource(source); }
    db::DataSource* dataSource() const { return m_link.dataSource(); }
    void setDataField(std::string fieldName) { m_link.setFieldName(std::move(fieldName)); }
    const std::string& dataField() const { return m_link.fieldName(); }
    db::Field* field() const { return m_link.field(); }

    void commitInput() override;
    bool hasPendingInput() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dateAccepted() override;

private:
    void show();
    FieldDataLink m_link;
    bool m_showing = false;
};

} // namespace ui
