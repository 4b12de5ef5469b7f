#pragma once
// A data-aware radio group ("TDBRadioGroup"). values runs parallel to items: choosing item i
// writes values[i], or items[i] when values is empty. The field's value selects the item
// whose value (or caption) equals it; no match selects none. A choice first puts the dataset
// into Edit (refused: the choice is undone); the value reaches the field on exit and on post.

#include "FieldDataLink.h"
#include "Form.h"
#include "RadioGroup.h"

namespace ui {

class DataRadioGroup : public RadioGroup, public CommitsOnExit {
    Q_OBJECT
public:
    DataRadioGroup(QWidget* parent, std::string name, const QString& caption = {});
    ~DataRadioGroup() override;

    void setDataSource(db::DataSource* source) { m_link.setDataSource(source); }
    db::DataSource* dataSource() const { return m_link.dataSource(); }
    void setDataField(std::string fieldName) { m_link.setFieldName(std::move(fieldName)); }
    const std::string& dataField() const { return m_link.fieldName(); }
    db::Field* field() const { return m_link.field(); }

    QStringList values() const { return m_values; }
    void setValues(const QStringList& values);
    // The value item `index` stands for.
    QString valueOf(int index) const;

    void commitInput() override { m_link.updateData(); }
    bool hasPendingInput() const override { return m_link.modified; }

protected:
    void userChose(int index) override;

private:
    void show();
    FieldDataLink m_link;
    QStringList m_values;
};

} // namespace ui
