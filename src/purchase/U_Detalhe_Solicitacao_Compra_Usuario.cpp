// The user request detail's creation (controls, layout, events), the entry points its callers
// use, and showing, saving and closing a row; its checks and panels live in the _*.cpp beside.

#include "U_Detalhe_Solicitacao_Compra_Usuario.h"
#include "U_Detalhe_Solicitacao_Compra_Usuario_p.h"

#include "U_CompraDuplicada.h"
#include "U_GraficoConsumo.h"
#include "U_PainelAlcada.h"
#include "U_Traducao.h"

#include "data/U_AoSair.h"
#include "data/U_HabilitaControles.h"
#include "data/U_Rotinas.h"

#include "db/DatabaseError.h"
#include "db/Field.h"
#include "ui/controls/GroupBox.h"
#include "ui/controls/Label.h"
#include "ui/controls/MenuItem.h"
#include "ui/controls/PageControl.h"
#include "ui/controls/Panel.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SpeedButton.h"
#include "ui/data/DataCheckBox.h"
#include "ui/data/DataDateEdit.h"
#include "ui/data/DataEdit.h"
#include "ui/data/DataMemo.h"
#include "ui/data/DataRadioGroup.h"
#include "ui/data/DataText.h"
#include "ui/grid/Grid.h"
#include "ui/grid/GridColumn.h"
#include "ui/grid/TableView.h"

#include <QStyle>

using namespace detalhe_usuario;

// The constructor does not set this pointer; the destructor clears it, so that it does not outlive
// the screen it names.
TF_Detalhe_Solicitacao_Compra_Usuario* F_Detalhe_Solicitacao_Compra_Usuario = nullptr;

