/*
 * Checks two separate areas: HabilitaControles, which locks and unlocks the controls inside a
 * container, and the language parts of TDataModule_Library. The first is run over eighteen kinds
 * of control, one at a time, and then over a nested form. The second loads small translation files
 * written to a temporary folder and reads the outcome back from the module's localizer and from
 * the static text lookup.
 */
#include "data/U_DataModule_Library.h"
#include "data/U_HabilitaControles.h"

#include "TempDir.h"
#include "ui/controls/CheckBox.h"
#include "ui/data/DataCheckBox.h"
#include "ui/data/DataDateEdit.h"
#include "ui/data/DataEdit.h"
#include "ui/grid/DataGrid.h"
#include "ui/data/DataLookupComboBox.h"
#include "ui/data/DataMemo.h"
#include "ui/data/DataRadioGroup.h"
#include "ui/data/DataText.h"
#include "ui/controls/DateEdit.h"
#include "ui/controls/Edit.h"
#include "ui/core/Form.h"
#include "ui/grid/Grid.h"
#include "ui/controls/GroupBox.h"
#include "ui/controls/Label.h"
#include "ui/controls/Memo.h"
#include "ui/controls/PageControl.h"
#include "ui/controls/Panel.h"
#include "ui/controls/PushButton.h"
#include "ui/controls/RadioGroup.h"
#include "ui/controls/SpeedButton.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

// --- HabilitaControles

namespace {

// The effect expected when the flag is false. ReadOnly leaves the control enabled but not
// editable, Enabled means the enabled state follows the flag, and Untouched means neither state
// changes.
enum class Effect { ReadOnly, Enabled, Untouched };

struct KindCase
{
    // Also used as the suffix of the test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    std::function<ui::Control*(QWidget* parent)> make;
    Effect effect;
};

// Yields a factory and not a control, because the table of cases is built before a test has a form
// to put the control in.
template <class T> std::function<ui::Control*(QWidget*)> make()
{
    return [](QWidget* parent) { return new T(parent, "Controle"); };
}

// For a control that is not a ui::Edit the cast gives null and the answer is false, so it can be
// asked of any kind. The ui::DataEdit row passes only because that class derives from ui::Edit.
bool isReadOnly(ui::Control* c)
{
    auto* edit = dynamic_cast<ui::Edit*>(c);
    return edit && edit->isReadOnly();
}

class HabilitaControlesKindTest : public ::testing::TestWithParam<KindCase>
{
};

} // namespace

// Locks a panel that holds a single control, checks the effect expected for its kind, then unlocks
// the panel and checks that the control is usable again.
TEST_P(HabilitaControlesKindTest, FlagActsByKind)
{
    ui::Form form(nullptr, "F_Teste");
    auto* panel = new ui::Panel(&form, "Panel1");
    ui::Control* c = GetParam().make(panel);
    QWidget* w = c->asWidget();

    HabilitaControles(*panel, false);
    switch (GetParam().effect) {
    case Effect::ReadOnly:
        EXPECT_TRUE(isReadOnly(c));
        EXPECT_TRUE(w->isEnabled());
        break;
    // The read-only state is checked too, so that a kind cannot be both disabled and read-only.
    case Effect::Enabled:
        EXPECT_FALSE(w->isEnabled());
        EXPECT_FALSE(isReadOnly(c));
        break;
    case Effect::Untouched:
        EXPECT_TRUE(w->isEnabled());
        EXPECT_FALSE(isReadOnly(c));
        break;
    }
    // Unlocking must give the same end state for each kind, including those that locking leaves
    // alone, so these checks stand outside the switch.
    HabilitaControles(*panel, true);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(isReadOnly(c));
}

