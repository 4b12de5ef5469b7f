/*
 * These tests send synthetic keys and clicks to real forms and check what came of them: counters
 * and logs filled by handler lambdas, the focused control, and the errors and dialog messages
 * recorded by the fixture. Most build a TwoEdits screen, attach handlers, show the form active and
 * only then send input, because focus moves count only in an active window. They cover guarded
 * dispatch, the exit protocol, keys and shortcuts, component lookup and layout, and the ways a
 * form is shown, closed and freed.
 */
#include "UiTestSupport.h"

#include "ui/controls/CheckBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/GroupBox.h"
#include "ui/controls/Memo.h"
#include "ui/controls/MenuItem.h"
#include "ui/controls/Panel.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/PushButton.h"
#include "ui/controls/SpeedButton.h"
#include "ui/controls/ToolAction.h"
#include "ui/core/Guarded.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/grid/DataGrid.h"

#include "db/DatabaseError.h"

#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>
#include <stdexcept>

using uitest::UiTest;

namespace {

// A form with two edits, a memo, a button and a form popup menu, like a small screen.
struct TwoEdits
{
    // Declared first because the controls below take form.get() as their parent in their own
    // initialisers. The form owns them, so nothing else deletes them. Their creation order is also
    // the Tab order the tests count on: edtFirst, edtSecond, Memo1.
    std::unique_ptr<ui::Form> form = std::make_unique<ui::Form>(nullptr, "F_Test");
    ui::Edit* first = new ui::Edit(form.get(), "edtFirst");
    ui::Edit* second = new ui::Edit(form.get(), "edtSecond");
    ui::Memo* memo = new ui::Memo(form.get(), "Memo1");
    ui::SpeedButton* button = new ui::SpeedButton(form.get(), "B_Grava", "&Grava");
    TwoEdits()
    {
        form->resize(400, 300);
        first->setBounds(10, 10, 100, 22);
        second->setBounds(10, 40, 100, 22);
        memo->setBounds(10, 70, 200, 80);
        button->setBounds(10, 160, 65, 26);
    }
};

} // namespace

// --- guarded dispatch

TEST_F(UiTest, GuardedSwallowsAbortWithoutCallingTheHandler)
{
    // The result is false whenever the callable threw, even for an abort. What sets an abort apart
    // is its silence: neither the handler nor a dialog hears of it.
    EXPECT_FALSE(ui::guarded([] { db::abortOperation(); }));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(UiTest, GuardedRoutesOtherErrorsToTheApplicationHandler)
{
    EXPECT_FALSE(ui::guarded([] { throw db::DatabaseError("ORA-00001: unique constraint"); }));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "ORA-00001: unique constraint");
}

TEST_F(UiTest, WithoutAHandlerTheErrorIsShownInAnErrorBox)
{
    // Takes away the recorder installed by SetUp, so the error has to go to the scripted dialogs
    // instead.
    app.setExceptionHandler(nullptr);
    ui::guarded([] { throw std::runtime_error("Falhou"); });
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].type, ui::MessageType::Error);
    EXPECT_EQ(dialogs.messages()[0].text, "Falhou");
}

TEST_F(UiTest, AThrowingHandlerNeverEscapesAndFallsBackToTheErrorBox)
{
    // Two errors are in play here. The box must show the one that started it, "original", while
    // the handler's own failure is dropped.
    app.setExceptionHandler([](const std::exception&) { throw std::runtime_error("handler"); });
    EXPECT_NO_THROW(ui::guarded([] { throw std::runtime_error("original"); }));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, "original");
}

TEST_F(UiTest, AnErrorInAClickHandlerReachesTheHandlerAndTheFormStaysUsable)
{
    TwoEdits s;
    showActive(*s.form);
    int clicks = 0;
    // Only the first click throws. The second must still be counted, which shows that the failure
    // did not leave the button stuck: two clicks, one recorded error.
    s.button->onClick = [&](ui::Component&) {
        ++clicks;
        if (clicks == 1)
            throw std::runtime_error("first click fails");
    };
    QTest::mouseClick(s.button, Qt::LeftButton);
    QTest::mouseClick(s.button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "first click fails");
    EXPECT_TRUE(s.form->isVisible());
}

