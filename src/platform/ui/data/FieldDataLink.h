#pragma once
// The binding of one data-aware control to one field of a DataSource's dataset.
//
// The field is found by name (case-insensitive) whenever the dataset opens; field() is
// nullptr while the dataset is closed, the source is unbound or the name is unknown. The
// control supplies three callbacks: show (re-read the field: record, field or active change),
// stateChanged, and write (put the pending input into the field; throwing stops a post).
// `modified` is the control's "input not written yet" flag: a show clears it, write() runs
// only while it is set.

#include "db/DataSource.h"

class QKeyEvent;

#include <functional>
#include <string>

namespace ui {

class FieldDataLink : public db::DataSourceObserver {
public:
    FieldDataLink() = default;

    void setDataSource(db::DataSource* source);
    void setFieldName(std::string name);
    const std::string& fieldName() const { return m_fieldName; }
    db::Field* field() const { return m_field; }
    db::Query* dataSet() const;
    bool isActive() const { return dataSet() && dataSet()->isActive(); }
    bool isEditing() const;

    // The user starts changing the control: true when the field can take a value now (the
    // dataset is put into Edit when its source allows). Exceptions of the dataset's edit()
    // (an Abort from beforeEdit) propagate.
    bool edit();
    // Writes the pending input when there is some (modified), then clears the flag.
    void updateData();

    bool modified = false;
    std::function<void()> show;
    std::function<void()> write;
    std::function<void()> onStateChanged;

protected:
    void activeChanged(bool active) override;
    void recordChanged() override;
    void fieldChanged(db::Field& field) override;
    void stateChanged(db::DataState state) override;
    void updateRecord() override;

private:
    void resolve();
    void refresh();

    std::string m_fieldName;
    db::Field* m_field = nullptr;
    bool m_writing = false;
};

// The binding every single-field data-aware control publishes: its DataSource and the name of
// its field (DataField), over one FieldDataLink the control wires up.
class FieldBinding {
public:
    void setDataSource(db::DataSource* source) { m_link.setDataSource(source); }
    db::DataSource* dataSource() const { return m_link.dataSource(); }
    void setDataField(std::string fieldName) { m_link.setFieldName(std::move(fieldName)); }
    const std::string& dataField() const { return m_link.fieldName(); }
    db::Field* field() const { return m_link.field(); }

protected:
    FieldBinding() = default;
    ~FieldBinding() = default;
    // The user starts changing the control: true when the field can take a value now. An
    // error of the dataset (an Abort from beforeEdit) goes through guarded dispatch.
    bool startEditing();
    // A key that would change the control: starts editing, or refuses the key with a beep
    // and accepts the event so nothing else acts on it. True when the key may go on.
    bool admitEditingKey(QKeyEvent* event);

    FieldDataLink m_link;
};

} // namespace ui
