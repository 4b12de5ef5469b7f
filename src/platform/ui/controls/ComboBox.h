#pragma once
// A combo box ("TComboBox"): a drop-down list (the default) or an editable one. itemIndex is
// -1 when nothing is chosen. onChange runs when the user picks an item or edits the text;
// onCloseUp when the drop-down list closes.

#include "ui/core/Component.h"

#include <QComboBox>

namespace ui {

class ComboBox : public QComboBox, public Control {
    Q_OBJECT
public:
    enum class Style { DropDownList, DropDown };
    ComboBox(QWidget* parent, std::string name, Style style = Style::DropDownList);

    QStringList items() const;
    void setItems(const QStringList& items);
    int itemIndex() const { return currentIndex(); }
    void setItemIndex(int index) { setCurrentIndex(index); }
    QString text() const { return currentText(); }
    void setText(const QString& text);

    NotifyEvent onChange;
    NotifyEvent onCloseUp;

    bool setTextProperty(std::string_view property, const QString& value) override;
    std::optional<QString> textProperty(std::string_view property) const override;

    void hidePopup() override;
};

} // namespace ui
