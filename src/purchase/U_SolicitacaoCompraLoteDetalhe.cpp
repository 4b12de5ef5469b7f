/*
 * Edits one purchase request batch: header fields bound to the row in MainTable, and below them
 * the batch's requests read through Q_SolicitacaoCompra. FormShow binds the row, loads the
 * requests by ID_SOLICITACAO_LOTE, creates the user request detail and then applies the enabling
 * rules, with view mode's restrictions last. Adding, changing or deleting a request first checks
 * the batch and the permission, then saves a pending header, and only then hands the query to that
 * detail. The query is reopened when the call ends, so the grid shows what the database holds.
 * Whether the batch is closed is worked out from its closing user and date each time it is needed.
 */
#include "U_SolicitacaoCompraLoteDetalhe.h"

#include "U_SituacaoLote.h"
#include "U_SolicitacaoCompraLoteSql.h"
#include "U_Traducao.h"

#include "ui/controls/GroupBox.h"
#include "ui/controls/Label.h"
#include "ui/controls/MenuItem.h"
#include "ui/controls/Panel.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SpeedButton.h"
#include "ui/controls/ToolBar.h"
#include "ui/data/DataCheckBox.h"
#include "ui/data/DataDateEdit.h"
#include "ui/data/DataEdit.h"
#include "ui/data/DataMemo.h"
#include "ui/data/DataRadioGroup.h"
#include "ui/data/DataText.h"
#include "ui/grid/Grid.h"
#include "ui/grid/GridColumn.h"
#include "ui/grid/TableView.h"

#include "data/U_AoSair.h"
#include "data/U_Rotinas.h"
#include "db/DatabaseError.h"
#include "forms/C_EntryGrid5.h"
#include "forms/U_BarraFerramentas.h"
#include "lookup/U_PesquisaGlobal5.h"
#include "ui/dialogs/Dialogs.h"

#include <QDate>

#include <QFont>

#include <stdexcept>
#include <utility>

namespace {

constexpr QColor kAzulMarinho{0x00, 0x00, 0x80};

// Works on copies of the widget's font and palette, so size, family and the other colours stay as
// they were. Both text roles are set because a control may paint its text with either one.
void negritoMarinho(QWidget* w)
{
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, kAzulMarinho);
    p.setColor(QPalette::ButtonText, kAzulMarinho);
    w->setPalette(p);
}

} // namespace

// The controls are created before the translation call, which receives the whole form, and before
// the handlers that refer to them are attached. The queries are configured here but not opened: no
// batch is known until FormShow.
TF_SolicitacaoCompraLoteDetalhe::TF_SolicitacaoCompraLoteDetalhe(
    QWidget* owner, std::string name, std::vector<std::string> classChain)
    : TF_DetailGrid5(owner, std::move(name),
                     classChainWith(std::move(classChain), "TF_SolicitacaoCompraLoteDetalhe"))
{
    setCaption(QStringLiteral("Detalhe Solicitação de Compra "));
    resize(1029, 631);

    ToolButton1 = CriaSeparadorBarra(*ToolBar1, "ToolButton1", ui::ToolSeparator::Style::Separator);
    btnFecharReabrir = CriaBotaoBarra(*ToolBar1, "btnFecharReabrir", QStringLiteral("&Fechar"),
                                      QStringLiteral("Fechar/Reabrir Solicitação"));
    btnVisualizarRelatorio =
        CriaBotaoBarra(*ToolBar1, "btnVisualizarRelatorio", QStringLiteral("&Visualizar Relatório"),
                       QStringLiteral("Visualizar o relatório de fechamento"), 130);
    ToolBar1->arrangeChildren();
    VisualizarRelatorio1 = new ui::MenuItem(PopupMenu1, "VisualizarRelatorio1",
                                            QStringLiteral("&Visualizar Relatório"));

    criaCabecalho();
    criaSolicitacoes();
    preparaConsultas();
    criaFechamento();
    TraduzSolicitacaoCompraLoteDetalhe(*this);

    btnFecharReabrir->onClick = [this](ui::Component& s) { btnFecharReabrirClick(s); };
    btnVisualizarRelatorio->onClick = [this](ui::Component& s) { btnVisualizarRelatorioClick(s); };
    // The menu item clicks the button instead of calling the handler, so both go through the
    // single onClick that view mode can take away.
    VisualizarRelatorio1->onClick = [this](ui::Component&) { btnVisualizarRelatorio->click(); };
    arrangeChildren();
}

TF_SolicitacaoCompraLoteDetalhe::~TF_SolicitacaoCompraLoteDetalhe() = default;

