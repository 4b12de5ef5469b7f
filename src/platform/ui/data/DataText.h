#pragma once
// A data-aware label ("TDBText"): shows a field's display text, read-only.

#include "ui/data/FieldDataLink.h"
#include "ui/controls/Label.h"

namespace ui {

class DataText : public Label, public FieldBinding {
    Q_OBJECT
public:
    DataText(QWidget* parent, std::string name);
    ~DataText() override;
};

} // namespace ui
