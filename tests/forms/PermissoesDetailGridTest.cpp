// The permissions of a user in the record editors hold whatever the derived screen does: its
// show handler enables every button, item and grid, and still the read-only lock, the insert
// and the delete permissions decide what reaches the database (read from a second session).

#include "forms/C_DetailGrid2.h"
#include "forms/C_DetailGrid5.h"
#include "forms/U_BarraFerramentas.h"

#include "ScreenTest.h"
#include "db/DataSource.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "ui/controls/MenuItem.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SpeedButton.h"
#include "ui/core/Application.h"
#include "ui/core/Guarded.h"
#include "ui/data/DataEdit.h"
#include "ui/grid/DataGrid.h"

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Runs three permission scenarios against both record editor bases. A test stores one permission
// row and queues a step with quandoAbrir before it calls AlteraRegistro, because that call opens
// the window modally and the step runs inside it. TF_Liberal enables its buttons, menu items and
// grid in the show handler, so whatever the step finds disabled was locked after that handler.
// MainTable caches its updates and gravado reads through another session, so a change counts only
// once it has reached the database.
template <class Base> constexpr bool ehDetailGrid5 = std::is_same_v<Base, TF_DetailGrid5>;

// A screen whose show handler enables everything it has, its own insert and delete actions
// included, as the purchase screens' enabling rules do.
template <class Base> class TF_Liberal : public Base
{
public:
    // Builds two protected actions besides the inherited ones. Inherited members need this->
    // because Base is a template parameter and unqualified names are not looked up in it.
    explicit TF_Liberal(QWidget* owner) : Base(owner, "F_Liberal", {"TF_Liberal"})
    {
        edtDescricao = new ui::DataEdit(this, "edtDescricao");
        edtDescricao->setBounds(10, 50, 120, 22);
        // The source has no dataset yet. The edit and the grid are bound to it here and get their
        // rows when FormShow attaches MainTable.
        edtDescricao->setDataSource(&dsMainTable);
        edtDescricao->setDataField("DESCRICAO");
        DBGrid1 = new ui::DataGrid(this, "DBGrid1");
        DBGrid1->setBounds(10, 80, 300, 100);
        DBGrid1->setDataSource(&dsMainTable);
        B_AdicionaItem = CriaBotaoBarra(*this->ToolBar1, "B_AdicionaItem", "&Item", "Item");
        B_ExcluiItem = CriaBotaoBarra(*this->ToolBar1, "B_ExcluiItem", "E&xclui", "Exclui");
        // The counter is reached only when ExigePermissao returns, so a count of 0 in the tests
        // means that the action was refused or not run at all.
        B_AdicionaItem->onClick = [this](ui::Component&) {
            this->ExigePermissao(Base::Permissao::Inclui);
            ++itensIncluidos;
        };
        B_ExcluiItem->onClick = [this](ui::Component&) {
            this->ExigePermissao(Base::Permissao::Exclui);
            ++itensExcluidos;
        };
        // The menu item calls the button's handler directly, without a look at the button's
        // enabled state. Both roads therefore meet the same permission check and the same counter.
        this->Adiciona1->onClick = [this](ui::Component&) {
            B_AdicionaItem->onClick(*B_AdicionaItem);
        };
        this->Exclui1->onClick = [this](ui::Component&) { B_ExcluiItem->onClick(*B_ExcluiItem); };
        // Ties each button and its menu item to one permission. This is what the tests rely on
        // when they expect the pair to be disabled although FormShow enables it.
        this->ProtegeAcao(Base::Permissao::Inclui, B_AdicionaItem, this->Adiciona1);
        this->ProtegeAcao(Base::Permissao::Exclui, B_ExcluiItem, this->Exclui1);
        this->FirstTabField = edtDescricao;
    }
    // Works against the base on purpose: the base handler runs first, and everything it may have
    // disabled is enabled again afterwards.
    void FormShow(ui::Component& sender) override
    {
        Base::FormShow(sender);
        dsMainTable.setDataSet(this->MainTable);
        // Covers the inherited buttons and items as well as the two added here. Components of
        // other types are left as they are, which is why the grid is opened separately below.
        for (ui::Component* c : this->components()) {
            if (auto* b = dynamic_cast<ui::SpeedButton*>(c))
                b->setEnabled(true);
            else if (auto* i = dynamic_cast<ui::MenuItem*>(c))
                i->setEnabled(true);
        }
        DBGrid1->setReadOnly(false);
        // Counted last, so a test that reads 1 knows the whole handler has run before it looks at
        // the lock.
        ++shows;
    }

    db::DataSource dsMainTable{"dsMainTable"};
    ui::DataEdit* edtDescricao;
    ui::DataGrid* DBGrid1;
    ui::SpeedButton* B_AdicionaItem;
    ui::SpeedButton* B_ExcluiItem;
    int shows = 0;
    int itensIncluidos = 0;
    int itensExcluidos = 0;
};

