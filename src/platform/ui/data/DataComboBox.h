#pragma once
// A data-aware combo box ("TDBComboBox") bound to one field of a DataSource.
//
// It shows the field's text: the matching item is selected, or none (-1) when the text is
// not among the items (a drop-down list cannot show free text). Picking an item writes its
// text into the field at once, putting the dataset into Edit through the source's autoEdit;
// when the dataset cannot be edited the pick is undone. onChange runs after the field holds
// the picked value, so a handler reads the dataset, not the widget. Values shown by code
// (scrolling, open, a handler writing the field) never run onChange.
//
// A null field and a closed dataset show no item.

#include "ui/controls/ComboBox.h"
#include "ui/data/FieldDataLink.h"

namespace ui {

class DataComboBox : public ComboBox, public FieldBinding
{
    Q_OBJECT
public:
    DataComboBox(QWidget* parent, std::string name);
    ~DataComboBox() override;

    // What the user does when choosing an item from the list (tests and code use it too);
    // false when the item does not exist or the field refused it.
    bool pick(const QString& item);

private:
    void showField();
    void picked(int index);
};

} // namespace ui
