#include "forms/C_Global_Form5.h"
#include "forms/C_Single_Form5.h"

#include "RawSqlite.h"
#include "TempDir.h"
#include "db/DataSource.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/sqlite/SqliteDriver.h"
#include "ui/core/Application.h"
#include "ui/controls/Bevel.h"
#include "ui/grid/DataGrid.h"
#include "ui/controls/Edit.h"
#include "ui/grid/Grid.h"
#include "ui/controls/Label.h"
#include "ui/i18n/LangDispatcher.h"
#include "ui/i18n/LangTable.h"
#include "ui/controls/Memo.h"
#include "ui/controls/MenuItem.h"
#include "ui/controls/Panel.h"
#include "ui/controls/PopupMenu.h"
#include "ui/dialogs/ScriptedDialogs.h"
#include "ui/controls/SpeedButton.h"
#include "ui/grid/TableView.h"
#include "ui/controls/ToolBar.h"

#include <QTest>
#include <QWindow>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A screen derived from TF_Single_Form5 with two edits in tab order after whatever the test adds.
class TF_Teste : public TF_Single_Form5
{
public:
    explicit TF_Teste(QWidget* owner) : TF_Single_Form5(owner, "F_Teste", {"TF_Teste"})
    {
        resize(420, 300);
    }
    ui::Edit* addEdit(const std::string& name, int top)
    {
        auto* e = new ui::Edit(this, name);
        e->setBounds(10, top, 120, 22);
        return e;
    }
};

class BaseFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.setExceptionHandler([this](const std::exception& e) { errors.push_back(e.what()); });
    }

    TF_Teste* newForm()
    {
        forms.emplace_back(ui::createForm<TF_Teste>(nullptr));
        return forms.back().get();
    }
    static void showActive(ui::Form& form)
    {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    static void key(ui::Form& form, Qt::Key key) { QTest::keyClick(form.windowHandle(), key); }
    static void type(ui::Form& form, const char* text)
    {
        for (const char* c = text; *c; ++c)
            QTest::keyClick(form.windowHandle(), *c);
    }

    ui::Application app;
    ui::LangDispatcher dispatcher; // the main one while the test runs
    ui::ScriptedDialogs dialogs;
    std::vector<std::string> errors;
    std::vector<std::unique_ptr<TF_Teste>> forms;
};

QRect geometryIn(QWidget* w, QWidget* ancestor)
{
    return QRect(w->mapTo(ancestor, QPoint(0, 0)), w->size());
}

} // namespace

TEST_F(BaseFormTest, TheToolbarStripHasTheExitButtonFirst)
{
    TF_Teste* f = newForm();
    showActive(*f);
    EXPECT_EQ(f->caption(), "<Inserir um Título>");
    EXPECT_EQ(f->className(), "TF_Teste");
    EXPECT_TRUE(f->inheritsClass("TF_Single_Form5"));
    EXPECT_TRUE(f->inheritsClass("TF_Global_Form5"));
    EXPECT_TRUE(f->inheritsClass("TForm"));
    EXPECT_TRUE(f->keyPreview());

    EXPECT_EQ(geometryIn(f->Panel_ToolBar, f), QRect(0, 0, f->width(), 37));
    EXPECT_EQ(geometryIn(f->Panel_TopToolBar, f->Panel_ToolBar).height(), 5);
    EXPECT_EQ(geometryIn(f->ToolBar1, f->Panel_ToolBar).top(), 5);
    EXPECT_EQ(geometryIn(f->Bevel_Panel, f->Panel_ToolBar), QRect(0, 34, f->width(), 3));
    EXPECT_EQ(geometryIn(f->B_Sair, f->ToolBar1), QRect(0, 0, 65, 26));
    EXPECT_EQ(geometryIn(f->Panel_Separator_1, f->ToolBar1), QRect(65, 0, 1, 26));

    EXPECT_EQ(f->component("B_Sair").className(), "TSpeedButton");
    EXPECT_EQ(f->B_Sair->caption(), "&Sair");
    EXPECT_EQ(f->B_Sair->toolTip(), "Fechar a tela");
    EXPECT_TRUE(f->B_Sair->isFlat());
    EXPECT_EQ(f->popupMenu(), f->PopupMenu3);
    EXPECT_EQ(f->Sair1->shortcut(), QKeySequence(Qt::Key_Escape));

    ui::SpeedButton* extra = f->addToolButton("B_Imprime", "&Imprime", "Imprime a tela");
    EXPECT_EQ(geometryIn(extra, f->ToolBar1).left(), 66); // after the exit button and separator
    f->hide();
}