TEST_F(UiTest, NoExceptionCrossesAModalLoop)
{
    ui::Form form(nullptr, "F_Modal");
    auto* ok = new ui::PushButton(&form, "B_OK", "OK");
    ok->setModalResult(ui::mrOk);
    ok->onClick = [](ui::Component&) { throw std::runtime_error("inside the loop"); };
    // The script plays the user while showModal is running, so the click and its exception happen
    // inside the modal call.
    dialogs.onModal([&](ui::Form& f) {
        QTest::mouseClick(ok, Qt::LeftButton);
        // Pending events are run before the check, so a close that is queued rather than immediate
        // has happened by then.
        ui::Application::processMessages();
        EXPECT_FALSE(f.isVisible()); // the modal result was set before the handler failed
    });
    // The inner check compares the result, the outer one proves that the handler's exception did
    // not travel out through showModal.
    EXPECT_NO_THROW(EXPECT_EQ(form.showModal(), ui::mrOk));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "inside the loop");
}

TEST_F(UiTest, ADisabledCommandRunsByNoRoad)
{
    // Every road to a command: the user's click, code calling click() (as a grid's double
    // click or another handler does), the accelerator, the menu item and its shortcut; the
    // command disabled on the button itself or on a parent panel.
    struct Road
    {
        const char* name;
        // The screen and the item are passed in rather than captured, so one table of roads serves
        // every freshly built screen.
        std::function<void(TwoEdits&, ui::MenuItem&)> take;
    };
    const Road roads[] = {
        {"user click", [](TwoEdits& s, ui::MenuItem&) {
             QTest::mouseClick(s.button, Qt::LeftButton);
         }},
        {"click() from code", [](TwoEdits& s, ui::MenuItem&) { s.button->click(); }},
        {"accelerator", [](TwoEdits& s, ui::MenuItem&) {
             // The focus sits in an edit, so the key has to find the button from another control.
             s.first->focus();
             key(*s.form, Qt::Key_G, Qt::AltModifier);
         }},
        {"menu item click()", [](TwoEdits&, ui::MenuItem& item) { item.click(); }},
        {"menu item triggered", [](TwoEdits&, ui::MenuItem& item) { item.trigger(); }},
        {"menu shortcut", [](TwoEdits& s, ui::MenuItem&) {
             s.first->focus();
             key(*s.form, Qt::Key_S, Qt::ControlModifier);
         }},
    };
    // Two ways of disabling times six roads gives twelve rounds. Each builds its own screen, so
    // neither a disabled state nor a click count carries over into the next.
    for (const bool onParent : {false, true}) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(road.name) + (onParent ? ", panel disabled" : ""));
            TwoEdits s;
            auto* panel = new ui::Panel(s.form.get(), "Panel1");
            // The panel starts at (0, 150) and the button sits at (10, 10) inside it, so it stays
            // at (10, 160) on the form, where TwoEdits had put it.
            panel->setBounds(0, 150, 200, 50);
            s.button->setParent(panel);
            s.button->setBounds(10, 10, 65, 26);
            s.button->show(); // a reparented widget is hidden until shown
            auto* menu = new ui::PopupMenu(s.form.get(), "PopupMenu1");
            s.form->setPopupMenu(menu);
            auto* item =
                new ui::MenuItem(menu, "Grava1", "&Grava", QKeySequence(QStringLiteral("Ctrl+S")));
            // The item gets no onClick of its own, so a click on it can raise the count only by
            // way of the button.
            new ui::ToolAction(*s.button, *item);
            int clicks = 0;
            s.button->onClick = [&](ui::Component&) { ++clicks; };
            showActive(*s.form);

            road.take(s, *item);
            // The enabled pass comes first to prove that the road works at all. Without it, an
            // unchanged count after disabling could just mean a road that leads nowhere.
            EXPECT_EQ(clicks, 1) << "enabled, the road runs the command";
            (onParent ? static_cast<QWidget*>(panel) : s.button)->setEnabled(false);
            road.take(s, *item);
            EXPECT_EQ(clicks, 1) << "disabled, it does not";
            // The item's own state also counts when someone calls it directly.
            item->setEnabled(false);
            item->click();
            EXPECT_EQ(clicks, 1);
        }
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(UiTest, ADisabledPushButtonOrMenuItemDoesNothingWhenClickedByCode)
{
    TwoEdits s;
    auto* ok = new ui::PushButton(s.form.get(), "B_OK", "OK");
    ok->setModalResult(ui::mrOk);
    auto* menu = new ui::PopupMenu(s.form.get(), "PopupMenu1");
    auto* item = new ui::MenuItem(menu, "Exclui1", "Exclui");
    int clicks = 0;
    // The button adds 1 and the item adds 10, so a total of 11 can only mean that each ran once.
    ok->onClick = [&](ui::Component&) { ++clicks; };
    item->onClick = [&](ui::Component&) { clicks += 10; };
    ok->setEnabled(false);
    item->setEnabled(false);
    // Still 0 after both calls: click() from code checks the enabled state just as user input
    // does.
    ok->click();
    item->click();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(s.form->modalResult(), ui::mrNone) << "nor sets its form's modal result";
    ok->setEnabled(true);
    item->setEnabled(true);
    ok->click();
    item->click();
    EXPECT_EQ(clicks, 11);
    EXPECT_EQ(s.form->modalResult(), ui::mrOk);
}