// Every data control here is bound to dsMainTable, not to a table, so the header follows whichever
// MainTable FormShow assigns. The local helpers carry the common size and binding of each kind of
// control.
void TF_SolicitacaoCompraLoteDetalhe::criaCabecalho()
{
    Panel1 = new ui::Panel(this, "Panel1");
    Panel1->resize(width(), 329);
    Panel1->setAlign(ui::Align::Top);

    const auto rotulo = [this](const char* nome, const char* legenda, int x, int y) {
        auto* l = new ui::Label(Panel1, nome, QString::fromUtf8(legenda));
        l->setBounds(x, y, 110, 16);
        return l;
    };
    // Takes the parent as an argument because the closing texts live in gbSituacao while the
    // others sit on Panel1. Bold navy sets these display-only values apart from the fixed labels.
    const auto texto = [this](QWidget* pai, const char* nome, const char* campo, int x, int y,
                              int w) {
        auto* t = new ui::DataText(pai, nome);
        t->setBounds(x, y, w, 17);
        t->setDataSource(&dsMainTable);
        t->setDataField(campo);
        negritoMarinho(t);
        return t;
    };
    const auto edicao = [this](const char* nome, const char* campo, int x, int y, int w) {
        auto* e = new ui::DataEdit(Panel1, nome);
        e->setBounds(x, y, w, 21);
        e->setDataSource(&dsMainTable);
        e->setDataField(campo);
        return e;
    };
    // Inside this method the name hides the member function pesquisa: this one only creates a
    // search button, and the member runs the search.
    const auto pesquisa = [this](const char* nome, const char* dica, int x, int y) {
        auto* b = new ui::SpeedButton(Panel1, nome, QStringLiteral("..."));
        b->setBounds(x, y, 23, 22);
        b->setToolTip(QString::fromUtf8(dica));
        return b;
    };

    lblLote = rotulo("lblLote", "Lote", 16, 10);
    txtLote = texto(Panel1, "txtLote", "ID_SOLICITACAO_LOTE", 130, 10, 120);
    lblEmpresa = rotulo("lblEmpresa", "Empresa", 16, 34);
    txtEmpresa = texto(Panel1, "txtEmpresa", "DESCRICAO_EMPRESA", 130, 34, 480);
    lblDataCompra = rotulo("lblDataCompra", "Data", 16, 60);
    edtData = new ui::DataDateEdit(Panel1, "edtData");
    edtData->setBounds(130, 58, 109, 21);
    edtData->setDataSource(&dsMainTable);
    edtData->setDataField("DATA_SOLICITACAO");
    lblDescricao = rotulo("lblDescricao", "Descrição", 16, 86);
    edtDescricao = edicao("edtDescricao", "DESCRICAO", 130, 84, 480);
    edtDescricao->setCharCase(ui::CharCase::Upper);
    lblTipoSolicitacao = rotulo("lblTipoSolicitacao", "Tipo Solicitação", 16, 114);
    rdgTipoSolicitacao = new ui::DataRadioGroup(Panel1, "rdgTipoSolicitacao");
    rdgTipoSolicitacao->setBounds(126, 100, 300, 40);
    rdgTipoSolicitacao->setItems({QStringLiteral("Estoque"), QStringLiteral("Aplicação Direta")});
    // Values pair with the items by position: choosing the second item, "Aplicação Direta", puts 2
    // in TIPO. Reordering one list without the other would change the meaning of stored batches.
    rdgTipoSolicitacao->setValues({QStringLiteral("1"), QStringLiteral("2")});
    rdgTipoSolicitacao->setColumns(2);
    rdgTipoSolicitacao->setFlat(true);
    rdgTipoSolicitacao->setDataSource(&dsMainTable);
    rdgTipoSolicitacao->setDataField("TIPO");

    lblAlmoxarifado = rotulo("lblAlmoxarifado", "Almoxarifado", 16, 142);
    dbedtAlmoxarifado = edicao("dbedtAlmoxarifado", "CODIGO_ALMOXARIFADO", 130, 140, 80);
    btnPesqAlmoxarifado = pesquisa("btnPesqAlmoxarifado", "Pesquisar Almoxarifado", 212, 139);
    lblDescAlmoxarifado =
        texto(Panel1, "lblDescAlmoxarifado", "DESCRICAO_ALMOXARIFADO", 242, 142, 380);
    lblSolicitante = rotulo("lblSolicitante", "Solicitante", 16, 168);
    dbedtSolicitante = edicao("dbedtSolicitante", "CODIGO_FUNCIONARIO", 130, 166, 80);
    btnPesquisaSolicitante = pesquisa("btnPesquisaSolicitante", "Pesquisar Solicitante", 212, 165);
    cxdblblNome_solicitante =
        texto(Panel1, "cxdblblNome_solicitante", "NOME_FUNCIONARIO", 242, 168, 380);
    lblOrdemServico = rotulo("lblOrdemServico", "Ordem Serviço", 16, 194);
    dbedtOrdemSErvico = edicao("dbedtOrdemSErvico", "SEQUENCIAL_ORDEM_SERVICO", 130, 192, 80);
    btnPesquisaOrdemServico =
        pesquisa("btnPesquisaOrdemServico", "Pesquisar Ordem Serviço", 212, 191);
    dbchkPrioridadeCompra =
        new ui::DataCheckBox(Panel1, "dbchkPrioridadeCompra", QStringLiteral("Prioridade Compra"));
    dbchkPrioridadeCompra->setBounds(130, 218, 160, 20);
    // PRIORIDADE holds 1 when ticked and 0 when not, and each new request copies it from the
    // batch.
    dbchkPrioridadeCompra->setValueChecked(QStringLiteral("1"));
    dbchkPrioridadeCompra->setValueUnchecked(QStringLiteral("0"));
    dbchkPrioridadeCompra->setDataSource(&dsMainTable);
    dbchkPrioridadeCompra->setDataField("PRIORIDADE");
    lblUsoInterno = rotulo("lblUsoInterno", "Uso Interno", 16, 244);
    dbmmUsoInterno = new ui::DataMemo(Panel1, "dbmmUsoInterno");
    dbmmUsoInterno->setBounds(130, 244, 480, 76);
    dbmmUsoInterno->setDataSource(&dsMainTable);
    dbmmUsoInterno->setDataField("USO_INTERNO");

    gbSituacao = new ui::GroupBox(Panel1, "gbSituacao", QStringLiteral("Situação"));
    gbSituacao->setBounds(650, 10, 360, 100);
    // The three closing texts start on dsMainTable like the rest of the header; ligaSituacao may
    // move them to the list's own data source on each showing.
    txtSituacao = texto(gbSituacao, "txtSituacao", "SITUACAO_FECHAMENTO", 12, 22, 330);
    lblUsuarioFechamento =
        new ui::Label(gbSituacao, "lblUsuarioFechamento", QStringLiteral("Usuário: "));
    lblUsuarioFechamento->setBounds(12, 46, 60, 16);
    txtUsuarioFechamento =
        texto(gbSituacao, "txtUsuarioFechamento", "USUARIO_FECHAMENTO", 76, 46, 270);
    lblDataFechamento = new ui::Label(gbSituacao, "lblDataFechamento", QStringLiteral("Data: "));
    lblDataFechamento->setBounds(12, 70, 60, 16);
    txtDataFechamento = texto(gbSituacao, "txtDataFechamento", "DATA_FECHAMENTO", 76, 70, 270);

    // Validation sits in the onExit slots because two other places depend on them: pesquisa runs
    // them after a search fills a code, and FormShow empties them in view mode.
    dbedtAlmoxarifado->onExit = [this](ui::Component& s) { dbedtAlmoxarifadoExit(s); };
    dbedtSolicitante->onExit = [this](ui::Component& s) { dbedtSolicitanteExit(s); };
    dbedtOrdemSErvico->onExit = [this](ui::Component& s) { dbedtOrdemSErvicoExit(s); };
    dbedtAlmoxarifado->onKeyDown = [this](ui::Component& s, int& k, Qt::KeyboardModifiers m) {
        dbedtAlmoxarifadoKeyDown(s, k, m);
    };
    dbedtSolicitante->onKeyDown = [this](ui::Component& s, int& k, Qt::KeyboardModifiers m) {
        dbedtSolicitanteKeyDown(s, k, m);
    };
    dbedtOrdemSErvico->onKeyDown = [this](ui::Component& s, int& k, Qt::KeyboardModifiers m) {
        dbedtOrdemSErvicoKeyDown(s, k, m);
    };
    btnPesqAlmoxarifado->onClick = [this](ui::Component& s) { btnPesqAlmoxarifadoClick(s); };
    btnPesquisaSolicitante->onClick = [this](ui::Component& s) { btnPesquisaSolicitanteClick(s); };
    btnPesquisaOrdemServico->onClick = [this](ui::Component& s) {
        btnPesquisaOrdemServicoClick(s);
    };
    setActiveControl(edtData);
}