// Builds the controls first, then the statements, and connects the events last, because
// ligaEventos and ProtegeAcao use the control pointers filled here. No request row is needed yet:
// the bound controls share dsSolicitacaoCompra, which FormShow points at the row.
TF_Detalhe_Solicitacao_Compra_Usuario::TF_Detalhe_Solicitacao_Compra_Usuario(QWidget* owner)
    : TF_DetailGrid2(owner, "F_Detalhe_Solicitacao_Compra_Usuario",
                     {"TF_Detalhe_Solicitacao_Compra_Usuario"})
{
    setCaption(QStringLiteral("Detalhe Solicitação de Compra"));
    resize(LarguraTela, 660);

    // Gives each label the same 110 by 16 box; a caller that needs another size sets the bounds
    // again afterwards, as the stock figures do.
    auto rotulo = [](QWidget* pai, std::string nome, const QString& texto, int x, int y) {
        auto* l = new ui::Label(pai, std::move(nome), texto);
        l->setBounds(x, y, 110, 16);
        return l;
    };
    auto edicao = [this](QWidget* pai, std::string nome, const char* campo, int x, int y, int w) {
        auto* e = new ui::DataEdit(pai, std::move(nome));
        e->setBounds(x, y, w, 22);
        e->setDataSource(&dsSolicitacaoCompra);
        e->setDataField(campo);
        return e;
    };
    auto texto = [this](QWidget* pai, std::string nome, const char* campo, int x, int y, int w) {
        auto* t = new ui::DataText(pai, std::move(nome));
        t->setBounds(x, y, w, 18);
        t->setDataSource(&dsSolicitacaoCompra);
        t->setDataField(campo);
        return t;
    };
    auto botao = [](QWidget* pai, std::string nome, int x, int y) {
        auto* b = new ui::SpeedButton(pai, std::move(nome), QStringLiteral("..."));
        b->setBounds(x, y, 23, 22);
        return b;
    };
    auto data = [this](QWidget* pai, std::string nome, const char* campo, int x, int y) {
        auto* d = new ui::DataDateEdit(pai, std::move(nome));
        d->setBounds(x, y, 100, 22);
        d->setDataSource(&dsSolicitacaoCompra);
        d->setDataField(campo);
        return d;
    };

    Panel1 = new ui::Panel(this, "Panel1");
    Panel1->setAlign(ui::Align::Top);
    Panel1->setBounds(0, 0, 720, 64);
    AdrockDBRadioGroup1 =
        new ui::DataRadioGroup(Panel1, "AdrockDBRadioGroup1", QStringLiteral("Tipo Solicitação"));
    // Captions and values pair up by position: "Estoque" stores 1 in TIPO and "Aplicação Direta"
    // stores 2. Reordering one list without the other would change the meaning of saved rows.
    AdrockDBRadioGroup1->setItems({QStringLiteral("Estoque"), QStringLiteral("Aplicação Direta")});
    AdrockDBRadioGroup1->setValues({QStringLiteral("1"), QStringLiteral("2")});
    AdrockDBRadioGroup1->setColumns(2);
    // The Tab key passes over the group; it takes the focus by a click or when code gives it.
    AdrockDBRadioGroup1->setFocusPolicy(Qt::ClickFocus);
    AdrockDBRadioGroup1->setDataSource(&dsSolicitacaoCompra);
    AdrockDBRadioGroup1->setDataField("TIPO");
    AdrockDBRadioGroup1->setBounds(8, 4, 230, 52);
    Label1 = rotulo(Panel1, "Label1", QStringLiteral("Empresa"), 246, 6);
    DBEdit1 = edicao(Panel1, "DBEdit1", "CODIGO_EMPRESA", 246, 24, 50);
    b_Empresa = botao(Panel1, "b_Empresa", 298, 24);
    DBTxtEmpresa = texto(Panel1, "DBTxtEmpresa", "RAZAO_SOCIAL", 246, 46, 250);
    Label2 = rotulo(Panel1, "Label2", QStringLiteral("Solicitação"), 500, 6);
    DBEdit8 = edicao(Panel1, "DBEdit8", "ANO_SOLICITACAO", 500, 24, 44);
    DBEdit7 = edicao(Panel1, "DBEdit7", "NUMERO_SOLICITACAO", 546, 24, 60);
    Label3 = rotulo(Panel1, "Label3", QStringLiteral("Data"), 612, 6);
    AdrockDBDateTimeEdit1 = data(Panel1, "AdrockDBDateTimeEdit1", "DATA", 612, 24);

    PageControl1 = new ui::PageControl(this, "PageControl1");
    PageControl1->setAlign(ui::Align::Client);
    TabGeral = new ui::TabSheet(PageControl1, "TabGeral", QStringLiteral("Geral"));
    TabAnexos = new ui::TabSheet(PageControl1, "TabAnexos", QStringLiteral("Anexos"));

    QWidget* g = TabGeral;
    Label4 = rotulo(g, "Label4", QStringLiteral("Almoxarifado"), 8, 4);
    DBEdit13 = edicao(g, "DBEdit13", "CODIGO_ALMOXARIFADO", 8, 22, 60);
    B_Almoxarifado = botao(g, "B_Almoxarifado", 70, 22);
    DBTxtAlmoxarifado = texto(g, "DBTxtAlmoxarifado", "NOME_ALMOXARIFADO", 98, 24, 300);
    Label5 = rotulo(g, "Label5", QStringLiteral("Material"), 8, 48);
    DBEdit2 = edicao(g, "DBEdit2", "CODIGO_MATERIAL", 8, 66, 60);
    SpeedButton6 = botao(g, "SpeedButton6", 70, 66);
    DBTxtMaterial = texto(g, "DBTxtMaterial", "MATERIAL", 98, 68, 420);
    Label6 = rotulo(g, "Label6", QStringLiteral("Família"), 8, 92);
    DBTxtFamilia = texto(g, "DBTxtFamilia", "FAMILIA", 60, 92, 250);
    Label7 = rotulo(g, "Label7", QStringLiteral("Grupo"), 320, 92);
    DBTxtGrupo = texto(g, "DBTxtGrupo", "GRUPO", 366, 92, 300);
    Label8 = rotulo(g, "Label8", QStringLiteral("Marca"), 8, 114);
    DBEdit5 = edicao(g, "DBEdit5", "MARCA", 8, 132, 200);
    Label9 = rotulo(g, "Label9", QStringLiteral("Qtde"), 216, 114);
    DBEdit3 = edicao(g, "DBEdit3", "QUANTIDADE", 216, 132, 90);
    DBTxtQuantidade = texto(g, "DBTxtQuantidade", "UNIDADE_MEDIDA", 310, 134, 110);
    Label10 = rotulo(g, "Label10", QStringLiteral("Prev. Entrega"), 430, 114);
    AdrockDBDateTimeEdit2 = data(g, "AdrockDBDateTimeEdit2", "PREVISAO_ENTREGA", 430, 132);
    Label11 = rotulo(g, "Label11", QStringLiteral("Solicitante"), 8, 158);
    DBEdit11 = edicao(g, "DBEdit11", "CODIGO_FUNCIONARIO", 8, 176, 60);
    b_usuario = botao(g, "b_usuario", 70, 176);
    DBTxtSolicitante = texto(g, "DBTxtSolicitante", "NOME_FUNCIONARIO", 98, 178, 300);
    Label12 = rotulo(g, "Label12", QStringLiteral("Ordem Serviço"), 8, 202);
    edtOrdemServico = edicao(g, "edtOrdemServico", "SEQUENCIAL_ORDEM_SERVICO", 8, 220, 60);
    btnOrdemServico = botao(g, "btnOrdemServico", 70, 220);
    // A plain label, not bound to a field like the other descriptions, so it does not follow the
    // row by itself: FormShow writes its caption and has to empty it when there is no service
    // order.
    txtOrdemServico = new ui::Label(g, "txtOrdemServico");
    txtOrdemServico->setBounds(98, 222, 300, 18);
    DBCheckBox1 = new ui::DataCheckBox(g, "DBCheckBox1", QStringLiteral("Prioridade Compra?"));
    DBCheckBox1->setValueChecked(QStringLiteral("1"));
    DBCheckBox1->setValueUnchecked(QStringLiteral("0"));
    DBCheckBox1->setDataSource(&dsSolicitacaoCompra);
    DBCheckBox1->setDataField("PRIORIDADE");
    DBCheckBox1->setBounds(430, 220, 160, 20);
    Label13 = rotulo(g, "Label13", QStringLiteral("Observação"), 8, 246);
    DBMemo1 = new ui::DataMemo(g, "DBMemo1");
    DBMemo1->setDataSource(&dsSolicitacaoCompra);
    DBMemo1->setDataField("OBSERVACAO");
    DBMemo1->setBounds(8, 264, 340, 60);
    Label14 = rotulo(g, "Label14", QStringLiteral("Uso Interno"), 356, 246);
    DBMemo2 = new ui::DataMemo(g, "DBMemo2");
    DBMemo2->setDataSource(&dsSolicitacaoCompra);
    DBMemo2->setDataField("USO_INTERNO");
    DBMemo2->setBounds(356, 264, 340, 60);

    GroupBox1 = new ui::GroupBox(g, "GroupBox1", QStringLiteral("Classificação Consumo"));
    GroupBox1->setBounds(8, 330, 690, 70);
    Label15 = rotulo(GroupBox1, "Label15", QStringLiteral("Empenho"), 8, 16);
    DBEdit14 = edicao(GroupBox1, "DBEdit14", "CODIGO_EMPENHO", 8, 34, 70);
    SpeedButton5 = botao(GroupBox1, "SpeedButton5", 80, 34);
    DBTxtEmpenho = texto(GroupBox1, "DBTxtEmpenho", "DESCRICAO_EMPENHO", 108, 36, 220);
    Label16 = rotulo(GroupBox1, "Label16", QStringLiteral("Objeto de Custo"), 340, 16);
    DBEdit12 = edicao(GroupBox1, "DBEdit12", "CODIGO_OBJETO_CUSTO_ORCAMENTO", 340, 34, 70);
    SpeedButton4 = botao(GroupBox1, "SpeedButton4", 412, 34);
    DBTxtObjetoCusto =
        texto(GroupBox1, "DBTxtObjetoCusto", "DESC_OBJETO_CUSTO_ORCAMENTO", 440, 36, 240);

    GrupoEstoque = new ui::GroupBox(g, "GrupoEstoque");
    GrupoEstoque->setBounds(8, 404, 690, 104);
    // Column headings, 224 wide and 5 apart: the first runs from 4 to 228, the next starts at 233
    // and ends at 457, the last starts at 462. The background has to be filled automatically, or
    // the navy of the palette would not be painted behind the white text.
    auto titulo = [](QWidget* pai, std::string nome, const QString& texto, int x) {
        auto* l = new ui::Label(pai, std::move(nome), texto);
        l->setBounds(x, 8, 224, 18);
        l->setAlignment(Qt::AlignCenter);
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, QColor(0, 0, 128));
        p.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(p);
        return l;
    };
    lblEstoque = titulo(GrupoEstoque, "lblEstoque", QStringLiteral("Estoque"), 4);
    lblConsumo = titulo(GrupoEstoque, "lblConsumo", QStringLiteral("Consumo"), 233);
    lblPendentes = titulo(GrupoEstoque, "lblPendentes",
                          QStringLiteral("Solicitações e Compras Pendentes"), 462);
    auto valor = [&](std::string nome, std::string nomeLegenda, const QString& legenda, int x,
                     int y) {
        // The last column leaves room for the pending-requests button.
        // "Preço da última compra" needs the 150 of the last column.
        const int legendaLargura = x > 400 ? 150 : 130;
        // With x = 464 the legend takes 150, the value starts at 616 and ends at 662, just before
        // the button at 664. With x = 235 the legend takes 130, and the value runs from 367 to
        // 447, clear of the last column at 462.
        const int valorLargura = x > 400 ? 46 : 80;
        auto* l = rotulo(GrupoEstoque, std::move(nomeLegenda), legenda, x, y);
        l->setBounds(x, y, legendaLargura, 18);
        auto* v = new ui::Label(GrupoEstoque, std::move(nome), QStringLiteral("0.00"));
        v->setBounds(x + legendaLargura + 2, y, valorLargura, 18);
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return v;
    };
    stEstoqueInicial = valor("stEstoqueInicial", "lblAtual", QStringLiteral("Atual"), 6, 30);
    stEstoqueMinimo = valor("stEstoqueMinimo", "lblMinimo", QStringLiteral("Mínimo"), 6, 50);
    stEstoqueMaximo = valor("stEstoqueMaximo", "lblMaximo", QStringLiteral("Máximo"), 6, 70);
    stConsumoAtual = valor("stConsumoAtual", "lblMesAtual", QStringLiteral("Mês atual"), 235, 30);
    stConsumoAnterior =
        valor("stConsumoAnterior", "lblMesAnterior", QStringLiteral("Mês anterior"), 235, 50);
    stConsumoTrimestral =
        valor("stConsumoTrimestral", "lblConsumoMedio", QStringLiteral("Consumo Médio"), 235, 70);
    stSolicitacoesPendentes = valor("stSolicitacoesPendentes", "lblSolicitacoesPendentes",
                                    QStringLiteral("Solicitações Pendentes"), 464, 30);
    B_SolicitacoesPendentes = botao(GrupoEstoque, "B_SolicitacoesPendentes", 664, 28);
    // One pixel narrower than the helper makes it, so the button ends at 686 inside a group 690
    // wide.
    B_SolicitacoesPendentes->setBounds(664, 28, 22, 22);
    B_SolicitacoesPendentes->setToolTip(QStringLiteral("Solicitações Pendentes"));
    stOrdensPendentes = valor("stOrdensPendentes", "lblOrdensPendentes",
                              QStringLiteral("Ordens Pendentes"), 464, 50);
    stPrecoUltimaCompra = valor("stPrecoUltimaCompra", "lblPrecoUltimaCompra",
                                QStringLiteral("Preço da última compra"), 464, 70);
    lblSugerido = rotulo(GrupoEstoque, "lblSugerido", QStringLiteral("Sugerido"), 6, 90);
    // Same 130 and 80 widths as the first column of figures, so the suggestion lines up under
    // them, with its value starting at 138. It is placed by hand because valor() does not hand
    // back the legend, which is needed below for the bold font.
    lblSugerido->setBounds(6, 90, 130, 18);
    stSugerido = new ui::Label(GrupoEstoque, "stSugerido", QStringLiteral("0.00"));
    stSugerido->setBounds(138, 90, 80, 18);
    stSugerido->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    {
        QFont negrito = stSugerido->font();
        negrito.setBold(true);
        stSugerido->setFont(negrito);
        lblSugerido->setFont(negrito);
    }
    B_UsaSugerido = new ui::SpeedButton(GrupoEstoque, "B_UsaSugerido", QStringLiteral("Usar"));
    // Reaches into the second column, which starts at 235; that is free here because the last
    // figure of that column ends at y = 88 and the button starts at 89.
    B_UsaSugerido->setBounds(224, 89, 44, 20);
    B_UsaSugerido->setToolTip(QStringLiteral("Usa a quantidade sugerida na solicitação"));
    // Four rows of figures, closer together, so the panel still fits the screen's height.
    GrupoEstoque->setBounds(8, 404, 690, 112);

    GrupoAlcada = new TPainelAlcada(g, "GrupoAlcada", dsSolicitacaoCompra);
    GrupoAlcada->setBounds(ColunaLateralX, 4, ColunaLateralLargura, AlturaAlcada);
    // The side column is laid out again whenever the approval panel appears or disappears, so the
    // space it leaves can be reused. The destructor has to cut this connection before the children
    // go.
    connect(GrupoAlcada, &TPainelAlcada::visibilidadeMudou, this, [this] { posicionaLateral(); });
    GraficoConsumo = new TGraficoConsumo(g);

    PanelAnexos = new ui::Panel(TabAnexos, "PanelAnexos");
    PanelAnexos->setAlign(ui::Align::Right);
    PanelAnexos->setBounds(0, 0, 34, 100);
    B_AdicionaAnexo = botao(PanelAnexos, "B_AdicionaAnexo", 4, 4);
    B_ExcluiAnexo = botao(PanelAnexos, "B_ExcluiAnexo", 4, 30);
    B_VisualizaAnexo = botao(PanelAnexos, "B_VisualizaAnexo", 4, 56);
    GridAnexos = new ui::Grid(TabAnexos, "GridAnexos");
    GridAnexos->setAlign(ui::Align::Client);
    GridAnexosView = new ui::TableView(GridAnexos, "GridAnexosView");
    GridAnexos->setActiveView(GridAnexosView);
    PopupAnexos = new ui::PopupMenu(this, "PopupAnexos");
    AdicionaAnexo1 = new ui::MenuItem(PopupAnexos, "AdicionaAnexo1", QStringLiteral("Adiciona"),
                                      QKeySequence(Qt::Key_Insert));
    ModificaAnexo1 = new ui::MenuItem(PopupAnexos, "ModificaAnexo1", QStringLiteral("Modifica"));
    ModificaAnexo1->setVisible(false);
    ExcluiAnexo1 = new ui::MenuItem(PopupAnexos, "ExcluiAnexo1", QStringLiteral("Exclui"),
                                    QKeySequence(Qt::CTRL | Qt::Key_Delete));
    VisualizaAnexo1 =
        new ui::MenuItem(PopupAnexos, "VisualizaAnexo1", QStringLiteral("Visualiza Anexo"));
    // The menu repeats the buttons beside the list; ligaEventos makes its items click those
    // buttons, so an action has one path however it is started.
    GridAnexos->setPopupMenu(PopupAnexos);

    DBMemo1->setMaxLength(TamanhoObservacao);
    DBMemo2->setMaxLength(TamanhoUsoInterno);
    DBEdit5->setMaxLength(TamanhoMarca);
    // These three were created with the "..." caption of the lookup buttons; here it gives way to
    // an icon. Each keeps its y (4, 30, 56), and the height of 24 leaves a gap of 2 between them.
    const std::tuple<ui::SpeedButton*, const char*, QStyle::StandardPixmap> figuras[] = {
        {B_AdicionaAnexo, "Adiciona Anexo", QStyle::SP_FileIcon},
        {B_ExcluiAnexo, "Exclui Anexo", QStyle::SP_TrashIcon},
        {B_VisualizaAnexo, "Visualizar Anexo", QStyle::SP_FileDialogContentsView}};
    for (const auto& [b, dica, figura] : figuras) {
        b->setCaption(QString());
        b->setToolTip(QString::fromUtf8(dica));
        b->setGlyph(style()->standardIcon(figura).pixmap(16, 16));
        b->setBounds(4, b->y(), 26, 24);
    }

    GridAnexosView->setDataSource(&DS_Anexos);
    // The grid as a whole accepts edits and the columns narrow it: file name, user and date are
    // read-only, which leaves the description and the supplier flag, the same two columns that the
    // UPDATE of UPD_Anexos writes. A column opened for editing here also has to be added to that
    // statement, or its change would not be stored.
    GridAnexosView->setEditing(true);
    GridAnexosView->createColumn("GridAnexosViewOBSERVACAO", "OBSERVACAO",
                                 QStringLiteral("Descrição"), 210);
    GridAnexosView
        ->createColumn("GridAnexosViewNOME_ARQUIVO", "NOME_ARQUIVO", QStringLiteral("Nome Arquivo"),
                       170)
        ->setReadOnly(true);
    GridAnexosView
        ->createColumn("GridAnexosViewENVIAR_FORNECEDOR", "ENVIAR_FORNECEDOR",
                       QStringLiteral("Envia p/ Fornecedor"), 130)
        ->setCheckBox(QStringLiteral("1"), QStringLiteral("0"));
    GridAnexosView->createColumn("GridAnexosViewUSUARIO", "USUARIO", QStringLiteral("Usuário"), 70)
        ->setReadOnly(true);
    GridAnexosView->createColumn("GridAnexosViewDATA", "DATA", QStringLiteral("Data"), 80)
        ->setReadOnly(true);

    DS_Anexos.setDataSet(&Q_Anexos);
    TraduzDetalheSolicitacaoCompraUsuario(*this);
    Q_Anexos.setDatabaseName(kBase);
    Q_Anexos.sql().add("SELECT /*PRG #1598*/ a.id_solicitacao_compra_anexos, a.ano_solicitacao,");
    Q_Anexos.sql().add("       a.numero_solicitacao, a.nome_arquivo, a.observacao, a.anexo,");
    Q_Anexos.sql().add("       a.enviar_fornecedor, a.usuario, a.data");
    Q_Anexos.sql().add("  FROM korta_mat.solicitacao_compra_anexos a");
    Q_Anexos.sql().add(" WHERE a.ano_solicitacao    = :ano_solicitacao");
    Q_Anexos.sql().add("   AND a.numero_solicitacao = :numero_solicitacao");
    // The row is found by the old value of its id, which is why the SELECT has to keep bringing
    // that column although the grid does not show it.
    UPD_Anexos.modifySql().add("UPDATE korta_mat.solicitacao_compra_anexos");
    UPD_Anexos.modifySql().add("   SET observacao = :OBSERVACAO,");
    UPD_Anexos.modifySql().add("       enviar_fornecedor = :ENVIAR_FORNECEDOR");
    UPD_Anexos.modifySql().add(
        " WHERE id_solicitacao_compra_anexos = :OLD_ID_SOLICITACAO_COMPRA_ANEXOS");
    UPD_Anexos.deleteSql().add("DELETE FROM korta_mat.solicitacao_compra_anexos");
    UPD_Anexos.deleteSql().add(
        " WHERE id_solicitacao_compra_anexos = :OLD_ID_SOLICITACAO_COMPRA_ANEXOS");
    // With cached updates a post alone stays in memory, and the change reaches the table through
    // the statements of UPD_Anexos. That is why afterPost below calls gravaAnexo.
    Q_Anexos.setCachedUpdates(true);
    Q_Anexos.setUpdateObject(&UPD_Anexos);
    // A posted row is written at once: the list has no save of its own.
    Q_Anexos.beforePost = [this](db::Query&) {
        // The abort ends the post before afterPost, so a description that does not fit never gets
        // to gravaAnexo.
        if (!descricaoDoAnexoCabe())
            db::abortOperation();
    };
    Q_Anexos.afterPost = [this](db::Query&) { gravaAnexo(); };
    Q_Anexos.afterOpen = [](db::Query& q) {
        // A tick in the supplier box posts the row at once, without waiting for the user to leave
        // it, and so runs the two events above. It is attached after each open, when the fields of
        // the result are there, and is skipped if the column is not among them.
        if (db::Field* enviar = q.findField("ENVIAR_FORNECEDOR"))
            enviar->onChange = [&q](db::Field&) { q.post(); };
    };

    // Looks up one account by its number, with what decides its cost object: whether it has a cost
    // centre, how many cost objects are tied to it, and the cost object itself when there is no
    // choice to make.
    Q_ContaContabil.setDatabaseName(kBase);
    Q_ContaContabil.sql().add("SELECT /*PRG #1598*/ Tmp.*, o.descricao");
    Q_ContaContabil.sql().add("  FROM (SELECT cc.possui_centro_custo,");
    Q_ContaContabil.sql().add(
        "               (SELECT COUNT(*) FROM korta_fis.conta_contabil_objeto_custo co");
    Q_ContaContabil.sql().add("                 WHERE co.codigo_conta_contabil = "
                              "cc.codigo_conta_contabil) possui_objeto_custo,");
    // Gives a code only when the account has exactly one cost object. With 7 alone the result is
    // 7; with 7 and 9 the count is 2, HAVING drops the row and the subquery yields null; with none
    // it is null as well. MAX is there only because a grouped query needs an aggregate.
    Q_ContaContabil.sql().add("               (SELECT MAX(co.codigo_objeto_custo) FROM "
                              "korta_fis.conta_contabil_objeto_custo co");
    Q_ContaContabil.sql().add(
        "                 WHERE co.codigo_conta_contabil = cc.codigo_conta_contabil");
    Q_ContaContabil.sql().add("                HAVING COUNT(*) = 1) codigo_objeto_custo,");
    Q_ContaContabil.sql().add("               cc.codigo_conta_contabil, cc.conta");
    Q_ContaContabil.sql().add("          FROM korta_fis.conta_contabil cc");
    Q_ContaContabil.sql().add("         WHERE cc.conta = :codigo_empenho");
    Q_ContaContabil.sql().add("           AND ((cc.codigo_empresa = :codigo_empresa) OR");
    // An account also counts when it belongs to the company that has the given one as a branch, so
    // a branch can use the accounts of its parent. The same parameter serves both conditions.
    Q_ContaContabil.sql().add(
        "                (cc.codigo_empresa IN (SELECT f.codigo_empresa FROM korta_fis.filial f");
    Q_ContaContabil.sql().add("                                        WHERE "
                              "f.codigo_empresa_filial = :codigo_empresa)))) Tmp,");
    Q_ContaContabil.sql().add("       korta_ger.objeto_custo o");
    // The outer join keeps the account when codigo_objeto_custo is null, that is, with no cost
    // object or several; a plain join would make such an account look as if it did not exist.
    Q_ContaContabil.sql().add(" WHERE Tmp.codigo_objeto_custo = o.codigo_objeto_custo(+)");

    Q_Verifica_conta_contabil.setDatabaseName(kBase);
    // The list from contasPermitidas is wrapped in an outer SELECT so that the filter applies to
    // its finished result, whatever clauses that text ends with. FiltroContaContabil follows the
    // closing parenthesis directly and so has to bring its own WHERE.
    Q_Verifica_conta_contabil.sql().add("SELECT * FROM (");
    Q_Verifica_conta_contabil.sql().add(contasPermitidas(
        ":CODIGO_EMPRESA", ":CODIGO_GRUPO", ":CODIGO_FAMILIA", {"CÓDIGO", "DESCRIÇÃO", true}));
    Q_Verifica_conta_contabil.sql().add(")");
    Q_Verifica_conta_contabil.sql().add(FiltroContaContabil);

    Q_Pesquisa_Material.setDatabaseName(kBase);
    // The aliases MATERIAL, FAMILIA, GRUPO and UNIDADE_MEDIDA are also field names of the request
    // row: CriaSolicitacao copies them by name, so renaming one here breaks that copy.
    Q_Pesquisa_Material.sql().add(
        "SELECT /*PRG #1598*/ MATERIAL.NOME MATERIAL, FAMILIA.NOME FAMILIA,");
    Q_Pesquisa_Material.sql().add("       GRUPO.NOME GRUPO, GRUPO.ATIVO GRUPO_ATIVO,");
    Q_Pesquisa_Material.sql().add("       UNIDADE_MEDIDA.DESCRICAO UNIDADE_MEDIDA,");
    // A material without an identification, or with a null COMPRA, comes out as 0, so a reader of
    // this column does not have to deal with null.
    Q_Pesquisa_Material.sql().add("       NVL(IDENTIFICACAO.COMPRA, 0) EFETUA_COMPRA,");
    Q_Pesquisa_Material.sql().add("       MATERIAL.CODIGO_FAMILIA, MATERIAL.CODIGO_GRUPO");
    Q_Pesquisa_Material.sql().add("  FROM KORTA_MAT.MATERIAL, KORTA_MAT.FAMILIA, KORTA_MAT.GRUPO,");
    Q_Pesquisa_Material.sql().add("       KORTA_MAT.UNIDADE_MEDIDA, KORTA_MAT.IDENTIFICACAO");
    // Family and group are plain joins, so a material without them is not found at all. The group
    // is matched by family and group code together, since the group code alone is not taken as
    // unique.
    Q_Pesquisa_Material.sql().add(" WHERE MATERIAL.CODIGO_FAMILIA = FAMILIA.CODIGO_FAMILIA");
    Q_Pesquisa_Material.sql().add("   AND MATERIAL.CODIGO_FAMILIA = GRUPO.CODIGO_FAMILIA");
    Q_Pesquisa_Material.sql().add("   AND MATERIAL.CODIGO_GRUPO = GRUPO.CODIGO_GRUPO");
    // Unit and identification are optional: the outer joins keep the material and leave these
    // columns null.
    Q_Pesquisa_Material.sql().add(
        "   AND MATERIAL.CODIGO_UNIDADE_MEDIDA = UNIDADE_MEDIDA.CODIGO_UNIDADE_MEDIDA(+)");
    Q_Pesquisa_Material.sql().add(
        "   AND MATERIAL.CODIGO_IDENTIFICACAO = IDENTIFICACAO.CODIGO_IDENTIFICACAO(+)");
    Q_Pesquisa_Material.sql().add("AND   (MATERIAL.CODIGO_MATERIAL=:material)");

    // F3 in a code edit clicks its lookup button while that button is enabled.
    const std::pair<ui::DataEdit*, ui::SpeedButton*> pesquisas[] = {
        {DBEdit1, b_Empresa},    {DBEdit13, B_Almoxarifado},         {DBEdit2, SpeedButton6},
        {DBEdit11, b_usuario},   {edtOrdemServico, btnOrdemServico}, {DBEdit14, SpeedButton5},
        {DBEdit12, SpeedButton4}};
    for (auto [edit, botaoPesquisa] : pesquisas) {
        // The button pointer is copied into the handler, because the loop variable is gone by the
        // time a key is pressed.
        edit->onKeyDown = [b = botaoPesquisa](ui::Component&, int& key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_F3 && b->isEnabled()) {
                // Zero marks the key as used up, so F3 is not handled a second time. With the
                // button disabled the key is left as it came, and a field that FormShow locked
                // cannot be changed through its lookup.
                key = 0;
                b->click();
            }
        };
    }
    ligaEventos();
    // Each button goes together with its menu item, because the item has a shortcut of its own
    // (Insert, Ctrl+Delete) and has to obey the same permission.
    ProtegeAcao(Permissao::Inclui, B_AdicionaAnexo, AdicionaAnexo1);
    ProtegeAcao(Permissao::Exclui, B_ExcluiAnexo, ExcluiAnexo1);
}