TEST_F(UiTest, AltAndTheAcceleratorLetterClicksASpeedButton)
{
    TwoEdits s;
    showActive(*s.form);
    int clicks = 0;
    s.button->onClick = [&](ui::Component&) { ++clicks; };
    // The button is not focused, so the letter is looked up across the form and not just in the
    // active control.
    s.first->focus();
    key(*s.form, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(clicks, 1) << "the accelerator clicks at once";
    s.button->setEnabled(false);
    key(*s.form, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(clicks, 1) << "a disabled button ignores its accelerator";
}

TEST_F(UiTest, AToolActionKeepsTheMenuItemInStepWithItsButton)
{
    TwoEdits s;
    auto* menu = new ui::PopupMenu(s.form.get(), "PopupMenu1");
    s.form->setPopupMenu(menu);
    auto* item = new ui::MenuItem(menu, "Grava1", "&Grava", QKeySequence(QStringLiteral("Ctrl+S")));
    int clicks = 0;
    s.button->onClick = [&](ui::Component&) { ++clicks; };
    // Disabled before the action exists, so the next check shows that the action copies the
    // present state when it is made and does not wait for a change.
    s.button->setEnabled(false);
    new ui::ToolAction(*s.button, *item);
    EXPECT_FALSE(item->isEnabled()) << "takes the button's state at once";
    showActive(*s.form);

    s.button->setEnabled(true);
    EXPECT_TRUE(item->isEnabled());
    // The menu is never opened; its shortcut works from the form alone.
    key(*s.form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(clicks, 1) << "the item clicks its button";
    // A screen that binds the button later binds the item too.
    s.button->onClick = [&](ui::Component&) { clicks += 10; };
    // The count goes from 1 to 11, so the item runs the handler the button has now and not the one
    // it had when the action was made.
    item->click();
    EXPECT_EQ(clicks, 11);

    s.button->setEnabled(false);
    EXPECT_FALSE(item->isEnabled());
    key(*s.form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(clicks, 11) << "a disabled item's shortcut does nothing";

    // The item goes first while the button and the action live on. The next state change must then
    // not touch the deleted item.
    delete item;
    s.button->setEnabled(true); // the action outlives its item harmlessly
    EXPECT_TRUE(errors.empty());
}

// --- exit protocol

TEST_F(UiTest, AnExitHandlerThatAbortsKeepsTheFocus)
{
    TwoEdits s;
    showActive(*s.form);
    int exits = 0;
    // Refuses only while the edit is empty. The first Tab is aborted and the focus stays; after
    // "abc" the second Tab goes through, so the handler has run twice in all.
    s.first->onExit = [&](ui::Component&) {
        ++exits;
        if (s.first->text().isEmpty())
            db::abortOperation();
    };
    s.first->focus();
    key(*s.form, Qt::Key_Tab);
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(s.first->hasFocus());
    // The form's own record of the active control must agree with Qt's focus after a refused move
    // too.
    EXPECT_EQ(s.form->activeControl(), s.first);
    EXPECT_TRUE(errors.empty());

    type(*s.form, "abc");
    key(*s.form, Qt::Key_Tab);
    EXPECT_EQ(exits, 2);
    EXPECT_TRUE(s.second->hasFocus());
    EXPECT_EQ(s.form->activeControl(), s.second);
}

TEST_F(UiTest, AFailingExitReportsTheErrorAndKeepsTheFocus)
{
    TwoEdits s;
    showActive(*s.form);
    s.first->onExit = [](ui::Component&) { throw std::runtime_error("Informe o material."); };
    s.first->focus();
    // A mouse click tries to move the focus here, so a refusal has to hold for the mouse as well
    // as for Tab. The handler's error is reported once, not once more when the focus is put back.
    QTest::mouseClick(s.second, Qt::LeftButton);
    EXPECT_TRUE(s.first->hasFocus());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Informe o material.");
}

TEST_F(UiTest, EnterAndExitRunOncePerMove)
{
    TwoEdits s;
    std::vector<std::string> log;
    for (ui::Edit* e : {s.first, s.second}) {
        e->onEnter = [&log](ui::Component& c) { log.push_back("enter " + c.name()); };
        e->onExit = [&log](ui::Component& c) { log.push_back("exit " + c.name()); };
    }
    showActive(*s.form); // the first control gets the focus on activation
    // The control already has the focus from activation, so this call must add nothing to the log.
    // A second "enter edtFirst" would show up in the comparison below.
    s.first->focus();
    key(*s.form, Qt::Key_Tab);
    EXPECT_EQ(log,
              (std::vector<std::string>{"enter edtFirst", "exit edtFirst", "enter edtSecond"}));
}

TEST_F(UiTest, ClearingTheActiveControlRunsTheExitAndRethrowsItsFailure)
{
    TwoEdits s;
    showActive(*s.form);
    bool refuse = true;
    int exits = 0;
    s.first->onExit = [&](ui::Component&) {
        ++exits;
        if (refuse)
            db::abortOperation();
    };
    s.first->focus();
    // The move was asked for by code, so the abort comes back to the caller instead of being
    // swallowed as it is for a key or a click. The caller thus learns that the focus did not move.
    EXPECT_THROW(s.form->setActiveControl(nullptr), db::Abort);
    EXPECT_TRUE(s.first->hasFocus());
    // With the refusal lifted the same call runs the exit again, which makes two, and leaves the
    // form with no active control.
    refuse = false;
    s.form->setActiveControl(nullptr);
    EXPECT_EQ(exits, 2);
    EXPECT_EQ(s.form->activeControl(), nullptr);
    EXPECT_FALSE(s.first->hasFocus());
}

TEST_F(UiTest, ASpeedButtonClickTakesNoFocusSoNoExitRuns)
{
    TwoEdits s;
    showActive(*s.form);
    int exits = 0;
    s.first->onExit = [&](ui::Component&) { ++exits; };
    s.first->focus();
    // A toolbar-style click leaves the edit focused, so code in the button's handler cannot count
    // on the edit's exit having run.
    QTest::mouseClick(s.button, Qt::LeftButton);
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(s.first->hasFocus());
}

// --- keys

TEST_F(UiTest, EnterMovesToTheNextControlExceptInAMemo)
{
    TwoEdits s;
    s.form->setKeyPreview(true);
    // With key preview on, the form's handler sees the character before the focused control does.
    // The key comes by reference, and setting it to 0 swallows it. Character 13 stands for both
    // Return and the keypad's Enter.
    s.form->onKeyPress = [&](ui::Component&, char16_t& key) {
        if (key != 13)
            return;
        ui::Control* active = s.form->activeControl();
        // A memo keeps the key, because there Enter has to start a new line. The test is by class
        // name, so it holds for whatever descends from TCustomMemo.
        if (active && active->inheritsClass("TCustomMemo"))
            return;
        key = 0;
        s.form->selectNext(active);
    };
    showActive(*s.form);
    s.first->focus();
    type(*s.form, "x");
    key(*s.form, Qt::Key_Return);
    EXPECT_TRUE(s.second->hasFocus());
    EXPECT_EQ(s.first->text(), "x");
    key(*s.form, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(s.memo->hasFocus());
    type(*s.form, "a");
    key(*s.form, Qt::Key_Return);
    type(*s.form, "b");
    EXPECT_TRUE(s.memo->hasFocus());
    // The line break proves that Return reached the memo unchanged, between the "a" and the "b".
    EXPECT_EQ(s.memo->text(), "a\nb");
}

TEST_F(UiTest, SelectNextWrapsAndSkipsDisabledAndHiddenControls)
{
    TwoEdits s;
    showActive(*s.form);
    // With edtSecond disabled, the move from edtFirst lands on Memo1, and the one from Memo1 goes
    // round to edtFirst.
    s.second->setEnabled(false);
    s.first->focus();
    EXPECT_TRUE(s.form->selectNext(s.first));
    EXPECT_TRUE(s.memo->hasFocus());
    EXPECT_TRUE(s.form->selectNext(s.memo));
    EXPECT_TRUE(s.first->hasFocus()); // wrapped; the speed button takes no focus
    s.memo->hide();
    // With the memo hidden as well, no other control can take the focus, so the result is false
    // and the focus stays where it was.
    EXPECT_FALSE(s.form->selectNext(s.first));
    EXPECT_TRUE(s.first->hasFocus());
}

// One run of the shortcut test. The name becomes the suffix of the test's name, so it may hold
// only letters, digits and underscores.
struct ShortcutCase
{
    const char* name;
    bool focusGrid;
};

class ShortcutTest : public UiTest, public ::testing::WithParamInterface<ShortcutCase>
{
};

TEST_P(ShortcutTest, MenuShortcutsFireOnceWhereverTheFocusIs)
{
    TwoEdits s;
    auto* grid = new ui::DataGrid(s.form.get(), "DBGrid1");
    grid->setBounds(220, 10, 150, 100);
    auto* menu = new ui::PopupMenu(s.form.get(), "PopupMenu1");
    s.form->setPopupMenu(menu);
    // Counts per item name. An item that never fired reads as 0 and one that fired twice as 2, so
    // both mistakes fail the check for exactly 1.
    std::map<std::string, int> fired;
    // The item's name doubles as its caption, and the handler finds its counter through the name
    // of the component that was clicked.
    auto add = [&](const char* name, const char* keys) {
        auto* item = new ui::MenuItem(menu, name, name, QKeySequence(QString::fromLatin1(keys)));
        item->onClick = [&fired](ui::Component& c) { ++fired[c.name()]; };
        return item;
    };
    add("Novo1", "Ins");
    add("Altera1", "Alt+Return");
    add("Exclui1", "Ctrl+Del");
    add("Filtro1", "Ctrl+F");
    add("Sair1", "Esc");
    add("Executar1", "F9");
    showActive(*s.form);
    if (GetParam().focusGrid)
        grid->focus();
    else
        s.first->focus();
    // Several of these keys can also mean something to an edit or a grid. The menu must get each
    // of them before the focused control uses it, and only once.
    key(*s.form, Qt::Key_Insert);
    key(*s.form, Qt::Key_Return, Qt::AltModifier);
    key(*s.form, Qt::Key_Delete, Qt::ControlModifier);
    key(*s.form, Qt::Key_F, Qt::ControlModifier);
    key(*s.form, Qt::Key_Escape);
    key(*s.form, Qt::Key_F9);
    for (const char* n : {"Novo1", "Altera1", "Exclui1", "Filtro1", "Sair1", "Executar1"})
        EXPECT_EQ(fired[n], 1) << n;
    EXPECT_TRUE(s.form->isVisible()); // Esc went to the menu item, not to the dialog
    // No shortcut leaked into the edit as typed text.
    EXPECT_TRUE(s.first->text().isEmpty());
}

// Runs the same body twice, with the focus in a plain edit and in a grid, which handles keys in
// its own way.
INSTANTIATE_TEST_SUITE_P(Focus, ShortcutTest,
                         ::testing::Values(ShortcutCase{"focus_in_an_edit", false},
                                           ShortcutCase{"focus_in_a_grid", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, TheFocusedControlsMenuWinsOverTheFormsAndDisabledItemsDoNotFire)
{
    TwoEdits s;
    auto* formMenu = new ui::PopupMenu(s.form.get(), "PopupMenu1");
    auto* editMenu = new ui::PopupMenu(s.form.get(), "PopupMenu2");
    // Both menus hold an item on Return. With edtFirst focused its own menu answers: Localizar1.
    // edtSecond has no menu, so the form's item answers: OK1. Back in edtFirst with Localizar1
    // disabled, the key passes on to the form's menu: OK1 again.
    s.form->setPopupMenu(formMenu);
    s.first->setPopupMenu(editMenu);
    std::vector<std::string> log;
    auto* ok = new ui::MenuItem(formMenu, "OK1", "OK", QKeySequence(Qt::Key_Return));
    ok->onClick = [&](ui::Component&) { log.push_back("OK1"); };
    auto* find =
        new ui::MenuItem(editMenu, "Localizar1", "Localizar", QKeySequence(Qt::Key_Return));
    find->onClick = [&](ui::Component&) { log.push_back("Localizar1"); };
    showActive(*s.form);
    s.first->focus();
    key(*s.form, Qt::Key_Return);
    s.second->focus();
    key(*s.form, Qt::Key_Return);
    s.first->focus();
    find->setEnabled(false);
    key(*s.form, Qt::Key_Return);
    EXPECT_EQ(log, (std::vector<std::string>{"Localizar1", "OK1", "OK1"}));
}

TEST_F(UiTest, AltAndAVisibleEnabledSpeedButtonsUnderlinedLetterClickIt)
{
    TwoEdits s;
    auto* fechar = new ui::SpeedButton(s.form.get(), "btnFechar", "&Fechar");
    fechar->setBounds(80, 160, 65, 26);
    auto* oculto = new ui::SpeedButton(s.form.get(), "btnOculto", "&Oculto");
    oculto->setBounds(150, 160, 65, 26);
    // Hidden explicitly before the form is shown, so showing the form does not bring it back.
    oculto->hide();
    std::vector<std::string> log;
    // All three share one handler that logs the sender's name, so a wrong button answering would
    // be seen, not just a wrong count.
    for (ui::SpeedButton* b : {s.button, fechar, oculto})
        b->onClick = [&log](ui::Component& c) { log.push_back(c.name()); };
    showActive(*s.form);
    s.first->focus();
    key(*s.form, Qt::Key_F, Qt::AltModifier);
    key(*s.form, Qt::Key_G, Qt::AltModifier);
    key(*s.form, Qt::Key_O, Qt::AltModifier); // hidden: nothing
    key(*s.form, Qt::Key_F);                  // without Alt it is typing
    fechar->setEnabled(false);
    key(*s.form, Qt::Key_F, Qt::AltModifier); // disabled: nothing
    // Five keys are sent and two clicks result; the hidden button, the plain letter and the
    // disabled button add nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"btnFechar", "B_Grava"}));
}

// --- components

TEST_F(UiTest, ComponentsAreFoundByNameWithoutCaseAndTellTheirClasses)
{
    TwoEdits s;
    EXPECT_EQ(&s.form->component("EDTFIRST"), s.first);
    // Two lookups for two needs: findComponent returns null for an unknown name, while component
    // throws, so its reference can be used without a check.
    EXPECT_EQ(s.form->findComponent("nothing"), nullptr);
    EXPECT_THROW(s.form->component("nothing"), std::out_of_range);
    EXPECT_EQ(s.button->className(), "TSpeedButton");
    EXPECT_EQ(s.memo->className(), "TMemo");
    EXPECT_TRUE(s.memo->inheritsClass("TCustomMemo"));
    EXPECT_FALSE(s.first->inheritsClass("TCustomMemo"));
    // Only the reported name changes. The button still counts as a TSpeedButton, so code that asks
    // for the base class goes on working.
    s.button->setClassName("TcxButton");
    EXPECT_EQ(s.button->className(), "TcxButton");
    EXPECT_TRUE(s.button->inheritsClass("TSpeedButton"));
    // Names are unique within a form without regard to case, so "EdtFirst" clashes with
    // "edtFirst". The constructor throws, and the list below shows that the refused edit left no
    // entry behind.
    EXPECT_THROW(new ui::Edit(s.form.get(), "EdtFirst"), std::logic_error);
    std::vector<std::string> names;
    for (ui::Component* c : s.form->components())
        names.push_back(c->name());
    EXPECT_EQ(names, (std::vector<std::string>{"edtFirst", "edtSecond", "Memo1", "B_Grava"}));
}

TEST_F(UiTest, ControlsListsTheDirectChildrenThroughQtsInnerWidgets)
{
    ui::Form form(nullptr, "F_Nest");
    auto* panel = new ui::Panel(&form, "Panel1");
    auto* group = new ui::GroupBox(panel, "GroupBox1", "Grupo");
    auto* edit = new ui::Edit(group, "Edit1");
    auto* check = new ui::CheckBox(group, "CheckBox1", "Ativo");
    auto* grid = new ui::DataGrid(panel, "DBGrid1");
    std::vector<ui::Component*> top = panel->controls();
    // Only the direct children count: the edit and the check box belong to the group, not to the
    // panel. The grid's inner Qt widgets are not components, so its own list is empty.
    EXPECT_EQ(top, (std::vector<ui::Component*>{group, grid}));
    EXPECT_EQ(group->controls(), (std::vector<ui::Component*>{edit, check}));
    EXPECT_TRUE(grid->controls().empty());
}

TEST_F(UiTest, AlignedControlsFillTheirContainer)
{
    ui::Form form(nullptr, "F_Align");
    form.resize(400, 300);
    auto* top = new ui::Panel(&form, "Panel_ToolBar");
    top->resize(10, 37);
    top->setAlign(ui::Align::Top);
    auto* client = new ui::Panel(&form, "Panel2");
    // Made before the bottom panel, yet it still gets only what the others leave: 300 - 37 - 28 =
    // 235 high, starting at 37. The bottom panel starts at 300 - 28 = 272.
    client->setAlign(ui::Align::Client);
    auto* bottom = new ui::Panel(&form, "Panel4");
    bottom->resize(10, 28);
    bottom->setAlign(ui::Align::Bottom);
    form.show();
    EXPECT_EQ(top->geometry(), QRect(0, 0, 400, 37));
    EXPECT_EQ(bottom->geometry(), QRect(0, 272, 400, 28));
    EXPECT_EQ(client->geometry(), QRect(0, 37, 400, 235));
    // Only the width changes, so the client panel grows from 400 to 500 and keeps its height of
    // 235.
    form.resize(500, 300);
    EXPECT_EQ(client->geometry(), QRect(0, 37, 500, 235));
    form.hide();
}

// --- showing and closing

TEST_F(UiTest, ModalCloseRunsCloseQueryThenOnCloseAndCanBeRefused)
{
    ui::Form form(nullptr, "F_Detail");
    std::vector<std::string> log;
    bool allow = false;
    form.onShow = [&](ui::Component&) { log.push_back("show"); };
    form.onCloseQuery = [&](ui::Component&, bool& canClose) {
        log.push_back("closequery");
        canClose = allow;
    };
    form.onClose = [&](ui::Component&, ui::CloseAction&) { log.push_back("close"); };
    dialogs.onModal([&](ui::Form& f) {
        // First try, refused: onCloseQuery runs, onClose does not, and the modal result is back at
        // none, so the modal call goes on.
        f.close();
        ui::Application::processMessages();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.modalResult(), ui::mrNone);
        allow = true;
        // Setting a result closes the form by the same path, so onCloseQuery is asked a second
        // time before onClose runs.
        f.setModalResult(ui::mrOk);
    });
    EXPECT_EQ(form.showModal(), ui::mrOk);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(log, (std::vector<std::string>{"show", "closequery", "closequery", "close"}));
}

TEST_F(UiTest, CloseActionNoneKeepsAModelessFormAndFreeReleasesIt)
{
    // A bare pointer, since the form is to free itself through CloseAction::Free; deleting it here
    // too would free it twice.
    auto* form = new ui::Form(nullptr, "F_List");
    QPointer<ui::Form> alive(form);
    bool destroyed = false;
    ui::CloseAction action = ui::CloseAction::None;
    // Reads the variable at the time of each close, so one handler first keeps the form and then
    // releases it.
    form->onClose = [&](ui::Component&, ui::CloseAction& a) { a = action; };
    form->onDestroy = [&](ui::Component&) { destroyed = true; };
    form->show();
    form->close();
    EXPECT_TRUE(form->isVisible());
    action = ui::CloseAction::Free;
    form->close();
    // The release is put off, so a handler that is still running on the form does not lose it
    // underneath. The form pointer is dead once the events have been processed.
    EXPECT_FALSE(alive.isNull()); // released after the pending events
    ui::Application::processMessages();
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(destroyed);
}

TEST_F(UiTest, TheApplicationOwnsItsFormsAndFreesThemRunningOnDestroy)
{
    int destroyed = 0;
    QPointer<ui::Form> kept;
    {
        // A second application object beside the fixture's. Qt's own application already exists,
        // so this one must not claim to own it.
        ui::Application own;
        auto* f = own.createForm<ui::Form>("F_Owned");
        f->onDestroy = [&](ui::Component&) { ++destroyed; };
        kept = f;
        EXPECT_EQ(own.mainForm(), f);
        EXPECT_FALSE(own.ownsQtApplication());
        // With this attribute off, closing the form cannot make Qt quit the whole test program.
        EXPECT_FALSE(f->testAttribute(Qt::WA_QuitOnClose));
    }
    EXPECT_TRUE(kept.isNull());
    EXPECT_EQ(destroyed, 1);
}

TEST_F(UiTest, AnErrorInOnCreateFreesTheFormAndReachesTheCreator)
{
    struct Failing : ui::Form
    {
        explicit Failing(QWidget* parent) : ui::Form(parent, "F_Failing")
        {
            // The constructor only stores the handler. The error therefore arises later, when
            // createForm runs onCreate, and it goes to the caller rather than to the application's
            // handler.
            onCreate = [](ui::Component&) { throw std::runtime_error("no connection"); };
        }
    };
    EXPECT_THROW(app.createForm<Failing>(), std::runtime_error);
    EXPECT_TRUE(app.forms().empty());
}

TEST_F(UiTest, ARealModalLoopEndsOnThePushButtonsModalResult)
{
    ui::Dialogs::setService(nullptr); // the Qt service, with a real modal loop
    ui::Form form(nullptr, "F_Real");
    auto* ok = new ui::PushButton(&form, "B_OK", "OK");
    ok->setModalResult(ui::mrOk);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // Ends the loop after 5000 ms, so a button that fails to close the form cannot hang the whole
    // run.
    QObject::connect(&watchdog, &QTimer::timeout, &form, [&] { form.endModalLoop(); });
    watchdog.start(5000);
    // A zero timer fires only once an event loop is running, so the click lands inside showModal
    // and not before it.
    QTimer::singleShot(0, ok, [ok] { ok->click(); });
    int result = form.showModal();
    watchdog.stop();
    // The service is shared by the whole program, so the fixture's scripted one is put back before
    // the checks.
    ui::Dialogs::setService(&dialogs);
    EXPECT_EQ(result, ui::mrOk);
    EXPECT_FALSE(form.isVisible());
}
