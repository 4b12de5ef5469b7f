// The consultation base TF_Consult_Form5, driven through a batch consultation of the test:
// its buttons, Localizar handing the typed text over before the requery, and the title-click
// ordering that appends the WHERE marker only when there was no ORDER BY marker.

#include "ScreenTest.h"
#include "forms/C_Consult_Form5.h"
#include "forms/U_ClausulasSql.h"

#include "ListaLotesTeste.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "ui/controls/Edit.h"
#include "ui/controls/SpeedButton.h"
#include "ui/controls/ToolBar.h"
#include "ui/core/Application.h"
#include "ui/core/WaitCursor.h"
#include "ui/dialogs/PrintDialog.h"
#include "ui/dialogs/ScriptedDialogs.h"
#include "ui/grid/DataGrid.h"
#include "ui/i18n/LangDispatcher.h"

#include <QHeaderView>
#include <QPrinter>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TF_ConsultaLotes : public TF_Consult_Form5
{
public:
    explicit TF_ConsultaLotes(QWidget* owner)
        : TF_Consult_Form5(owner, "F_ConsultaLotes", {"TF_ConsultaLotes"})
    {
        resize(600, 300);
        edtDescricao = new ui::Edit(this, "edtDescricao");
        edtDescricao->setBounds(10, 45, 150, 22);
        edtDescricao->onExit = [this](ui::Component&) { inicio = edtDescricao->text(); };
        edtOutro = new ui::Edit(this, "edtOutro");
        edtOutro->setBounds(170, 45, 150, 22);
        DBGrid1 = new ui::DataGrid(this, "DBGrid1");
        DBGrid1->setBounds(10, 75, 580, 200);
        DBGrid1->setDataSource(&dsLotes);
        DBGrid1->onTitleClick = [this](ui::DataGrid& g, ui::GridColumn& c) { CliqueTitulo(g, c); };
        Q_Lotes.setDatabaseName("Data_Base");
        dsLotes.setDataSet(&Q_Lotes);
    }
    void usaSql(const std::vector<std::string>& linhas)
    {
        Q_Lotes.sql().clear();
        for (const std::string& l : linhas)
            Q_Lotes.sql().add(l);
    }
    void B_LocalizaClick(ui::Component& sender) override
    {
        TF_Consult_Form5::B_LocalizaClick(sender);
        Q_Lotes.close();
        Q_Lotes.paramByName("INICIO").setAsText(inicio.toStdString() + "%");
        Q_Lotes.open();
    }
    std::vector<long long> ids()
    {
        std::vector<long long> out;
        for (Q_Lotes.first(); !Q_Lotes.eof(); Q_Lotes.next())
            out.push_back(Q_Lotes.fieldByName("ID_SOLICITACAO_LOTE").asInteger());
        return out;
    }

    db::Query Q_Lotes{"Q_Lotes"};
    db::DataSource dsLotes{"dsLotes"};
    ui::Edit* edtDescricao;
    ui::Edit* edtOutro;
    ui::DataGrid* DBGrid1;
    QString inicio;
};

class ConsultForm5Test : public testsupport::ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        app.setExceptionHandler([this](const std::exception& e) {
            errors.push_back(e.what());
            cursorAtError = ui::WaitCursor::isShowing();
        });
        listateste::givenLote(erp, 1, "CIMENTO", 10, 1, 2024);
        listateste::givenLote(erp, 2, "ARAME", 20, 2, 2024);
        listateste::givenLote(erp, 3, "BROCA", 5, 3, 2024);
        tela = ui::createForm<TF_ConsultaLotes>(nullptr);
    }
    void TearDown() override
    {
        tela->hide();
        tela->free();
    }

    bool cursorAtError = true;
    TF_ConsultaLotes* tela = nullptr;
};

const std::string kHead = "SELECT /*prg# 9200*/ ID_SOLICITACAO_LOTE, DESCRICAO, DATA_SOLICITACAO";
const std::string kFrom = "  FROM korta_mat.SOLICITACAO_LOTE";

} // namespace

