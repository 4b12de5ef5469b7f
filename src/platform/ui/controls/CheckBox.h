#pragma once
// A check box ("TCheckBox"). onClick runs whenever the checked state changes, by the user or
// by code, as the classic one does. allowGrayed lets it show a third, grayed state.

#include "ui/core/Component.h"

#include <QCheckBox>

namespace ui {

class CheckBox : public QCheckBox, public Control {
    Q_OBJECT
public:
    CheckBox(QWidget* parent, std::string name, const QString& caption = {});

    QString caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
    bool isChecked() const { return QCheckBox::isChecked(); }
    void setChecked(bool checked) { QCheckBox::setChecked(checked); }
    bool isGrayed() const { return checkState() == Qt::PartiallyChecked; }
    void setGrayed();
    void setAllowGrayed(bool allow) { setTristate(allow); }

    bool setTextProperty(std::string_view property, const QString& value) override;
    std::optional<QString> textProperty(std::string_view property) const override;

protected:
    CheckBox(QWidget* parent, std::string name, std::vector<std::string> classChain);
};

} // namespace ui