TEST_F(BaseFormTest, CreatingAFormLetsPendingEventsRunFirst)
{
    bool ran = false;
    QMetaObject::invokeMethod(
        qApp, [&] { ran = true; }, Qt::QueuedConnection);
    newForm();
    EXPECT_TRUE(ran);
}

// --- Enter rule

struct EnterCase
{
    const char* name;
    std::function<ui::Control*(TF_Teste&)> make; // the control Enter is pressed in
    bool movesOn;
};

class EnterRuleTest : public BaseFormTest, public ::testing::WithParamInterface<EnterCase>
{
};

TEST_P(EnterRuleTest, EnterMovesOnOrReachesTheControl)
{
    TF_Teste* f = newForm();
    ui::Control* control = GetParam().make(*f);
    ui::Edit* next = f->addEdit("edtProximo", 250);
    std::vector<char16_t> seen;
    control->onKeyPress = [&](ui::Component&, char16_t& k) { seen.push_back(k); };
    showActive(*f);
    control->focus();
    ASSERT_TRUE(control->focused());

    key(*f, Qt::Key_Return);

    if (GetParam().movesOn) {
        EXPECT_TRUE(next->focused());
        EXPECT_TRUE(seen.empty()) << "the key reached the control";
    } else {
        EXPECT_TRUE(control->focused());
        EXPECT_EQ(seen, std::vector<char16_t>{13});
    }
    f->hide();
}

