#pragma once
// The base of the single-record screens: the exit button, Esc, and Enter as "next field".
//
// B_Sair ("&Sair", the first button of ToolBar1) closes the form through the normal close
// path, so onCloseQuery/onClose of the screen run. PopupMenu3's item Sair1 has Esc as its
// shortcut and only clicks B_Sair: a screen that binds its own handler to B_Sair->onClick
// changes the button and Esc at once.
//
// Enter rule (key preview is on, so the form sees keys first): Enter in a control that is not
// an Enter-keeping one (a data grid, a memo, a toolkit grid's site) is swallowed and the focus
// moves to the next control in tab order; in a data grid the selected column moves one to the
// right, wrapping from the last to the first, and the grid still gets the key; a memo or a
// toolkit grid gets the key untouched.
//
// Handlers are virtual: a derived screen overrides one and calls this class's version first,
// as its inherited part. They are bound in the constructor to onCreate, onShow, onDestroy,
// onKeyPress, B_Sair->onClick and Sair1->onClick.
//
// Translation: siLang_F_Single_Form5 follows the main dispatcher (the data module's
// siLangDispatcher_Main while the library runs) and holds the texts of B_Sair and Sair1;
// derived screens add rows for their own controls with siLang()->addTranslation(...).

#include "C_Global_Form5.h"

#include <QStringList>

namespace ui {
class LangTable;
class MenuItem;
class PopupMenu;
class SpeedButton;
} // namespace ui

class TF_Single_Form5 : public TF_Global_Form5
{
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* owner = nullptr, std::string name = "F_Single_Form5",
                             std::vector<std::string> classChain = {});

    ui::SpeedButton* B_Sair;
    ui::PopupMenu* PopupMenu3;
    ui::MenuItem* Sair1;
    ui::LangTable* siLang() const { return siLang_F_Single_Form5; }

    virtual void B_SairClick(ui::Component& sender);
    virtual void Sair1Click(ui::Component& sender);
    virtual void FormCreate(ui::Component& sender);
    virtual void FormShow(ui::Component& sender);
    virtual void FormDestroy(ui::Component& sender);
    virtual void FormKeyPress(ui::Component& sender, char16_t& key);

    // The classes whose controls keep the Enter key (class names, ancestors included).
    virtual QStringList enterKeepingClasses() const;
    bool keepsEnter(const ui::Component& control) const;

    // A toolbar speed button in the style every base form shares: 65 x 26, flat, bold navy
    // caption with an '&' accelerator, a one-line hint. Added after the existing buttons.
    ui::SpeedButton* addToolButton(std::string name, const QString& caption, const QString& hint);

protected:
    ui::LangTable* siLang_F_Single_Form5;
};

// The Enter rule, for every base form that handles Enter in its onKeyPress: in a control that
// is not of one of `classesQueGuardamEnter` (ancestors count) the key is swallowed and the
// focus moves to the next control in tab order; in a data grid the selected column moves one
// to the right, wrapping to the first, and the key goes on; other Enter-keeping controls get
// the key untouched. Any other key passes unchanged.
void AplicaRegraEnter(ui::Form& form, char16_t& key, const QStringList& classesQueGuardamEnter);