// Runs in the constructor and again at every FormShow, so it has to be repeatable: it assigns
// handlers instead of adding them, and a second call leaves one of each. A handler that the
// view-only part of FormShow sets to null must be assigned here, or it would stay missing at the
// next opening of the same screen.
void TF_Detalhe_Solicitacao_Compra_Usuario::ligaEventos()
{
    using Self = TF_Detalhe_Solicitacao_Compra_Usuario;
    // Stores the method pointer and this in the event. The controls belong to the screen, so the
    // pointer holds for as long as they can raise events.
    auto liga = [this](ui::NotifyEvent& evento, void (Self::*metodo)(ui::Component&)) {
        evento = [this, metodo](ui::Component& s) { (this->*metodo)(s); };
    };
    liga(DBEdit1->onExit, &Self::DBEdit1Exit);
    liga(DBEdit13->onExit, &Self::DBEdit13Exit);
    liga(DBEdit2->onExit, &Self::DBEdit2Exit);
    liga(DBEdit11->onExit, &Self::DBEdit11Exit);
    liga(DBEdit12->onExit, &Self::DBEdit12Exit);
    liga(DBEdit14->onExit, &Self::DBEdit14Exit);
    liga(edtOrdemServico->onExit, &Self::edtOrdemServicoExit);
    liga(b_Empresa->onClick, &Self::b_EmpresaClick);
    liga(B_Almoxarifado->onClick, &Self::B_AlmoxarifadoClick);
    liga(SpeedButton6->onClick, &Self::SpeedButton6Click);
    liga(b_usuario->onClick, &Self::b_usuarioClick);
    liga(btnOrdemServico->onClick, &Self::btnOrdemServicoClick);
    liga(SpeedButton5->onClick, &Self::SpeedButton5Click);
    liga(SpeedButton4->onClick, &Self::SpeedButton4Click);
    liga(AdrockDBRadioGroup1->onClick, &Self::AdrockDBRadioGroup1Click);
    liga(B_SolicitacoesPendentes->onClick, &Self::B_SolicitacoesPendentesClick);
    liga(B_UsaSugerido->onClick, &Self::B_UsaSugeridoClick);
    liga(B_AdicionaAnexo->onClick, &Self::B_AdicionaAnexoClick);
    liga(B_ExcluiAnexo->onClick, &Self::B_ExcluiAnexoClick);
    liga(B_VisualizaAnexo->onClick, &Self::B_VisualizaAnexoClick);
    liga(B_Novo->onClick, &Self::B_NovoClick);
    liga(B_Grava->onClick, &Self::B_GravaClick);
    // The items click the buttons instead of calling the methods, so whatever governs the button
    // also governs the menu and its shortcuts.
    AdicionaAnexo1->onClick = [this](ui::Component&) { B_AdicionaAnexo->click(); };
    ExcluiAnexo1->onClick = [this](ui::Component&) { B_ExcluiAnexo->click(); };
    VisualizaAnexo1->onClick = [this](ui::Component&) { B_VisualizaAnexo->click(); };
}