// Builds the colour legend, the grid and its side buttons. The grid is bound to
// DS_SolicitacaoCompra before preparaConsultas gives that source its dataset, which works because
// nothing is opened until the form is shown.
void TF_SolicitacaoCompraLoteDetalhe::criaSolicitacoes()
{
    Panel4 = new ui::Panel(this, "Panel4");
    Panel4->resize(width(), 28);
    Panel4->setAlign(ui::Align::Bottom);
    const auto legenda = [this](const char* nome, const char* texto, const QColor& cor, int x) {
        auto* l = new ui::Label(Panel4, nome, QString::fromUtf8(texto));
        l->setBounds(x, 6, 150, 16);
        l->setFontColor(cor);
        return l;
    };
    // The legend takes its colours from cores_situacao, the same set that supplies the selected
    // row's background, so a colour is changed there and not here.
    lblAguardandoAprovacao =
        legenda("lblAguardandoAprovacao", "Aguardando Aprovação", cores_situacao::aguardando, 180);
    lblAprovadas = legenda("lblAprovadas", "Aprovadas", cores_situacao::aprovada, 340);
    lblReprovadas = legenda("lblReprovadas", "Reprovadas", cores_situacao::reprovada, 440);
    lblEmCompra = legenda("lblEmCompra", "Em Compra", cores_situacao::emCompra, 550);
    lblCompradas = legenda("lblCompradas", "Compradas", cores_situacao::comprada, 650);
    lblBaixadas = legenda("lblBaixadas", "Baixadas", cores_situacao::baixada, 760);
    // Hidden until FormShow finds write-off in use.
    lblBaixadas->setVisible(false);

    Panel2 = new ui::Panel(this, "Panel2");
    Panel2->setAlign(ui::Align::Client);
    Panel3 = new ui::Panel(Panel2, "Panel3");
    Panel3->resize(40, 200);
    Panel3->setAlign(ui::Align::Right);
    const auto botao = [this](const char* nome, const char* dica, const char* simbolo, int y) {
        auto* b = new ui::SpeedButton(Panel3, nome, QString::fromUtf8(simbolo));
        b->setBounds(6, y, 28, 28);
        b->setToolTip(QString::fromUtf8(dica));
        return b;
    };
    btnAdicionarSolicitacao = botao("btnAdicionarSolicitacao", "Adicionar Solicitação", "+", 8);
    btnModificaSolicitacao = botao("btnModificaSolicitacao", "Modificar Solicitação", "✎", 40);
    btnExcluiSolicitacao = botao("btnExcluiSolicitacao", "Excluir Solicitação", "−", 72);

    cxGridSolicitacao = new ui::Grid(Panel2, "cxGridSolicitacao");
    cxGridSolicitacao->setAlign(ui::Align::Client);
    auto* v = new ui::TableView(cxGridSolicitacao, "cxGridSolicitacaoDBTableView1");
    cxGridSolicitacaoDBTableView1 = v;
    cxGridSolicitacao->setActiveView(v);
    v->setDataSource(&DS_SolicitacaoCompra);
    // Cells cannot be typed into: a request changes only through the user request detail, after
    // the checks in the button handlers.
    v->setEditing(false);
    cxGridSolicitacao->setPopupMenu(PopupMenu2);
    // One grid column. A width of 0 marks a field that the view carries without showing it.
    struct Coluna
    {
        const char* campo;
        const char* legenda;
        int largura;
    };
    const Coluna colunas[] = {
        {"ID_SOLICITACAO_COMPRA", "Chave", 70},
        {"ANO_SOLICITACAO", "Ano", 39},
        {"NUMERO_SOLICITACAO", "N° Solicitação", 101},
        {"CODIGO_MATERIAL", "Código", 60},
        {"MATERIAL", "Material", 201},
        {"QUANTIDADE", "Qtde", 57},
        {"CODIGO_UNIDADE_MEDIDA", "Und", 36},
        {"CODIGO_OBJETO_CUSTO_ORCAMENTO", "Obj. de Custo", 84},
        {"CODIGO_EMPENHO", "Empenho", 98},
        {"DATA_APROVACAO", "Data Aprovação", 129},
        {"AUTORIZANTE", "Usuário Aprovação", 102},
        {"APROVADO", "", 0},
        {"ORDEM_COMPRA", "", 0},
        {"NUMERO_PROCESSO", "", 0},
        {"DATA_BAIXA", "", 0},
    };
    // APROVADO, with width 0, is created 64 wide and then hidden, while CODIGO_MATERIAL keeps its
    // 60 and stays visible.
    for (const Coluna& c : colunas) {
        // The column's name is the view's name followed by the field's, so two entries with the
        // same field would give two columns the same name.
        ui::GridColumn* col =
            v->createColumn(std::string("cxGridSolicitacaoDBTableView1") + c.campo, c.campo,
                            QString::fromUtf8(c.legenda), c.largura > 0 ? c.largura : 64);
        col->setReadOnly(true);
        col->setHeaderAlignment(Qt::AlignCenter);
        if (c.largura == 0)
            col->setVisible(false);
    }
    // Kept because this caption depends on a setting that FormShow reads on each showing.
    colEmpenho = v->columnByFieldName("CODIGO_EMPENHO");

    v->onCustomDrawCell = [this](ui::TableView& s, ui::CellDrawArgs& c) {
        cxGridSolicitacaoDBTableView1CustomDrawCell(s, c);
    };
    v->onCellDblClick = [this](ui::TableView& s, int row, ui::GridColumn* c) {
        cxGridSolicitacaoDBTableView1CellDblClick(s, row, c);
    };
    btnAdicionarSolicitacao->onClick = [this](ui::Component& s) {
        btnAdicionarSolicitacaoClick(s);
    };
    btnModificaSolicitacao->onClick = [this](ui::Component& s) { btnModificaSolicitacaoClick(s); };
    btnExcluiSolicitacao->onClick = [this](ui::Component& s) { btnExcluiSolicitacaoClick(s); };
    Adiciona1->onClick = [this](ui::Component&) { btnAdicionarSolicitacao->click(); };
    Modifica1->onClick = [this](ui::Component&) { btnModificaSolicitacao->click(); };
    Exclui1->onClick = [this](ui::Component&) { btnExcluiSolicitacao->click(); };
    // Only adding and deleting are tied to a permission here. The change button also opens a
    // request in view mode, so its handler asks for Permissao::Altera itself, outside that mode.
    ProtegeAcao(Permissao::Inclui, btnAdicionarSolicitacao, Adiciona1);
    ProtegeAcao(Permissao::Exclui, btnExcluiSolicitacao, Exclui1);
}

