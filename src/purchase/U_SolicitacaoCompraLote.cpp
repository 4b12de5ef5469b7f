/*
 * Runs the purchase request screen: a filter panel feeds the parameters of MainTable, whose rows
 * are either batches (ORIGEM "L") or single requests, and the grid paints them by situation. The
 * constructor builds controls, grid and queries, FormCreate makes the batch detail form, and
 * FormShow sets the default company, period and write-off setting before the first search. New,
 * change and delete hand the current row to a detail form and then search again, so the list is
 * reread from the database. MainTable's own events fill a new batch, check it before saving, carry
 * changed fields on to its requests and keep Q_SolicitacaoCompraPadrao on the current single
 * request.
 */
#include "U_SolicitacaoCompraLote.h"

#include "U_SolicitacaoCompraLoteDetalhe.h"
#include "U_SolicitacaoCompraLoteSql.h"
#include "U_Traducao.h"

#include "ui/controls/CheckBox.h"
#include "ui/controls/DateEdit.h"
#include "ui/controls/Label.h"
#include "ui/controls/MenuItem.h"
#include "ui/controls/Panel.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SpeedButton.h"
#include "ui/controls/ToolBar.h"
#include "ui/core/Application.h"
#include "ui/data/DataLookupComboBox.h"
#include "ui/grid/BandedTableView.h"
#include "ui/grid/Grid.h"
#include "ui/grid/GridColumn.h"
#include "ui/grid/TableView.h"

#include "U_Detalhe_Solicitacao_Compra_Usuario.h"

#include "data/U_AoSair.h"
#include "data/U_Rotinas.h"
#include "db/DatabaseError.h"
#include "ui/dialogs/Dialogs.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QEvent>
#include <QWindow>

#include <cmath>
#include <stdexcept>
#include <utility>

// Gives the workstation's clock as a day number: whole days since 30 December 1899 plus the
// elapsed part of the day. Noon on 1 January 1900 gives 2 + 43200000 / 86400000 = 2.5. The clock
// is read once, so the date and the time cannot fall on different sides of midnight.
double DataHoraEstacao()
{
    const QDateTime agora = QDateTime::currentDateTime();
    return static_cast<double>(QDate(1899, 12, 30).daysTo(agora.date())) +
           agora.time().msecsSinceStartOfDay() / 86400000.0;
}

// Builds everything in code, without opening a query: the searches wait for FormShow, where the
// company, the dates and the write-off setting are known.
TF_SolicitacaoCompraLote::TF_SolicitacaoCompraLote(QWidget* owner, std::string name,
                                                   std::vector<std::string> classChain)
    : TF_EntryGrid5(owner, std::move(name),
                    classChainWith(std::move(classChain), "TF_SolicitacaoCompraLote"))
{
    setCaption(QStringLiteral("Solicitação de Compra"));
    resize(1104, 469 + Template_Panel1->height());

    // These inherited buttons are switched off here, and the last two are hidden as well; the
    // toolbar is then arranged again without them.
    B_Pesquisa_Principal->setEnabled(false);
    B_Filtro->setEnabled(false);
    B_Filtro->hide();
    B_Print->setEnabled(false);
    B_Print->hide();
    ToolBar1->arrangeChildren();

    // A menu item that carries the F9 shortcut; its handler clicks B_Localiza, so the key and the
    // button take the same path.
    ExecutarConsultaF91 =
        new ui::MenuItem(PopupMenu1, "ExecutarConsultaF91", QStringLiteral("Executar Consulta F9"),
                         QKeySequence(Qt::Key_F9));

    // The order matters: the translation receives the form last, when its labels, check boxes,
    // bands and columns already exist.
    criaParametros();
    criaGrade();
    preparaConsultas();
    TraduzSolicitacaoCompraLote(*this);

    B_Novo->onClick = [this](ui::Component& s) { B_NovoClick(s); };
    ExecutarConsultaF91->onClick = [this](ui::Component& s) { ExecutarConsultaF91Click(s); };
    arrangeChildren();
}

TF_SolicitacaoCompraLote::~TF_SolicitacaoCompraLote() = default;