template <class Base> class PermissoesDetailGridTest : public testsupport::ScreenTest
{
protected:
    using Editor = TF_Liberal<Base>;

    // Prepares two units, opens the query on them and creates the editor last. No permission row
    // is written here, so each test adds its own before it uses the editor.
    void SetUp() override
    {
        ScreenTest::SetUp();
        collectErrors();
        exec("INSERT INTO korta_mat.UNIDADE_MEDIDA VALUES ('KG', 'Quilograma'), "
             "('UN', 'Unidade')");
        MainTable.setDatabaseName("Data_Base");
        MainTable.sql().add(
            "SELECT CODIGO_UNIDADE_MEDIDA, DESCRICAO FROM korta_mat.UNIDADE_MEDIDA");
        UPD.insertSql().add("INSERT INTO korta_mat.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, "
                            "DESCRICAO) VALUES (:CODIGO_UNIDADE_MEDIDA, :DESCRICAO)");
        // The row is found by its key and only DESCRICAO is written, so a saved change to KG shows
        // up as the same key with another text.
        UPD.modifySql().add("UPDATE korta_mat.UNIDADE_MEDIDA SET DESCRICAO = :DESCRICAO "
                            "WHERE CODIGO_UNIDADE_MEDIDA = :OLD_CODIGO_UNIDADE_MEDIDA");
        UPD.deleteSql().add("DELETE FROM korta_mat.UNIDADE_MEDIDA "
                            "WHERE CODIGO_UNIDADE_MEDIDA = :OLD_CODIGO_UNIDADE_MEDIDA");
        // Posted changes stay in the query until they are applied through UPD. Without the cache a
        // plain post would write to the table and the tests could not tell it from a save.
        MainTable.setCachedUpdates(true);
        MainTable.setUpdateObject(&UPD);
        // Gives each inserted row a key and a text, so an insert that slipped past the lock could
        // be saved and would appear in gravado as NV=Novo.
        MainTable.afterInsert = [](db::Query& q) {
            q.fieldByName("CODIGO_UNIDADE_MEDIDA").setAsText("NV");
            q.fieldByName("DESCRICAO").setAsText("Novo");
        };
        MainTable.open();
        // Puts the cursor on KG, the row the tests change and expect to find as KG=Quilo after a
        // permitted save.
        MainTable.locate("CODIGO_UNIDADE_MEDIDA", db::Variant("KG"));
        editor.reset(ui::createForm<Editor>(nullptr));
    }

    // A 1 forbids, in the order insert, update, delete: permissoes(0, 1, 0) stores a user who may
    // not change records. The row belongs to TESTE, the user that gravado also opens its session
    // for.
    void permissoes(int noInsert, int noUpdate, int noDelete)
    {
        exec("INSERT INTO korta.PERMISSAO_USUARIO VALUES ('TESTE', " + std::to_string(noInsert) +
             ", " + std::to_string(noUpdate) + ", " + std::to_string(noDelete) + ")");
    }

    // What another session sees.
    std::vector<std::string> gravado()
    {
        // Sorting by the joined text gives a fixed order, KG before UN, so the result can be
        // compared with a plain vector.
        return erp.rows("SELECT CODIGO_UNIDADE_MEDIDA || '=' || DESCRICAO "
                        "FROM korta_mat.UNIDADE_MEDIDA ORDER BY 1",
                        erp.open("TESTE"));
    }
    // Must match the two rows inserted by SetUp.
    static std::vector<std::string> inicial() { return {"KG=Quilograma", "UN=Unidade"}; }

    // Queues the step for the next modal window, so it has to be called before the call that opens
    // it. The cast holds because the only windows opened after it are this fixture's editor.
    void quandoAbrir(std::function<void(Editor&)> passo)
    {
        dialogs.onModal([passo](ui::Form& f) {
            f.activateWindow();
            // Key events need an active window. If the wait fails, the assertion leaves only this
            // lambda, and the step is skipped.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
            passo(static_cast<Editor&>(f));
        });
    }
    static void tecla(ui::Form& f, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // The key goes to the window and not to one control, so it travels through focus and
        // shortcuts as a typed key does. The form must have been shown, since a window handle
        // exists only from then on.
        QTest::keyClick(f.windowHandle(), k, m);
    }
    std::vector<QString> mensagens() const
    {
        std::vector<QString> t;
        for (const auto& m : dialogs.messages())
            t.push_back(m.text);
        return t;
    }

    // Declared before MainTable, which keeps its address. Members are destroyed in reverse order:
    // the editor first, then the query, then this object.
    db::UpdateSql UPD{"UPD"};
    db::Query MainTable{"MainTable"};
    std::unique_ptr<Editor> editor;
};