// Gives the request query its statements and events before the first open, so that
// Q_SolicitacaoCompraAfterOpen already runs for the opening in FormShow.
void TF_SolicitacaoCompraLoteDetalhe::preparaConsultas()
{
    Q_SolicitacaoCompra.setDatabaseName("Data_Base");
    // With cached updates, posted rows wait in memory until they are applied through the three
    // statements of UPD_SolicitacaoCompra. That is why the add and change handlers call
    // cancelUpdates first: leftovers of an earlier attempt would otherwise still be pending.
    Q_SolicitacaoCompra.setCachedUpdates(true);
    Q_SolicitacaoCompra.setUpdateObject(&UPD_SolicitacaoCompra);
    Q_SolicitacaoCompra.setSql(kSqlSolicitacoesDoLote);
    UPD_SolicitacaoCompra.insertSql().setText(kSqlInsereSolicitacaoLote);
    UPD_SolicitacaoCompra.modifySql().setText(kSqlAlteraSolicitacao);
    UPD_SolicitacaoCompra.deleteSql().setText(kSqlExcluiSolicitacao);
    DS_SolicitacaoCompra.setDataSet(&Q_SolicitacaoCompra);
    Q_SolicitacaoCompra.afterOpen = [this](db::Query& q) { Q_SolicitacaoCompraAfterOpen(q); };
    Q_SolicitacaoCompra.afterInsert = [this](db::Query& q) { Q_SolicitacaoCompraAfterInsert(q); };
    Q_SolicitacaoCompra.beforePost = [this](db::Query& q) { Q_SolicitacaoCompraBeforePost(q); };

    Q_Funcionario.setDatabaseName("Data_Base");
    Q_Funcionario.setSql(kSqlFuncionario);
    Q_DadosPrimeiroItemIncluido.setDatabaseName("Data_Base");
    Q_DadosPrimeiroItemIncluido.setSql(kSqlDadosPrimeiroItemIncluido);
}

// Returns 'F' for a closed batch and 'A' for an open one. Either closing field is enough: a row
// with DATA_FECHAMENTO filled and USUARIO_FECHAMENTO null counts as closed. Without an active
// table the answer is 'A', and no field is read.
QChar TF_SolicitacaoCompraLoteDetalhe::SituacaoFechamento() const
{
    if (!MainTable || !MainTable->isActive())
        return QLatin1Char('A');
    const bool fechada = !MainTable->fieldByName("USUARIO_FECHAMENTO").isNull() ||
                         !MainTable->fieldByName("DATA_FECHAMENTO").isNull();
    return QLatin1Char(fechada ? 'F' : 'A');
}

// Sets the enabled state of the controls from two facts, closed and new. A new batch has its whole
// header open; a saved open batch loses the date and the type; a closed batch also loses the rest
// of the header and the request buttons, but gains the report. View mode is not considered here,
// so FormShow applies it afterwards.
void TF_SolicitacaoCompraLoteDetalhe::AplicaRegrasHabilitacao()
{
    const bool fechada = SituacaoFechamento() == QLatin1Char('F');
    const bool novo = MainTable && LoteNovo(*MainTable);
    // The caption names what the button will do next, not the present state: a closed batch offers
    // to reopen.
    btnFecharReabrir->setCaption(fechada
                                     ? TextoTela(this, "IDS_Reabrir", QStringLiteral("&Reabrir"))
                                     : TextoTela(this, "IDS_Fechar", QStringLiteral("&Fechar")));

    QWidget* const cabecalho[] = {edtData,
                                  edtDescricao,
                                  rdgTipoSolicitacao,
                                  dbedtAlmoxarifado,
                                  dbedtSolicitante,
                                  dbedtOrdemSErvico,
                                  dbchkPrioridadeCompra,
                                  dbmmUsoInterno,
                                  btnPesqAlmoxarifado,
                                  btnPesquisaSolicitante,
                                  btnPesquisaOrdemServico,
                                  btnAdicionarSolicitacao,
                                  btnModificaSolicitacao,
                                  btnExcluiSolicitacao};
    for (QWidget* w : cabecalho)
        w->setEnabled(!fechada);
    // Narrows what the loop has just enabled, so it has to come after it: the date of a saved
    // batch stays fixed even while the batch is open.
    if (!fechada && !novo)
        edtData->setEnabled(false);
    // The type of a batch is chosen only when the batch is created.
    rdgTipoSolicitacao->setEnabled(novo);

    btnVisualizarRelatorio->setEnabled(fechada);
    VisualizarRelatorio1->setEnabled(fechada);
    // The menu items copy the final state of their buttons, so these lines must follow every rule
    // above.
    Adiciona1->setEnabled(btnAdicionarSolicitacao->isEnabled());
    Modifica1->setEnabled(btnModificaSolicitacao->isEnabled());
    Exclui1->setEnabled(btnExcluiSolicitacao->isEnabled());
}