// Creates the filter panel. The company list is bound to DS_Empresa, which gets its dataset later,
// in preparaConsultas, and its rows in FormShow.
void TF_SolicitacaoCompraLote::criaParametros()
{
    PnlParametros = new ui::Panel(this, "PnlParametros");
    PnlParametros->resize(width(), 93);
    PnlParametros->setBevelOuter(ui::Panel::Bevel::None);
    PnlParametros->setAlign(ui::Align::Top);

    lblEmpresa = new ui::Label(PnlParametros, "lblEmpresa", QStringLiteral("Empresa"));
    lblEmpresa->setBounds(8, 6, 60, 16);
    DBComboBoxEmpresa = new ui::DataLookupComboBox(PnlParametros, "DBComboBoxEmpresa");
    DBComboBoxEmpresa->setBounds(8, 22, 408, 22);
    DBComboBoxEmpresa->setListSource(&DS_Empresa);
    DBComboBoxEmpresa->setKeyField("CODIGO_EMPRESA");
    DBComboBoxEmpresa->setListField("RAZAO_SOCIAL");

    lblPeriodo = new ui::Label(PnlParametros, "lblPeriodo", QStringLiteral("Período"));
    lblPeriodo->setBounds(8, 48, 60, 16);
    edtDataInicial = new ui::DateEdit(PnlParametros, "edtDataInicial");
    edtDataInicial->setBounds(8, 64, 109, 22);
    edtDataFinal = new ui::DateEdit(PnlParametros, "edtDataFinal");
    edtDataFinal->setBounds(124, 64, 109, 22);

    Label1 = new ui::Label(PnlParametros, "Label1", QStringLiteral("Situação"));
    Label1->setBounds(440, 6, 60, 16);
    // Makes one situation check box in the colour that the grid uses for that situation. The box
    // is ticked before onClick is assigned, so the initial state cannot start a search while the
    // form is still being built; later clicks search at once. The colour goes into both text roles
    // of the palette, so it does not depend on which of them the style draws with.
    const auto caixa = [this](const char* nome, const QString& legenda, const QColor& cor,
                              bool marcada, int x, int y) {
        auto* c = new ui::CheckBox(PnlParametros, nome, legenda);
        c->setBounds(x, y, 170, 20);
        QPalette p = c->palette();
        p.setColor(QPalette::WindowText, cor);
        p.setColor(QPalette::ButtonText, cor);
        c->setPalette(p);
        c->setChecked(marcada);
        c->onClick = [this](ui::Component& s) { B_LocalizaClick(s); };
        return c;
    };
    chkAguardaAprovacao = caixa("chkAguardaAprovacao", QStringLiteral("Aguardando Aprovação"),
                                cores_situacao::aguardando, true, 440, 24);
    chkAprovadas =
        caixa("chkAprovadas", QStringLiteral("Aprovadas"), cores_situacao::aprovada, true, 440, 44);
    chkNaoAprovadas = caixa("chkNaoAprovadas", QStringLiteral("Não Aprovadas"),
                            cores_situacao::reprovada, false, 440, 64);
    chkEmCompras = caixa("chkEmCompras", QStringLiteral("Em Compras"), cores_situacao::emCompra,
                         true, 620, 24);
    chkCompradas = caixa("chkCompradas", QStringLiteral("Compradas"), cores_situacao::comprada,
                         false, 620, 44);
    chkIncompletas =
        caixa("chkIncompletas", QStringLiteral("Incompletas"), Qt::black, false, 620, 64);

    // Closing the company list searches again, while leaving a date field only fills it in when
    // blank; a changed period takes effect at the next full search.
    DBComboBoxEmpresa->onCloseUp = [this](ui::Component& s) { DBComboBoxEmpresaCloseUp(s); };
    edtDataInicial->onExit = [this](ui::Component& s) { edtDataInicialExit(s); };
    edtDataFinal->onExit = [this](ui::Component& s) { edtDataFinalExit(s); };
}

