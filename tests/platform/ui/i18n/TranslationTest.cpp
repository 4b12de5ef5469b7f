/*
 * Covers two separate ways of changing texts. A LangDispatcher passes its language number to the
 * tables that have joined it, and each table writes its translations into the named components of
 * its form. A GridLocalizer reads an ini file and, once active, replaces the built-in texts of the
 * grid toolkit. Both have to cope with gaps, such as empty translations, unknown names and numbers
 * out of range.
 */
#include "UiTestSupport.h"

#include "TempDir.h"
#include "ui/i18n/GridLocalizer.h"
#include "ui/i18n/LangDispatcher.h"
#include "ui/i18n/LangTable.h"
#include "ui/controls/MenuItem.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SpeedButton.h"

#include <fstream>

using uitest::UiTest;

namespace {

// A form with its own table, made so that several can be open at once. The menu item belongs to
// the menu and not directly to the form, yet the table must find it by name.
struct TranslatedForm {
    std::unique_ptr<ui::Form> form = std::make_unique<ui::Form>(nullptr, "F_EntryGrid5");
    ui::SpeedButton* novo = new ui::SpeedButton(form.get(), "B_Novo", "&Novo");
    ui::SpeedButton* grava = new ui::SpeedButton(form.get(), "B_Grava", "&Grava");
    ui::PopupMenu* menu = new ui::PopupMenu(form.get(), "PopupMenu1");
    ui::MenuItem* sair = new ui::MenuItem(menu, "Sair1", "&Sair", QKeySequence(Qt::Key_Escape));
    ui::LangTable* table = new ui::LangTable(form.get(), "siLang_F_EntryGrid5");
    TranslatedForm()
    {
        // The design texts are set before the table joins a dispatcher, as they are what an empty
        // translation falls back on.
        novo->setToolTip("Cria um novo registro");
        form->setCaption("EntryGrid5");
        table->addTranslation("B_Novo", "Caption", "&Novo", "&Nuevo", "&New");
        // The three texts are for languages 1, 2 and 3. This hint exists only in the third, so the
        // other two show the design text.
        table->addTranslation("B_Novo", "Hint", "", "", "Creates a new record");
        table->addTranslation("Sair1", "Caption", "&Sair", "&Salir", "E&xit");
        table->addTranslation("B_Grava", "Caption", "", "", ""); // no translation
        table->addTranslation("F_EntryGrid5", "Caption", "", "Lista", "List");
        table->addTranslation("B_Gone", "Caption", "x", "y", "z"); // not on this form
        table->addString("IDS_0", "Listagem ", "Listado", "Report");
        // A string has no component to fall back on, so an empty text gives the first language's.
        table->addString("IDS_1", "Só português", "", "");
    }
};

} // namespace

TEST_F(UiTest, SwitchingTheDispatcherRetranslatesEveryOpenForm)
{
    // Declared before the forms, so it is still there when their tables are destroyed.
    ui::LangDispatcher dispatcher;
    TranslatedForm a, b;
    a.table->setDispatcher(&dispatcher);
    b.table->setDispatcher(&dispatcher);
    a.form->show();
    b.form->show();

    dispatcher.setActiveLanguage(2);
    for (TranslatedForm* f : {&a, &b}) {
        EXPECT_EQ(f->novo->caption(), "&Nuevo");
        EXPECT_EQ(f->novo->toolTip(), "Cria um novo registro"); // empty: design text stays
        EXPECT_EQ(f->sair->caption(), "&Salir");
        EXPECT_EQ(f->grava->caption(), "&Grava");
        EXPECT_EQ(f->form->caption(), "Lista");
        EXPECT_EQ(f->table->string("IDS_0"), "Listado");
        EXPECT_EQ(f->table->string("IDS_1"), "Só português");
        // The second argument is returned only when the table does not know the id.
        EXPECT_EQ(f->table->string("IDS_9", "fallback"), "fallback");
    }
    dispatcher.setActiveLanguage(3);
    EXPECT_EQ(a.novo->toolTip(), "Creates a new record");
    EXPECT_EQ(b.form->caption(), "List");
    // Language 3 has overwritten the hint and the title, and language 1 has empty entries for
    // both. The table must have kept the design texts to bring them back.
    dispatcher.setActiveLanguage(1);
    EXPECT_EQ(a.novo->caption(), "&Novo");
    EXPECT_EQ(a.novo->toolTip(), "Cria um novo registro");
    EXPECT_EQ(a.form->caption(), "EntryGrid5");
    a.form->hide();
    b.form->hide();
}

