// A list screen and its record editor together, as every purchase screen combines them: units
// of measure (korta_mat.UNIDADE_MEDIDA) listed by a TF_EntryGrid5 screen whose Novo, Altera
// and Exclui open a TF_DetailGrid5 editor on the list's own query. The user inserts, orders,
// filters, changes, views and deletes; what another session sees is what was committed.

#include "forms/C_DetailGrid5.h"
#include "forms/C_EntryGrid5.h"
#include "forms/U_FiltroGlobal2.h"

#include "ScreenTest.h"
#include "db/DataSource.h"
#include "db/Query.h"
#include "ui/core/Application.h"
#include "ui/data/DataComboBox.h"
#include "ui/data/DataEdit.h"
#include "ui/grid/DataGrid.h"
#include "ui/data/DataNavigator.h"
#include "ui/i18n/LangDispatcher.h"
#include "ui/dialogs/ScriptedDialogs.h"
#include "ui/controls/SpeedButton.h"

#include <QTest>
#include <QWindow>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class TF_DetalheUnidade : public TF_DetailGrid5
{
public:
    explicit TF_DetalheUnidade(QWidget* owner)
        : TF_DetailGrid5(owner, "F_DetalheUnidade", {"TF_DetalheUnidade"})
    {
        setCaption(QStringLiteral("Unidade de medida"));
        dbedtCodigo = dataEdit("dbedtCodigo", "CODIGO_UNIDADE_MEDIDA", 50);
        dbedtDescricao = dataEdit("dbedtDescricao", "DESCRICAO", 80);
        setActiveControl(dbedtCodigo);
        FirstTabField = dbedtCodigo;
    }
    void FormShow(ui::Component& sender) override
    {
        TF_DetailGrid5::FormShow(sender);
        dsMainTable.setDataSet(MainTable);
    }

    db::DataSource dsMainTable{"dsMainTable"};
    ui::DataEdit* dbedtCodigo;
    ui::DataEdit* dbedtDescricao;

private:
    ui::DataEdit* dataEdit(const char* name, const char* field, int top)
    {
        auto* e = new ui::DataEdit(this, name);
        e->setBounds(10, top, 160, 22);
        e->setDataSource(&dsMainTable);
        e->setDataField(field);
        return e;
    }
};

class TF_Unidades : public TF_EntryGrid5
{
public:
    explicit TF_Unidades(QWidget* owner) : TF_EntryGrid5(owner, "F_Unidades", {"TF_Unidades"})
    {
        setCaption(QStringLiteral("Unidades de medida"));
        DBGrid1 = new ui::DataGrid(this, "DBGrid1");
        DBGrid1->setAlign(ui::Align::Client);
        DBGrid1->setDataSource(&DS_MainTable);
        DBGrid1->onTitleClick = [this](ui::DataGrid& g, ui::GridColumn& c) { CliqueTitulo(g, c); };
        Grid = DBGrid1;
        MainTable.sql().add("SELECT /*prg# 9200*/ CODIGO_UNIDADE_MEDIDA, DESCRICAO");
        MainTable.sql().add("  FROM korta_mat.UNIDADE_MEDIDA");
        MainTable.sql().add("/* Clausula WHERE */");
        MainTable.sql().add("/* Clausula ORDER BY */");
        MainTable.sql().add("ORDER BY CODIGO_UNIDADE_MEDIDA");
        UPD_MainTable.insertSql().add("INSERT INTO korta_mat.UNIDADE_MEDIDA"
                                      " (CODIGO_UNIDADE_MEDIDA, DESCRICAO)"
                                      " VALUES (:CODIGO_UNIDADE_MEDIDA, :DESCRICAO)");
        UPD_MainTable.modifySql().add("UPDATE korta_mat.UNIDADE_MEDIDA SET DESCRICAO = :DESCRICAO"
                                      " WHERE CODIGO_UNIDADE_MEDIDA = :OLD_CODIGO_UNIDADE_MEDIDA");
        UPD_MainTable.deleteSql().add("DELETE FROM korta_mat.UNIDADE_MEDIDA"
                                      " WHERE CODIGO_UNIDADE_MEDIDA = :OLD_CODIGO_UNIDADE_MEDIDA");
        detalhe = ui::createForm<TF_DetalheUnidade>(this);
        B_Novo->onClick = [this](ui::Component&) { detalhe->NovoRegistro(MainTable); };
        arrangeChildren();
    }
    void B_AlteraClick(ui::Component& s) override
    {
        TF_EntryGrid5::B_AlteraClick(s);
        detalhe->AlteraRegistro(MainTable);
    }
    void B_ExcluiClick(ui::Component& s) override
    {
        TF_EntryGrid5::B_ExcluiClick(s);
        detalhe->ExcluiRegistro(MainTable, true, 0);
        Ativa_Desativa_Botoes();
    }
    std::vector<std::string> linhas()
    {
        std::vector<std::string> out;
        for (MainTable.first(); !MainTable.eof(); MainTable.next())
            out.push_back(MainTable.fieldByName("CODIGO_UNIDADE_MEDIDA").asText() + "="
                          + MainTable.fieldByName("DESCRICAO").asText());
        MainTable.first();
        return out;
    }

    ui::DataGrid* DBGrid1;
    TF_DetalheUnidade* detalhe;
};