// Builds the read-only banded grid over DS_MainTable, so rows are changed through the detail forms
// and not in the cells.
void TF_SolicitacaoCompraLote::criaGrade()
{
    cxGridPrincipal = new ui::Grid(this, "cxGridPrincipal");
    cxGridPrincipal->setAlign(ui::Align::Client);
    auto* v = new ui::BandedTableView(cxGridPrincipal, "cxGridPrincipalDBBandedTableView1");
    cxGridPrincipalDBBandedTableView1 = v;
    cxGridPrincipal->setActiveView(v);
    v->setDataSource(&DS_MainTable);
    v->setEditing(false);

    bandSolicitacao = v->createBand("bandSolicitacao", QStringLiteral("Solicitação Compra"));
    bandFechamento = v->createBand("bandFechamento", QStringLiteral("Fechamento"));
    bandAprovacao = v->createBand("bandAprovacao", QStringLiteral("Aprovação"));
    bandRelacionadas =
        v->createBand("bandRelacionadas", QStringLiteral("Solicitações Relacionadas"));
    bandSolicitacao->setWidth(1062);
    bandFechamento->setWidth(300);
    bandAprovacao->setWidth(300);
    bandRelacionadas->setWidth(599);
    for (ui::GridBand* b : {bandFechamento, bandAprovacao, bandRelacionadas}) {
        b->headerColor = corCabecalhoBanda;
        b->headerTextColor = Qt::black;
        b->headerFont = QFont(QStringLiteral("Verdana"), 8);
    }

    // One column of the grid. A width of 0 marks a column that is created but kept hidden.
    struct Coluna
    {
        ui::GridBand* banda;
        const char* campo;
        const char* legenda;
        int largura;
    };
    // The four hidden columns (APROVADO, NUMERO_PROCESSO, ORDEM_COMPRA and DATA_BAIXA) must stay
    // in this table: SituacaoDaCelula reads those fields from the drawn row to choose its colour.
    const Coluna colunas[] = {
        {bandSolicitacao, "CODIGO_EMPRESA", "Empresa", 56},
        {bandSolicitacao, "CHAVE_SOLICITACAO", "Chave", 103},
        {bandSolicitacao, "ANO_SOLICITACAO", "Ano", 52},
        {bandSolicitacao, "NUMERO_SOLICITACAO", "Nº Solicitação", 72},
        {bandSolicitacao, "DATA_SOLICITACAO", "Data", 88},
        {bandSolicitacao, "DESCRICAO", "Descrição", 171},
        {bandSolicitacao, "DESC_ORIGEM", "Origem", 65},
        {bandSolicitacao, "DESC_TIPO", "Tipo", 57},
        {bandSolicitacao, "MATERIAIS", "Material", 398},
        {bandSolicitacao, "APROVADO", "", 0},
        {bandSolicitacao, "NUMERO_PROCESSO", "", 0},
        {bandSolicitacao, "ORDEM_COMPRA", "", 0},
        {bandSolicitacao, "DATA_BAIXA", "", 0},
        {bandFechamento, "DATA_FECHAMENTO", "Data", 150},
        {bandFechamento, "USUARIO_FECHAMENTO", "Usuário", 194},
        {bandAprovacao, "DATA_APROVACAO", "Data", 150},
        {bandAprovacao, "USUARIO_APROVACAO", "Usuário", 212},
        {bandRelacionadas, "QUANTIDADE_SOLICITACAO", "Qtde", 79},
        {bandRelacionadas, "AGUARDANDO_APROVACAO", "Ag. Aprovação", 99},
        {bandRelacionadas, "APROVADAS", "Aprovadas", 79},
        {bandRelacionadas, "REPROVADAS", "Reprovadas", 90},
        {bandRelacionadas, "EM_COMPRAS", "Em Compra", 88},
        {bandRelacionadas, "COMPRADAS", "Compradas", 85},
        {bandRelacionadas, "BAIXADAS", "Baixadas", 79},
    };
    // Each column is named after the view plus its field, for example
    // cxGridPrincipalDBBandedTableView1DESCRICAO. A hidden column still gets a width of 64 in
    // place of its 0.
    for (const Coluna& c : colunas) {
        ui::GridColumn* col =
            v->createColumn(std::string("cxGridPrincipalDBBandedTableView1") + c.campo, c.campo,
                            QString::fromUtf8(c.legenda), c.largura > 0 ? c.largura : 64);
        col->setBand(c.banda);
        col->setReadOnly(true);
        col->setHeaderAlignment(Qt::AlignCenter);
        if (c.largura == 0)
            col->setVisible(false);
    }
    // Stays hidden until FormShow has read the write-off setting and shows it when that is 1.
    colBaixadas = v->columnByFieldName("BAIXADAS");
    colBaixadas->setVisible(false);

    cxGridPrincipal->setStyles(EstilosPadraoGrade());
    cxGridBandTV = v;
    v->onCustomDrawCell = [this](ui::TableView& s, ui::CellDrawArgs& c) {
        cxGridPrincipalDBBandedTableView1CustomDrawCell(s, c);
    };
    v->onCellDblClick = [this](ui::TableView& s, int row, ui::GridColumn* c) {
        cxGridPrincipalDBBandedTableView1CellDblClick(s, row, c);
    };
}