INSTANTIATE_TEST_SUITE_P(
    Controls, EnterRuleTest,
    ::testing::Values(EnterCase{"edit_moves_to_the_next_control",
                                [](TF_Teste& f) { return f.addEdit("edtPrimeiro", 60); }, true},
                      EnterCase{"memo_keeps_enter",
                                [](TF_Teste& f) {
                                    auto* m = new ui::Memo(&f, "Memo1");
                                    m->setBounds(10, 60, 200, 60);
                                    return static_cast<ui::Control*>(m);
                                },
                                false},
                      EnterCase{"toolkit_grid_site_keeps_enter",
                                [](TF_Teste& f) {
                                    auto* g = new ui::Grid(&f, "cxGrid1");
                                    g->setBounds(10, 60, 200, 120);
                                    new ui::TableView(g, "cxGrid1DBTableView1");
                                    return static_cast<ui::Control*>(g->site());
                                },
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BaseFormTest, EnterInAnEditTypesNothingAndKeepsMovingInTabOrder)
{
    TF_Teste* f = newForm();
    ui::Edit* a = f->addEdit("edtA", 60);
    ui::Edit* b = f->addEdit("edtB", 90);
    ui::Edit* c = f->addEdit("edtC", 120);
    b->setEnabled(false); // not focusable: skipped
    showActive(*f);
    a->focus();
    type(*f, "x");
    key(*f, Qt::Key_Return);
    EXPECT_TRUE(c->focused());
    EXPECT_EQ(a->text(), "x");
    QTest::keyClick(f->windowHandle(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(a->focused()); // wraps around the form
    f->hide();
}

TEST_F(BaseFormTest, EnterRunsTheExitProtocolAndAFailingExitKeepsTheFocus)
{
    TF_Teste* f = newForm();
    ui::Edit* codigo = f->addEdit("edtCodigo", 60);
    ui::Edit* nome = f->addEdit("edtNome", 90);
    std::string failure; // "" passes, "abort" aborts silently, otherwise an error
    int exits = 0;
    codigo->onExit = [&](ui::Component&) {
        ++exits;
        if (failure == "abort")
            db::abortOperation();
        if (!failure.empty())
            throw std::runtime_error(failure);
    };
    showActive(*f);
    codigo->focus();

    failure = "abort";
    key(*f, Qt::Key_Return);
    EXPECT_TRUE(codigo->focused());
    EXPECT_TRUE(errors.empty());

    failure = "Código inválido";
    key(*f, Qt::Key_Return);
    EXPECT_TRUE(codigo->focused());
    EXPECT_EQ(errors, std::vector<std::string>{"Código inválido"});

    failure.clear();
    key(*f, Qt::Key_Return);
    EXPECT_TRUE(nome->focused());
    EXPECT_EQ(exits, 3);
    f->hide();
}

TEST_F(BaseFormTest, EnterInAMemoMakesANewLine)
{
    TF_Teste* f = newForm();
    auto* memo = new ui::Memo(f, "Memo1");
    memo->setBounds(10, 60, 200, 60);
    f->addEdit("edtDepois", 150);
    showActive(*f);
    memo->focus();
    type(*f, "a");
    key(*f, Qt::Key_Return);
    type(*f, "b");
    EXPECT_EQ(memo->text(), "a\nb");
    f->hide();
}

class DataGridEnterTest : public BaseFormTest
{
protected:
    static void SetUpTestSuite() { db::sqlite::registerSqliteDriver(); }
    void SetUp() override
    {
        BaseFormTest::SetUp();
        ASSERT_EQ(sqlite3_open(dir.file("grade.db").c_str(), &handle), SQLITE_OK);
        testsupport::exec(handle, "CREATE TABLE ITEM (A INTEGER, B TEXT, C REAL);"
                                  "INSERT INTO ITEM VALUES (1, 'um', 1.5), (2, 'dois', 2.5);");
        database = std::make_unique<db::Database>("Data_Base");
        database->adoptHandle(handle, "SQLITE");
        query = std::make_unique<db::Query>("MainTable");
        query->setDatabaseName("Data_Base");
        query->setSql("SELECT A, B, C FROM ITEM");
        source.setDataSet(query.get());
        query->open();
    }
    void TearDown() override
    {
        forms.clear();
        source.setDataSet(nullptr);
        query.reset();
        database.reset();
        sqlite3_close(handle);
    }

    testsupport::TempDir dir;
    sqlite3* handle = nullptr;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Query> query;
    db::DataSource source;
};

TEST_F(DataGridEnterTest, EnterMovesTheSelectedColumnAndWrapsFromTheLast)
{
    TF_Teste* f = newForm();
    auto* grid = new ui::DataGrid(f, "DBGrid1");
    grid->setBounds(10, 60, 300, 120);
    grid->setDataSource(&source);
    f->addEdit("edtDepois", 250);
    ASSERT_EQ(grid->columnCount(), 3);
    showActive(*f);
    grid->focus();
    grid->setSelectedIndex(1);

    key(*f, Qt::Key_Return);
    EXPECT_EQ(grid->selectedIndex(), 2);
    EXPECT_TRUE(grid->focused());
    key(*f, Qt::Key_Return);
    EXPECT_EQ(grid->selectedIndex(), 0);
    EXPECT_EQ(query->fieldByName("A").asInteger(), 1); // same row
    f->hide();
}

// --- Esc and the exit button

TEST_F(BaseFormTest, EscClosesTheFormThroughTheNormalClosePath)
{
    TF_Teste* f = newForm();
    ui::Edit* e = f->addEdit("edtA", 60);
    int queries = 0;
    bool allow = false;
    f->onCloseQuery = [&](ui::Component&, bool& canClose) {
        ++queries;
        canClose = allow;
    };
    showActive(*f);
    e->focus();

    key(*f, Qt::Key_Escape);
    EXPECT_EQ(queries, 1);
    EXPECT_TRUE(f->isVisible());

    allow = true;
    key(*f, Qt::Key_Escape);
    EXPECT_EQ(queries, 2);
    EXPECT_FALSE(f->isVisible());
}

TEST_F(BaseFormTest, EscRunsWhateverTheExitButtonIsBoundTo)
{
    TF_Teste* f = newForm();
    f->addEdit("edtA", 60)->setText("abc");
    std::vector<std::string> log;
    f->B_Sair->onClick = [&](ui::Component& sender) { log.push_back(sender.name()); };
    showActive(*f);
    f->component<ui::Edit>("edtA").focus();

    key(*f, Qt::Key_Escape);
    EXPECT_EQ(log, std::vector<std::string>{"B_Sair"});
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->component<ui::Edit>("edtA").text(), "abc"); // Esc reached nothing else
    f->hide();
}

TEST_F(BaseFormTest, EscClosesAModalFormWithCancel)
{
    TF_Teste* f = newForm();
    f->addEdit("edtA", 60);
    dialogs.onModal([&](ui::Form& shown) {
        ASSERT_EQ(&shown, f);
        showActive(shown);
        f->component<ui::Edit>("edtA").focus();
        key(shown, Qt::Key_Escape);
        QTest::qWait(0);
    });
    EXPECT_EQ(f->showModal(), ui::mrCancel);
    EXPECT_FALSE(f->isVisible());
}

// --- exceptions in handlers

TEST_F(BaseFormTest, AnErrorInTheExitHandlerReachesTheApplicationAndTheFormStaysUsable)
{
    TF_Teste* f = newForm();
    ui::Edit* a = f->addEdit("edtA", 60);
    ui::Edit* b = f->addEdit("edtB", 90);
    f->B_Sair->onClick = [](ui::Component&) { throw db::DatabaseError("ORA-20001: falhou"); };
    showActive(*f);
    a->focus();

    key(*f, Qt::Key_Escape);
    ASSERT_EQ(errors, std::vector<std::string>{"ORA-20001: falhou"});
    EXPECT_TRUE(f->isVisible());
    key(*f, Qt::Key_Return);
    EXPECT_TRUE(b->focused());

    f->B_Sair->onClick = [f](ui::Component& s) { f->B_SairClick(s); };
    key(*f, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(BaseFormTest, AnAbortInAHandlerShowsNothing)
{
    TF_Teste* f = newForm();
    f->addEdit("edtA", 60);
    f->B_Sair->onClick = [](ui::Component&) { db::abortOperation(); };
    showActive(*f);
    f->component<ui::Edit>("edtA").focus();
    key(*f, Qt::Key_Escape);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(f->isVisible());
    f->hide();
}

// --- translation

TEST_F(BaseFormTest, SwitchingTheLanguageTranslatesEveryOpenFormAtOnce)
{
    TF_Teste* f1 = newForm();
    TF_Teste* f2 = newForm();
    dispatcher.setActiveLanguage(2);
    EXPECT_EQ(f1->B_Sair->caption(), "&Salir");
    EXPECT_EQ(f2->B_Sair->toolTip(), "Cerrar la pantalla");
    EXPECT_EQ(f2->Sair1->caption(), "&Salir");

    dispatcher.setActiveLanguage(3);
    EXPECT_EQ(f1->B_Sair->caption(), "E&xit");
    EXPECT_EQ(f1->B_Sair->toolTip(), "Close the screen");

    dispatcher.setActiveLanguage(1);
    EXPECT_EQ(f2->B_Sair->caption(), "&Sair");
    EXPECT_EQ(f2->B_Sair->toolTip(), "Fechar a tela");

    // A form created while a language is active starts in it.
    dispatcher.setActiveLanguage(3);
    EXPECT_EQ(newForm()->Sair1->caption(), "E&xit");
}

TEST_F(BaseFormTest, ATextWithoutTranslationKeepsThePortugueseText)
{
    TF_Teste* f = newForm();
    auto* label = new ui::Label(f, "lblTitulo");
    label->setCaption("Título de projeto");
    f->siLang()->addTranslation("lblTitulo", "Caption", "Título", "", "Title");
    f->siLang()->addString("IDS_0", "Somente em português", "", "");

    dispatcher.setActiveLanguage(2);
    EXPECT_EQ(label->caption(), "Título");
    EXPECT_EQ(f->siLang()->string("IDS_0"), "Somente em português");
    dispatcher.setActiveLanguage(3);
    EXPECT_EQ(label->caption(), "Title");
    dispatcher.setActiveLanguage(1);
    EXPECT_EQ(label->caption(), "Título");
}
