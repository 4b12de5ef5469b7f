// The record editors TF_DetailGrid2 and TF_DetailGrid5, driven through a small editor of units
// of measure (korta_mat.UNIDADE_MEDIDA) over a cached query of the test, as a list screen
// would call them. Behaviour the two bases share runs as typed tests on both.

#include "forms/C_DetailGrid2.h"
#include "forms/C_DetailGrid5.h"
#include "forms/U_BarraFerramentas.h"

#include "ScreenTest.h"
#include "db/DataSource.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "ui/core/Application.h"
#include "ui/data/DataEdit.h"
#include "ui/grid/DataGrid.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/controls/Edit.h"
#include "ui/grid/Grid.h"
#include "ui/grid/GridColumn.h"
#include "ui/i18n/LangDispatcher.h"
#include "ui/i18n/LangTable.h"
#include "ui/controls/Memo.h"
#include "ui/controls/MenuItem.h"
#include "ui/controls/PopupMenu.h"
#include "ui/dialogs/ScriptedDialogs.h"
#include "ui/controls/SpeedButton.h"
#include "ui/grid/TableView.h"
#include "ui/controls/ToolBar.h"
#include "ui/core/WaitCursor.h"

#include <QTest>
#include <QWindow>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace {

template <class Base> constexpr bool ehDetailGrid5 = std::is_same_v<Base, TF_DetailGrid5>;

// The editor a screen of the system would derive: two data-aware edits on the caller's row, a
// memo, a plain edit and a data grid on the same data source.
template <class Base> class TF_Unidade : public Base
{
public:
    explicit TF_Unidade(QWidget* owner) : Base(owner, "F_Unidade", {"TF_Unidade"})
    {
        edtCodigo = dataEdit("edtCodigo", "CODIGO_UNIDADE_MEDIDA", 50);
        edtDescricao = dataEdit("edtDescricao", "DESCRICAO", 80);
        edtLivre = new ui::Edit(this, "edtLivre");
        edtLivre->setBounds(10, 110, 120, 22);
        Memo1 = new ui::Memo(this, "Memo1");
        Memo1->setBounds(10, 140, 200, 40);
        DBGrid1 = new ui::DataGrid(this, "DBGrid1");
        DBGrid1->setBounds(10, 190, 400, 100);
        DBGrid1->setDataSource(&dsMainTable);
        // The control that is active at design time.
        this->setActiveControl(edtCodigo);
        if constexpr (!ehDetailGrid5<Base>)
            this->FirstTabField = edtCodigo;
    }
    void FormShow(ui::Component& sender) override
    {
        Base::FormShow(sender);
        dsMainTable.setDataSet(this->MainTable);
        ++shows;
    }

    db::DataSource dsMainTable{"dsMainTable"};
    ui::DataEdit* edtCodigo;
    ui::DataEdit* edtDescricao;
    ui::Edit* edtLivre;
    ui::Memo* Memo1;
    ui::DataGrid* DBGrid1;
    int shows = 0;

private:
    ui::DataEdit* dataEdit(const char* name, const char* field, int top)
    {
        auto* e = new ui::DataEdit(this, name);
        e->setBounds(10, top, 120, 22);
        e->setDataSource(&dsMainTable);
        e->setDataField(field);
        return e;
    }
};

template <class Base> class DetailGridTest : public testsupport::ScreenTest
{
protected:
    using Editor = TF_Unidade<Base>;

    void SetUp() override
    {
        ScreenTest::SetUp();
        collectErrors();
        exec("INSERT INTO korta_mat.UNIDADE_MEDIDA VALUES ('KG', 'Quilograma'), "
             "('UN', 'Unidade'), ('AA', 'Zona')");
        MainTable.setDatabaseName("Data_Base");
        MainTable.sql().add("SELECT /*prg# 9001*/ CODIGO_UNIDADE_MEDIDA, DESCRICAO");
        MainTable.sql().add("  FROM korta_mat.UNIDADE_MEDIDA");
        UPD_MainTable.insertSql().add(
            "INSERT INTO korta_mat.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO)");
        UPD_MainTable.insertSql().add(" VALUES (:CODIGO_UNIDADE_MEDIDA, :DESCRICAO)");
        UPD_MainTable.modifySql().add("UPDATE korta_mat.UNIDADE_MEDIDA SET DESCRICAO = :DESCRICAO");
        UPD_MainTable.modifySql().add(" WHERE CODIGO_UNIDADE_MEDIDA = :OLD_CODIGO_UNIDADE_MEDIDA");
        UPD_MainTable.deleteSql().add(
            "DELETE FROM korta_mat.UNIDADE_MEDIDA WHERE CODIGO_UNIDADE_MEDIDA = "
            ":OLD_CODIGO_UNIDADE_MEDIDA");
        MainTable.setCachedUpdates(true);
        MainTable.setUpdateObject(&UPD_MainTable);
        MainTable.open();
        editor.reset(ui::createForm<Editor>(nullptr));
    }

    // The database as another session sees it: only what was committed.
    std::vector<std::string> gravado()
    {
        return erp.rows("SELECT CODIGO_UNIDADE_MEDIDA || '=' || DESCRICAO "
                        "FROM korta_mat.UNIDADE_MEDIDA ORDER BY 1",
                        erp.open("TESTE"));
    }
    static std::vector<std::string> inicial() { return {"AA=Zona", "KG=Quilograma", "UN=Unidade"}; }

    // The next modal opening of the editor runs `passo` with the window active.
    void quandoAbrir(std::function<void(Editor&)> passo)
    {
        dialogs.onModal([passo](ui::Form& f) {
            f.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
            passo(static_cast<Editor&>(f));
        });
    }
    static void tecla(ui::Form& f, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(f.windowHandle(), k, m);
    }
    static void digita(ui::Form& f, const char* texto)
    {
        for (const char* c = texto; *c; ++c)
            QTest::keyClick(f.windowHandle(), *c);
    }
    // Replaces an edit's text as a user would: select all, type.
    static void substitui(ui::Form& f, ui::Control* edit, const char* texto)
    {
        edit->focus();
        tecla(f, Qt::Key_A, Qt::ControlModifier);
        digita(f, texto);
    }
    std::string texto(const char* campo) { return MainTable.fieldByName(campo).asText(); }
    std::vector<QString> perguntas() const
    {
        std::vector<QString> t;
        for (const auto& m : dialogs.messages())
            t.push_back(m.text);
        return t;
    }

    db::UpdateSql UPD_MainTable{"UPD_MainTable"};
    db::Query MainTable{"MainTable"};
    std::unique_ptr<Editor> editor;
};