// Gives the queries their statements, field types and events. Nothing is opened here.
void TF_SolicitacaoCompraLote::preparaConsultas()
{
    MainTable.setSql(kSqlListaLotes);
    // The single-request branch comes first and gives NULL for the batch columns, so their
    // types cannot come from the engine.
    using T = db::FieldType;
    const std::pair<const char*, T> tipos[] = {
        {"ID_SOLICITACAO_LOTE", T::Integer},  {"DESCRICAO", T::Text},
        {"DATA_SOLICITACAO", T::DateTime},    {"DATA_FECHAMENTO", T::DateTime},
        {"USUARIO_FECHAMENTO", T::Text},      {"DATA_APROVACAO", T::DateTime},
        {"DATA_CRIACAO", T::DateTime},        {"USUARIO_CRIACAO", T::Text},
        {"DATA_BAIXA", T::DateTime},          {"SITUACAO_FECHAMENTO", T::Text},
        {"ID_SOLICITACAO_COMPRA", T::Integer}};
    for (const auto& [campo, tipo] : tipos)
        MainTable.declareField(campo, tipo);
    // These events also fire when the batch detail form inserts, posts or moves in MainTable,
    // because that form is handed this same query.
    MainTable.afterInsert = [this](db::Query& q) { MainTableAfterInsert(q); };
    MainTable.beforePost = [this](db::Query& q) { MainTableBeforePost(q); };
    MainTable.afterScroll = [this](db::Query& q) { MainTableAfterScroll(q); };
    UPD_MainTable.insertSql().setText(kSqlInsereLote);
    UPD_MainTable.modifySql().setText(kSqlAlteraLote);
    UPD_MainTable.deleteSql().setText(kSqlExcluiLote);

    Q_Empresa.setDatabaseName("Data_Base");
    Q_Empresa.setSql(kSqlEmpresas);
    DS_Empresa.setDataSet(&Q_Empresa);

    // Reads the counts of a batch's related requests for MainTableBeforePost. It has no update
    // object: its values are copied into the batch row and not edited here.
    Q_SolicitacaoRelacionada.setDatabaseName("Data_Base");
    Q_SolicitacaoRelacionada.setCachedUpdates(true);
    Q_SolicitacaoRelacionada.setSql(kSqlSolicitacoesRelacionadas);

    // Holds the single request of the current list row. MainTableAfterScroll opens it, and the
    // single-request form edits it through the three statements below.
    Q_SolicitacaoCompraPadrao.setDatabaseName("Data_Base");
    Q_SolicitacaoCompraPadrao.setCachedUpdates(true);
    Q_SolicitacaoCompraPadrao.setUpdateObject(&UPD_SolicitacaoCompraPadrao);
    Q_SolicitacaoCompraPadrao.setSql(kSqlSolicitacaoPadrao);
    UPD_SolicitacaoCompraPadrao.insertSql().setText(kSqlInsereSolicitacaoPadrao);
    UPD_SolicitacaoCompraPadrao.modifySql().setText(kSqlAlteraSolicitacao);
    UPD_SolicitacaoCompraPadrao.deleteSql().setText(kSqlExcluiSolicitacao);
}

TF_SolicitacaoCompraLoteDetalhe* TF_SolicitacaoCompraLote::detalhe() const
{
    return F_SolicitacaoCompraLoteDetalhe.data();
}

// Reads the company from the current row of Q_Empresa, not from the combo box, so the two must be
// kept on the same company. Returns 0 when the query is closed, empty or has a null code;
// MainTableAfterInsert takes 0 to mean that no company is selected.
long long TF_SolicitacaoCompraLote::empresaSelecionada() const
{
    if (!Q_Empresa.isActive() || Q_Empresa.isEmpty())
        return 0;
    const db::Variant v = Q_Empresa.fieldByName("CODIGO_EMPRESA").value();
    return v.isNull() ? 0 : v.toInteger();
}