TEST_F(ConsultForm5Test, TheConsultationButtonsFollowTheExitButton)
{
    listateste::showActive(*tela);
    EXPECT_EQ(tela->caption(), "F_Consult_Form5");
    EXPECT_TRUE(tela->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(tela->inheritsClass("TF_Single_Form5"));
    EXPECT_EQ(tela->B_Sair->toolTip(), "Fechar a janela");
    int x = -1;
    for (QWidget* w : std::vector<QWidget*>{tela->B_Sair, tela->ToolButton1, tela->B_Localiza,
                                            tela->b_detalhe, tela->b_imprime, tela->b_exporta}) {
        EXPECT_GT(w->x(), x);
        x = w->x();
    }
    EXPECT_EQ(tela->ToolButton1->style(), ui::ToolSeparator::Style::Divider);
    EXPECT_EQ(tela->B_Localiza->caption(), "&Localizar");
    EXPECT_EQ(tela->b_detalhe->toolTip(), "Exibir detalhes do item selecionado");
    EXPECT_EQ(tela->b_imprime->toolTip(), "Imprimir os dados da consulta");
    EXPECT_TRUE(tela->b_grafico->isHidden());
    EXPECT_FALSE(tela->b_imprime->isHidden());

    // The print dialog goes through the dialog service.
    EXPECT_EQ(tela->component("PrintDialog1").className(), "TPrintDialog");
    QPrinter printer;
    dialogs.answerPrint(false);
    EXPECT_FALSE(tela->PrintDialog1->execute(printer));
    dialogs.answerPrint(true);
    EXPECT_TRUE(tela->PrintDialog1->execute(printer));
}

TEST_F(ConsultForm5Test, LocalizarTakesTheTypedTextBeforeTheScreenRequeries)
{
    tela->usaSql({kHead, kFrom, " WHERE DESCRICAO LIKE :INICIO", "ORDER BY ID_SOLICITACAO_LOTE"});
    listateste::showActive(*tela);
    tela->edtDescricao->focus();
    QTest::keyClicks(tela->edtDescricao, "BR");
    ASSERT_TRUE(tela->edtDescricao->hasFocus());
    QTest::mouseClick(tela->B_Localiza, Qt::LeftButton);
    EXPECT_EQ(tela->activeControl(), nullptr);
    EXPECT_EQ(tela->ids(), std::vector<long long>{3});
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ConsultForm5Test, TitleClicksAppendTheWhereMarkerOnlyWithoutAnOrderByMarker)
{
    for (const listateste::CasoTitulo& c : listateste::casosCliqueTitulo(kHead, kFrom, true)) {
        SCOPED_TRACE(c.nome);
        tela->usaSql(c.sql);
        tela->Q_Lotes.open();
        emit tela->DBGrid1->horizontalHeader()->sectionClicked(1);
        EXPECT_EQ(tela->Q_Lotes.sql().lines(), c.primeiro);
        EXPECT_EQ(tela->ids(), (std::vector<long long>{2, 3, 1}));
        emit tela->DBGrid1->horizontalHeader()->sectionClicked(2);
        std::vector<std::string> segundo = c.primeiro;
        segundo.back() = "ORDER BY \"DATA_SOLICITACAO\"";
        EXPECT_EQ(tela->Q_Lotes.sql().lines(), segundo);
        EXPECT_EQ(tela->ids(), (std::vector<long long>{1, 2, 3}));
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ConsultForm5Test, AFailingOrderQueryRestoresTheCursor)
{
    tela->usaSql({kHead, kFrom});
    tela->DBGrid1->addColumn("NAO_EXISTE", "Fantasma");
    tela->Q_Lotes.open();
    emit tela->DBGrid1->horizontalHeader()->sectionClicked(0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("NAO_EXISTE"), std::string::npos) << errors[0];
    EXPECT_FALSE(cursorAtError);
    EXPECT_EQ(tela->Q_Lotes.sql().lines().back(), "ORDER BY \"NAO_EXISTE\"");
}