TEST_F(UiTest, ATableTakesTheDispatchersLanguageWhenItJoinsAndInvalidNumbersSelectOne)
{
    ui::LangDispatcher dispatcher;
    // The language is chosen before any table has joined, so joining alone has to translate the
    // form.
    dispatcher.setActiveLanguage(3);
    TranslatedForm f;
    f.table->setDispatcher(&dispatcher);
    EXPECT_EQ(f.novo->caption(), "&New");
    // Falls back to 1 instead of keeping 3, and the joined table is translated again.
    dispatcher.setActiveLanguage(7);
    EXPECT_EQ(dispatcher.activeLanguage(), 1);
    EXPECT_EQ(f.novo->caption(), "&Novo");
}

TEST_F(UiTest, ADestroyedFormLeavesTheDispatcher)
{
    ui::LangDispatcher dispatcher;
    {
        TranslatedForm f;
        f.table->setDispatcher(&dispatcher);
        EXPECT_EQ(dispatcher.tables().size(), 1u);
    }
    // The table went with its form. Had it stayed in the list, the switch below would reach a
    // destroyed object.
    EXPECT_TRUE(dispatcher.tables().empty());
    EXPECT_NO_THROW(dispatcher.setActiveLanguage(2));
}

// --- grid localizer

namespace {
// Holds the cases the parser must accept: a comment, an empty line, spaces around the equals sign
// and an unknown key. The order under [Languages] gives the indexes, pt 0 and es 1. DateToday is
// left out of [es] on purpose.
const char* kIni = "; texts of the grid toolkit\n"
                   "[Languages]\n"
                   "pt=Português\n"
                   "es = Español\n"
                   "\n"
                   "[pt]\n"
                   "NoDataToDisplay=<Sem dados para exibir>\n"
                   "DateToday=Hoje\n"
                   "[es]\n"
                   "NoDataToDisplay = <No hay datos>\n"
                   "UnknownKey=ignored\n";
}

TEST_F(UiTest, TheLocalizerListsLanguagesAndClampsTheIndex)
{
    ui::GridLocalizer loc;
    loc.loadFromText(kIni);
    EXPECT_EQ(loc.languages(), (QStringList{"Português", "Español"}));
    loc.setLanguageIndex(1);
    EXPECT_EQ(loc.text("NoDataToDisplay"), "<No hay datos>");
    // A missing text gives an empty string and not the Portuguese one.
    EXPECT_EQ(loc.text("DateToday"), ""); // Spanish has none
    // Indexes are held within the list: 5 becomes the last, 1, and -1 becomes 0.
    loc.setLanguageIndex(5);
    EXPECT_EQ(loc.languageIndex(), 1);
    loc.setLanguageIndex(-1);
    EXPECT_EQ(loc.text("DateToday"), "Hoje");
}

TEST_F(UiTest, OnlyAnActiveLocalizerChangesTheToolkitTexts)
{
    testsupport::TempDir dir;
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before it is read.
    std::ofstream(dir.file("traducaodevexpress.ini")) << kIni;
    {
        ui::GridLocalizer loc;
        loc.loadFromFile(QString::fromStdString(dir.file("traducaodevexpress.ini")));
        loc.setLanguageIndex(1);
        // Loading and choosing a language are not enough; the toolkit keeps its own text until
        // setActive(true).
        EXPECT_EQ(ui::GridLocalizer::toolkitText(ui::ToolkitText::NoDataToDisplay),
                  "<No data to display>");
        loc.setActive(true);
        EXPECT_EQ(ui::GridLocalizer::toolkitText(ui::ToolkitText::NoDataToDisplay),
                  "<No hay datos>");
        // The file has no entry for this text, so the active localizer leaves the toolkit's own in
        // place.
        EXPECT_EQ(ui::GridLocalizer::toolkitText(ui::ToolkitText::DateClear), "Clear");
    }
    // Destroying the active localizer at the end of the block brings the built-in texts back.
    EXPECT_EQ(ui::GridLocalizer::toolkitText(ui::ToolkitText::NoDataToDisplay),
              "<No data to display>");
    ui::GridLocalizer missing;
    EXPECT_THROW(missing.loadFromFile(QString::fromStdString(dir.file("none.ini"))),
                 std::runtime_error);
}

TEST_F(UiTest, TheLocalizerFileLivesBesideTheRunningProgram)
{
    QString path = ui::GridLocalizer::defaultFilePath();
    EXPECT_TRUE(path.endsWith("/traducaodevexpress.ini"));
    // The path follows the program's folder and not the working directory, which may differ from
    // run to run.
    EXPECT_EQ(QFileInfo(path).absolutePath(), QCoreApplication::applicationDirPath());
}