void TF_SolicitacaoCompraLoteDetalhe::FormCreate(ui::Component& sender)
{
    TF_DetailGrid5::FormCreate(sender);
    cxGridSolicitacao->setStyles(EstilosPadraoGrade());
    // Editing is the starting mode; FormShow tests for tmVisualizacao on each showing.
    _modoOperacao = tmInsertUpdate;
}

// Prepares the screen for the current row of MainTable, which must be set before showing. The
// order matters: handlers removed by an earlier view-only showing come back first, the row is
// bound before anything reads it, and view mode's restrictions come last because
// AplicaRegrasHabilitacao would undo some of them.
void TF_SolicitacaoCompraLoteDetalhe::FormShow(ui::Component& sender)
{
    TF_DetailGrid5::FormShow(sender);
    restauraAcoes();
    dsMainTable.setDataSet(MainTable);
    ligaSituacao();

    // A row can arrive with a requester's code but no name, so the exit handler is called directly
    // to look it up. It may put the table in edit state when the name differs from the one in the
    // row.
    if (!MainTable->fieldByName("CODIGO_FUNCIONARIO").isNull())
        dbedtSolicitanteExit(*dbedtSolicitante);

    const db::Variant unificado = ValorConfiguracao("plano_contas_unificado");
    // A missing setting counts as not unified, so the column is headed "Empenho" unless the value
    // is exactly 1.
    const bool contaContabil = !unificado.isNull() && unificado.toFloat() == 1;
    colEmpenho->setCaption(
        contaContabil ? TextoTela(this, "IDS_ContaContabil", QStringLiteral("Conta Contábil"))
                      : TextoTela(this, "IDS_Empenho", QStringLiteral("Empenho")));
    lblBaixadas->setVisible(v_utiliza_baixa == 1);

    ReabreSolicitacoes();

    // "Novo" shows the screen again without closing it: the previous one goes first.
    liberaDetalheUsuario();
    F_Detalhe_Solicitacao_Compra_Usuario =
        ui::createForm<TF_Detalhe_Solicitacao_Compra_Usuario>(this);

    AplicaRegrasHabilitacao();
    resize(width(), 660);

    // View mode takes away both the enabled state and the handler of the save, new and close
    // buttons. The code fields lose their exit handlers, so leaving one neither looks up a name
    // nor writes to the row.
    if (_modoOperacao == tmVisualizacao) {
        for (ui::SpeedButton* b : {B_Novo, B_Grava, btnFecharReabrir}) {
            b->setEnabled(false);
            // The handler is stored before it is cleared; in the reverse order restauraAcoes would
            // give back an empty one.
            m_acoesRemovidas.push_back({b, b->onClick});
            b->onClick = nullptr;
        }
        for (ui::DataEdit* e : {dbedtAlmoxarifado, dbedtSolicitante, dbedtOrdemSErvico}) {
            m_acoesRemovidas.push_back({e, e->onExit});
            e->onExit = nullptr;
        }
        // Looking at a request goes through the change button, so it is enabled here even for a
        // closed batch, where the rules above disabled it. The double click on the grid tests this
        // same button and so works as well.
        btnModificaSolicitacao->setEnabled(true);
        Modifica1->setEnabled(true);
        // The requester lookup above, or the caller, may have left the row in edit or insert
        // state; a view-only showing drops that pending change.
        if (MainTable->state() == db::DataState::Edit ||
            MainTable->state() == db::DataState::Insert)
            MainTable->cancel();
    }
}

// Undoes the view-only part of FormShow. On a first showing, or after an editing one, the saved
// list is empty and only the three buttons are enabled.
void TF_SolicitacaoCompraLoteDetalhe::restauraAcoes()
{
    // A view-only showing took these away; an editing one gives them back.
    for (auto& [controle, acao] : m_acoesRemovidas) {
        // The type of the control tells which handler was saved: onClick for speed buttons, onExit
        // for everything else. Another kind of control added to the view-mode lists must fit this
        // split.
        if (auto* b = dynamic_cast<ui::SpeedButton*>(controle))
            b->onClick = acao;
        else
            controle->onExit = acao;
    }
    // Emptied so that a later showing does not put back handlers from this one over newer ones.
    m_acoesRemovidas.clear();
    B_Novo->setEnabled(true);
    B_Grava->setEnabled(true);
    btnFecharReabrir->setEnabled(true);
}

// Picks the data source of the three closing texts. When the parent is a list and this screen
// works on that list's own MainTable, they use the list's source; with no parent, another kind of
// parent or another table, they use dsMainTable.
void TF_SolicitacaoCompraLoteDetalhe::ligaSituacao()
{
    auto* lista = qobject_cast<TF_EntryGrid5*>(parentWidget());
    db::DataSource* fonte =
        lista && &lista->MainTable == MainTable ? &lista->DS_MainTable : &dsMainTable;
    for (ui::DataText* t : {txtSituacao, txtUsuarioFechamento, txtDataFechamento})
        t->setDataSource(fonte);
}