// The batch detail form is created once and reused by every new, change and delete of a batch,
// unlike the single-request form, which lives for one action. FormDestroy releases it.
void TF_SolicitacaoCompraLote::FormCreate(ui::Component& sender)
{
    TF_EntryGrid5::FormCreate(sender);
    FMinimizado = false;
    F_SolicitacaoCompraLoteDetalhe = ui::createForm<TF_SolicitacaoCompraLoteDetalhe>(this);
}

// Prepares the filters and then runs the first search. The search comes last because it reads the
// company, both dates and utiliza_baixa, all set above it.
void TF_SolicitacaoCompraLote::FormShow(ui::Component& sender)
{
    TF_EntryGrid5::FormShow(sender);

    Q_Empresa.close();
    Q_Empresa.open();
    const db::Variant atual = EmpresaAtual();
    // The locate moves the query, which empresaSelecionada reads; setting the key value makes the
    // combo box show the same company.
    Q_Empresa.locate("CODIGO_EMPRESA", atual);
    DBComboBoxEmpresa->setKeyValue(atual);

    // The server's clock sets the period, not the workstation's. The floor drops the time of day:
    // 45000.75 becomes 45000 as the final date and 44970 as the initial one.
    const double hoje = std::floor(DataHoraServidor());
    edtDataFinal->setDate(hoje);
    edtDataInicial->setDate(hoje - 30);

    utiliza_baixa = ValorConfiguracao("Utiliza_Baixa_Solicit_Compra");
    colBaixadas->setVisible(utilizaBaixa() == 1);

    B_LocalizaClick(sender);
}

// A missing setting counts as 0, so the write-off is not in use unless it has been configured.
int TF_SolicitacaoCompraLote::utilizaBaixa() const
{
    return utiliza_baixa.isNull() ? 0 : static_cast<int>(utiliza_baixa.toInteger());
}

// The member is cleared before the form is freed, so code that runs during the freeing and asks
// detalhe() gets null instead of a form that is going away.
void TF_SolicitacaoCompraLote::FormDestroy(ui::Component& sender)
{
    TF_EntryGrid5::FormDestroy(sender);
    if (TF_SolicitacaoCompraLoteDetalhe* d = F_SolicitacaoCompraLoteDetalhe.data()) {
        F_SolicitacaoCompraLoteDetalhe = nullptr;
        d->free();
    }
}

// The full search: closes the list, sets all its parameters from the filter panel and opens it
// again. A ticked box is sent as "S" and a clear one as "N", so with the initial ticks aguardando,
// aprovada and em_compra are "S" and the other three "N". New, change and delete end here too,
// which makes their result visible.
void TF_SolicitacaoCompraLote::B_LocalizaClick(ui::Component& sender)
{
    TF_EntryGrid5::B_LocalizaClick(sender);
    MainTable.close();
    const auto marcada = [](const ui::CheckBox* c) { return c->isChecked() ? "S" : "N"; };
    MainTable.paramByName("CODIGO_EMPRESA").setAsInteger(empresaSelecionada());
    MainTable.paramByName("UTILIZA_BAIXA").setAsInteger(utilizaBaixa());
    MainTable.paramByName("DATA_INICIAL").setAsDateTime(edtDataInicial->date());
    MainTable.paramByName("DATA_FINAL").setAsDateTime(edtDataFinal->date());
    MainTable.paramByName("aguardando").setAsText(marcada(chkAguardaAprovacao));
    MainTable.paramByName("aprovada").setAsText(marcada(chkAprovadas));
    MainTable.paramByName("nao_aprovada").setAsText(marcada(chkNaoAprovadas));
    MainTable.paramByName("em_compra").setAsText(marcada(chkEmCompras));
    MainTable.paramByName("comprada").setAsText(marcada(chkCompradas));
    MainTable.paramByName("incompleta").setAsText(marcada(chkIncompletas));
    MainTable.open();
}

// The detail form works on MainTable itself, so the row it inserts is filled by
// MainTableAfterInsert. The search afterwards runs whether the user saved or cancelled.
void TF_SolicitacaoCompraLote::B_NovoClick(ui::Component& sender)
{
    F_SolicitacaoCompraLoteDetalhe->NovoRegistro(MainTable);
    B_LocalizaClick(sender);
}

// Tells a batch from a single request by ORIGEM, which MainTableAfterInsert sets to "L" on new
// batches. Needs an open list with a current row, so its callers check for that first.
bool TF_SolicitacaoCompraLote::linhaEhLote() const
{
    return MainTable.fieldByName("ORIGEM").asText() == "L";
}