TF_Detalhe_Solicitacao_Compra_Usuario::~TF_Detalhe_Solicitacao_Compra_Usuario()
{
    // Cleared only when it names this very object: another instance may have taken the variable
    // since, and its pointer must survive this destruction.
    if (F_Detalhe_Solicitacao_Compra_Usuario == this)
        F_Detalhe_Solicitacao_Compra_Usuario = nullptr;
    // The window hides its children as it goes: the approval panel would otherwise ask this
    // screen, already half destroyed, to lay out its side column again.
    if (GrupoAlcada)
        disconnect(GrupoAlcada, nullptr, this, nullptr);
}

// --- entry points

void TF_Detalhe_Solicitacao_Compra_Usuario::setModoOperacao(tModoOperacao pModo)
{
    // Has no effect on a screen already showing: the mode is read in FormShow. It has to be set
    // after FormCreate, which puts it back to tmInsertUpdate.
    _modoOperacao = pModo;
}

// Opens the screen on a new request already filled in by the caller, in a table that the caller
// owns. It returns when the modal screen closes, and a row not saved by then is cancelled.
void TF_Detalhe_Solicitacao_Compra_Usuario::CriaSolicitacao(db::Query& MTable,
                                                            double CodigoMaterial,
                                                            double Quantidade,
                                                            double CodigoObjetoCusto,
                                                            double CodigoSolicitante)
{
    MainTable = &MTable;
    // The permissions are read before ExigePermissao tests them, and both come before Novo, so a
    // user who may not include gets no half-started row in the caller's table.
    lePermissoes();
    iniciaAbertura();
    ExigePermissao(Permissao::Inclui);
    if (!MTable.isActive())
        MTable.open();
    Novo();
    db::Query& q = linha();
    q.fieldByName("codigo_material").setAsFloat(CodigoMaterial);
    q.fieldByName("quantidade").setAsFloat(Quantidade);
    q.fieldByName("codigo_objeto_custo_orcamento").setAsFloat(CodigoObjetoCusto);
    q.fieldByName("codigo_funcionario").setAsFloat(CodigoSolicitante);
    // No edit is left by the user here, so the description that goes with each code is looked up
    // and set next to it; otherwise the screen would show codes without names.
    q.fieldByName("DESC_OBJETO_CUSTO_ORCAMENTO")
        .setValue(BuscaValor("Korta_Ger.Objeto_Custo", "descricao", "codigo_objeto_custo", "",
                             db::Variant(comoCodigo(db::Variant(CodigoObjetoCusto)))));
    q.fieldByName("NOME_FUNCIONARIO")
        .setValue(BuscaValor("KORTA_RH.FUNCIONARIO", "nome", "codigo_funcionario", "",
                             db::Variant(comoCodigo(db::Variant(CodigoSolicitante)))));
    // Closed first so that the statement runs again with the new material and does not keep the
    // result of an earlier lookup.
    Q_Pesquisa_Material.close();
    Q_Pesquisa_Material.paramByName("material").setAsFloat(CodigoMaterial);
    Q_Pesquisa_Material.open();
    for (const char* campo : {"MATERIAL", "FAMILIA", "GRUPO", "UNIDADE_MEDIDA"})
        q.fieldByName(campo).setValue(Q_Pesquisa_Material.fieldByName(campo).value());
    if (!q.fieldByName("codigo_material").isNull())
        empenhoPadraoDoGrupo();
    // Set up before showModal so that it also covers an exception. If the user closes without
    // saving, the row is still in edition and is cancelled; after a save that ended the edition
    // there is nothing to undo.
    AoSair cancela([this] {
        if (linhaEmEdicao())
            linha().cancel();
    });
    showModal();
}

