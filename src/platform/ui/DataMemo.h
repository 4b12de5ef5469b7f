#pragma once
// A data-aware memo ("TDBMemo"): edits a text field over several lines. Same protocol as
// DataEdit: the first change puts the dataset into Edit, the text reaches the field on exit
// and on post, Esc discards it.

#include "FieldDataLink.h"
#include "Form.h"
#include "Memo.h"

namespace ui {

class DataMemo : public Memo, public CommitsOnExit {
    Q_OBJECT
public:
    DataMemo(QWidget* parent, std::string name);
    ~DataMemo() override;

    void setDataSource(db::DataSource* source) { m_link.setDataSource(source); }
    db::DataSource* dataSource() const { return m_link.dataSource(); }
    void setDataField(std::string fieldName) { m_link.setFieldName(std::move(fieldName)); }
    const std::string& dataField() const { return m_link.fieldName(); }
    db::Field* field() const { return m_link.field(); }

    void commitInput() override;
    bool hasPendingInput() const override { return m_link.modified; }
    void reset();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void show();
    FieldDataLink m_link;
    bool m_showing = false;
};

} // namespace ui
