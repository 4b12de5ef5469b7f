#include "U_Detalhe_Solicitacao_Compra_Usuario.h"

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

#include <stdexcept>

TF_Detalhe_Solicitacao_Compra_Usuario* F_Detalhe_Solicitacao_Compra_Usuario = nullptr;

namespace {

[[noreturn]] void aindaNaoFeito(const char* rotina)
{
    throw std::logic_error(std::string("TF_Detalhe_Solicitacao_Compra_Usuario::") + rotina +
                           ": not built yet");
}

} // namespace

TF_Detalhe_Solicitacao_Compra_Usuario::TF_Detalhe_Solicitacao_Compra_Usuario(QWidget* owner)
    : TF_DetailGrid2(owner, "F_Detalhe_Solicitacao_Compra_Usuario",
                     {"TF_Detalhe_Solicitacao_Compra_Usuario"})
{
    setCaption(QStringLiteral("Detalhe Solicitação de Compra"));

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
    AdrockDBRadioGroup1->setItems({QStringLiteral("Estoque"), QStringLiteral("Aplicação Direta")});
    AdrockDBRadioGroup1->setValues({QStringLiteral("1"), QStringLiteral("2")});
    AdrockDBRadioGroup1->setColumns(2);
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
    GrupoEstoque->setBounds(8, 404, 690, 96);
    lblEstoque = rotulo(GrupoEstoque, "lblEstoque", QStringLiteral("Estoque"), 0, 0);
    lblConsumo = rotulo(GrupoEstoque, "lblConsumo", QStringLiteral("Consumo"), 0, 0);
    lblPendentes = rotulo(GrupoEstoque, "lblPendentes",
                          QStringLiteral("Solicitações e Compras Pendentes"), 0, 0);
    stEstoqueInicial = new ui::Label(GrupoEstoque, "stEstoqueInicial");
    stEstoqueMinimo = new ui::Label(GrupoEstoque, "stEstoqueMinimo");
    stEstoqueMaximo = new ui::Label(GrupoEstoque, "stEstoqueMaximo");
    stConsumoAtual = new ui::Label(GrupoEstoque, "stConsumoAtual");
    stConsumoAnterior = new ui::Label(GrupoEstoque, "stConsumoAnterior");
    stConsumoTrimestral = new ui::Label(GrupoEstoque, "stConsumoTrimestral");
    stSolicitacoesPendentes = new ui::Label(GrupoEstoque, "stSolicitacoesPendentes");
    B_SolicitacoesPendentes = botao(GrupoEstoque, "B_SolicitacoesPendentes", 0, 0);
    stOrdensPendentes = new ui::Label(GrupoEstoque, "stOrdensPendentes");
    stPrecoUltimaCompra = new ui::Label(GrupoEstoque, "stPrecoUltimaCompra");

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
    GridAnexos->setPopupMenu(PopupAnexos);

    Q_Anexos.setDatabaseName("Data_Base");
    Q_ContaContabil.setDatabaseName("Data_Base");
    Q_Verifica_conta_contabil.setDatabaseName("Data_Base");
    Q_Pesquisa_Material.setDatabaseName("Data_Base");
}

TF_Detalhe_Solicitacao_Compra_Usuario::~TF_Detalhe_Solicitacao_Compra_Usuario()
{
    if (F_Detalhe_Solicitacao_Compra_Usuario == this)
        F_Detalhe_Solicitacao_Compra_Usuario = nullptr;
}

void TF_Detalhe_Solicitacao_Compra_Usuario::setModoOperacao(tModoOperacao pModo)
{
    _modoOperacao = pModo;
}

void TF_Detalhe_Solicitacao_Compra_Usuario::CriaSolicitacao(db::Query&, double, double, double,
                                                            double)
{
    aindaNaoFeito("CriaSolicitacao");
}

void TF_Detalhe_Solicitacao_Compra_Usuario::verifica_conta_contabil(double)
{
    aindaNaoFeito("verifica_conta_contabil");
}

void TF_Detalhe_Solicitacao_Compra_Usuario::atualiza_estoque(double)
{
    aindaNaoFeito("atualiza_estoque");
}

#define SOL_AINDA_NAO_FEITO(rotina)                                                                \
    void TF_Detalhe_Solicitacao_Compra_Usuario::rotina(ui::Component&) { aindaNaoFeito(#rotina); }

SOL_AINDA_NAO_FEITO(DBEdit1Exit)
SOL_AINDA_NAO_FEITO(DBEdit13Exit)
SOL_AINDA_NAO_FEITO(DBEdit2Exit)
SOL_AINDA_NAO_FEITO(DBEdit3Exit)
SOL_AINDA_NAO_FEITO(DBEdit11Exit)
SOL_AINDA_NAO_FEITO(DBEdit12Exit)
SOL_AINDA_NAO_FEITO(DBEdit14Exit)
SOL_AINDA_NAO_FEITO(edtOrdemServicoExit)
SOL_AINDA_NAO_FEITO(b_EmpresaClick)
SOL_AINDA_NAO_FEITO(B_AlmoxarifadoClick)
SOL_AINDA_NAO_FEITO(SpeedButton6Click)
SOL_AINDA_NAO_FEITO(b_usuarioClick)
SOL_AINDA_NAO_FEITO(btnOrdemServicoClick)
SOL_AINDA_NAO_FEITO(SpeedButton5Click)
SOL_AINDA_NAO_FEITO(SpeedButton4Click)
SOL_AINDA_NAO_FEITO(AdrockDBRadioGroup1Click)
SOL_AINDA_NAO_FEITO(B_SolicitacoesPendentesClick)
SOL_AINDA_NAO_FEITO(B_AdicionaAnexoClick)
SOL_AINDA_NAO_FEITO(B_ExcluiAnexoClick)
SOL_AINDA_NAO_FEITO(B_VisualizaAnexoClick)

void TF_Detalhe_Solicitacao_Compra_Usuario::FormCreate(ui::Component& sender)
{
    TF_DetailGrid2::FormCreate(sender);
    vOrigem = "P";
    _modoOperacao = tModoOperacao::tmInsertUpdate;
}

void TF_Detalhe_Solicitacao_Compra_Usuario::FormShow(ui::Component& sender)
{
    TF_DetailGrid2::FormShow(sender);
    dsSolicitacaoCompra.setDataSet(MainTable);
}

void TF_Detalhe_Solicitacao_Compra_Usuario::FormClose(ui::Component& sender,
                                                      ui::CloseAction& action)
{
    TF_DetailGrid2::FormClose(sender, action);
}

void TF_Detalhe_Solicitacao_Compra_Usuario::Novo()
{
    TF_DetailGrid2::Novo();
}

void TF_Detalhe_Solicitacao_Compra_Usuario::verifica_aplicacao_direta()
{
    aindaNaoFeito("verifica_aplicacao_direta");
}

void TF_Detalhe_Solicitacao_Compra_Usuario::verifica_permissao_empenho()
{
    aindaNaoFeito("verifica_permissao_empenho");
}

void TF_Detalhe_Solicitacao_Compra_Usuario::empenhoPadraoDoGrupo()
{
    aindaNaoFeito("empenhoPadraoDoGrupo");
}