using Bases = ::testing::Types<TF_DetailGrid2, TF_DetailGrid5>;
class NomeDaBase
{
public:
    template <class T> static std::string GetName(int)
    {
        return ehDetailGrid5<T> ? "DetailGrid5" : "DetailGrid2";
    }
};
TYPED_TEST_SUITE(DetailGridTest, Bases, NomeDaBase);

// --- design

TYPED_TEST(DetailGridTest, ToolbarAndMenusAsDesigned)
{
    auto& f = *this->editor;
    constexpr bool dg5 = ehDetailGrid5<TypeParam>;
    EXPECT_EQ(f.className(), "TF_Unidade");
    EXPECT_TRUE(f.inheritsClass(dg5 ? "TF_DetailGrid5" : "TF_DetailGrid2"));
    EXPECT_TRUE(f.inheritsClass("TForm"));
    EXPECT_FALSE(f.inheritsClass(dg5 ? "TF_DetailGrid2" : "TF_DetailGrid5"));
    EXPECT_TRUE(f.keyPreview());
    EXPECT_EQ(f.popupMenu(), f.PopupMenu1);

    const int largura = dg5 ? 65 : 76;
    const int inicio = dg5 ? 5 : 0;
    const int antesDeSair = dg5 ? 8 : 0;
    EXPECT_EQ(f.B_Novo->geometry(), QRect(inicio, 0, largura, 26));
    EXPECT_EQ(f.B_Grava->geometry(), QRect(inicio + largura, 0, largura, 26));
    EXPECT_EQ(f.B_Sair->geometry(), QRect(inicio + 2 * largura + antesDeSair, 0, largura, 26));
    EXPECT_EQ(f.findComponent("Template_Separator1") != nullptr, dg5);
    EXPECT_EQ(f.findComponent("Template_Separator2") != nullptr, dg5);

    const char* const dicas[] = {dg5 ? "Gravar e inserir um registro"
                                     : "Grava e insere um novo registro",
                                 dg5 ? "Gravar e fechar a tela" : "Grava e fecha a tela",
                                 dg5 ? "Fechar a janela" : "Fechar a tela"};
    ui::SpeedButton* const botoes[] = {f.B_Novo, f.B_Grava, f.B_Sair};
    const char* const legendas[] = {"&Novo", "&Grava", "&Sair"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(botoes[i]->caption(), legendas[i]);
        EXPECT_EQ(botoes[i]->toolTip(), QString::fromUtf8(dicas[i]));
    }

    struct Item
    {
        ui::MenuItem* item;
        const char* legenda;
        QKeySequence atalho;
    };
    const Item itens[] = {
        {f.Novo1, "&Novo", QKeySequence(Qt::Key_Insert)},
        {f.Grava1, "&Grava", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {f.N1, "-", {}},
        {f.Sair1, "&Sair", QKeySequence(Qt::Key_Escape)},
        {f.Adiciona1, "&Adiciona", QKeySequence(Qt::Key_Insert)},
        {f.Modifica1, "&Modifica",
         dg5 ? QKeySequence(Qt::Key_Return) : QKeySequence(Qt::ALT | Qt::Key_Return)},
        {f.Exclui1, "&Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
    };
    for (const Item& i : itens) {
        SCOPED_TRACE(i.item->name());
        EXPECT_EQ(i.item->caption(), i.legenda);
        EXPECT_EQ(i.item->shortcut(), i.atalho);
    }
    EXPECT_EQ(f.PopupMenu1->items().size(), 4u);
    EXPECT_EQ(f.PopupMenu2->items().size(), 3u);
    EXPECT_FALSE(f.Adiciona1->onClick);
    EXPECT_FALSE(f.Modifica1->onClick);
    EXPECT_FALSE(f.Exclui1->onClick);
}

TYPED_TEST(DetailGridTest, SpanishTranslatesMenusEverywhereAndButtonsOnlyInDetailGrid5)
{
    constexpr bool dg5 = ehDetailGrid5<TypeParam>;
    this->dispatcher.setActiveLanguage(2);
    auto& f = *this->editor;
    EXPECT_EQ(f.Novo1->caption(), "&Nuevo");
    EXPECT_EQ(f.Sair1->caption(), "&Salir");
    EXPECT_EQ(f.Adiciona1->caption(), QString::fromUtf8("&Añade"));
    EXPECT_EQ(f.Exclui1->caption(), "&Borra");
    EXPECT_EQ(f.Grava1->caption(), "&Grava");
    EXPECT_EQ(f.Modifica1->caption(), "&Modifica");
    EXPECT_EQ(f.B_Novo->caption(), dg5 ? "&Nuevo" : "&Novo");
    EXPECT_EQ(f.B_Sair->caption(), dg5 ? "&Salir" : "&Sair");
    EXPECT_EQ(f.B_Grava->caption(), "&Grava");

    // The delete question: from the table in DetailGrid5, fixed Portuguese in DetailGrid2.
    this->MainTable.locate("CODIGO_UNIDADE_MEDIDA", db::Variant("KG"));
    this->dialogs.answer(ui::mrNo);
    if constexpr (dg5)
        f.ExcluiRegistro(this->MainTable, true, 0);
    else
        f.ExcluiRegistro(this->MainTable);
    EXPECT_EQ(this->perguntas(),
              std::vector<QString>{dg5 ? "Desea borrar el registro?" : "Deseja excluir registro?"});
}

TYPED_TEST(DetailGridTest, FirstTabFieldGetsTheFocusOnShow)
{
    auto& f = *this->editor;
    // DetailGrid5 takes the design-time active control; DetailGrid2 the screen's own choice.
    EXPECT_EQ(f.FirstTabField, f.edtCodigo);
    // The window opens with another control active, so only the show handler can move the
    // focus to the first field.
    f.setActiveControl(f.edtLivre);
    bool focado = false;
    this->quandoAbrir([&](auto& e) {
        focado = e.edtCodigo->focused();
        e.B_Sair->click();
    });
    f.ConsultaRegistro(this->MainTable);
    EXPECT_TRUE(focado);
}

// --- saving

TYPED_TEST(DetailGridTest, GravaSavesTheNewRowAndClosesInOneTransaction)
{
    auto& f = *this->editor;
    this->quandoAbrir([&](auto& e) {
        EXPECT_EQ(this->MainTable.state(), db::DataState::Insert);
        this->digita(e, "CX");
        this->tecla(e, Qt::Key_Return);
        this->digita(e, "Caixa");
        this->tecla(e, Qt::Key_S, Qt::ControlModifier);
    });
    f.NovoRegistro(this->MainTable);
    EXPECT_TRUE(this->errors.empty()) << this->errors.front();
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(this->base.inTransaction());
    EXPECT_FALSE(this->MainTable.updatesPending());
    EXPECT_EQ(this->MainTable.state(), db::DataState::Browse);
    EXPECT_EQ(this->gravado(),
              (std::vector<std::string>{"AA=Zona", "CX=Caixa", "KG=Quilograma", "UN=Unidade"}));
}

TYPED_TEST(DetailGridTest, ABeforePostThatAbortsWritesNothingAndKeepsTheRowInEdit)
{
    auto& f = *this->editor;
    this->MainTable.beforePost = [](db::Query& q) {
        if (q.fieldByName("DESCRICAO").isNull()) {
            ui::Dialogs::warning(QStringLiteral("Informe a descrição."));
            throw db::Abort();
        }
    };
    this->quandoAbrir([&](auto& e) {
        this->digita(e, "CX");
        this->tecla(e, Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(this->MainTable.state(), db::DataState::Insert);
        EXPECT_FALSE(this->base.inTransaction());
        EXPECT_EQ(this->gravado(), this->inicial());
        this->dialogs.answer(ui::mrNo);
        this->tecla(e, Qt::Key_Escape);
    });
    f.NovoRegistro(this->MainTable);
    EXPECT_TRUE(this->errors.empty()) << "an abort is silent";
    EXPECT_EQ(this->perguntas(),
              (std::vector<QString>{QString::fromUtf8("Informe a descrição."),
                                    "Dados alterados. Deseja gravar o registro?"}));
    EXPECT_FALSE(this->MainTable.locate("CODIGO_UNIDADE_MEDIDA", db::Variant("CX")));
    EXPECT_EQ(this->gravado(), this->inicial());
}

TYPED_TEST(DetailGridTest, AnInsertTheDatabaseRefusesRollsBackAndKeepsTheWindowOpen)
{
    auto& f = *this->editor;
    // The caller's own work in an open transaction goes with the failed save.
    this->base.startTransaction();
    db::Query chamador;
    chamador.setDatabaseName("Data_Base");
    chamador.sql().add("INSERT INTO korta_mat.UNIDADE_MEDIDA VALUES ('PC', 'Peça')");
    chamador.execSql();
    this->quandoAbrir([&](auto& e) {
        this->digita(e, "KG"); // already there: the insert statement fails
        this->tecla(e, Qt::Key_Return);
        this->digita(e, "Outro quilo");
        this->tecla(e, Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(this->errors.size(), 1u);
        EXPECT_NE(this->errors[0].find("UNIQUE"), std::string::npos) << this->errors[0];
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(this->MainTable.state(), db::DataState::Edit);
        EXPECT_EQ(this->texto("DESCRICAO"), "Outro quilo");
        EXPECT_FALSE(this->base.inTransaction());
        this->dialogs.answer(ui::mrNo);
        this->tecla(e, Qt::Key_Escape);
    });
    f.NovoRegistro(this->MainTable);
    EXPECT_FALSE(this->MainTable.updatesPending());
    EXPECT_EQ(this->gravado(), this->inicial());
}

TYPED_TEST(DetailGridTest, ATransactionTheCallerOpenedIsCommittedByTheSave)
{
    auto& f = *this->editor;
    this->base.startTransaction();
    db::Query chamador;
    chamador.setDatabaseName("Data_Base");
    chamador.sql().add("INSERT INTO korta_mat.UNIDADE_MEDIDA VALUES ('PC', 'Peca')");
    chamador.execSql();
    this->quandoAbrir([&](auto& e) {
        this->substitui(e, e.edtDescricao, "Quilo");
        e.B_Grava->click();
    });
    this->MainTable.locate("CODIGO_UNIDADE_MEDIDA", db::Variant("KG"));
    f.AlteraRegistro(this->MainTable);
    EXPECT_FALSE(this->base.inTransaction());
    EXPECT_EQ(this->gravado(),
              (std::vector<std::string>{"AA=Zona", "KG=Quilo", "PC=Peca", "UN=Unidade"}));
}

TYPED_TEST(DetailGridTest, OnCommitRunsInsideTheSaveAndDeleteTransactions)
{
    auto& f = *this->editor;
    std::vector<std::pair<int, bool>> chamadas;
    f.OnCommit = [&](int operacao) {
        chamadas.emplace_back(operacao, this->base.inTransaction());
        db::Query q;
        q.setDatabaseName("Data_Base");
        q.sql().add("UPDATE korta_mat.UNIDADE_MEDIDA SET DESCRICAO = DESCRICAO || '+'");
        q.sql().add(" WHERE CODIGO_UNIDADE_MEDIDA = 'UN'");
        q.execSql();
    };
    this->quandoAbrir([&](auto& e) {
        this->substitui(e, e.edtDescricao, "Quilo");
        e.B_Grava->click();
    });
    this->MainTable.locate("CODIGO_UNIDADE_MEDIDA", db::Variant("KG"));
    f.AlteraRegistro(this->MainTable);
    EXPECT_EQ(this->gravado(), (std::vector<std::string>{"AA=Zona", "KG=Quilo", "UN=Unidade+"}));

    this->MainTable.locate("CODIGO_UNIDADE_MEDIDA", db::Variant("AA"));
    this->dialogs.answer(ui::mrYes);
    if constexpr (ehDetailGrid5<TypeParam>)
        f.ExcluiRegistro(this->MainTable, true, 0);
    else
        f.ExcluiRegistro(this->MainTable);
    EXPECT_EQ(chamadas, (std::vector<std::pair<int, bool>>{{0, true}, {1, true}}));
    EXPECT_EQ(this->gravado(), (std::vector<std::string>{"KG=Quilo", "UN=Unidade++"}));
    EXPECT_FALSE(this->base.inTransaction());
}

TYPED_TEST(DetailGridTest, AnOnCommitThatRaisesRollsTheWholeSaveBack)
{
    auto& f = *this->editor;
    f.OnCommit = [&](int) {
        db::Query q;
        q.setDatabaseName("Data_Base");
        q.sql().add("UPDATE korta_mat.UNIDADE_MEDIDA SET DESCRICAO = 'tocado'");
        q.execSql();
        throw std::runtime_error("recusado pelo gancho");
    };
    this->quandoAbrir([&](auto& e) {
        this->substitui(e, e.edtDescricao, "Quilo");
        this->tecla(e, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(this->errors, std::vector<std::string>{"recusado pelo gancho"});
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(this->MainTable.state(), db::DataState::Edit);
        this->dialogs.answer(ui::mrNo);
        this->tecla(e, Qt::Key_Escape);
    });
    this->MainTable.locate("CODIGO_UNIDADE_MEDIDA", db::Variant("KG"));
    f.AlteraRegistro(this->MainTable);
    EXPECT_FALSE(this->base.inTransaction());
    EXPECT_EQ(this->gravado(), this->inicial());
    EXPECT_EQ(this->texto("DESCRICAO"), "Quilograma");
}

TYPED_TEST(DetailGridTest, NovoSavesStartsANewRowAndRerunsTheShowHandler)
{
    auto& f = *this->editor;
    this->quandoAbrir([&](auto& e) {
        EXPECT_EQ(e.shows, 1);
        this->digita(e, "CX");
        this->tecla(e, Qt::Key_Return);
        this->digita(e, "Caixa");
        this->tecla(e, Qt::Key_Insert); // Novo1
        EXPECT_TRUE(this->errors.empty()) << this->errors.front();
        EXPECT_EQ(e.shows, 2);
        EXPECT_EQ(this->MainTable.state(), db::DataState::Insert);
        EXPECT_TRUE(this->MainTable.fieldByName("CODIGO_UNIDADE_MEDIDA").isNull());
        EXPECT_EQ(this->gravado().size(), 4u) << "CX committed";

        // A save that fails starts no new row.
        this->digita(e, "KG");
        this->tecla(e, Qt::Key_Return);
        this->digita(e, "Repetido");
        this->tecla(e, Qt::Key_Insert);
        EXPECT_EQ(this->errors.size(), 1u);
        EXPECT_EQ(e.shows, 2);
        EXPECT_EQ(this->MainTable.state(), db::DataState::Edit);
        EXPECT_EQ(this->texto("CODIGO_UNIDADE_MEDIDA"), "KG");
        this->dialogs.answer(ui::mrNo);
        this->tecla(e, Qt::Key_Escape);
    });
    f.NovoRegistro(this->MainTable);
    EXPECT_EQ(this->gravado(),
              (std::vector<std::string>{"AA=Zona", "CX=Caixa", "KG=Quilograma", "UN=Unidade"}));
}

// --- closing

struct CasoFechamento
{
    const char* nome;
    int resposta;
    bool gravacaoFalha;
    bool fecha;
    const char* gravado; // KG's description in the database afterwards
};

TYPED_TEST(DetailGridTest, TheCloseQuestionSavesDiscardsOrKeepsTheWindowOpen)
{
    const CasoFechamento casos[] = {
        {"no_discards_and_closes", ui::mrNo, false, true, "KG=Quilograma"},
        {"cancel_keeps_the_window_open", ui::mrCancel, false, false, "KG=Quilograma"},
        {"a_failing_yes_keeps_the_window_open", ui::mrYes, true, false, "KG=Quilograma"},
        {"yes_saves_and_closes", ui::mrYes, false, true, "KG=Quilo"},
    };
    for (const CasoFechamento& c : casos) {
        SCOPED_TRACE(c.nome);
        this->errors.clear();
        this->dialogs.clearMessages();
        this->MainTable.beforePost = [&](db::Query&) {
            if (c.gravacaoFalha)
                throw std::runtime_error("validação recusou");
        };
        auto& f = *this->editor;
        this->quandoAbrir([&](auto& e) {
            this->substitui(e, e.edtDescricao, "Quilo");
            this->tecla(e, Qt::Key_Return); // the value is confirmed
            this->dialogs.answer(c.resposta);
            this->tecla(e, Qt::Key_Escape);
            EXPECT_EQ(this->perguntas(),
                      std::vector<QString>{"Dados alterados. Deseja gravar o registro?"});
            EXPECT_EQ(e.isVisible(), !c.fecha);
            EXPECT_EQ(this->errors.size(), c.gravacaoFalha ? 1u : 0u);
            if (!c.fecha) {
                EXPECT_EQ(this->texto("DESCRICAO"), "Quilo");
                this->dialogs.answer(ui::mrNo);
                this->tecla(e, Qt::Key_Escape);
            }
        });
        this->MainTable.locate("CODIGO_UNIDADE_MEDIDA", db::Variant("KG"));
        f.AlteraRegistro(this->MainTable);
        EXPECT_FALSE(f.isVisible());
        EXPECT_FALSE(this->base.inTransaction());
        EXPECT_EQ(this->gravado().at(1), c.gravado);
    }
}

TYPED_TEST(DetailGridTest, ATypedButUnconfirmedValueCountsAsAChangeOnlyInDetailGrid5)
{
    auto& f = *this->editor;
    constexpr bool dg5 = ehDetailGrid5<TypeParam>;
    this->quandoAbrir([&](auto& e) {
        this->substitui(e, e.edtDescricao, "Quilo");
        if (dg5)
            this->dialogs.answer(ui::mrYes);
        this->tecla(e, Qt::Key_Escape);
    });
    this->MainTable.locate("CODIGO_UNIDADE_MEDIDA", db::Variant("KG"));
    f.AlteraRegistro(this->MainTable);
    EXPECT_EQ(this->dialogs.messages().size(), dg5 ? 1u : 0u);
    EXPECT_EQ(this->gravado().at(1), dg5 ? "KG=Quilo" : "KG=Quilograma");
    EXPECT_EQ(this->MainTable.state(), db::DataState::Browse);
}

// --- deleting

TYPED_TEST(DetailGridTest, AFailingDeleteRollsBackAndCancelsTheCache)
{
    auto& f = *this->editor;
    f.OnCommit = [](int) { throw std::runtime_error("exclusão recusada"); };
    this->MainTable.locate("CODIGO_UNIDADE_MEDIDA", db::Variant("KG"));
    try {
        if constexpr (ehDetailGrid5<TypeParam>) {
            f.ExcluiRegistro(this->MainTable, false, ui::mrYes);
        } else {
            this->dialogs.answer(ui::mrYes);
            f.ExcluiRegistro(this->MainTable);
        }
        FAIL() << "the failure must reach the caller";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "exclusão recusada");
    }
    EXPECT_FALSE(this->base.inTransaction());
    EXPECT_FALSE(this->MainTable.updatesPending());
    EXPECT_TRUE(this->MainTable.locate("CODIGO_UNIDADE_MEDIDA", db::Variant("KG")));
    EXPECT_EQ(this->gravado(), this->inicial());
}

// --- read-only lock

TYPED_TEST(DetailGridTest, AUserWhoMayNotChangeGetsALockedWindowUntilTheNextNovoRegistro)
{
    auto& f = *this->editor;
    // Plain buttons, items and grids are locked; toolkit descendants of them are not.
    auto* extra = CriaBotaoBarra(*f.ToolBar1, "B_Extra", "&Extra", "Extra");
    auto* derivado = CriaBotaoBarra(*f.ToolBar1, "cxButton1", "&Outro", "Outro");
    derivado->setClassName("TcxButton");
    auto* gradeDerivada = new ui::DataGrid(&f, "RxDBGrid1");
    gradeDerivada->setClassName("TRxDBGrid");
    this->exec("INSERT INTO korta.PERMISSAO_USUARIO VALUES ('TESTE', 0, 1, 0)");

    ui::Component* const travados[] = {f.B_Novo, f.B_Grava,   extra,       f.Novo1,  f.Grava1,
                                       f.N1,     f.Adiciona1, f.Modifica1, f.Exclui1};
    const auto ativo = [](ui::Component* c) {
        if (auto* item = dynamic_cast<ui::MenuItem*>(c))
            return item->isEnabled();
        return c->asWidget()->isEnabled();
    };
    this->quandoAbrir([&](auto& e) {
        EXPECT_TRUE(f.NO_Update);
        for (ui::Component* c : travados)
            EXPECT_FALSE(ativo(c)) << c->name();
        EXPECT_TRUE(e.B_Sair->isEnabled());
        EXPECT_TRUE(e.Sair1->isEnabled());
        EXPECT_TRUE(derivado->isEnabled());
        EXPECT_TRUE(e.DBGrid1->isReadOnly());
        EXPECT_FALSE(gradeDerivada->isReadOnly());
        EXPECT_EQ(f.savedObjectsCount(), 1 + 9 + 1) << "the form, nine buttons and items, one grid";
        // Typing is still possible, saving is not; closing asks nothing and discards.
        this->substitui(e, e.edtDescricao, "Quilo");
        this->tecla(e, Qt::Key_Return);
        this->tecla(e, Qt::Key_S, Qt::ControlModifier);
        this->tecla(e, Qt::Key_Escape);
    });
    this->MainTable.locate("CODIGO_UNIDADE_MEDIDA", db::Variant("KG"));
    f.AlteraRegistro(this->MainTable);
    EXPECT_TRUE(this->dialogs.messages().empty());
    EXPECT_EQ(this->MainTable.state(), db::DataState::Browse);
    EXPECT_EQ(this->texto("DESCRICAO"), "Quilograma");
    EXPECT_EQ(this->gravado(), this->inicial());

    // A second change call locks again and keeps the states to give back.
    this->quandoAbrir([&](auto& e) {
        EXPECT_FALSE(e.B_Novo->isEnabled());
        e.B_Sair->click();
    });
    f.AlteraRegistro(this->MainTable);

    // The next NovoRegistro on the same instance gives everything back, the show handler too.
    this->exec("DELETE FROM korta.PERMISSAO_USUARIO");
    const int showsAntes = f.shows;
    this->quandoAbrir([&](auto& e) {
        for (ui::Component* c : travados)
            EXPECT_TRUE(ativo(c)) << c->name();
        EXPECT_FALSE(e.DBGrid1->isReadOnly());
        EXPECT_EQ(f.savedObjectsCount(), 0);
        e.B_Sair->click();
    });
    f.NovoRegistro(this->MainTable);
    EXPECT_EQ(f.shows, showsAntes + 1);
}

// The lock waited for the window manager's activation: until it came (or when it never did)
// the save buttons of a user who may not change still worked.
TYPED_TEST(DetailGridTest, TheReadOnlyLockHoldsBeforeTheWindowIsActivated)
{
    using Editor = typename TestFixture::Editor;
    auto& f = *this->editor;
    this->exec("INSERT INTO korta.PERMISSAO_USUARIO VALUES ('TESTE', 0, 1, 0)");
    const int showsAntes = f.shows;
    this->dialogs.onModal([&](ui::Form& form) {
        auto& e = static_cast<Editor&>(form);
        EXPECT_FALSE(e.isActiveWindow()) << "the window manager has not activated it";
        EXPECT_EQ(f.shows, showsAntes + 1) << "the screen's show handler ran";
        for (ui::SpeedButton* b : {e.B_Grava, e.B_Novo})
            EXPECT_FALSE(b->isEnabled()) << b->name();
        for (ui::MenuItem* i : {e.Grava1, e.Novo1})
            EXPECT_FALSE(i->isEnabled()) << i->name();
        EXPECT_TRUE(e.DBGrid1->isReadOnly());
        EXPECT_TRUE(e.B_Sair->isEnabled());
        this->MainTable.fieldByName("DESCRICAO").setAsText("Quilo");
        e.B_Sair->click();
    });
    this->MainTable.locate("CODIGO_UNIDADE_MEDIDA", db::Variant("KG"));
    f.AlteraRegistro(this->MainTable);
    EXPECT_TRUE(this->dialogs.messages().empty()) << "closing asks nothing";
    EXPECT_EQ(this->texto("DESCRICAO"), "Quilograma");
    EXPECT_EQ(this->gravado(), this->inicial());
    EXPECT_FALSE(f.onShow) << "taken away as at an activation";

    // The next NovoRegistro gives everything back.
    this->exec("DELETE FROM korta.PERMISSAO_USUARIO");
    this->quandoAbrir([&](Editor& e) {
        EXPECT_TRUE(e.B_Grava->isEnabled());
        EXPECT_TRUE(e.Grava1->isEnabled());
        EXPECT_FALSE(e.DBGrid1->isReadOnly());
        e.B_Sair->click();
    });
    f.NovoRegistro(this->MainTable);
    EXPECT_EQ(f.shows, showsAntes + 2);
}

// --- ExecutaOnExit

TYPED_TEST(DetailGridTest, ExecutaOnExitRunsTheExitHandlerOnceAndGivesTheFocusBack)
{
    auto& f = *this->editor;
    std::vector<std::string> saidas;
    bool recusa = false;
    f.edtDescricao->onExit = [&](ui::Component&) {
        saidas.push_back(this->texto("DESCRICAO"));
        if (recusa)
            throw std::runtime_error("descrição inválida");
    };
    this->quandoAbrir([&](auto& e) {
        this->substitui(e, e.edtDescricao, "Quilo");
        e.ExecutaOnExit();
        EXPECT_EQ(saidas, std::vector<std::string>{"Quilo"}) << "once, with the typed value";
        EXPECT_TRUE(e.edtDescricao->focused());

        recusa = true;
        this->digita(e, "s");
        EXPECT_THROW(e.ExecutaOnExit(), std::runtime_error);
        EXPECT_EQ(saidas.size(), 2u);
        EXPECT_TRUE(e.edtDescricao->focused());
        EXPECT_TRUE(e.edtDescricao->onExit) << "the handler is given back";
        recusa = false;
        this->dialogs.answer(ui::mrNo);
        this->tecla(e, Qt::Key_Escape);
    });
    this->MainTable.locate("CODIGO_UNIDADE_MEDIDA", db::Variant("KG"));
    f.AlteraRegistro(this->MainTable);
    // DetailGrid5's close takes the text over once more before asking.
    EXPECT_EQ(saidas.size(), ehDetailGrid5<TypeParam> ? 3u : 2u);
}

// Two fields whose exit checks each move the focus to the other and raise, as the purchase
// screens' validations do. The clean-up gave the focus back to the first field, which ran the
// second check while the first failure was unwinding and ended the process.
TYPED_TEST(DetailGridTest, AFailingExitCheckKeepsTheFocusWhereItPutIt)
{
    using Editor = typename TestFixture::Editor;
    auto& f = *this->editor;
    bool armado = false;
    std::vector<std::string> checagens;
    f.edtCodigo->onExit = [&](ui::Component&) {
        if (!armado)
            return;
        checagens.push_back("codigo");
        f.edtDescricao->focus();
        throw std::runtime_error("código inválido");
    };
    f.edtDescricao->onExit = [&](ui::Component&) {
        if (!armado)
            return;
        checagens.push_back("descricao");
        f.edtCodigo->focus();
        throw std::runtime_error("descrição inválida");
    };
    struct Caminho
    {
        const char* nome;
        std::function<void(Editor&)> aciona;
        bool fecha; // the close runs after the step: the focus is not seen
    };
    const Caminho caminhos[] = {
        {"Grava", [](Editor& e) { e.B_Grava->click(); }, false},
        {"Novo", [](Editor& e) { e.B_Novo->click(); }, false},
        {"close", [](Editor& e) { e.close(); }, true},
    };
    for (const Caminho& caminho : caminhos) {
        SCOPED_TRACE(caminho.nome);
        checagens.clear();
        this->errors.clear();
        // The check's failure reaches whoever started the command (a click here, the
        // application's handler for a mouse click), once.
        std::vector<std::string> falhas;
        const auto anota = [&](const std::function<void()>& comando) {
            try {
                comando();
            } catch (const std::exception& erro) {
                falhas.push_back(erro.what());
            }
        };
        this->quandoAbrir([&](Editor& e) {
            this->substitui(e, e.edtCodigo, "XX");
            armado = true;
            anota([&] { caminho.aciona(e); });
            if (caminho.fecha)
                return;
            EXPECT_TRUE(e.edtDescricao->focused());
            EXPECT_TRUE(e.isVisible());
            armado = false;
            this->dialogs.answer(ui::mrNo);
            e.B_Sair->click();
        });
        this->MainTable.locate("CODIGO_UNIDADE_MEDIDA", db::Variant("KG"));
        anota([&] { f.AlteraRegistro(this->MainTable); });
        armado = false;
        for (const std::string& erro : this->errors)
            falhas.push_back(erro);
        EXPECT_EQ(this->gravado(), this->inicial());
        if (caminho.fecha && !ehDetailGrid5<TypeParam>) {
            // DetailGrid2 closes without taking the typed text over: nothing to check.
            EXPECT_TRUE(checagens.empty());
            continue;
        }
        EXPECT_EQ(checagens, std::vector<std::string>{"codigo"}) << "the first check, once";
        EXPECT_EQ(falhas, std::vector<std::string>{"código inválido"});
    }
}

TYPED_TEST(DetailGridTest, ExecutaOnExitLeavesAPlainEditOnlyInDetailGrid5)
{
    auto& f = *this->editor;
    int saidas = 0;
    f.edtLivre->onExit = [&](ui::Component&) { ++saidas; };
    this->quandoAbrir([&](auto& e) {
        e.edtLivre->focus();
        e.ExecutaOnExit();
        EXPECT_EQ(saidas, ehDetailGrid5<TypeParam> ? 1 : 0);
        EXPECT_TRUE(e.edtLivre->focused());
        e.B_Sair->click();
    });
    f.ConsultaRegistro(this->MainTable);
}

TYPED_TEST(DetailGridTest, GravaTakesTheTypedTextOverItselfOnlyInDetailGrid2)
{
    auto& f = *this->editor;
    int saidas = 0;
    f.edtDescricao->onExit = [&](ui::Component&) { ++saidas; };
    this->quandoAbrir([&](auto& e) {
        this->substitui(e, e.edtDescricao, "Quilo");
        e.Grava(); // as a derived screen does before opening another editor
        EXPECT_EQ(saidas, ehDetailGrid5<TypeParam> ? 0 : 1);
        e.B_Sair->click();
    });
    this->MainTable.locate("CODIGO_UNIDADE_MEDIDA", db::Variant("KG"));
    f.AlteraRegistro(this->MainTable);
    EXPECT_EQ(this->gravado().at(1), "KG=Quilo") << "posting takes the typed text in both";
}

// --- viewing

TYPED_TEST(DetailGridTest, ConsultaRegistroDisablesSavingAndThenEnablesOrRestores)
{
    auto& f = *this->editor;
    f.B_Novo->setEnabled(false); // a derived screen's own choice
    this->quandoAbrir([&](auto& e) {
        EXPECT_FALSE(e.B_Grava->isEnabled());
        EXPECT_FALSE(e.B_Novo->isEnabled());
        EXPECT_FALSE(e.Grava1->isEnabled());
        EXPECT_FALSE(e.Novo1->isEnabled());
        EXPECT_EQ(this->MainTable.state(), db::DataState::Browse);
        e.B_Sair->click();
    });
    f.ConsultaRegistro(this->MainTable);
    EXPECT_TRUE(f.B_Grava->isEnabled());
    EXPECT_TRUE(f.Grava1->isEnabled());
    EXPECT_TRUE(f.Novo1->isEnabled());
    EXPECT_EQ(f.B_Novo->isEnabled(), !ehDetailGrid5<TypeParam>);
}

// --- Enter rule

TYPED_TEST(DetailGridTest, EnterMovesOnExceptInADataGridOrAMemo)
{
    auto& f = *this->editor;
    auto* grade = new ui::Grid(&f, "cxGrid1");
    grade->setBounds(420, 50, 100, 100);
    new ui::TableView(grade, "cxGrid1DBTableView1");
    auto* depoisDaGrade = new ui::Edit(&f, "edtDepois");
    depoisDaGrade->setBounds(420, 160, 80, 22);
    this->quandoAbrir([&](auto& e) {
        struct Caso
        {
            const char* nome;
            ui::Control* onde;
            ui::Control* depois; // focused after Enter
        };
        const Caso casos[] = {
            {"data edit moves to the next control", e.edtCodigo, e.edtDescricao},
            {"memo keeps the key", e.Memo1, e.Memo1},
            {"toolkit grid site moves on", grade->site(), depoisDaGrade},
        };
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            c.onde->focus();
            this->tecla(e, Qt::Key_Return);
            EXPECT_TRUE(c.depois->focused());
        }
        EXPECT_EQ(e.Memo1->toPlainText(), "\n") << "the memo got its line break";

        e.DBGrid1->focus();
        e.DBGrid1->setSelectedIndex(0);
        this->tecla(e, Qt::Key_Return);
        EXPECT_EQ(e.DBGrid1->selectedIndex(), 1);
        this->tecla(e, Qt::Key_Return);
        EXPECT_EQ(e.DBGrid1->selectedIndex(), 0) << "last column wraps to first";
        EXPECT_TRUE(e.DBGrid1->focused());
        e.B_Sair->click();
    });
    f.ConsultaRegistro(this->MainTable);
}

// --- DetailGrid2 only

using DetailGrid2Test = DetailGridTest<TF_DetailGrid2>;

TEST_F(DetailGrid2Test, ExcluiRegistroAlwaysAsks)
{
    struct Caso
    {
        const char* nome;
        int resposta;
        std::vector<std::string> gravado;
    };
    const Caso casos[] = {
        {"no_keeps", ui::mrNo, inicial()},
        {"yes_deletes", ui::mrYes, {"AA=Zona", "UN=Unidade"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dialogs.clearMessages();
        MainTable.locate("CODIGO_UNIDADE_MEDIDA", db::Variant("KG"));
        dialogs.answer(c.resposta);
        editor->ExcluiRegistro(MainTable);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].text, "Deseja excluir registro?");
        EXPECT_EQ(dialogs.messages()[0].buttons, ui::MessageButtons::YesNo);
        EXPECT_EQ(gravado(), c.gravado);
        EXPECT_FALSE(MainTable.updatesPending());
    }
}

// --- DetailGrid5 only

using DetailGrid5Test = DetailGridTest<TF_DetailGrid5>;

struct CasoExclusao
{
    const char* nome;
    bool pergunta;
    int retorno;
    int resposta; // to the question, when asked
    bool exclui;
};

TEST_F(DetailGrid5Test, ExcluiRegistroAsksOnlyWhenToldAndElseTakesRetorno)
{
    const CasoExclusao casos[] = {
        {"retorno_6_deletes_without_a_question", false, ui::mrYes, 0, true},
        {"retorno_7_does_nothing", false, ui::mrNo, 0, false},
        {"question_answered_yes_deletes", true, ui::mrNo, ui::mrYes, true},
        {"question_answered_no_keeps", true, ui::mrYes, ui::mrNo, false},
    };
    for (const CasoExclusao& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("INSERT OR IGNORE INTO korta_mat.UNIDADE_MEDIDA VALUES ('KG', 'Quilograma')");
        MainTable.close();
        MainTable.open();
        dialogs.clearMessages();
        MainTable.locate("CODIGO_UNIDADE_MEDIDA", db::Variant("KG"));
        if (c.pergunta)
            dialogs.answer(c.resposta);
        editor->ExcluiRegistro(MainTable, c.pergunta, c.retorno);
        EXPECT_EQ(dialogs.messages().size(), c.pergunta ? 1u : 0u);
        EXPECT_EQ(gravado().size(), c.exclui ? 2u : 3u);
        EXPECT_EQ(MainTable.locate("CODIGO_UNIDADE_MEDIDA", db::Variant("KG")), !c.exclui);
    }
}

TEST_F(DetailGrid5Test, CliqueTituloOrdersByTheColumnAtTheMarkers)
{
    bool ampulheta = false;
    MainTable.beforeOpen = [&](db::Query&) { ampulheta = ui::WaitCursor::isShowing(); };
    editor->DBGrid1->onTitleClick = [&](ui::DataGrid&, ui::GridColumn& c) {
        editor->CliqueTitulo(c);
    };
    quandoAbrir([&](auto& e) {
        ui::GridColumn* descricao = e.DBGrid1->column(1);
        ASSERT_EQ(descricao->fieldName(), "DESCRICAO");
        e.CliqueTitulo(*descricao);
        EXPECT_TRUE(ampulheta);
        EXPECT_FALSE(ui::WaitCursor::isShowing());
        EXPECT_EQ(MainTable.sql().text(), "SELECT /*prg# 9001*/ CODIGO_UNIDADE_MEDIDA, DESCRICAO\n"
                                          "  FROM korta_mat.UNIDADE_MEDIDA\n"
                                          "/* Clausula WHERE */\n"
                                          "/* Clausula ORDER BY */\n"
                                          "ORDER BY \"DESCRICAO\"");
        std::vector<std::string> ordem;
        for (MainTable.first(); !MainTable.eof(); MainTable.next())
            ordem.push_back(texto("CODIGO_UNIDADE_MEDIDA"));
        EXPECT_EQ(ordem, (std::vector<std::string>{"KG", "UN", "AA"}));

        // The second click replaces the order part and appends no second WHERE marker.
        e.CliqueTitulo(*e.DBGrid1->column(0));
        EXPECT_EQ(MainTable.sql().count(), 5);
        EXPECT_EQ(MainTable.sql()[4], "ORDER BY \"CODIGO_UNIDADE_MEDIDA\"");
        MainTable.first();
        EXPECT_EQ(texto("CODIGO_UNIDADE_MEDIDA"), "AA");

        // A WHERE marker of its own does not stop the editor from appending one when there
        // was no ORDER BY marker line.
        MainTable.sql().setText("SELECT CODIGO_UNIDADE_MEDIDA, DESCRICAO\n"
                                "  FROM korta_mat.UNIDADE_MEDIDA\n"
                                "/* Clausula WHERE */");
        MainTable.open();
        ASSERT_EQ(e.DBGrid1->columnCount(), 2);
        e.CliqueTitulo(*e.DBGrid1->column(1));
        EXPECT_EQ(MainTable.sql().count(), 6);
        EXPECT_EQ(MainTable.sql()[3], "/* Clausula WHERE */");
        EXPECT_TRUE(MainTable.isActive());
        e.B_Sair->click();
    });
    editor->ConsultaRegistro(MainTable);
}

} // namespace
