/*
 * Ties a label to one field through a FieldDataLink: the accessors pass straight to the link, so
 * the label holds no second copy of the source or field name.
 */
#pragma once
// A data-aware label ("TDBText"): shows a field's display text, read-only.

#include "FieldDataLink.h"
#include "Label.h"

namespace ui {

class DataText : public Label {
    Q_OBJECT
public:
    DataText(QWidget* parent, std::string name);
    ~DataText() override;

    void setDataSource(db::DataSource* source) { m_link.setDataSource(source); }
    db::DataSource* dataSource() const { return m_link.dataSource(); }
    void setDataField(std::string fieldName) { m_link.setFieldName(std::move(fieldName)); }
    const std::string& dataField() const { return m_link.fieldName(); }
    db::Field* field() const { return m_link.field(); }

private:
    // Destroyed before the Label base.
    FieldDataLink m_link;
};

} // namespace ui
