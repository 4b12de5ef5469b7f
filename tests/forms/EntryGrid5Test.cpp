// The list form TF_EntryGrid5, driven through a batch list of the test (ListaLotesTeste.h):
// toolbar and menu, permissions and button rules, title-click ordering on a data grid and on
// a toolkit view, and the listing.

#include "ScreenTest.h"
#include "ListaLotesTeste.h"

#include "forms/U_ClausulasSql.h"

#include "report/layout/Document.h"
#include "report/render/Interaction.h"
#include "report/render/PreviewDialog.h"
#include "ui/controls/Edit.h"
#include "ui/controls/MenuItem.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/ToolBar.h"
#include "ui/core/Application.h"
#include "ui/core/WaitCursor.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/ScriptedDialogs.h"
#include "ui/grid/Grid.h"
#include "ui/grid/GridColumn.h"
#include "ui/grid/TableView.h"
#include "ui/i18n/LangDispatcher.h"

#include <QHeaderView>

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

using listateste::givenLote;
using listateste::TF_ListaLotes;

namespace {

// The same list shown in a toolkit table view, ordered through CliqueTituloCxGrid.
class TF_ListaLotesCx : public TF_ListaLotes
{
public:
    explicit TF_ListaLotesCx(QWidget* owner) : TF_ListaLotes(owner)
    {
        DBGrid1->hide();
        cxGrid1 = new ui::Grid(this, "cxGrid1");
        cxGrid1->setAlign(ui::Align::Client);
        view = new ui::TableView(cxGrid1, "cxGrid1DBTableView1");
        cxGrid1->setActiveView(view);
        view->setDataSource(&DS_MainTable);
        view->createColumn("colId", "ID_SOLICITACAO_LOTE", "Chave", 60);
        view->createColumn("colDescricao", "DESCRICAO", "Descrição", 200);
        view->onColumnHeaderClick = [this](ui::TableView& v, ui::GridColumn& c) {
            CliqueTituloCxGrid(v, &c);
        };
        arrangeChildren();
    }
    ui::Grid* cxGrid1;
    ui::TableView* view;
};

void clicaTitulo(QTableView* tabela, int coluna)
{
    // What the header does when the user clicks a section.
    emit tabela->horizontalHeader()->sectionClicked(coluna);
}

class EntryGrid5Test : public testsupport::ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        app.setExceptionHandler([this](const std::exception& e) {
            errors.push_back(e.what());
            cursorAtError = ui::WaitCursor::isShowing();
        });
    }
    void TearDown() override
    {
        for (ui::Form* f : forms) {
            f->hide();
            f->free();
        }
    }
    template <class T = TF_ListaLotes> T* newList()
    {
        T* f = ui::createForm<T>(nullptr);
        forms.push_back(f);
        return f;
    }
    template <class T = TF_ListaLotes> T* shownList()
    {
        T* f = newList<T>();
        f->show();
        return f;
    }
    void permissions(int noInsert, int noUpdate, int noDelete)
    {
        exec("INSERT OR REPLACE INTO korta.PERMISSAO_USUARIO VALUES ('TESTE', " +
             std::to_string(noInsert) + ", " + std::to_string(noUpdate) + ", " +
             std::to_string(noDelete) + ")");
    }
    void threeBatches()
    {
        givenLote(erp, 1, "CIMENTO", 10, 1, 2024);
        givenLote(erp, 2, "ARAME", 20, 2, 2024);
        givenLote(erp, 3, "BROCA", 5, 3, 2024);
    }

    bool cursorAtError = true;
    std::vector<ui::Form*> forms;
};

std::vector<std::string> linhas(const db::Query& q)
{
    return q.sql().lines();
}

} // namespace

