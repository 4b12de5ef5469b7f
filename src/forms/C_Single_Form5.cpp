/*
 * Adds closing, translation and Enter-key navigation to the common frame. The constructor places
 * the exit button and binds form events to virtual handlers, and the menu item reaches the form's
 * close through that button. Key presses go to AplicaRegraEnter together with the list from
 * enterKeepingClasses; the same function serves forms outside this class chain, which pass their
 * own list.
 */
#include "C_Single_Form5.h"

#include "U_BarraFerramentas.h"

#include "ui/core/Application.h"
#include "ui/grid/DataGrid.h"
#include "ui/i18n/LangDispatcher.h"
#include "ui/i18n/LangTable.h"
#include "ui/controls/MenuItem.h"
#include "ui/controls/Panel.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SpeedButton.h"
#include "ui/controls/ToolBar.h"

namespace {

// One match is enough, and an empty list keeps Enter for no control.
bool guardaEnter(const ui::Component& control, const QStringList& classes)
{
    for (const QString& c : classes)
        if (control.inheritsClass(c.toStdString()))
            return true;
    return false;
}

} // namespace

TF_Single_Form5::TF_Single_Form5(QWidget* owner, std::string name,
                                 std::vector<std::string> classChain)
    : TF_Global_Form5(owner, std::move(name),
                      classChainWith(std::move(classChain), "TF_Single_Form5"))
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setKeyPreview(true);

    B_Sair = addToolButton("B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"));
    // The first button of the toolbar, ahead of the separator panel.
    B_Sair->lower();
    // Has to follow lower(): the base constructor created the separator panel earlier, and the
    // buttons must be laid out again in the new order.
    ToolBar1->arrangeChildren();

    PopupMenu3 = new ui::PopupMenu(this, "PopupMenu3");
    Sair1 = new ui::MenuItem(PopupMenu3, "Sair1", QStringLiteral("&Sair"),
                             QKeySequence(Qt::Key_Escape));
    setPopupMenu(PopupMenu3);

    siLang_F_Single_Form5 = new ui::LangTable(this, "siLang_F_Single_Form5");
    siLang_F_Single_Form5->addTranslation("B_Sair", "Caption", QStringLiteral("&Sair"),
                                          QStringLiteral("&Salir"), QStringLiteral("E&xit"));
    siLang_F_Single_Form5->addTranslation("B_Sair", "Hint", QStringLiteral("Fechar a tela"),
                                          QStringLiteral("Cerrar la pantalla"),
                                          QStringLiteral("Close the screen"));
    siLang_F_Single_Form5->addTranslation("Sair1", "Caption", QStringLiteral("&Sair"),
                                          QStringLiteral("&Salir"), QStringLiteral("E&xit"));
    siLang_F_Single_Form5->setDispatcher(ui::LangDispatcher::main());

    onCreate = [this](ui::Component& s) { FormCreate(s); };
    onShow = [this](ui::Component& s) { FormShow(s); };
    onDestroy = [this](ui::Component& s) { FormDestroy(s); };
    onKeyPress = [this](ui::Component& s, char16_t& key) { FormKeyPress(s, key); };
    B_Sair->onClick = [this](ui::Component& s) { B_SairClick(s); };
    Sair1->onClick = [this](ui::Component& s) { Sair1Click(s); };
}

ui::SpeedButton* TF_Single_Form5::addToolButton(std::string name, const QString& caption,
                                                const QString& hint)
{
    return CriaBotaoBarra(*ToolBar1, std::move(name), caption, hint);
}

void TF_Single_Form5::B_SairClick(ui::Component&)
{
    close();
}

void TF_Single_Form5::Sair1Click(ui::Component&)
{
    B_Sair->click();
}

void TF_Single_Form5::FormCreate(ui::Component&)
{
    // Lets the screen underneath repaint before this one is built.
    ui::Application::processMessages();
}

void TF_Single_Form5::FormShow(ui::Component&) {}

void TF_Single_Form5::FormDestroy(ui::Component&) {}

// keepsEnter and FormKeyPress both read this list, so an override changes the answer and the
// behaviour together.
QStringList TF_Single_Form5::enterKeepingClasses() const
{
    return {QStringLiteral("TDBGrid"), QStringLiteral("TCustomMemo"),
            QStringLiteral("TcxGridSite")};
}

bool TF_Single_Form5::keepsEnter(const ui::Component& control) const
{
    return guardaEnter(control, enterKeepingClasses());
}

void TF_Single_Form5::FormKeyPress(ui::Component&, char16_t& key)
{
    AplicaRegraEnter(*this, key, enterKeepingClasses());
}

void AplicaRegraEnter(ui::Form& form, char16_t& key, const QStringList& classesQueGuardamEnter)
{
    // 13 is the carriage return character that Enter produces.
    if (key != 13)
        return;
    ui::Control* active = form.activeControl();
    // Having no active control is treated like an ordinary field: the key is swallowed and
    // selectNext gets a null starting point.
    if (!active || !guardaEnter(*active, classesQueGuardamEnter)) {
        // The key is passed by reference, so setting it to zero is how the caller learns that it
        // was consumed.
        key = 0;
        form.selectNext(active, true, true);
        return;
    }
    if (active->inheritsClass("TDBGrid")) {
        // The class test goes by name, so the cast confirms that the object really is a
        // ui::DataGrid before its columns are used.
        if (auto* grid = dynamic_cast<ui::DataGrid*>(active)) {
            // With 4 columns the last index is 3: from 1 the selection goes to 2, and from 3 it
            // returns to 0. With no columns the last index is -1, so an index of 0 stays 0.
            const int last = grid->columnCount() - 1;
            grid->setSelectedIndex(grid->selectedIndex() >= last ? 0 : grid->selectedIndex() + 1);
        }
    }
}
