/*
 * Builds the common frame of the single-record forms: font, colours, starting size and a toolbar
 * strip made by MontaBarraFerramentas, whose parts are kept in members for derived screens. The
 * font function is static, so TF_EntryGrid5 can use it without deriving from this class.
 */
#include "C_Global_Form5.h"

#include "U_BarraFerramentas.h"

#include "ui/controls/Panel.h"
#include "ui/controls/ToolBar.h"

QFont TF_Global_Form5::designFont()
{
    QFont font;
    // The screens were drawn for this family; Liberation Sans and DejaVu Sans keep the metrics
    // close where it is missing.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans")});
    // A size in pixels does not grow with the screen's DPI, which suits layouts given in pixels.
    font.setPixelSize(11);
    return font;
}

TF_Global_Form5::TF_Global_Form5(QWidget* owner, std::string name,
                                 std::vector<std::string> classChain)
    : ui::Form(owner, std::move(name), classChainWith(std::move(classChain), "TF_Global_Form5"))
{
    setCaption(QStringLiteral("<Inserir um Título>"));
    setFont(designFont());
    QPalette pal = palette();
    // TF_Single_Form5 sets this text colour back to black in its own constructor.
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    resize(398, 210);

    TBarraFerramentas barra = MontaBarraFerramentas(*this, "ToolBar1");
    Panel_ToolBar = barra.Panel_ToolBar;
    Bevel_Panel = barra.Bevel_Panel;
    Panel_TopToolBar = barra.Panel_TopToolBar;
    ToolBar1 = barra.ToolBar;

    Panel_Separator_1 = new ui::Panel(ToolBar1, "Panel_Separator_1");
    Panel_Separator_1->resize(1, 26);
    Panel_Separator_1->setBevelOuter(ui::Panel::Bevel::None);
    Panel_Separator_1->setColor(Qt::white);

    arrangeChildren();
}