TEST_F(EntryGrid5Test, ToolbarButtonsLineUpAndTheMenuOnlyClicksThem)
{
    threeBatches();
    TF_ListaLotes* f = newList();
    listateste::showActive(*f);
    EXPECT_FALSE(f->keyPreview());
    EXPECT_EQ(f->popupMenu(), f->PopupMenu1);
    EXPECT_TRUE(f->inheritsClass("TF_EntryGrid5"));
    EXPECT_TRUE(f->B_Pesquisa_Principal->isHidden());
    int x = -1;
    for (ui::SpeedButton* b :
         {f->B_Novo, f->B_Altera, f->B_Exclui, f->B_Localiza, f->B_Filtro, f->B_Print, f->B_Exporta,
          f->B_Sair}) {
        EXPECT_GT(b->x(), x) << b->name();
        x = b->x();
    }

    struct Atalho
    {
        const char* item;
        const char* botao;
        Qt::Key tecla;
        Qt::KeyboardModifiers mods;
    };
    const Atalho atalhos[] = {
        {"Novo1", "B_Novo", Qt::Key_Insert, Qt::NoModifier},
        {"Altera1", "B_Altera", Qt::Key_Return, Qt::AltModifier},
        {"Exclui1", "B_Exclui", Qt::Key_Delete, Qt::ControlModifier},
        {"Filtro1", "B_Filtro", Qt::Key_F, Qt::ControlModifier},
        {"Imprime1", "B_Print", Qt::Key_P, Qt::ControlModifier},
        {"Exporta1", "B_Exporta", Qt::Key_E, Qt::ControlModifier},
        {"Sair1", "B_Sair", Qt::Key_F4, Qt::AltModifier},
    };
    std::vector<std::string> clicados;
    for (const Atalho& a : atalhos)
        f->component<ui::SpeedButton>(a.botao).onClick = [&clicados, &a](ui::Component&) {
            clicados.push_back(a.botao);
        };
    for (const Atalho& a : atalhos) {
        SCOPED_TRACE(a.item);
        EXPECT_EQ(f->component<ui::MenuItem>(a.item).shortcut(), QKeySequence(a.tecla | a.mods));
        clicados.clear();
        QTest::keyClick(f->windowHandle(), a.tecla, a.mods);
        EXPECT_EQ(clicados, std::vector<std::string>{a.botao});
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(EntryGrid5Test, PermissionsAndRowsRuleTheButtonsFromTheFirstShow)
{
    struct Caso
    {
        const char* nome;
        int noInsert, noUpdate, noDelete;
        bool comLinhas;
        bool novo, altera, exclui, imprime;
    };
    const Caso casos[] = {
        {"no insert keeps Novo off", 1, 0, 0, true, false, true, true, true},
        {"no delete keeps Exclui off with rows", 0, 0, 1, true, true, true, false, true},
        {"no update leaves Altera on", 0, 1, 0, true, true, true, true, true},
        {"empty result turns Altera, Exclui and Imprime off", 0, 0, 0, false, true, false, false,
         false},
        {"nothing forbidden with rows", 0, 0, 0, true, true, true, true, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("DELETE FROM korta_mat.SOLICITACAO_LOTE");
        if (c.comLinhas)
            threeBatches();
        permissions(c.noInsert, c.noUpdate, c.noDelete);
        TF_ListaLotes* f = shownList();
        EXPECT_EQ(f->B_Novo->isEnabled(), c.novo);
        EXPECT_EQ(f->B_Altera->isEnabled(), c.altera);
        EXPECT_EQ(f->B_Exclui->isEnabled(), c.exclui);
        EXPECT_EQ(f->B_Print->isEnabled(), c.imprime);
        EXPECT_EQ(f->Novo1->isEnabled(), c.novo);
        EXPECT_EQ(f->Altera1->isEnabled(), c.altera);
        EXPECT_EQ(f->Exclui1->isEnabled(), c.exclui);
        EXPECT_EQ(f->Imprime1->isEnabled(), c.imprime);
        // Exportar follows the rows as Imprime does.
        EXPECT_EQ(f->B_Exporta->isEnabled(), c.imprime);
        EXPECT_EQ(f->Exporta1->isEnabled(), c.imprime);
        // Rules run again after every open: still the same.
        f->MainTable.close();
        f->MainTable.open();
        EXPECT_EQ(f->B_Exclui->isEnabled(), c.exclui);
        EXPECT_EQ(f->Exclui1->isEnabled(), c.exclui);
        f->hide();
    }
}

TEST_F(EntryGrid5Test, TheFirstRowPostedTurnsTheRowCommandsOn)
{
    TF_ListaLotes* f = shownList();
    ASSERT_FALSE(f->B_Altera->isEnabled());
    f->B_Novo->click();
    EXPECT_TRUE(f->B_Altera->isEnabled());
    EXPECT_TRUE(f->B_Exclui->isEnabled());
    EXPECT_TRUE(f->B_Print->isEnabled());
    EXPECT_TRUE(f->Imprime1->isEnabled());
    EXPECT_TRUE(f->Exporta1->isEnabled());
    f->MainTable.remove();
    EXPECT_FALSE(f->B_Altera->isEnabled());
    EXPECT_FALSE(f->Exclui1->isEnabled());
    EXPECT_FALSE(f->B_Exporta->isEnabled());
}

TEST_F(EntryGrid5Test, AHiddenButtonIsLeftExactlyAsItIs)
{
    TF_ListaLotes* f = newList();
    // Hidden and left enabled; hidden and disabled for good.
    f->B_Altera->hide();
    f->B_Print->hide();
    f->B_Print->setEnabled(false);
    f->show();
    EXPECT_TRUE(f->B_Altera->isEnabled());
    EXPECT_TRUE(f->Altera1->isEnabled());
    EXPECT_FALSE(f->B_Exclui->isEnabled());
    f->B_Novo->click();
    EXPECT_FALSE(f->B_Print->isEnabled());
    EXPECT_FALSE(f->Imprime1->isEnabled());
    EXPECT_TRUE(f->B_Exclui->isEnabled());
}

TEST_F(EntryGrid5Test, TitleClicksRewriteOnlyTheOrderPartAndReorderTheRows)
{
    const std::string head = "SELECT /*prg# 9100*/ ID_SOLICITACAO_LOTE, DESCRICAO, "
                             "DATA_SOLICITACAO, CODIGO_EMPRESA";
    const std::string from = "  FROM korta_mat.SOLICITACAO_LOTE";
    threeBatches();
    for (const listateste::CasoTitulo& c : listateste::casosCliqueTitulo(head, from, false)) {
        SCOPED_TRACE(c.nome);
        TF_ListaLotes* f = newList();
        f->usaSql(c.sql);
        f->show();
        clicaTitulo(f->DBGrid1, 1);
        EXPECT_EQ(linhas(f->MainTable), c.primeiro);
        EXPECT_TRUE(f->MainTable.isActive());
        EXPECT_EQ(f->ids(), (std::vector<long long>{2, 3, 1}));

        clicaTitulo(f->DBGrid1, 2);
        std::vector<std::string> segundo = c.primeiro;
        segundo.back() = "ORDER BY \"DATA_SOLICITACAO\"";
        EXPECT_EQ(linhas(f->MainTable), segundo);
        EXPECT_EQ(f->ids(), (std::vector<long long>{1, 2, 3}));
        f->hide();
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(EntryGrid5Test, AViewColumnShownAscendingIsQueriedDescending)
{
    threeBatches();
    auto* f = shownList<TF_ListaLotesCx>();
    QTableView* site = f->cxGrid1->site();

    clicaTitulo(site, 1);
    EXPECT_EQ(linhas(f->MainTable).back(), "ORDER BY \"DESCRICAO\" ASC");
    EXPECT_EQ(f->ids(), (std::vector<long long>{2, 3, 1}));
    ASSERT_EQ(f->view->columns()[1]->sortOrder(), ui::SortOrder::Ascending);

    clicaTitulo(site, 1);
    EXPECT_EQ(linhas(f->MainTable).back(), "ORDER BY \"DESCRICAO\" DESC");
    EXPECT_EQ(f->ids(), (std::vector<long long>{1, 3, 2}));

    clicaTitulo(site, 0);
    EXPECT_EQ(linhas(f->MainTable).back(), "ORDER BY \"ID_SOLICITACAO_LOTE\" ASC");
    EXPECT_EQ(f->ids(), (std::vector<long long>{1, 2, 3}));
    const std::vector<std::string> sql = linhas(f->MainTable);
    EXPECT_EQ(std::count(sql.begin(), sql.end(), std::string(MarcadorOrderBy)), 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(EntryGrid5Test, AFailingOrderQueryRestoresTheCursorAndKeepsTheNewOrder)
{
    threeBatches();
    TF_ListaLotes* f = newList();
    f->DBGrid1->addColumn("ID_SOLICITACAO_LOTE", "Chave");
    f->DBGrid1->addColumn("NAO_EXISTE", "Fantasma");
    f->show();
    clicaTitulo(f->DBGrid1, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("NAO_EXISTE"), std::string::npos) << errors[0];
    EXPECT_FALSE(cursorAtError);
    EXPECT_FALSE(ui::WaitCursor::isShowing());
    EXPECT_EQ(linhas(f->MainTable).back(), "ORDER BY \"NAO_EXISTE\"");
    EXPECT_FALSE(f->MainTable.isActive());
}

TEST_F(EntryGrid5Test, ImprimeListsTheGridWithTheTitleOfTheActiveLanguage)
{
    threeBatches();
    std::vector<report::Document> previews;
    report::Interaction hooks;
    hooks.showPreview = [&](report::PreviewDialog& p) { previews.push_back(p.document()); };
    report::ScopedInteraction scripted(hooks);

    TF_ListaLotes* f = shownList();
    f->B_Print->click();
    EXPECT_TRUE(previews.empty()) << "no grid set: nothing to list";

    f->Grid = f->DBGrid1;
    struct Caso
    {
        int idioma;
        const char* titulo;
    };
    for (const Caso& c :
         {Caso{1, "Listagem Lotes de solicitação"}, Caso{2, "ListadoLotes de solicitação"},
          Caso{3, "ReportLotes de solicitação"}}) {
        SCOPED_TRACE(c.titulo);
        dispatcher.setActiveLanguage(c.idioma);
        previews.clear();
        QTest::keyClick(f->windowHandle(), Qt::Key_P, Qt::ControlModifier);
        ASSERT_EQ(previews.size(), 1u);
        std::vector<std::string> textos;
        for (const report::Item& item : previews[0].pages.at(0).items)
            if (auto* t = std::get_if<report::TextItem>(&item))
                textos.push_back(t->text);
        EXPECT_NE(std::find(textos.begin(), textos.end(), c.titulo), textos.end());
        for (const char* valor : {"CIMENTO", "ARAME", "BROCA"})
            EXPECT_NE(std::find(textos.begin(), textos.end(), valor), textos.end()) << valor;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(EntryGrid5Test, TheLanguageSwitchesButtonsAndMenuItems)
{
    TF_ListaLotes* f = shownList();
    dispatcher.setActiveLanguage(3);
    EXPECT_EQ(f->B_Novo->caption(), "&New");
    EXPECT_EQ(f->Novo1->caption(), "&New");
    EXPECT_EQ(f->B_Localiza->caption(), "&Find");
    EXPECT_EQ(f->Sair1->caption(), "E&xit");
    dispatcher.setActiveLanguage(2);
    EXPECT_EQ(f->B_Exclui->caption(), "&Borra");
    EXPECT_EQ(f->B_Localiza->caption(), "En&contra");
    // Message boxes in front of the list take their captions from its table.
    dialogs.answer(ui::mrYes);
    ui::Dialogs::confirm("?", ui::MessageButtons::YesNo, f);
    ui::Dialogs::error("!", f);
    dispatcher.setActiveLanguage(3);
    dialogs.answer(ui::mrNo);
    ui::Dialogs::confirm("?", ui::MessageButtons::YesNoCancel, f);
    ui::Dialogs::error("!", f);
    ASSERT_EQ(dialogs.messages().size(), 4u);
    EXPECT_EQ(dialogs.messages()[0].captions, (std::vector<QString>{"&Si", "&No"}));
    EXPECT_EQ(dialogs.messages()[0].title, QString::fromUtf8("Confirmação"));
    EXPECT_EQ(dialogs.messages()[1].title, "Error");
    EXPECT_EQ(dialogs.messages()[2].captions, (std::vector<QString>{"&Yes", "&No", "Cancel"}));
    EXPECT_EQ(dialogs.messages()[3].title, "Error");
    dispatcher.setActiveLanguage(1);
    EXPECT_EQ(f->B_Altera->caption(), "&Altera");
    dialogs.answer(ui::mrNo);
    ui::Dialogs::confirm("?", ui::MessageButtons::YesNo, f);
    EXPECT_EQ(dialogs.messages()[4].captions,
              (std::vector<QString>{"&Sim", QString::fromUtf8("&Não")}));
}

TEST_F(EntryGrid5Test, EnterIsNotPreviewedWhileAControlHasTheFocus)
{
    TF_ListaLotes* f = newList();
    auto* primeiro = new ui::Edit(f, "Edit1");
    primeiro->setBounds(10, 50, 100, 22);
    auto* segundo = new ui::Edit(f, "Edit2");
    segundo->setBounds(10, 80, 100, 22);
    listateste::showActive(*f);
    primeiro->focus();
    QTest::keyClick(f->windowHandle(), Qt::Key_Return);
    EXPECT_TRUE(primeiro->hasFocus());

    // A key that reaches the form itself follows the Enter rule.
    char16_t key = 13;
    f->FormKeyPress(*f, key);
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(segundo->hasFocus());
}
