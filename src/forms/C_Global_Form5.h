#pragma once
// The root of the single-record form chain: layout only.
//
// The white toolbar strip every screen starts with: Panel_ToolBar (top, 37 high, no bevel)
// holding Bevel_Panel (the thin rule along its bottom), Panel_TopToolBar (a 5-pixel margin)
// and ToolBar1 (30 high, buttons 26 high), which holds Panel_Separator_1. Derived screens put
// their speed buttons into ToolBar1; they line up left to right in creation order.
//
//     class TF_Minha : public TF_Global_Form5 {
//     public:
//         explicit TF_Minha(QWidget* owner) : TF_Global_Form5(owner, "F_Minha", {"TF_Minha"}) {}
//     };
//     auto* f = ui::createForm<TF_Minha>(nullptr);
//
// The caption "<Inserir um Título>" is a placeholder every screen replaces.

#include "ui/core/Form.h"

#include <string>
#include <vector>

namespace ui {
class Bevel;
class Panel;
class ToolBar;
} // namespace ui

class TF_Global_Form5 : public ui::Form
{
    Q_OBJECT
public:
    // name: the form object ("F_Global_Form5"); classChain: the derived classes, most derived
    // first ("TF_Single_Form5"); this class and TForm's ancestry follow.
    explicit TF_Global_Form5(QWidget* owner = nullptr, std::string name = "F_Global_Form5",
                             std::vector<std::string> classChain = {});

    ui::Panel* Panel_ToolBar;
    ui::Bevel* Bevel_Panel;
    ui::Panel* Panel_TopToolBar;
    ui::ToolBar* ToolBar1;
    ui::Panel* Panel_Separator_1;

    // The form's font: "MS Sans Serif", 11 pixels (the family falls back to a look-alike).
    static QFont designFont();
};