// The member is set to null before the screen is freed, so nothing reached during the release can
// use it, and a second call does nothing.
void TF_SolicitacaoCompraLoteDetalhe::liberaDetalheUsuario()
{
    if (auto* tela = std::exchange(F_Detalhe_Solicitacao_Compra_Usuario, nullptr))
        tela->free();
}

void TF_SolicitacaoCompraLoteDetalhe::FormClose(ui::Component& sender, ui::CloseAction& action)
{
    TF_DetailGrid5::FormClose(sender, action);
    // An action of None means the form stays open, and its request buttons still need the user
    // request detail.
    if (action != ui::CloseAction::None)
        liberaDetalheUsuario();
}

// A request refers to its batch by ID_SOLICITACAO_LOTE, so the pending batch row is saved before
// its requests are touched. In browse state there is nothing pending and the method returns. If
// Grava throws, the calling handler stops there and no request is touched.
void TF_SolicitacaoCompraLoteDetalhe::GravaLoteAntesDasSolicitacoes()
{
    const db::DataState estado = MainTable->state();
    if (estado != db::DataState::Insert && estado != db::DataState::Edit)
        return;
    Grava();
    // Saving ends the editing state, so it is entered again and the user can go on with the
    // header. A batch that arrived in insert state continues in edit state.
    MainTable->edit();
}

// The parameter is read when the query opens, hence close, set, open. Opening also runs
// Q_SolicitacaoCompraAfterOpen, which adjusts the date field, and the previous row position is
// lost.
void TF_SolicitacaoCompraLoteDetalhe::ReabreSolicitacoes()
{
    Q_SolicitacaoCompra.close();
    Q_SolicitacaoCompra.paramByName("ID_SOLICITACAO_LOTE")
        .setValue(MainTable->fieldByName("ID_SOLICITACAO_LOTE").value());
    Q_SolicitacaoCompra.open();
}

// Turns a missing detail into a clear error rather than a null access. The detail exists from
// FormShow until FormClose accepts the closing.
TF_Detalhe_Solicitacao_Compra_Usuario& TF_SolicitacaoCompraLoteDetalhe::detalheUsuario() const
{
    if (!F_Detalhe_Solicitacao_Compra_Usuario)
        throw std::logic_error("The user request detail exists only while the batch detail "
                               "is shown");
    return *F_Detalhe_Solicitacao_Compra_Usuario;
}

// Gives the callers no result to test: the abort at the end is what keeps them from going on to
// save and change requests.
void TF_SolicitacaoCompraLoteDetalhe::ExigeLoteAberto()
{
    if (SituacaoFechamento() == QLatin1Char('A'))
        return;
    ui::Dialogs::warning(QStringLiteral("A Solicitação de Compra está fechada: reabra-a para "
                                        "alterar suas solicitações."),
                         this);
    db::abortOperation();
}

void TF_SolicitacaoCompraLoteDetalhe::btnAdicionarSolicitacaoClick(ui::Component&)
{
    // Menu items, shortcuts and code reach here as well as the button: the rules are checked
    // again.
    ExigeLoteAberto();
    ExigePermissao(Permissao::Inclui);
    GravaLoteAntesDasSolicitacoes();
    // Drops request changes still pending from an earlier attempt, so that only the new request is
    // carried forward.
    Q_SolicitacaoCompra.cancelUpdates();
    // The guard reopens the list when the handler is left, also by an exception. It is created
    // after the checks, so a refused click does not query again.
    AoSair rele([this] { ReabreSolicitacoes(); });
    TF_Detalhe_Solicitacao_Compra_Usuario& d = detalheUsuario();
    d.vOrigem = "L";
    // An insertion into this query fires Q_SolicitacaoCompraAfterInsert, which copies the batch's
    // values. The batch must therefore already be saved and current at this point.
    d.NovoRegistro(Q_SolicitacaoCompra);
}

void TF_SolicitacaoCompraLoteDetalhe::btnModificaSolicitacaoClick(ui::Component&)
{
    // View mode opens the request view-only; otherwise changing needs an open batch.
    if (_modoOperacao != tmVisualizacao) {
        ExigeLoteAberto();
        ExigePermissao(Permissao::Altera);
    }
    GravaLoteAntesDasSolicitacoes();
    Q_SolicitacaoCompra.cancelUpdates();
    {
        // The key is read before the reopening moves the cursor, and is null for an empty list.
        // With request 57 selected, the fresh rows are searched for 57, so the detail opens on the
        // request the user chose.
        const db::Variant chave =
            Q_SolicitacaoCompra.isEmpty()
                ? db::Variant()
                : Q_SolicitacaoCompra.fieldByName("ID_SOLICITACAO_COMPRA").value();
        // Hides the jump to the first row and back. The inner block ends before the detail opens,
        // so the controls are live again by then, and the guard restores them even if the
        // reopening fails.
        Q_SolicitacaoCompra.disableControls();
        AoSair religa([this] { Q_SolicitacaoCompra.enableControls(); });
        // Fetches the requests again so that the detail starts from their present values and not
        // from those of the last opening.
        ReabreSolicitacoes();
        if (!chave.isNull())
            Q_SolicitacaoCompra.locate("ID_SOLICITACAO_COMPRA", chave);
    }
    if (Q_SolicitacaoCompra.isEmpty())
        return; // nothing to change
    AoSair rele([this] { ReabreSolicitacoes(); });
    TF_Detalhe_Solicitacao_Compra_Usuario& d = detalheUsuario();
    d.vOrigem = "L";
    // Hands on this screen's mode, so a batch being viewed opens its request for viewing too.
    d.setModoOperacao(_modoOperacao);
    d.AlteraRegistro(Q_SolicitacaoCompra);
}

void TF_SolicitacaoCompraLoteDetalhe::btnExcluiSolicitacaoClick(ui::Component&)
{
    ExigeLoteAberto();
    ExigePermissao(Permissao::Exclui);
    GravaLoteAntesDasSolicitacoes();
    // Checked after the header has been saved, so a pending batch is stored even when there is no
    // request to delete. With no row there is no current request to pass on.
    if (Q_SolicitacaoCompra.isEmpty()) {
        ui::Dialogs::warning(QStringLiteral("ATENÇÃO! Não existem solicitações para excluir."),
                             this);
        db::abortOperation();
    }
    AoSair rele([this] { ReabreSolicitacoes(); });
    detalheUsuario().ExcluiRegistro(Q_SolicitacaoCompra);
}

