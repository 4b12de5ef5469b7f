#pragma once
// The white toolbar strip every base form shows at its top, for the forms that build it
// themselves instead of deriving from TF_Global_Form5 (list, record editors, filter and lookup
// dialogs): Panel_ToolBar (top, 37 high, no bevel) holding Bevel_Panel (the rule along its
// bottom), Panel_TopToolBar (a 5-pixel margin) and the toolbar (30 high, buttons 26 high).
//
//     TBarraFerramentas barra = MontaBarraFerramentas(*this, "ToolBar1");
//     B_Novo = CriaBotaoBarra(*barra.ToolBar, "B_Novo", "&Novo", "Cria um novo registro");
//     CriaSeparadorBarra(*barra.ToolBar, "Template_Separator2", ui::ToolSeparator::Style::Divider);
//
// Buttons and separators line up left to right in creation order.

#include "ui/controls/ToolBar.h"

#include <QString>

#include <string>

namespace ui {
class Bevel;
class Form;
class Panel;
class SpeedButton;
} // namespace ui

struct TBarraFerramentas
{
    ui::Panel* Panel_ToolBar = nullptr;
    ui::Bevel* Bevel_Panel = nullptr;
    ui::Panel* Panel_TopToolBar = nullptr;
    ui::ToolBar* ToolBar = nullptr;
};

// Builds the strip on `form` with a toolbar named `nomeToolBar` ("ToolBar1", "ToolBar2").
TBarraFerramentas MontaBarraFerramentas(ui::Form& form, std::string nomeToolBar);

// A command button in the shared style: `largura` x 26, flat, bold navy caption with an '&'
// accelerator, a one-line hint.
ui::SpeedButton* CriaBotaoBarra(ui::ToolBar& barra, std::string nome, const QString& legenda,
                                const QString& dica, int largura = 65);

ui::ToolSeparator* CriaSeparadorBarra(ui::ToolBar& barra, std::string nome,
                                      ui::ToolSeparator::Style estilo);