void TF_SolicitacaoCompraLote::B_AlteraClick(ui::Component& sender)
{
    TF_EntryGrid5::B_AlteraClick(sender);
    // The button acts even while disabled; a list without rows has nothing to change.
    if (!MainTable.isActive() || MainTable.isEmpty())
        return;
    // A batch is edited on MainTable, and the detail form first gets the write-off setting read in
    // FormShow. A single request is edited on Q_SolicitacaoCompraPadrao, which
    // MainTableAfterScroll has already opened for this row.
    if (linhaEhLote()) {
        F_SolicitacaoCompraLoteDetalhe->setUtilizaBaixa(utilizaBaixa());
        F_SolicitacaoCompraLoteDetalhe->AlteraRegistro(MainTable);
    } else {
        abreSolicitacaoPadrao([this](TF_Detalhe_Solicitacao_Compra_Usuario& d) {
            d.AlteraRegistro(Q_SolicitacaoCompraPadrao);
        });
    }
    B_LocalizaClick(sender);
}

// Follows the same split as the change button: a batch is deleted through MainTable, a single
// request through Q_SolicitacaoCompraPadrao. An empty or closed list leaves before the row's
// ORIGEM is read.
void TF_SolicitacaoCompraLote::B_ExcluiClick(ui::Component& sender)
{
    TF_EntryGrid5::B_ExcluiClick(sender);
    if (!MainTable.isActive() || MainTable.isEmpty())
        return;
    if (linhaEhLote()) {
        F_SolicitacaoCompraLoteDetalhe->ExcluiRegistro(MainTable, true, 0);
    } else {
        abreSolicitacaoPadrao([this](TF_Detalhe_Solicitacao_Compra_Usuario& d) {
            d.ExcluiRegistro(Q_SolicitacaoCompraPadrao);
        });
    }
    B_LocalizaClick(sender);
}

// Opens the single-request form for one action. The form is published in its global pointer while
// acao runs, and the clean-up is registered before acao is called, so an exception from acao does
// not leave the form behind.
template <class Acao> void TF_SolicitacaoCompraLote::abreSolicitacaoPadrao(Acao&& acao)
{
    auto* tela = ui::createForm<TF_Detalhe_Solicitacao_Compra_Usuario>(this);
    F_Detalhe_Solicitacao_Compra_Usuario = tela;
    // The global pointer is cleared only if it still names this form; if another one has been
    // opened and published meanwhile, that one keeps its pointer.
    AoSair libera([tela] {
        if (F_Detalhe_Solicitacao_Compra_Usuario == tela)
            F_Detalhe_Solicitacao_Compra_Usuario = nullptr;
        tela->free();
    });
    // Set before the action, so the form already has its origin when it starts to change or
    // delete.
    tela->vOrigem = "P";
    acao(*tela);
}

// Searches again with only the company replaced. The dates, situations and write-off parameter
// keep the values of the last full search, even if the date fields have been edited since.
void TF_SolicitacaoCompraLote::DBComboBoxEmpresaCloseUp(ui::Component&)
{
    MainTable.close();
    MainTable.paramByName("CODIGO_EMPRESA").setAsInteger(empresaSelecionada());
    MainTable.open();
}

void TF_SolicitacaoCompraLote::edtDataInicialExit(ui::Component&)
{
    preencheDataVazia(*edtDataInicial);
}

void TF_SolicitacaoCompraLote::edtDataFinalExit(ui::Component&)
{
    preencheDataVazia(*edtDataFinal);
}

// A date of 0 or below counts as blank and becomes today's date on the server, without the time.
// This keeps a cleared field from reaching the search as day 0.
void TF_SolicitacaoCompraLote::preencheDataVazia(ui::DateEdit& editor)
{
    if (editor.date() <= 0)
        editor.setDate(std::floor(DataHoraServidor()));
}

void TF_SolicitacaoCompraLote::ExecutarConsultaF91Click(ui::Component&)
{
    B_Localiza->click();
}