// Gives the company as text to be joined to a condition: company 3 yields "CODIGO_EMPRESA = 3".
// For a null company the result is "CODIGO_EMPRESA = NULL", which SQL never takes as true, so the
// statement stays valid and finds no row.
std::string TF_SolicitacaoCompraLoteDetalhe::EmpresaDoLote() const
{
    const db::Field& empresa = MainTable->fieldByName("CODIGO_EMPRESA");
    // Digits of the row's number, never typed text; no company matches nothing.
    return empresa.isNull() ? std::string("NULL") : std::to_string(empresa.asInteger());
}

namespace {

// Zero counts as no code at all, so the exit handlers look nothing up for it.
bool nuloOuZero(const db::Field& f)
{
    return f.isNull() || f.asFloat() == 0;
}

} // namespace

// Writes only a value that differs, so leaving an unchanged field does not put a saved batch in
// edit state. Only browse state needs edit(); in insert or edit state the field can be written at
// once.
void TF_SolicitacaoCompraLoteDetalhe::defineCampo(const char* campo, const db::Variant& valor)
{
    db::Field& f = MainTable->fieldByName(campo);
    if (f.value() == valor)
        return;
    if (MainTable->state() == db::DataState::Browse)
        MainTable->edit();
    f.setValue(valor);
}

// The focus goes back to the field before the abort, since nothing after the abort runs. canFocus
// is tested because the handler can also be called when the field is not available for typing.
void TF_SolicitacaoCompraLoteDetalhe::recusaCodigo(ui::DataEdit* edicao, const char* mensagem)
{
    ui::Dialogs::warning(QString::fromUtf8(mensagem), this);
    if (edicao->canFocus())
        edicao->focus();
    db::abortOperation();
}

// Keeps the description in step with the code. An empty code clears it, zero leaves everything as
// it is, and any other code is looked up within the batch's company.
void TF_SolicitacaoCompraLoteDetalhe::dbedtAlmoxarifadoExit(ui::Component&)
{
    const db::Field& codigo = MainTable->fieldByName("CODIGO_ALMOXARIFADO");
    if (codigo.isNull()) {
        defineCampo("DESCRICAO_ALMOXARIFADO", {});
        return;
    }
    if (nuloOuZero(codigo))
        return;
    const db::Variant nome = BuscaValor("KORTA_MAT.ALMOXARIFADO", "NOME", "CODIGO_ALMOXARIFADO",
                                        "CODIGO_EMPRESA = " + EmpresaDoLote(), codigo.value());
    // Written before the result is judged: for an unknown code this clears the old description, so
    // the refused code does not stand beside another warehouse's name.
    defineCampo("DESCRICAO_ALMOXARIFADO", nome);
    if (nome.isNull())
        recusaCodigo(dbedtAlmoxarifado, "Almoxarifado não cadastrado!");
}

// Follows the same steps as the warehouse check, but the batch's company takes no part in the
// lookup. FormShow calls it too, to fill in the name for a code already in the row.
void TF_SolicitacaoCompraLoteDetalhe::dbedtSolicitanteExit(ui::Component&)
{
    const db::Field& codigo = MainTable->fieldByName("CODIGO_FUNCIONARIO");
    if (codigo.isNull()) {
        defineCampo("NOME_FUNCIONARIO", {});
        return;
    }
    if (nuloOuZero(codigo))
        return;
    const db::Variant nome =
        BuscaValor("KORTA_RH.FUNCIONARIO", "NOME", "CODIGO_FUNCIONARIO", "", codigo.value());
    defineCampo("NOME_FUNCIONARIO", nome);
    if (nome.isNull())
        recusaCodigo(dbedtSolicitante, "Funcionário não cadastrado!");
}

void TF_SolicitacaoCompraLoteDetalhe::dbedtOrdemSErvicoExit(ui::Component&)
{
    const db::Field& codigo = MainTable->fieldByName("SEQUENCIAL_ORDEM_SERVICO");
    if (nuloOuZero(codigo))
        return;
    const db::Variant ordem = BuscaValor("KORTA_MAN.ORDEM_SERVICO", "SEQUENCIAL_ORDEM_SERVICO",
                                         "SEQUENCIAL_ORDEM_SERVICO",
                                         "CODIGO_EMPRESA = " + EmpresaDoLote(), codigo.value());
    // The lookup returns the code itself. A known order is therefore the value already in the
    // field and nothing is written, while an unknown one is null and empties the field before the
    // refusal. The other two checks leave the refused code in place.
    defineCampo("SEQUENCIAL_ORDEM_SERVICO", ordem);
    if (ordem.isNull())
        recusaCodigo(dbedtOrdemSErvico, "Ordem Serviço não cadastrada!");
}

// A search that returns null leaves the row untouched. A chosen value is written and then passes
// through the field's own exit handler, so it gets the same check and description as a typed code.
void TF_SolicitacaoCompraLoteDetalhe::pesquisa(const std::string& sql, const char* campo,
                                               ui::DataEdit* edicao)
{
    const db::Variant valor = F_PesquisaGlobal5->Open(sql, 1, 2, 1, pgWordSearch, "");
    if (valor.isNull())
        return;
    defineCampo(campo, valor);
    // View mode empties this handler, and calling an empty one would fail.
    if (edicao->onExit)
        edicao->onExit(*edicao);
}

void TF_SolicitacaoCompraLoteDetalhe::btnPesqAlmoxarifadoClick(ui::Component&)
{
    // The company's digits are joined directly to the end of the statement, so
    // kSqlPesquisaAlmoxarifado must end where that number belongs.
    pesquisa(kSqlPesquisaAlmoxarifado + EmpresaDoLote(), "CODIGO_ALMOXARIFADO", dbedtAlmoxarifado);
}

