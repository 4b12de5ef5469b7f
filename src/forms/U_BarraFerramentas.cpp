/*
 * Assembles the toolbar strip of a form and fills it with buttons and separators.
 * MontaBarraFerramentas comes first, since the other two functions need the toolbar it returns.
 * Each of those creates one child, shows it and has the toolbar lay out its children again, so no
 * closing layout call is needed after the last one.
 */
#include "U_BarraFerramentas.h"

#include "C_Global_Form5.h"

#include "ui/controls/Bevel.h"
#include "ui/core/Form.h"
#include "ui/controls/Panel.h"
#include "ui/controls/SpeedButton.h"

TBarraFerramentas MontaBarraFerramentas(ui::Form& form, std::string nomeToolBar)
{
    // The struct holds plain pointers and has no destructor, so letting it go out of scope leaves
    // the controls in place.
    TBarraFerramentas barra;
    barra.Panel_ToolBar = new ui::Panel(&form, "Panel_ToolBar");
    // Widths start from form.width() at the moment of the call, so a form sets its size first, as
    // TF_FiltroGlobal2 does.
    barra.Panel_ToolBar->resize(form.width(), 37);
    barra.Panel_ToolBar->setBevelOuter(ui::Panel::Bevel::None);
    barra.Panel_ToolBar->setColor(Qt::white);
    barra.Panel_ToolBar->setAlign(ui::Align::Top);

    barra.Bevel_Panel =
        new ui::Bevel(barra.Panel_ToolBar, "Bevel_Panel", ui::Bevel::Shape::BottomLine);
    barra.Bevel_Panel->resize(form.width(), 3);
    barra.Bevel_Panel->setAlign(ui::Align::Bottom);

    barra.Panel_TopToolBar = new ui::Panel(barra.Panel_ToolBar, "Panel_TopToolBar");
    barra.Panel_TopToolBar->resize(form.width(), 5);
    barra.Panel_TopToolBar->setBevelOuter(ui::Panel::Bevel::None);
    barra.Panel_TopToolBar->setColor(Qt::white);
    barra.Panel_TopToolBar->setAlign(ui::Align::Top);

    barra.ToolBar = new ui::ToolBar(barra.Panel_ToolBar, std::move(nomeToolBar));
    barra.ToolBar->resize(form.width(), 30);
    barra.ToolBar->setButtonHeight(26);
    barra.ToolBar->setButtonWidth(70);
    barra.ToolBar->setColor(Qt::white);
    barra.ToolBar->setAlign(ui::Align::Top);
    return barra;
}

ui::SpeedButton* CriaBotaoBarra(ui::ToolBar& barra, std::string nome, const QString& legenda,
                                const QString& dica, int largura)
{
    auto* button = new ui::SpeedButton(&barra, std::move(nome), legenda);
    button->resize(largura, 26);
    button->setFlat(true);
    button->setToolTip(dica);
    QFont font = TF_Global_Form5::designFont();
    font.setBold(true);
    button->setFont(font);
    QPalette pal = button->palette();
    // Both text roles get the navy, so the caption has it whichever of the two paints the text.
    pal.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    pal.setColor(QPalette::WindowText, QColor(0, 0, 128));
    button->setPalette(pal);
    button->show();
    barra.arrangeChildren();
    return button;
}

ui::ToolSeparator* CriaSeparadorBarra(ui::ToolBar& barra, std::string nome,
                                      ui::ToolSeparator::Style estilo)
{
    auto* separador = new ui::ToolSeparator(&barra, std::move(nome), estilo);
    separador->show();
    barra.arrangeChildren();
    return separador;
}