// Similar kinds do not share an effect: single-line edits turn read-only while memos are disabled,
// and ui::Grid is disabled while ui::DataGrid is left alone.
INSTANTIATE_TEST_SUITE_P(
    Kinds, HabilitaControlesKindTest,
    ::testing::Values(
        KindCase{"edit_becomes_read_only", make<ui::Edit>(), Effect::ReadOnly},
        KindCase{"data_edit_becomes_read_only", make<ui::DataEdit>(), Effect::ReadOnly},
        KindCase{"memo_is_disabled", make<ui::Memo>(), Effect::Enabled},
        KindCase{"data_memo_is_disabled", make<ui::DataMemo>(), Effect::Enabled},
        KindCase{"push_button_is_disabled", make<ui::PushButton>(), Effect::Enabled},
        KindCase{"speed_button_is_disabled", make<ui::SpeedButton>(), Effect::Enabled},
        KindCase{"check_box_is_disabled", make<ui::CheckBox>(), Effect::Enabled},
        KindCase{"data_check_box_is_disabled", make<ui::DataCheckBox>(), Effect::Enabled},
        KindCase{"radio_group_is_disabled", make<ui::RadioGroup>(), Effect::Enabled},
        KindCase{"data_radio_group_is_disabled", make<ui::DataRadioGroup>(), Effect::Enabled},
        KindCase{"date_editor_is_disabled", make<ui::DateEdit>(), Effect::Enabled},
        KindCase{"data_date_editor_is_disabled", make<ui::DataDateEdit>(), Effect::Enabled},
        KindCase{"lookup_combo_box_is_disabled", make<ui::DataLookupComboBox>(), Effect::Enabled},
        KindCase{"toolkit_grid_is_disabled", make<ui::Grid>(), Effect::Enabled},
        KindCase{"plain_data_grid_is_left_alone", make<ui::DataGrid>(), Effect::Untouched},
        KindCase{"label_is_left_alone", make<ui::Label>(), Effect::Untouched},
        KindCase{"data_text_is_left_alone", make<ui::DataText>(), Effect::Untouched},
        KindCase{"page_control_is_left_alone", make<ui::PageControl>(), Effect::Untouched}),
    [](const auto& info) { return std::string(info.param.name); });

// Nests a panel in a group box in a panel, to show that the flag reaches controls three levels
// down while the containers on the way keep their own state.
TEST(HabilitaControlesTest, NestedContainersAreHandledAndLeftAsTheyAre)
{
    ui::Form form(nullptr, "F_Teste");
    auto* dados = new ui::Panel(&form, "Panel_Dados");
    auto* codigo = new ui::Edit(dados, "edtCodigo");
    auto* grupo = new ui::GroupBox(dados, "GroupBox1", "Entrega");
    auto* previsao = new ui::DateEdit(grupo, "edtPrevisao");
    auto* interno = new ui::Panel(grupo, "Panel_Interno");
    auto* obs = new ui::Memo(interno, "memObservacao");
    auto* quantidade = new ui::DataEdit(interno, "dbedtQuantidade");
    auto* rotulo = new ui::Label(interno, "lblQuantidade", "Quantidade");
    // Disabled by hand beforehand: only then can the check after unlocking tell a label that was
    // left alone from one that was enabled again.
    rotulo->setEnabled(false);
    // A sibling of Panel_Dados, so the first two calls must miss it and the last one, on the whole
    // form, must reach it.
    auto* fora = new ui::Edit(&form, "edtFora");

    HabilitaControles(*dados, false);
    EXPECT_TRUE(codigo->isReadOnly());
    EXPECT_FALSE(previsao->isEnabled());
    EXPECT_FALSE(obs->isEnabled());
    EXPECT_TRUE(quantidade->isReadOnly());
    EXPECT_TRUE(quantidade->isEnabled());
    EXPECT_TRUE(grupo->isEnabled()); // containers stay usable
    EXPECT_TRUE(interno->isEnabled());
    EXPECT_FALSE(fora->isReadOnly()); // outside the container

    HabilitaControles(*dados, true);
    EXPECT_FALSE(codigo->isReadOnly());
    EXPECT_TRUE(previsao->isEnabled());
    EXPECT_TRUE(obs->isEnabled());
    EXPECT_FALSE(quantidade->isReadOnly());
    EXPECT_FALSE(rotulo->isEnabled()); // a label keeps whatever it had

    // The form itself serves as the container here, so the walk starts one level higher and still
    // gets to edtCodigo inside the panel.
    HabilitaControles(form, false); // the whole form
    EXPECT_TRUE(fora->isReadOnly());
    EXPECT_TRUE(codigo->isReadOnly());
}