void TF_SolicitacaoCompraLoteDetalhe::btnPesquisaSolicitanteClick(ui::Component&)
{
    pesquisa(kSqlPesquisaSolicitante, "CODIGO_FUNCIONARIO", dbedtSolicitante);
}

void TF_SolicitacaoCompraLoteDetalhe::btnPesquisaOrdemServicoClick(ui::Component&)
{
    // The company goes between two pieces of the statement: the first must end just before the
    // number and the second must continue right after it.
    pesquisa(kSqlPesquisaOrdemServico + EmpresaDoLote() + kSqlPesquisaOrdemServicoFim,
             "SEQUENCIAL_ORDEM_SERVICO", dbedtOrdemSErvico);
}

namespace {

// F3 does what the search button does and respects its state: in a closed batch the button is
// disabled, so the key has no effect.
void f3ClicaPesquisa(int key, ui::SpeedButton* botao)
{
    if (key == Qt::Key_F3 && botao->isEnabled())
        botao->click();
}

} // namespace

void TF_SolicitacaoCompraLoteDetalhe::dbedtAlmoxarifadoKeyDown(ui::Component&, int& key,
                                                               Qt::KeyboardModifiers)
{
    f3ClicaPesquisa(key, btnPesqAlmoxarifado);
}

void TF_SolicitacaoCompraLoteDetalhe::dbedtSolicitanteKeyDown(ui::Component&, int& key,
                                                              Qt::KeyboardModifiers)
{
    f3ClicaPesquisa(key, btnPesquisaSolicitante);
}

void TF_SolicitacaoCompraLoteDetalhe::dbedtOrdemSErvicoKeyDown(ui::Component&, int& key,
                                                               Qt::KeyboardModifiers)
{
    f3ClicaPesquisa(key, btnPesquisaOrdemServico);
}

// Once the batch has requests its date becomes read-only and takes the button colour; with none it
// is writable again. Requests inserted here take their DATA from that field. This is separate from
// the enabled state set in AplicaRegrasHabilitacao: both must allow typing.
void TF_SolicitacaoCompraLoteDetalhe::Q_SolicitacaoCompraAfterOpen(db::Query& q)
{
    const bool temSolicitacoes = !q.isEmpty();
    edtData->setReadOnly(temSolicitacoes);
    edtData->setColor(temSolicitacoes ? palette().color(QPalette::Button)
                                      : palette().color(QPalette::Base));
}

// Fills a new request in two passes: first the employee and cost object of the connected user,
// then the batch's values. If no employee is found for the user, the cost object is left unset and
// the rest still comes from the batch.
void TF_SolicitacaoCompraLoteDetalhe::Q_SolicitacaoCompraAfterInsert(db::Query& q)
{
    {
        db::Query funcionario;
        funcionario.setDatabaseName("Data_Base");
        funcionario.setSql(kSqlFuncionarioDaSolicitacao);
        funcionario.paramByName("USERNAME").setAsText(UsuarioBanco());
        funcionario.open();
        if (!funcionario.isEmpty()) {
            q.fieldByName("CODIGO_OBJETO_CUSTO_ORCAMENTO")
                .setValue(funcionario.fieldByName("CODIGO_OBJETO_CUSTO").value());
            q.fieldByName("CODIGO_FUNCIONARIO")
                .setValue(funcionario.fieldByName("CODIGO_FUNCIONARIO").value());
        }
    }
    const db::Query& lote = *MainTable;
    q.fieldByName("CODIGO_EMPRESA").setValue(lote.fieldByName("CODIGO_EMPRESA").value());
    q.fieldByName("ID_SOLICITACAO_LOTE").setValue(lote.fieldByName("ID_SOLICITACAO_LOTE").value());
    // The number is taken when the row is inserted, not when it is saved.
    q.fieldByName("NUMERO_SOLICITACAO")
        .setValue(ProximoSequencial("KORTA_MAT.SQ_SOLICITACAO_COMPRA"));
    // The year comes from the workstation's clock, while DATA comes from the batch. A request
    // added in January to a batch dated the previous December carries the new year together with
    // the December date.
    q.fieldByName("ANO_SOLICITACAO").setAsInteger(QDate::currentDate().year());
    q.fieldByName("FORMA").setAsInteger(1);
    q.fieldByName("DATA").setValue(lote.fieldByName("DATA_SOLICITACAO").value());
    // The batch's requester replaces the user's own.
    for (const char* campo : {"CODIGO_ALMOXARIFADO", "CODIGO_FUNCIONARIO", "ORIGEM", "PRIORIDADE",
                              "SEQUENCIAL_ORDEM_SERVICO", "TIPO", "USO_INTERNO"})
        q.fieldByName(campo).setValue(lote.fieldByName(campo).value());
}

// Colours each cell by its request's situation. While the query is in edit or insert state the
// default drawing stands.
void TF_SolicitacaoCompraLoteDetalhe::cxGridSolicitacaoDBTableView1CustomDrawCell(
    ui::TableView&, ui::CellDrawArgs& cell)
{
    const db::DataState estado = Q_SolicitacaoCompra.state();
    if (estado == db::DataState::Edit || estado == db::DataState::Insert)
        return;
    cell.fontColor = CorSituacao(SituacaoDaCelula(cell), v_utiliza_baixa, false);
    // Comes after the situation colour and replaces it, so selected text is white on the selection
    // background whatever the situation.
    if (cell.selected) {
        cell.fontColor = Qt::white;
        cell.brush = cores_situacao::selecaoFundo;
    }
}

// The row and column are ignored: the change acts on the query's current row, as it does from the
// button.
void TF_SolicitacaoCompraLoteDetalhe::cxGridSolicitacaoDBTableView1CellDblClick(ui::TableView&, int,
                                                                                ui::GridColumn*)
{
    // The double click is the change button by another road: only while that button acts.
    if (btnModificaSolicitacao->isEnabled() && btnModificaSolicitacao->onClick)
        btnModificaSolicitacao->onClick(*btnModificaSolicitacao);
}
