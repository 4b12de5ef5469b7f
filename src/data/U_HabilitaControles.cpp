/*
 * Walks a container's control tree depth first and switches the input controls it recognises
 * between usable and view-only, with the class name deciding whether that means read-only or
 * disabled.
 */
#include "U_HabilitaControles.h"

#include "ui/controls/Edit.h"

#include <QWidget>

namespace {

bool isAnyOf(const ui::Component& c, std::initializer_list<const char*> classes)
{
    for (const char* name : classes)
        if (c.inheritsClass(name))
            return true;
    return false;
}

} // namespace

void HabilitaControles(ui::Component& container, bool habilita)
{
    // The children as they are now: a control created or freed meanwhile does not count.
    const std::vector<ui::Component*> filhos = container.controls();
    for (ui::Component* filho : filhos) {
        if (filho->inheritsClass("TWinControl") && !filho->controls().empty())
            HabilitaControles(*filho, habilita);

        // This test follows the recursion, so a child without a widget of its own still has its
        // descendants handled.
        QWidget* widget = filho->asWidget();
        if (!widget)
            continue;
        // Edit boxes are matched before the wider "TCustomEdit" below; in the other order, one
        // that also answers to that class would be disabled.
        if (isAnyOf(*filho, {"TEdit", "TDBEdit"})) {
            if (auto* edit = dynamic_cast<ui::Edit*>(filho))
                edit->setReadOnly(!habilita);
        } else if (isAnyOf(*filho,
                           {"TCustomEdit", "TButton", "TSpeedButton", "TRadioGroup", "TCheckBox",
                            "TDBCheckBox", "TcxRadioGroup", "TDBRadioGroup", "TcxDateEdit",
                            "TcxDBDateEdit", "TDBLookupComboBox", "TcxGrid"})) {
            widget->setEnabled(habilita);
        }
    }
}
