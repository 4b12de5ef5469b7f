#include "C_Global_Form5.h"

#include "ui/Bevel.h"
#include "ui/Panel.h"
#include "ui/ToolBar.h"

namespace {

std::vector<std::string> chainWith(std::vector<std::string> chain, const char* own)
{
    chain.emplace_back(own);
    return chain;
}

} // namespace

QFont TF_Global_Form5::designFont()
{
    QFont font;
    // The screens were drawn for this family; Liberation Sans and DejaVu Sans keep the metrics
    // close where it is missing.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans")});
    font.setPixelSize(11);
    return font;
}

TF_Global_Form5::TF_Global_Form5(QWidget* owner, std::string name,
                                 std::vector<std::string> classChain)
    : ui::Form(owner, std::move(name), chainWith(std::move(classChain), "TF_Global_Form5"))
{
    setCaption(QStringLiteral("<Inserir um Título>"));
    setFont(designFont());
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    resize(398, 210);

    Panel_ToolBar = new ui::Panel(this, "Panel_ToolBar");
    Panel_ToolBar->resize(width(), 37);
    Panel_ToolBar->setBevelOuter(ui::Panel::Bevel::None);
    Panel_ToolBar->setColor(Qt::white);
    Panel_ToolBar->setAlign(ui::Align::Top);

    Bevel_Panel = new ui::Bevel(Panel_ToolBar, "Bevel_Panel", ui::Bevel::Shape::BottomLine);
    Bevel_Panel->resize(width(), 3);
    Bevel_Panel->setAlign(ui::Align::Bottom);

    Panel_TopToolBar = new ui::Panel(Panel_ToolBar, "Panel_TopToolBar");
    Panel_TopToolBar->resize(width(), 5);
    Panel_TopToolBar->setBevelOuter(ui::Panel::Bevel::None);
    Panel_TopToolBar->setColor(Qt::white);
    Panel_TopToolBar->setAlign(ui::Align::Top);

    ToolBar1 = new ui::ToolBar(Panel_ToolBar, "ToolBar1");
    ToolBar1->resize(width(), 30);
    ToolBar1->setButtonHeight(26);
    ToolBar1->setButtonWidth(70);
    ToolBar1->setColor(Qt::white);
    ToolBar1->setAlign(ui::Align::Top);

    Panel_Separator_1 = new ui::Panel(ToolBar1, "Panel_Separator_1");
    Panel_Separator_1->resize(1, 26);
    Panel_Separator_1->setBevelOuter(ui::Panel::Bevel::None);
    Panel_Separator_1->setColor(Qt::white);

    arrangeChildren();
}