// --- the data module's translation parts

namespace {

// GoogleTest builds a new fixture for each test, so each has its own folder and starts without a
// translation file.
class DataModuleTest : public ::testing::Test
{
protected:
    QString writeFile(const std::string& text)
    {
        const std::string path = dir.file("traducaodevexpress.ini");
        // The unnamed stream is closed at the end of this statement, so the text is in the file
        // before the path is returned.
        std::ofstream(path) << text;
        return QString::fromStdString(path);
    }
    testsupport::TempDir dir;
};

// Portuguese stands second under [Languages], at index 1 counted from zero. DateToday differs in
// each language, so a single text shows which one was selected.
const char* const threeLanguages = "[Languages]\n"
                                   "en=English\n"
                                   "pt=Português\n"
                                   "es=Español\n"
                                   "[en]\nDateToday=Today\n"
                                   "[pt]\nDateToday=Hoje\n"
                                   "[es]\nDateToday=Hoy\n";

} // namespace

TEST_F(DataModuleTest, TheDispatcherStartsInPortugueseAndIsTheMainOne)
{
    TDataModule_Library module;
    EXPECT_EQ(module.siLangDispatcher_Main.name(), "siLangDispatcher_Main");
    EXPECT_EQ(module.siLangDispatcher_Main.languageNames(),
              (QStringList{"Portuguese", "Spanish", "English"}));
    // The dispatcher counts from 1, so 1 is Portuguese, the first name in its list. The grid
    // localizer in the tests below counts from 0.
    EXPECT_EQ(module.siLangDispatcher_Main.activeLanguage(), 1);
    // Constructing the module is enough to make its dispatcher the main one.
    EXPECT_EQ(ui::LangDispatcher::main(), &module.siLangDispatcher_Main);
    EXPECT_EQ(module.Database1.name(), "Data_Base");
    // Construction names the database but must not open a connection.
    EXPECT_FALSE(module.Database1.isConnected());
}

TEST_F(DataModuleTest, TheTranslationFileSelectsItsSecondLanguage)
{
    TDataModule_Library module;
    module.CarregaTraducaoGrid(writeFile(threeLanguages));
    EXPECT_TRUE(module.cxLocalizer.isActive());
    // Index 1 is the second line under [Languages], pt, hence the text Hoje.
    EXPECT_EQ(module.cxLocalizer.languageIndex(), 1);
    EXPECT_EQ(ui::GridLocalizer::toolkitText(ui::ToolkitText::DateToday), "Hoje");
}

TEST_F(DataModuleTest, AFileWithOneLanguageSelectsThatOne)
{
    TDataModule_Library module;
    module.CarregaTraducaoGrid(writeFile("[Languages]\nes=Español\n[es]\nDateToday=Hoy\n"));
    // With a single language there is no index 1, so the choice falls on index 0, Spanish in this
    // file.
    EXPECT_EQ(module.cxLocalizer.languageIndex(), 0);
    EXPECT_EQ(ui::GridLocalizer::toolkitText(ui::ToolkitText::DateToday), "Hoy");
}

TEST_F(DataModuleTest, WithoutAFileTheToolkitKeepsItsOwnTexts)
{
    TDataModule_Library module;
    // Only the path is made, and no file is written: loading must pass over a missing file without
    // an exception and leave the localizer inactive.
    module.CarregaTraducaoGrid(QString::fromStdString(dir.file("traducaodevexpress.ini")));
    EXPECT_FALSE(module.cxLocalizer.isActive());
    // The lookup is static, so this also requires that no text loaded by an earlier test in the
    // same process is still in force.
    EXPECT_EQ(ui::GridLocalizer::toolkitText(ui::ToolkitText::DateToday),
              ui::GridLocalizer::builtInText(ui::ToolkitText::DateToday));
}
