#pragma once
// A data-aware check box ("TDBCheckBox").
//
// valueChecked / valueUnchecked are ';'-separated lists compared without regard to case
// (defaults "True" and "False"); checking writes the first item of valueChecked, unchecking
// the first of valueUnchecked. A field value matching neither list, or NULL, shows the
// grayed state. A click first puts the dataset into Edit (refused: the box does not change);
// the value reaches the field on exit and on post.

#include "ui/controls/CheckBox.h"
#include "ui/data/FieldDataLink.h"
#include "ui/core/Form.h"

namespace ui {

class DataCheckBox : public CheckBox, public CommitsOnExit, public FieldBinding {
    Q_OBJECT
public:
    DataCheckBox(QWidget* parent, std::string name, const QString& caption = {});
    ~DataCheckBox() override;

    void setValueChecked(const QString& values) { m_checked = values; show(); }
    void setValueUnchecked(const QString& values) { m_unchecked = values; show(); }
    QString valueChecked() const { return m_checked; }
    QString valueUnchecked() const { return m_unchecked; }

    void commitInput() override { m_link.updateData(); }
    bool hasPendingInput() const override { return m_link.modified; }

protected:
    void nextCheckState() override;

private:
    void show();
    QString m_checked = QStringLiteral("True");
    QString m_unchecked = QStringLiteral("False");
};

// True when text equals one of the ';'-separated values, without regard to case.
bool matchesValueList(const QString& list, const QString& text);

} // namespace ui