using Bases = ::testing::Types<TF_DetailGrid2, TF_DetailGrid5>;
class NomeDaBase
{
public:
    template <class T> static std::string GetName(int)
    {
        // Any type other than TF_DetailGrid5 is named DetailGrid2, so a third base in Bases needs
        // its own branch here.
        return ehDetailGrid5<T> ? "DetailGrid5" : "DetailGrid2";
    }
};
TYPED_TEST_SUITE(PermissoesDetailGridTest, Bases, NomeDaBase);

// A menu item is asked for its own state; other components are asked through their widget and must
// have one.
bool ativo(ui::Component* c)
{
    if (auto* item = dynamic_cast<ui::MenuItem*>(c))
        return item->isEnabled();
    return c->asWidget()->isEnabled();
}

// The show handler enabled everything; the lock came back after it, and every road to a save
// (keys, menu items, buttons clicked by code, Grava itself, the close question) writes nothing.
TYPED_TEST(PermissoesDetailGridTest, TheLockOfAUserWhoMayNotChangeOutlastsTheShowHandler)
{
    auto& f = *this->editor;
    // Only the change is forbidden, yet the insert and delete controls are expected to be disabled
    // too: this one flag locks the whole editor.
    this->permissoes(0, 1, 0);
    this->quandoAbrir([&](auto& e) {
        EXPECT_EQ(e.shows, 1);
        for (ui::Component* c :
             std::vector<ui::Component*>{e.B_Novo, e.B_Grava, e.Novo1, e.Grava1, e.B_AdicionaItem,
                                         e.B_ExcluiItem, e.Adiciona1, e.Modifica1, e.Exclui1})
            EXPECT_FALSE(ativo(c)) << c->name();
        EXPECT_TRUE(e.DBGrid1->isReadOnly());
        EXPECT_TRUE(e.B_Sair->isEnabled());

        // Written straight into the dataset, past the read-only controls, so there is a pending
        // change that any successful save would turn into KG=Quilo.
        this->MainTable.fieldByName("DESCRICAO").setAsText("Quilo");
        this->tecla(e, Qt::Key_S, Qt::ControlModifier);
        this->tecla(e, Qt::Key_Insert);
        // Roads that do not look at the buttons' state.
        for (const std::function<void()>& via : std::vector<std::function<void()>>{
                 [&] { e.Grava1->click(); }, [&] { e.Novo1->click(); },
                 [&] { e.B_Grava->onClick(*e.B_Grava); }, [&] { e.B_Novo->onClick(*e.B_Novo); },
                 [&] { e.Grava(); }, [&] { e.Adiciona1->click(); }, [&] { e.Exclui1->click(); }})
            ui::guarded(via);
        EXPECT_EQ(e.itensIncluidos + e.itensExcluidos, 0);
        this->tecla(e, Qt::Key_Escape);
    });
    f.AlteraRegistro(this->MainTable);
    EXPECT_EQ(this->gravado(), this->inicial());
    EXPECT_EQ(this->MainTable.state(), db::DataState::Browse);
    // The number of messages is left open, but each must be the refusal to change, even for the
    // insert and delete roads.
    for (const QString& m : this->mensagens())
        EXPECT_EQ(m, QStringLiteral("Usuário sem permissão para alterar registros."));
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(this->errors.empty()) << this->errors.front();
}

