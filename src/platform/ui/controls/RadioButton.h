#pragma once
// A radio button ("TRadioButton"); the buttons of one parent exclude each other. onClick runs
// when it becomes checked, by the user or by code.

#include "ui/core/Component.h"

#include <QRadioButton>

namespace ui {

class RadioButton : public QRadioButton, public Control {
    Q_OBJECT
public:
    RadioButton(QWidget* parent, std::string name, const QString& caption = {});

    QString caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }

    bool setTextProperty(std::string_view property, const QString& value) override;
    std::optional<QString> textProperty(std::string_view property) const override;
};

} // namespace ui
