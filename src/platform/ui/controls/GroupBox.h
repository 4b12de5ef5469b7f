#pragma once
// A group box ("TGroupBox"): a captioned frame around other controls.

#include "ui/core/Component.h"

#include <QGroupBox>

namespace ui {

class GroupBox : public QGroupBox, public Control {
    Q_OBJECT
public:
    GroupBox(QWidget* parent, std::string name, const QString& caption = {});

    QString caption() const { return title(); }
    void setCaption(const QString& caption) { setTitle(caption); }

    bool setTextProperty(std::string_view property, const QString& value) override;
    std::optional<QString> textProperty(std::string_view property) const override;
};

} // namespace ui