class ListaComEditorTest : public testsupport::ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        collectErrors();
        exec("INSERT INTO korta_mat.UNIDADE_MEDIDA VALUES ('KG', 'Quilograma'), "
             "('UN', 'Unidade')");
        lista = ui::createForm<TF_Unidades>(nullptr);
        lista->show();
        lista->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(lista));
    }
    void TearDown() override
    {
        lista->hide();
        lista->free();
    }

    // The next modal window runs `passo` once it is active.
    template <class F> void quandoAbrir(std::function<void(F&)> passo)
    {
        dialogs.onModal([passo](ui::Form& form) {
            form.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
            passo(dynamic_cast<F&>(form));
        });
    }
    static void substitui(ui::Form& f, ui::DataEdit* edit, const char* texto)
    {
        edit->focus();
        QTest::keyClick(f.windowHandle(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QString::fromUtf8(texto));
    }
    // The database as another session sees it: only what was committed.
    std::vector<std::string> gravado()
    {
        return erp.rows("SELECT CODIGO_UNIDADE_MEDIDA || '=' || DESCRICAO "
                        "FROM korta_mat.UNIDADE_MEDIDA ORDER BY 1",
                        erp.open("TESTE"));
    }

    TF_Unidades* lista = nullptr;
};

TEST_F(ListaComEditorTest, InsertOrderFilterChangeAndDeleteThroughTheEditor)
{
    ASSERT_EQ(lista->linhas(), (std::vector<std::string>{"KG=Quilograma", "UN=Unidade"}));

    // Novo (Ins): the editor opens on a new row of the list's query; Grava saves and closes.
    quandoAbrir<TF_DetalheUnidade>([&](TF_DetalheUnidade& d) {
        EXPECT_EQ(d.MainTable, &lista->MainTable);
        substitui(d, d.dbedtCodigo, "CX");
        substitui(d, d.dbedtDescricao, "Caixa");
        d.B_Grava->click();
    });
    QTest::keyClick(lista->windowHandle(), Qt::Key_Insert);
    EXPECT_EQ(gravado(), (std::vector<std::string>{"CX=Caixa", "KG=Quilograma", "UN=Unidade"}));

    // Title click on the description orders by it.
    lista->CliqueTitulo(*lista->DBGrid1, *lista->DBGrid1->column(1));
    EXPECT_EQ(lista->linhas(),
              (std::vector<std::string>{"CX=Caixa", "KG=Quilograma", "UN=Unidade"}));
    EXPECT_NE(lista->MainTable.sql().text().find("ORDER BY \"DESCRICAO\""), std::string::npos);

    // Filter on the description, keeping the order the title click chose.
    quandoAbrir<TF_FiltroGlobal2>([](TF_FiltroGlobal2& f) {
        f.DBNavigator1->click(ui::DataNavigator::Button::Insert);
        ASSERT_TRUE(f.DBComboBox1->pick(QStringLiteral("DESCRICAO")));
        ASSERT_TRUE(f.DBComboBox2->pick(QStringLiteral("CONTENDO")));
        f.DBEdit1->onClick(*f.DBEdit1);
        f.DBEdit1->setFocus();
        QTest::keyClicks(f.DBEdit1, QStringLiteral("x"));
        f.B_OK->click();
    });
    lista->B_Filtro->click();
    EXPECT_EQ(lista->linhas(), (std::vector<std::string>{"CX=Caixa"}));
    EXPECT_NE(lista->MainTable.sql().text().find("ORDER BY \"DESCRICAO\""), std::string::npos);

    // Altera on the current row (CX): the change reaches the database.
    quandoAbrir<TF_DetalheUnidade>([&](TF_DetalheUnidade& d) {
        substitui(d, d.dbedtDescricao, "Caixa fechada");
        d.B_Grava->click();
    });
    lista->B_Altera->click();
    EXPECT_EQ(gravado(),
              (std::vector<std::string>{"CX=Caixa fechada", "KG=Quilograma", "UN=Unidade"}));

    // Exclui asks first; No keeps the row, Yes deletes it. The filtered list is then empty:
    // Altera and Exclui go off.
    dialogs.answer(ui::mrNo);
    lista->B_Exclui->click();
    EXPECT_EQ(gravado().size(), 3u);
    dialogs.answer(ui::mrYes);
    QTest::keyClick(lista->windowHandle(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(gravado(), (std::vector<std::string>{"KG=Quilograma", "UN=Unidade"}));
    EXPECT_TRUE(lista->linhas().empty());
    EXPECT_FALSE(lista->B_Altera->isEnabled());
    EXPECT_FALSE(lista->B_Exclui->isEnabled());
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
}

TEST_F(ListaComEditorTest, AFailedInsertLeavesTheEditorOpenAndNothingCommitted)
{
    // A code that already exists: the database refuses the insert.
    quandoAbrir<TF_DetalheUnidade>([&](TF_DetalheUnidade& d) {
        substitui(d, d.dbedtCodigo, "KG");
        substitui(d, d.dbedtDescricao, "Outro quilo");
        QTest::mouseClick(d.B_Grava, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible()) << "the editor stays open for correction";
        EXPECT_EQ(d.MainTable->state(), db::DataState::Edit);
        substitui(d, d.dbedtCodigo, "G");
        QTest::mouseClick(d.B_Grava, Qt::LeftButton);
    });
    lista->B_Novo->click();
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(gravado(),
              (std::vector<std::string>{"G=Outro quilo", "KG=Quilograma", "UN=Unidade"}));
}

} // namespace
