#pragma once
// A data-aware radio group ("TDBRadioGroup"). values runs parallel to items: choosing item i
// writes values[i], or items[i] when values is empty. The field's value selects the item
// whose value (or caption) equals it; no match selects none. A choice first puts the dataset
// into Edit (refused: the choice is undone); the value reaches the field on exit and on post.

#include "ui/data/FieldDataLink.h"
#include "ui/core/Form.h"
#include "ui/controls/RadioGroup.h"

namespace ui {

class DataRadioGroup : public RadioGroup, public CommitsOnExit, public FieldBinding {
    Q_OBJECT
public:
    DataRadioGroup(QWidget* parent, std::string name, const QString& caption = {});
    ~DataRadioGroup() override;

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
    QStringList m_values;
};

} // namespace ui
