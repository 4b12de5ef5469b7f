#pragma once
// A data-aware lookup combo box ("TDBLookupComboBox").
//
// The list comes from listSource's dataset: one entry per row, showing listField (with a
// ';'-separated list, the first field is shown and the others follow after " - "), keyed by
// keyField. dataSource/dataField hold the key: the entry whose key equals the field's value
// is shown (none when nothing matches). Choosing an entry puts the dataset into Edit and
// writes the key at once, and moves the list dataset to that row; without a dataSource only
// the list dataset moves. onCloseUp runs when the drop-down closes.

#include "ui/core/Component.h"
#include "ui/data/FieldDataLink.h"

#include "db/Variant.h"

#include <QComboBox>

#include <memory>
#include <vector>

namespace ui {

class DataLookupComboBox : public QComboBox, public Control, public FieldBinding {
    Q_OBJECT
public:
    DataLookupComboBox(QWidget* parent, std::string name);
    ~DataLookupComboBox() override;

    void setListSource(db::DataSource* source);
    db::DataSource* listSource() const;
    void setKeyField(std::string name);
    void setListField(std::string names);

    // The key of the entry shown; null when none.
    db::Variant keyValue() const;
    void setKeyValue(const db::Variant& key);
    QString text() const { return currentText(); }

    NotifyEvent onCloseUp;
    NotifyEvent onChange;

    void hidePopup() override;

private:
    class ListLink;
    void reload();
    void show();
    void choose(int index);
    int indexOfKey(const db::Variant& key) const;

    std::unique_ptr<ListLink> m_list;
    std::string m_keyField;
    std::string m_listField;
    std::vector<db::Variant> m_keys;
    bool m_loading = false;
    bool m_choosing = false;
};

} // namespace ui