// Fills a batch row as soon as it is inserted, before the user sees it. The key, company, dates,
// user and origin are all set here, so the detail form starts from a complete row.
void TF_SolicitacaoCompraLote::MainTableAfterInsert(db::Query& q)
{
    {
        // Finds the employee linked to the database user. A user without one leaves
        // CODIGO_FUNCIONARIO untouched, and the insert goes on.
        db::Query funcionario;
        funcionario.setDatabaseName("Data_Base");
        funcionario.setSql(kSqlFuncionarioDoUsuario);
        funcionario.paramByName("USERNAME").setAsText(UsuarioBanco());
        funcionario.open();
        if (!funcionario.isEmpty())
            q.fieldByName("CODIGO_FUNCIONARIO")
                .setValue(funcionario.fieldByName("CODIGO_FUNCIONARIO").value());
    }
    q.fieldByName("ID_SOLICITACAO_LOTE")
        .setValue(ProximoSequencial("KORTA_MAT.SQ_SOLICITACAO_LOTE"));
    // The company selected in the filter wins; with none selected (0) the session's current
    // company is used.
    const long long selecionada = empresaSelecionada();
    const db::Variant empresa = selecionada != 0 ? db::Variant(selecionada) : EmpresaAtual();
    q.fieldByName("CODIGO_EMPRESA").setValue(empresa);
    const db::Variant razao =
        BuscaValor("KORTA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", empresa);
    // The display text is the code, a dash and the company name: code 3 gives "3 - " followed by
    // its RAZAO_SOCIAL.
    q.fieldByName("DESCRICAO_EMPRESA")
        .setAsText(q.fieldByName("CODIGO_EMPRESA").asText() + " - " + razao.toText());
    // One reading serves both fields, so the request date and the creation date of a new batch are
    // identical. It is the workstation's time, while the search period starts from the server's.
    const double agora = DataHoraEstacao();
    q.fieldByName("DATA_SOLICITACAO").setAsDateTime(agora);
    q.fieldByName("DATA_CRIACAO").setAsDateTime(agora);
    q.fieldByName("USUARIO_CRIACAO").setAsText(UsuarioBanco());
    q.fieldByName("ORIGEM").setAsText("L");
    q.fieldByName("TIPO").setAsInteger(1);
    q.fieldByName("PRIORIDADE").setAsInteger(0);
}

// Runs before a batch row is posted. The description is required for new and stored batches alike;
// the remaining steps need a stored batch and are left out for a new one.
void TF_SolicitacaoCompraLote::MainTableBeforePost(db::Query& q)
{
    // A description made only of spaces counts as missing. The abort stops the post after the
    // warning, so the row stays in edit for the user to correct.
    if (SemEspacos(q.fieldByName("DESCRICAO").asText()).empty()) {
        ui::Dialogs::warning(
            QStringLiteral("ATENÇÃO! Não foi informada a descrição da Solicitação."),
            ui::Form::of(QApplication::activeWindow()));
        db::abortOperation();
    }
    // The state alone is not enough: a new batch whose first save failed is in Edit too, yet has
    // no stored row, and confirmaQueLoteExiste would report it as deleted by another user.
    if (q.state() != db::DataState::Edit || LoteNovo(q))
        return;
    confirmaQueLoteExiste(q);

    // Refreshes the seven counts in the row being saved, so that the list shows current numbers.
    // If the query returns no row, the counts already there are kept.
    Q_SolicitacaoRelacionada.close();
    Q_SolicitacaoRelacionada.paramByName("ID_SOLICITACAO_LOTE")
        .setValue(q.fieldByName("ID_SOLICITACAO_LOTE").value());
    Q_SolicitacaoRelacionada.paramByName("UTILIZA_BAIXA").setAsInteger(utilizaBaixa());
    Q_SolicitacaoRelacionada.open();
    if (!Q_SolicitacaoRelacionada.isEmpty()) {
        for (const char* contagem : {"QUANTIDADE_SOLICITACAO", "AGUARDANDO_APROVACAO", "APROVADAS",
                                     "REPROVADAS", "EM_COMPRAS", "COMPRADAS", "BAIXADAS"})
            q.fieldByName(contagem).setValue(
                Q_SolicitacaoRelacionada.fieldByName(contagem).value());
    }
    Q_SolicitacaoRelacionada.close();

    static const char* const propagadas[] = {"CODIGO_FUNCIONARIO",
                                             "CODIGO_ALMOXARIFADO",
                                             "PRIORIDADE",
                                             "SEQUENCIAL_ORDEM_SERVICO",
                                             "TIPO",
                                             "USO_INTERNO"};
    // Compares each field with its value before the edit; one difference is enough. If only
    // PRIORIDADE goes from 0 to 2, mudou becomes true and all six values are sent to the requests.
    // With no difference the requests are not touched.
    bool mudou = false;
    for (const char* campo : propagadas) {
        const db::Field& f = q.fieldByName(campo);
        mudou = mudou || f.oldValue() != f.value();
    }
    if (!mudou)
        return;
    // Runs on the save's own transaction: a failing save takes it back with the batch row.
    db::Query propaga;
    propaga.setDatabaseName("data_base");
    propaga.setSql(kSqlPropagaLote);
    // The statement's parameters carry the same names as the fields, so a field added to the list
    // above also needs its parameter in kSqlPropagaLote.
    for (const char* campo : propagadas)
        propaga.paramByName(campo).setValue(q.fieldByName(campo).value());
    propaga.paramByName("ID_SOLICITACAO_LOTE")
        .setValue(q.fieldByName("ID_SOLICITACAO_LOTE").value());
    propaga.execSql();
}