// Without the insert permission: no new row by NovoRegistro, and in a change the Novo button
// (save and insert) and the screen's own insert action stay disabled after the show handler;
// the change itself is saved.
TYPED_TEST(PermissoesDetailGridTest, AUserWhoMayNotInsertChangesButInsertsNothing)
{
    auto& f = *this->editor;
    this->permissoes(1, 0, 0);
    // No step is queued: a window opening here fails the test.
    f.NovoRegistro(this->MainTable);
    EXPECT_EQ(this->dialogs.modalForms(), 0);
    EXPECT_EQ(this->mensagens(), std::vector<QString>{QStringLiteral(
                                     "Usuário sem permissão para incluir registros.")});

    this->quandoAbrir([&](auto& e) {
        for (ui::Component* c :
             std::vector<ui::Component*>{e.B_Novo, e.Novo1, e.B_AdicionaItem, e.Adiciona1})
            EXPECT_FALSE(ativo(c)) << c->name();
        // Only the insert controls are shut. The delete action stays enabled because its own flag
        // is 0.
        for (ui::Component* c : std::vector<ui::Component*>{e.B_Grava, e.Grava1, e.B_ExcluiItem})
            EXPECT_TRUE(ativo(c)) << c->name();
        // Typed, so the editor's own text is what a save takes over.
        e.edtDescricao->focus();
        // Selects the old text so that the typed one replaces it instead of being mixed with it.
        e.edtDescricao->selectAll();
        QTest::keyClicks(e.edtDescricao, "Quilo");
        ui::guarded([&] { e.Novo1->click(); });
        ui::guarded([&] { e.B_AdicionaItem->onClick(*e.B_AdicionaItem); });
        EXPECT_EQ(e.itensIncluidos, 0);
        // Read while the window is still open: a save made by Novo before its refusal would
        // already show KG=Quilo here.
        EXPECT_EQ(this->gravado(), this->inicial()) << "Novo saved nothing before refusing";
        ui::guarded([&] { e.Grava1->click(); });
    });
    f.AlteraRegistro(this->MainTable);
    EXPECT_EQ(this->gravado(), (std::vector<std::string>{"KG=Quilo", "UN=Unidade"}));
    EXPECT_TRUE(this->errors.empty()) << this->errors.front();
}

// Without the delete permission: ExcluiRegistro deletes nothing and asks nothing, and the
// screen's own delete action stays disabled after the show handler.
TYPED_TEST(PermissoesDetailGridTest, AUserWhoMayNotDeleteDeletesNothing)
{
    auto& f = *this->editor;
    this->permissoes(0, 0, 1);
    // The two bases take different arguments. The branch is chosen at compile time because the
    // call for one base need not compile for the other.
    if constexpr (ehDetailGrid5<TypeParam>)
        f.ExcluiRegistro(this->MainTable, false, ui::mrYes);
    else
        f.ExcluiRegistro(this->MainTable);
    EXPECT_EQ(this->gravado(), this->inicial());
    EXPECT_EQ(this->mensagens(), std::vector<QString>{QStringLiteral(
                                     "Usuário sem permissão para excluir registros.")});

    this->quandoAbrir([&](auto& e) {
        EXPECT_FALSE(e.B_ExcluiItem->isEnabled());
        EXPECT_FALSE(e.Exclui1->isEnabled());
        EXPECT_TRUE(e.B_AdicionaItem->isEnabled());
        ui::guarded([&] { e.Exclui1->click(); });
        EXPECT_EQ(e.itensExcluidos, 0);
        e.B_Sair->click();
    });
    f.AlteraRegistro(this->MainTable);
    EXPECT_EQ(this->gravado(), this->inicial());
}

} // namespace