// --- showing

void TF_Detalhe_Solicitacao_Compra_Usuario::FormCreate(ui::Component& sender)
{
    TF_DetailGrid2::FormCreate(sender);
    // Defaults of an ordinary opening. FormShow tests the origin only for "L", so other values get
    // the same treatment as "P".
    vOrigem = "P";
    _modoOperacao = tModoOperacao::tmInsertUpdate;
}

// Prepares the screen for the current row, on an object that may have been shown before. It first
// undoes the locks of the last opening by enabling everything, then restricts step by step: by row
// state, by configuration, by origin "L", by approval and last by view-only mode. A later step
// overrides an earlier one, so a new restriction has to go after the last step that enables the
// same control.
void TF_Detalhe_Solicitacao_Compra_Usuario::FormShow(ui::Component& sender)
{
    db::Query& q = linha();
    // A view-only opening took the handlers away; this one may edit again.
    ligaEventos();
    Grava1->setEnabled(true);
    Novo1->setEnabled(true);

    // CriaSolicitacao receives its table from the caller, so the source that the bound controls
    // share is pointed again at the row of this opening.
    dsSolicitacaoCompra.setDataSet(&q);
    PageControl1->setActivePageIndex(0);
    // What the chart and the lead time kept from the previous row is dropped before
    // atualiza_estoque runs for this one.
    GraficoConsumo->esquece();
    m_materialLeadTime = 0;
    GrupoAlcada->abre(vOrigem == "L");

    // A null setting counts as 0, so options compared with 1 are off by default. For
    // DATA_SOLICITACAO_COMPRA, compared with 0 below, null has the opposite effect: it makes the
    // date read-only.
    auto configuracao = [](const char* coluna) {
        const db::Variant v = ValorConfiguracao(coluna);
        return v.isNull() ? 0 : static_cast<int>(v.toInteger());
    };
    plano_contas_unificado = configuracao("plano_contas_unificado");
    Utiliza_Baixa_Solicit_Compra = configuracao("Utiliza_Baixa_Solicit_Compra");

    HabilitaControles(*Panel1, true);
    HabilitaControles(*PageControl1, true);

    // Colours are put back together with the enabled state, because an earlier row with a process
    // number, or the replication setting, may have left these edits in the menu colour.
    SpeedButton6->setEnabled(true);
    DBEdit1->setEnabled(true);
    DBEdit1->setColor(corJanela);
    b_Empresa->setEnabled(true);
    B_Grava->setEnabled(true);
    B_Novo->setEnabled(true);
    DBEdit2->setEnabled(true);
    DBEdit2->setColor(corJanela);
    DBEdit3->setEnabled(true);
    DBEdit3->setColor(corJanela);
    GroupBox1->setVisible(true);

    verifica_permissao_empenho();

    const db::Field& material = q.fieldByName("CODIGO_MATERIAL");
    // A null material is passed on as 0, so the figures are also refreshed for a new, still empty
    // row and do not keep those of the previous one.
    atualiza_estoque(material.isNull() ? 0 : material.asFloat());

    const db::Field& ordem = q.fieldByName("SEQUENCIAL_ORDEM_SERVICO");
    // Null and 0 both mean no service order. The empty caption matters: the label is not bound to
    // the row, and the text of the last request would remain.
    txtOrdemServico->setCaption(
        !ordem.isNull() && ordem.asFloat() != 0
            ? QString::fromStdString(q.fieldByName("DESCRICAO_ORDEM_SERVICO").asText())
            : QString());

    const bool inserindo = q.state() == db::DataState::Insert;
    bool aprovada = false;
    if (inserindo) {
        FirstTabField = AdrockDBRadioGroup1;
        // A new row may already carry a company and a requester, as when CriaSolicitacao fills
        // them, so their exit handlers run as if the user had just left those edits.
        executaSemInterromper(&TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit1Exit, DBEdit1);
        executaSemInterromper(&TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit11Exit, DBEdit11);
    } else {
        // Under the unified chart of accounts CODIGO_EMPENHO holds an accounting account, so the
        // stored one is checked on opening; null goes in as 0.
        if (plano_contas_unificado == 1) {
            const db::Field& empenho = q.fieldByName("CODIGO_EMPENHO");
            verifica_conta_contabil(empenho.isNull() ? 0 : empenho.asFloat());
        }
        // The type is chosen only while inserting. The first focus moves to the date, since a
        // disabled group cannot take it.
        AdrockDBRadioGroup1->setEnabled(false);
        FirstTabField = AdrockDBDateTimeEdit1;
        if (q.state() == db::DataState::Edit) {
            // Year and number identify the stored request, so they can be read and copied but not
            // retyped.
            DBEdit8->setReadOnly(true);
            DBEdit7->setReadOnly(true);
            const db::Field& processo = q.fieldByName("NUMERO_PROCESSO");
            // Once the request has a process number, material and quantity are fixed, and the
            // lookup button is locked too, or the material could still be swapped through it. A
            // number of 0 counts as none, like null.
            if (!processo.isNull() && processo.asFloat() != 0) {
                DBEdit2->setEnabled(false);
                DBEdit2->setColor(corMenu);
                DBEdit3->setEnabled(false);
                DBEdit3->setColor(corMenu);
                SpeedButton6->setEnabled(false);
            }
            if (configuracao("utiliza_replicacao_dados") == 1) {
                DBEdit1->setEnabled(false);
                DBEdit1->setColor(corMenu);
                b_Empresa->setEnabled(false);
            }
            // Only remembered here; the lock is applied further down, because the steps in between
            // enable controls again.
            aprovada = q.fieldByName("APROVADO").asText() == "S";
        }
    }

    // With 0 or null the user cannot change the date; with another value the edit is open.
    const bool dataFixa = configuracao("DATA_SOLICITACAO_COMPRA") == 0;
    AdrockDBDateTimeEdit1->setReadOnly(dataFixa);
    AdrockDBDateTimeEdit1->setColor(dataFixa ? corPrata : corJanela);

    // The same edit and field serve both cases, so only the label tells the user whether to type
    // an account or an "empenho".
    if (plano_contas_unificado == 1)
        Label15->setCaption(TextoTela(this, "IDS_ContaContabil", texto("Conta Contábil")));
    else
        Label15->setCaption(TextoTela(this, "IDS_Empenho", QStringLiteral("Empenho")));
    ajustaClassificacao();
    ajustaOrdemServico();
    reabreAnexos();

    // Quantity and brand are opened even if a process number closed the quantity above; company,
    // requester, warehouse, service order, date, type, priority and internal notes are closed.
    // Material and expected delivery stay open only while the row is being inserted.
    if (vOrigem == "L") {
        DBEdit3->setEnabled(true);
        DBEdit5->setEnabled(true);
        for (QWidget* w : std::initializer_list<QWidget*>{
                 DBEdit1, b_Empresa, DBEdit11, b_usuario, DBEdit13, B_Almoxarifado, edtOrdemServico,
                 btnOrdemServico, AdrockDBDateTimeEdit1, AdrockDBRadioGroup1, DBCheckBox1, DBMemo2})
            w->setEnabled(false);
        DBEdit2->setEnabled(inserindo);
        SpeedButton6->setEnabled(inserindo);
        AdrockDBDateTimeEdit2->setEnabled(inserindo);

        using Self = TF_Detalhe_Solicitacao_Compra_Usuario;
        // Runs the exit handler of each code that has a value, so that what depends on it is
        // worked out although the user never visits those edits. Null codes are skipped, so an
        // empty edit is not treated as if it had been filled in and left.
        const std::tuple<const char*, void (Self::*)(ui::Component&), ui::Control*> saidas[] = {
            {"CODIGO_FUNCIONARIO", &Self::DBEdit11Exit, DBEdit11},
            {"CODIGO_MATERIAL", &Self::DBEdit2Exit, DBEdit2},
            {"CODIGO_ALMOXARIFADO", &Self::DBEdit13Exit, DBEdit13},
            {"CODIGO_EMPRESA", &Self::DBEdit1Exit, DBEdit1},
            {"CODIGO_EMPENHO", &Self::DBEdit14Exit, DBEdit14},
            {"CODIGO_OBJETO_CUSTO_ORCAMENTO", &Self::DBEdit12Exit, DBEdit12}};
        for (const auto& [campo, saida, controle] : saidas)
            if (!q.fieldByName(campo).isNull())
                executaSemInterromper(saida, controle);
    }

    // An approved request stays as approved, whatever the steps above enabled (the service
    // order of a direct application, the quantity of a batch request): nothing is saved.
    if (aprovada) {
        HabilitaControles(*Panel1, false);
        HabilitaControles(*PageControl1, false);
        SomenteLeitura(texto("Solicitação de Compra aprovada não pode ser alterada."));
    }

    // The base class comes in only now, when the first field to focus and the lock of an approved
    // request are already decided.
    TF_DetailGrid2::FormShow(sender);

    // Comes after the base class and after everything that enables controls, so a view-only
    // opening has the last word. Besides disabling, it removes the handlers of the new and save
    // buttons.
    if (_modoOperacao == tModoOperacao::tmVisualizacao) {
        HabilitaControles(*Panel1, false);
        HabilitaControles(*PageControl1, false);
        for (ui::SpeedButton* b : {B_Novo, B_Grava}) {
            b->setEnabled(false);
            b->onClick = nullptr;
        }
        Novo1->setEnabled(false);
        Grava1->setEnabled(false);
        // Without these handlers, leaving an edit starts no check or lookup while the row is only
        // being viewed. ligaEventos restores them at the next opening.
        for (ui::DataEdit* e : {DBEdit13, DBEdit2, DBEdit11, edtOrdemServico})
            e->onExit = nullptr;
        // A caller may hand over a row already in edition; cancelling leaves nothing pending that
        // a later post could write.
        if (linhaEmEdicao())
            q.cancel();
        SomenteLeitura(texto("Solicitação de Compra aberta somente para consulta."));
    }
    // The attachments of a request that saves nothing are not changed in the list either.
    Q_Anexos.setReadOnly(somenteLeitura());
    // Assigned in both directions, so a list locked by an approved request can be edited again
    // when the same screen opens another one.
    GridAnexosView->setEditing(!somenteLeitura());
    // Left for the end because by now both the row's state and the read-only mark are settled.
    ajustaBotaoSugerido();
}

// --- saving and closing

void TF_Detalhe_Solicitacao_Compra_Usuario::Grava()
{
    // Before any question: a read-only opening saves nothing.
    ExigePermissao(Permissao::Altera);
    // Saving can start while an edit still has the focus, so the exit handlers run here first and
    // the checks below see the row with its last values.
    ExecutaOnExit();
    verificaTamanhos();
    // Asked after the other checks, so the user is not questioned about a request that would be
    // refused anyway, and directly before the save: a No leaves by exception and the next line
    // does not run.
    ConfirmaCompraDuplicada(linha(), this);
    gravaSemSobrescrever();
}

void TF_Detalhe_Solicitacao_Compra_Usuario::FormClose(ui::Component& sender,
                                                      ui::CloseAction& action)
{
    TF_DetailGrid2::FormClose(sender, action);
    // A description still being typed in the list has not been posted yet. Posting it here runs
    // beforePost and afterPost, so it is checked and written like the others and not lost with the
    // window.
    if (emEdicao(Q_Anexos))
        Q_Anexos.post();
}
