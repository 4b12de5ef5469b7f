#pragma once
// Makes every control inside a container editable or read-only at once (a screen in view-only
// mode).
//
// For each direct child control, in order: a container with controls of its own is handled
// first, recursively; then plain and data-aware edit boxes ("TEdit", "TDBEdit") become
// read-only (flag false) or writable (flag true) and keep their enabled state; other text
// edits and memos, buttons, speed buttons, check boxes, radio groups, date editors, lookup
// combo boxes and toolkit grids are disabled or enabled; anything else (labels, panels, page
// controls, the toolkit's text, number and lookup editors) is left as it is.
//
//     HabilitaControles(*F->Panel_Dados, modo == tmInsertUpdate);

#include "ui/core/Component.h"

void HabilitaControles(ui::Component& container, bool habilita);