// Looks the batch up again by its key and throws if it is gone, which stops the post before counts
// are copied or requests updated.
void TF_SolicitacaoCompraLote::confirmaQueLoteExiste(db::Query& q)
{
    // Without it, saving a batch that another session deleted would update nothing and
    // fail with an engine message the user cannot act on.
    const db::Variant chave = q.fieldByName("ID_SOLICITACAO_LOTE").oldValue();
    db::Query existe;
    existe.setDatabaseName("Data_Base");
    existe.setSql(kSqlLoteExiste);
    existe.paramByName("ID_SOLICITACAO_LOTE").setValue(chave);
    existe.open();
    if (existe.isEmpty())
        throw std::runtime_error("O lote " + chave.toText() +
                                 " foi excluído por outro usuário e não pode ser gravado.");
}

// Keeps Q_SolicitacaoCompraPadrao on the list's current row. When the list is closed or empty, or
// the row has no ID_SOLICITACAO_COMPRA, the key sent is 0; the query is opened all the same, so it
// does not go on holding the request of the previous row.
void TF_SolicitacaoCompraLote::MainTableAfterScroll(db::Query& q)
{
    Q_SolicitacaoCompraPadrao.close();
    const db::Field* chave = q.isActive() ? q.findField("ID_SOLICITACAO_COMPRA") : nullptr;
    const bool temChave = chave && !q.isEmpty() && !chave->isNull();
    Q_SolicitacaoCompraPadrao.paramByName("ID_SOLICITACAO_COMPRA")
        .setAsInteger(temChave ? chave->asInteger() : 0);
    Q_SolicitacaoCompraPadrao.open();
}

void TF_SolicitacaoCompraLote::cxGridPrincipalDBBandedTableView1CustomDrawCell(
    ui::TableView&, ui::CellDrawArgs& cell)
{
    // While a row is being inserted or edited the cells keep their default look, and the situation
    // is not evaluated on unfinished values.
    if (MainTable.state() == db::DataState::Edit || MainTable.state() == db::DataState::Insert)
        return;
    // The last argument makes incomplete rows black in this list. For a selected cell the
    // situation colour is then replaced by white on the selection background, because dark
    // situation colours would be hard to read there.
    cell.fontColor = CorSituacao(SituacaoDaCelula(cell), utilizaBaixa(), true);
    if (cell.selected) {
        cell.fontColor = Qt::white;
        cell.brush = cores_situacao::selecaoFundo;
    }
}

// A double click goes through the change button, so it takes the same branch for batches and
// single requests.
void TF_SolicitacaoCompraLote::cxGridPrincipalDBBandedTableView1CellDblClick(ui::TableView&, int,
                                                                             ui::GridColumn*)
{
    B_Altera->click();
}

void TF_SolicitacaoCompraLote::AppEventsMinimize()
{
    FMinimizado = true;
}

void TF_SolicitacaoCompraLote::AppEventsRestore()
{
    FMinimizado = false;
}

// Turns window state changes into the minimize and restore handlers. FMinimizado remembers an
// earlier minimize, so maximizing a normal window calls neither handler, while leaving the
// minimized state calls AppEventsRestore once.
void TF_SolicitacaoCompraLote::changeEvent(QEvent* event)
{
    TF_EntryGrid5::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    if (isMinimized())
        AppEventsMinimize();
    else if (FMinimizado)
        AppEventsRestore();
}
