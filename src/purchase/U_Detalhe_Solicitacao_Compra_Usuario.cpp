#include "U_Detalhe_Solicitacao_Compra_Usuario.h"

#include "U_ArquivoTemporario.h"
#include "U_CompraDuplicada.h"
#include "U_GraficoConsumo.h"
#include "U_PainelAlcada.h"
#include "U_PainelEstoqueSql.h"
#include "U_SolicitacoesPendentes.h"

#include "data/U_AoSair.h"
#include "data/U_HabilitaControles.h"
#include "data/U_Rotinas.h"
#include "lookup/U_PesquisaGlobal5.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/DisplayFormat.h"
#include "db/Field.h"
#include "ui/controls/GroupBox.h"
#include "ui/controls/Label.h"
#include "ui/controls/MenuItem.h"
#include "ui/controls/PageControl.h"
#include "ui/controls/Panel.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SpeedButton.h"
#include "ui/core/Guarded.h"
#include "ui/data/DataCheckBox.h"
#include "ui/data/DataDateEdit.h"
#include "ui/data/DataEdit.h"
#include "ui/data/DataMemo.h"
#include "ui/data/DataRadioGroup.h"
#include "ui/data/DataText.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/grid/Grid.h"
#include "ui/grid/GridColumn.h"
#include "ui/grid/TableView.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QStyle>
#include <QTimer>

#include <cmath>
#include <exception>
#include <optional>
#include <stdexcept>

TF_Detalhe_Solicitacao_Compra_Usuario* F_Detalhe_Solicitacao_Compra_Usuario = nullptr;

namespace {

constexpr const char* kBase = "Data_Base";
const QColor corJanela(Qt::white);
const QColor corMenu(0xF0, 0xF0, 0xF0);
const QColor corBotao(0xF0, 0xF0, 0xF0);
const QColor corPrata(0xC0, 0xC0, 0xC0);

// Sizes of the request's text and number columns as the ERP defines them.
constexpr int TamanhoObservacao = 1024;
constexpr int TamanhoUsoInterno = 250;
constexpr int TamanhoMarca = 60;
constexpr int DigitosInteirosQuantidade = 11; // NUMBER(15,4)

// The side column beside the fields and the stock panel: approval rule above, chart below.
constexpr int LarguraTela = 1030;
constexpr int ColunaLateralX = 706;
constexpr int ColunaLateralLargura = 308;
constexpr int AlturaAlcada = 200;

// A statement used and released inside one routine.
class Consulta
{
public:
    explicit Consulta(std::initializer_list<const char*> linhas)
    {
        m_query.setDatabaseName(kBase);
        for (const char* l : linhas)
            m_query.sql().add(l);
    }
    db::Query* operator->() { return &m_query; }
    db::Query& operator*() { return m_query; }

private:
    db::Query m_query;
};

QString texto(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

bool emEdicao(const db::Query& q)
{
    return q.state() == db::DataState::Insert || q.state() == db::DataState::Edit;
}

// A code typed into an edit: digits only (an optional sign, and a zero fraction a numeric
// field shows); anything else is not a code.
std::optional<long long> codigoDoTexto(const QString& bruto)
{
    QString t = bruto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (const int virgula = t.indexOf(QLatin1Char(',')); virgula >= 0) {
        for (int i = virgula + 1; i < t.size(); ++i)
            if (t[i] != QLatin1Char('0'))
                return std::nullopt;
        t.truncate(virgula);
    }
    int i = (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) ? 1 : 0;
    if (i >= t.size() || t.size() > 18)
        return std::nullopt;
    for (int j = i; j < t.size(); ++j)
        if (!t[j].isDigit() || t[j].unicode() > 127)
            return std::nullopt;
    return t.toLongLong();
}

long long comoCodigo(const db::Variant& v)
{
    return static_cast<long long>(std::llround(v.toFloat()));
}

// Whether a code exists (nullopt when it does not) and is active: the statement selects the
// code and ATIVO for the parameter `parametro`. A text that is no code exists nowhere.
std::optional<bool> ativoDoCodigo(std::initializer_list<const char*> sql, const char* parametro,
                                  std::optional<long long> codigo)
{
    if (!codigo)
        return std::nullopt;
    Consulta c(sql);
    c->paramByName(parametro).setAsInteger(*codigo);
    c->open();
    if (c->isEmpty())
        return std::nullopt;
    return c->fieldByName("ativo").asInteger() != 0;
}

// The group's configuration of an empenho (Q_Checagem3): nullopt when the empenho is not
// configured for the family and group, else its cost object (maybe null).
std::optional<db::Variant> empenhoConfiguradoNoGrupo(const db::Variant& familia,
                                                     const db::Variant& grupo,
                                                     const db::Variant& empenho)
{
    Consulta c{"SELECT /*PRG #1598*/ CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO",
               "  FROM KORTA_MAT.GRUPO_OBJETO_EMPENHO",
               " WHERE CODIGO_FAMILIA = :familia AND CODIGO_GRUPO = :grupo",
               "   AND CODIGO_EMPENHO = :empenho"};
    c->setName("Q_Checagem3");
    c->paramByName("familia").setValue(familia);
    c->paramByName("grupo").setValue(grupo);
    c->paramByName("empenho").setValue(empenho);
    c->open();
    if (c->isEmpty())
        return std::nullopt;
    return c->fieldByName("CODIGO_OBJETO_CUSTO").value();
}

// The material's lead time in days (Q_Lead_Time); 0 when it has none.
double leadTimeDoMaterial(long long material)
{
    Consulta dias{"SELECT /*PRG #1598*/ NVL(LEAD_TIME,0) LEAD_TIME FROM KORTA_MAT.MATERIAL",
                  " WHERE CODIGO_MATERIAL = :material"};
    dias->setName("Q_Lead_Time");
    dias->paramByName("material").setAsInteger(material);
    dias->open();
    return dias->isEmpty() ? 0 : dias->field(0).asFloat();
}

// The panel's numbers: "###,##0.00" with the workstation's separators.
QString formataPainel(double valor)
{
    static const db::DisplayFormat formato("###,##0.00");
    QString t = QString::fromStdString(formato.format(valor)); // "1.234,50"
    const QLocale local;
    const QString decimal = local.decimalPoint();
    const QString milhar = local.groupSeparator();
    QString saida;
    for (QChar c : t) {
        if (c == QLatin1Char('.'))
            saida += milhar;
        else if (c == QLatin1Char(','))
            saida += decimal;
        else
            saida += c;
    }
    return saida;
}

// A literal of the user's name for statement texts that cannot take parameters (the lookup
// dialog wraps the text it is given): quotes doubled.
std::string literal(std::string_view valor)
{
    std::string s = "'";
    for (char c : valor) {
        s += c;
        if (c == '\'')
            s += '\'';
    }
    return s + "'";
}

// The configured empenhos of a group (its GRUPO_OBJETO_EMPENHO rows and its default empenho),
// with family and group given as parameter names or numbers.
std::string empenhosDoGrupo(const std::string& grupo, const std::string& familia)
{
    return "SELECT G.CODIGO_EMPENHO, E.DESCRICAO DESCRICAO_EMPENHO"
           "  FROM KORTA_MAT.GRUPO_OBJETO_EMPENHO G, KORTA_GER.EMPENHO E, KORTA_GER.OBJETO_CUSTO O"
           " WHERE G.CODIGO_EMPENHO = E.CODIGO_EMPENHO"
           "   AND G.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO(+)"
           "   AND G.CODIGO_GRUPO = " +
           grupo + " AND G.CODIGO_FAMILIA = " + familia +
           " UNION ALL "
           "SELECT G.CODIGO_EMPENHO, E.DESCRICAO DESCRICAO_EMPENHO"
           "  FROM KORTA_MAT.GRUPO G, KORTA_MAT.FAMILIA F, KORTA_GER.EMPENHO E"
           " WHERE G.CODIGO_FAMILIA = F.CODIGO_FAMILIA"
           "   AND G.CODIGO_EMPENHO = E.CODIGO_EMPENHO"
           "   AND G.CODIGO_GRUPO = " +
           grupo + " AND G.CODIGO_FAMILIA = " + familia;
}

// The account of an empenho code serves the company: it belongs to it or to the company whose
// branch it is, and it is a leaf account.
std::string contaDaEmpresa(const std::string& empresa)
{
    return "   AND ((CC.CODIGO_EMPRESA = " + empresa +
           ") OR "
           "        (CC.CODIGO_EMPRESA IN (SELECT E.CODIGO_EMPRESA FROM KORTA_FIS.FILIAL E"
           "                                WHERE E.CODIGO_EMPRESA_FILIAL = " +
           empresa +
           ")))"
           "   AND KORTA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0";
}

struct ColunasContas
{
    std::string codigo, descricao;
    bool marcador; // the "mensagem" column: '0' any account of the company, '1' the group's
};

// The accounts allowed for a material group: the group's configured empenhos that serve the
// company, or, when none does, every active financial empenho that serves it.
std::string contasPermitidas(const std::string& empresa, const std::string& grupo,
                             const std::string& familia, const ColunasContas& c)
{
    auto colunas = [&](const char* descricao, const char* codigo, const char* marca) {
        std::string s = c.marcador ? std::string(descricao) + " \"" + c.descricao + "\", " +
                                         codigo + " \"" + c.codigo + "\", '" + marca + "' mensagem"
                                   : std::string(codigo) + " \"" + c.codigo + "\", " + descricao +
                                         " \"" + c.descricao + "\"";
        return s;
    };
    return "SELECT X.* FROM (SELECT " + colunas("E.DESCRICAO", "E.CODIGO_EMPENHO", "0") +
           "  FROM KORTA_GER.EMPENHO E, KORTA_FIS.CONTA_CONTABIL CC"
           " WHERE ATIVO = 1 AND TIPO_EMPENHO_FINANCEIRO = 1"
           "   AND E.CODIGO_EMPENHO = CC.CONTA" +
           contaDaEmpresa(empresa) + ") X WHERE NOT EXISTS (SELECT 1 FROM (" +
           empenhosDoGrupo(grupo, familia) +
           ") EX, KORTA_FIS.CONTA_CONTABIL CC WHERE EX.CODIGO_EMPENHO = CC.CONTA" +
           contaDaEmpresa(empresa) +
           ") UNION ALL "
           "SELECT X2.* FROM (SELECT DISTINCT " +
           colunas("EX.DESCRICAO_EMPENHO", "EX.CODIGO_EMPENHO", "1") + " FROM (" +
           empenhosDoGrupo(grupo, familia) +
           ") EX, KORTA_FIS.CONTA_CONTABIL CC WHERE EX.CODIGO_EMPENHO = CC.CONTA" +
           contaDaEmpresa(empresa) + ") X2";
}

// The last line of the allowed-accounts statement: emptied to list every allowed account,
// restored to test one code.
const char* const FiltroContaContabil = "WHERE CÓDIGO = :CODIGO_EMPENHO";

void defineFiltroConta(db::Query& q, const char* filtro)
{
    q.close();
    q.sql().set(q.sql().count() - 1, filtro);
}

} // namespace

TF_Detalhe_Solicitacao_Compra_Usuario::TF_Detalhe_Solicitacao_Compra_Usuario(QWidget* owner)
    : TF_DetailGrid2(owner, "F_Detalhe_Solicitacao_Compra_Usuario",
                     {"TF_Detalhe_Solicitacao_Compra_Usuario"})
{
    setCaption(QStringLiteral("Detalhe Solicitação de Compra"));
    resize(LarguraTela, 660);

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
    GrupoEstoque->setBounds(8, 404, 690, 104);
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
        const int legendaLargura = x > 400 ? 140 : 130;
        const int valorLargura = x > 400 ? 52 : 80;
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
    B_SolicitacoesPendentes = botao(GrupoEstoque, "B_SolicitacoesPendentes", 662, 28);
    B_SolicitacoesPendentes->setToolTip(QStringLiteral("Solicitações Pendentes"));
    stOrdensPendentes = valor("stOrdensPendentes", "lblOrdensPendentes",
                              QStringLiteral("Ordens Pendentes"), 464, 50);
    stPrecoUltimaCompra = valor("stPrecoUltimaCompra", "lblPrecoUltimaCompra",
                                QStringLiteral("Preço da última compra"), 464, 70);
    lblSugerido = rotulo(GrupoEstoque, "lblSugerido", QStringLiteral("Sugerido"), 6, 90);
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
    B_UsaSugerido->setBounds(224, 89, 44, 20);
    B_UsaSugerido->setToolTip(QStringLiteral("Usa a quantidade sugerida na solicitação"));
    // Four rows of figures, closer together, so the panel still fits the screen's height.
    GrupoEstoque->setBounds(8, 404, 690, 112);

    GrupoAlcada = new TPainelAlcada(g, "GrupoAlcada", dsSolicitacaoCompra);
    GrupoAlcada->setBounds(ColunaLateralX, 4, ColunaLateralLargura, AlturaAlcada);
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
    GridAnexos->setPopupMenu(PopupAnexos);

    DBMemo1->setMaxLength(TamanhoObservacao);
    DBMemo2->setMaxLength(TamanhoUsoInterno);
    DBEdit5->setMaxLength(TamanhoMarca);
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
    Q_Anexos.setDatabaseName(kBase);
    Q_Anexos.sql().add("SELECT /*PRG #1598*/ a.id_solicitacao_compra_anexos, a.ano_solicitacao,");
    Q_Anexos.sql().add("       a.numero_solicitacao, a.nome_arquivo, a.observacao, a.anexo,");
    Q_Anexos.sql().add("       a.enviar_fornecedor, a.usuario, a.data");
    Q_Anexos.sql().add("  FROM korta_mat.solicitacao_compra_anexos a");
    Q_Anexos.sql().add(" WHERE a.ano_solicitacao    = :ano_solicitacao");
    Q_Anexos.sql().add("   AND a.numero_solicitacao = :numero_solicitacao");
    UPD_Anexos.modifySql().add("UPDATE korta_mat.solicitacao_compra_anexos");
    UPD_Anexos.modifySql().add("   SET observacao = :OBSERVACAO,");
    UPD_Anexos.modifySql().add("       enviar_fornecedor = :ENVIAR_FORNECEDOR");
    UPD_Anexos.modifySql().add(
        " WHERE id_solicitacao_compra_anexos = :OLD_ID_SOLICITACAO_COMPRA_ANEXOS");
    UPD_Anexos.deleteSql().add("DELETE FROM korta_mat.solicitacao_compra_anexos");
    UPD_Anexos.deleteSql().add(
        " WHERE id_solicitacao_compra_anexos = :OLD_ID_SOLICITACAO_COMPRA_ANEXOS");
    Q_Anexos.setCachedUpdates(true);
    Q_Anexos.setUpdateObject(&UPD_Anexos);
    // A posted row is written at once: the list has no save of its own.
    Q_Anexos.afterPost = [](db::Query& q) {
        q.applyUpdates();
        q.commitUpdates();
    };
    Q_Anexos.afterOpen = [](db::Query& q) {
        if (db::Field* enviar = q.findField("ENVIAR_FORNECEDOR"))
            enviar->onChange = [&q](db::Field&) { q.post(); };
    };

    Q_ContaContabil.setDatabaseName(kBase);
    Q_ContaContabil.sql().add("SELECT /*PRG #1598*/ Tmp.*, o.descricao");
    Q_ContaContabil.sql().add("  FROM (SELECT cc.possui_centro_custo,");
    Q_ContaContabil.sql().add(
        "               (SELECT COUNT(*) FROM korta_fis.conta_contabil_objeto_custo co");
    Q_ContaContabil.sql().add("                 WHERE co.codigo_conta_contabil = "
                              "cc.codigo_conta_contabil) possui_objeto_custo,");
    Q_ContaContabil.sql().add("               (SELECT MAX(co.codigo_objeto_custo) FROM "
                              "korta_fis.conta_contabil_objeto_custo co");
    Q_ContaContabil.sql().add(
        "                 WHERE co.codigo_conta_contabil = cc.codigo_conta_contabil");
    Q_ContaContabil.sql().add("                HAVING COUNT(*) = 1) codigo_objeto_custo,");
    Q_ContaContabil.sql().add("               cc.codigo_conta_contabil, cc.conta");
    Q_ContaContabil.sql().add("          FROM korta_fis.conta_contabil cc");
    Q_ContaContabil.sql().add("         WHERE cc.conta = :codigo_empenho");
    Q_ContaContabil.sql().add("           AND ((cc.codigo_empresa = :codigo_empresa) OR");
    Q_ContaContabil.sql().add(
        "                (cc.codigo_empresa IN (SELECT f.codigo_empresa FROM korta_fis.filial f");
    Q_ContaContabil.sql().add("                                        WHERE "
                              "f.codigo_empresa_filial = :codigo_empresa)))) Tmp,");
    Q_ContaContabil.sql().add("       korta_ger.objeto_custo o");
    Q_ContaContabil.sql().add(" WHERE Tmp.codigo_objeto_custo = o.codigo_objeto_custo(+)");

    Q_Verifica_conta_contabil.setDatabaseName(kBase);
    Q_Verifica_conta_contabil.sql().add("SELECT * FROM (");
    Q_Verifica_conta_contabil.sql().add(contasPermitidas(
        ":CODIGO_EMPRESA", ":CODIGO_GRUPO", ":CODIGO_FAMILIA", {"CÓDIGO", "DESCRIÇÃO", true}));
    Q_Verifica_conta_contabil.sql().add(")");
    Q_Verifica_conta_contabil.sql().add(FiltroContaContabil);

    Q_Pesquisa_Material.setDatabaseName(kBase);
    Q_Pesquisa_Material.sql().add(
        "SELECT /*PRG #1598*/ MATERIAL.NOME MATERIAL, FAMILIA.NOME FAMILIA,");
    Q_Pesquisa_Material.sql().add("       GRUPO.NOME GRUPO, GRUPO.ATIVO GRUPO_ATIVO,");
    Q_Pesquisa_Material.sql().add("       UNIDADE_MEDIDA.DESCRICAO UNIDADE_MEDIDA,");
    Q_Pesquisa_Material.sql().add("       NVL(IDENTIFICACAO.COMPRA, 0) EFETUA_COMPRA,");
    Q_Pesquisa_Material.sql().add("       MATERIAL.CODIGO_FAMILIA, MATERIAL.CODIGO_GRUPO");
    Q_Pesquisa_Material.sql().add("  FROM KORTA_MAT.MATERIAL, KORTA_MAT.FAMILIA, KORTA_MAT.GRUPO,");
    Q_Pesquisa_Material.sql().add("       KORTA_MAT.UNIDADE_MEDIDA, KORTA_MAT.IDENTIFICACAO");
    Q_Pesquisa_Material.sql().add(" WHERE MATERIAL.CODIGO_FAMILIA = FAMILIA.CODIGO_FAMILIA");
    Q_Pesquisa_Material.sql().add("   AND MATERIAL.CODIGO_FAMILIA = GRUPO.CODIGO_FAMILIA");
    Q_Pesquisa_Material.sql().add("   AND MATERIAL.CODIGO_GRUPO = GRUPO.CODIGO_GRUPO");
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
        edit->onKeyDown = [b = botaoPesquisa](ui::Component&, int& key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_F3 && b->isEnabled()) {
                key = 0;
                b->click();
            }
        };
    }
    ligaEventos();
}

void TF_Detalhe_Solicitacao_Compra_Usuario::ligaEventos()
{
    using Self = TF_Detalhe_Solicitacao_Compra_Usuario;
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
    AdicionaAnexo1->onClick = [this](ui::Component&) { B_AdicionaAnexo->click(); };
    ExcluiAnexo1->onClick = [this](ui::Component&) { B_ExcluiAnexo->click(); };
    VisualizaAnexo1->onClick = [this](ui::Component&) { B_VisualizaAnexo->click(); };
}

TF_Detalhe_Solicitacao_Compra_Usuario::~TF_Detalhe_Solicitacao_Compra_Usuario()
{
    if (F_Detalhe_Solicitacao_Compra_Usuario == this)
        F_Detalhe_Solicitacao_Compra_Usuario = nullptr;
    // The window hides its children as it goes: the approval panel would otherwise ask this
    // screen, already half destroyed, to lay out its side column again.
    if (GrupoAlcada)
        disconnect(GrupoAlcada, nullptr, this, nullptr);
}

// --- small helpers

db::Query& TF_Detalhe_Solicitacao_Compra_Usuario::linha() const
{
    if (!MainTable)
        throw std::logic_error("The request detail has no request query");
    return *MainTable;
}

bool TF_Detalhe_Solicitacao_Compra_Usuario::linhaEmEdicao() const
{
    return MainTable && emEdicao(*MainTable);
}

bool TF_Detalhe_Solicitacao_Compra_Usuario::tipoEstoque() const
{
    const db::Field& tipo = linha().fieldByName("TIPO");
    return !tipo.isNull() && tipo.asText() == "1";
}

void TF_Detalhe_Solicitacao_Compra_Usuario::defineCampo(const char* campo, const db::Variant& valor)
{
    db::Field& f = linha().fieldByName(campo);
    if (!linhaEmEdicao())
        return;
    if (f.isNull() == valor.isNull() && (valor.isNull() || f.value() == valor))
        return;
    f.setValue(valor);
}

void TF_Detalhe_Solicitacao_Compra_Usuario::focaSePuder(ui::Control* controle)
{
    // A refused stored value while the screen opens (the edit disabled, the window not yet
    // shown) only shows its message.
    if (controle && controle->canFocus())
        controle->focus();
}

void TF_Detalhe_Solicitacao_Compra_Usuario::devolveFoco(ui::Control* controle)
{
    // The exit goes on (a warning only), so the focus comes back once it has moved on.
    QTimer::singleShot(0, this, [this, alvo = QPointer<QWidget>(controle->asWidget())] {
        if (alvo)
            ui::guarded([this, &alvo] { focaSePuder(ui::Control::fromWidget(alvo)); });
    });
}

void TF_Detalhe_Solicitacao_Compra_Usuario::recusa(ui::Control* controle, bool erro,
                                                   const QString& mensagem)
{
    if (erro)
        ui::Dialogs::error(mensagem, this);
    else
        ui::Dialogs::warning(mensagem, this);
    focaSePuder(controle);
    db::abortOperation();
}

void TF_Detalhe_Solicitacao_Compra_Usuario::executaSemInterromper(
    void (TF_Detalhe_Solicitacao_Compra_Usuario::*saida)(ui::Component&), ui::Control* controle)
{
    try {
        (this->*saida)(*controle);
    } catch (const db::Abort&) {
        // The message was shown; the rest of the showing still runs.
    }
}

db::Variant TF_Detalhe_Solicitacao_Compra_Usuario::pesquisa(const std::string& sql, int campoPadrao)
{
    if (!F_PesquisaGlobal5)
        throw std::logic_error("The lookup dialog F_PesquisaGlobal5 does not exist");
    return F_PesquisaGlobal5->Open(sql, 1, campoPadrao, 3, pgWordSearch, "");
}

// --- entry points

void TF_Detalhe_Solicitacao_Compra_Usuario::setModoOperacao(tModoOperacao pModo)
{
    _modoOperacao = pModo;
}

void TF_Detalhe_Solicitacao_Compra_Usuario::CriaSolicitacao(db::Query& MTable,
                                                            double CodigoMaterial,
                                                            double Quantidade,
                                                            double CodigoObjetoCusto,
                                                            double CodigoSolicitante)
{
    MainTable = &MTable;
    if (!MTable.isActive())
        MTable.open();
    Novo();
    db::Query& q = linha();
    q.fieldByName("codigo_material").setAsFloat(CodigoMaterial);
    q.fieldByName("quantidade").setAsFloat(Quantidade);
    q.fieldByName("codigo_objeto_custo_orcamento").setAsFloat(CodigoObjetoCusto);
    q.fieldByName("codigo_funcionario").setAsFloat(CodigoSolicitante);
    q.fieldByName("DESC_OBJETO_CUSTO_ORCAMENTO")
        .setValue(BuscaValor("Korta_Ger.Objeto_Custo", "descricao", "codigo_objeto_custo", "",
                             db::Variant(comoCodigo(db::Variant(CodigoObjetoCusto)))));
    q.fieldByName("NOME_FUNCIONARIO")
        .setValue(BuscaValor("KORTA_RH.FUNCIONARIO", "nome", "codigo_funcionario", "",
                             db::Variant(comoCodigo(db::Variant(CodigoSolicitante)))));
    Q_Pesquisa_Material.close();
    Q_Pesquisa_Material.paramByName("material").setAsFloat(CodigoMaterial);
    Q_Pesquisa_Material.open();
    for (const char* campo : {"MATERIAL", "FAMILIA", "GRUPO", "UNIDADE_MEDIDA"})
        q.fieldByName(campo).setValue(Q_Pesquisa_Material.fieldByName(campo).value());
    if (!q.fieldByName("codigo_material").isNull())
        empenhoPadraoDoGrupo();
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
    vOrigem = "P";
    _modoOperacao = tModoOperacao::tmInsertUpdate;
}

void TF_Detalhe_Solicitacao_Compra_Usuario::FormShow(ui::Component& sender)
{
    db::Query& q = linha();
    // A view-only opening took the handlers away; this one may edit again.
    ligaEventos();
    Grava1->setEnabled(true);
    Novo1->setEnabled(true);

    dsSolicitacaoCompra.setDataSet(&q);
    PageControl1->setActivePageIndex(0);
    GraficoConsumo->esquece();
    m_materialLeadTime = 0;
    GrupoAlcada->abre(vOrigem == "L");

    auto configuracao = [](const char* coluna) {
        const db::Variant v = ValorConfiguracao(coluna);
        return v.isNull() ? 0 : static_cast<int>(v.toInteger());
    };
    plano_contas_unificado = configuracao("plano_contas_unificado");
    Utiliza_Baixa_Solicit_Compra = configuracao("Utiliza_Baixa_Solicit_Compra");

    HabilitaControles(*Panel1, true);
    HabilitaControles(*PageControl1, true);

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
    atualiza_estoque(material.isNull() ? 0 : material.asFloat());

    const db::Field& ordem = q.fieldByName("SEQUENCIAL_ORDEM_SERVICO");
    txtOrdemServico->setCaption(
        !ordem.isNull() && ordem.asFloat() != 0
            ? QString::fromStdString(q.fieldByName("DESCRICAO_ORDEM_SERVICO").asText())
            : QString());

    const bool inserindo = q.state() == db::DataState::Insert;
    if (inserindo) {
        FirstTabField = AdrockDBRadioGroup1;
        executaSemInterromper(&TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit1Exit, DBEdit1);
        executaSemInterromper(&TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit11Exit, DBEdit11);
    } else {
        if (plano_contas_unificado == 1) {
            const db::Field& empenho = q.fieldByName("CODIGO_EMPENHO");
            verifica_conta_contabil(empenho.isNull() ? 0 : empenho.asFloat());
        }
        AdrockDBRadioGroup1->setEnabled(false);
        FirstTabField = AdrockDBDateTimeEdit1;
        if (q.state() == db::DataState::Edit) {
            DBEdit8->setReadOnly(true);
            DBEdit7->setReadOnly(true);
            const db::Field& processo = q.fieldByName("NUMERO_PROCESSO");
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
            if (q.fieldByName("APROVADO").asText() == "S") {
                HabilitaControles(*Panel1, false);
                HabilitaControles(*PageControl1, false);
                B_Grava->setEnabled(false);
                // Ctrl+S clicks the button even when it is disabled.
                Grava1->setEnabled(false);
            }
        }
    }

    const bool dataFixa = configuracao("DATA_SOLICITACAO_COMPRA") == 0;
    AdrockDBDateTimeEdit1->setReadOnly(dataFixa);
    AdrockDBDateTimeEdit1->setColor(dataFixa ? corPrata : corJanela);

    if (plano_contas_unificado == 1)
        Label15->setCaption(texto("Conta Contábil"));
    else
        Label15->setCaption(QStringLiteral("Empenho"));
    ajustaClassificacao();
    ajustaOrdemServico();
    reabreAnexos();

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

    TF_DetailGrid2::FormShow(sender);

    if (_modoOperacao == tModoOperacao::tmVisualizacao) {
        HabilitaControles(*Panel1, false);
        HabilitaControles(*PageControl1, false);
        for (ui::SpeedButton* b : {B_Novo, B_Grava}) {
            b->setEnabled(false);
            b->onClick = nullptr;
        }
        Novo1->setEnabled(false);
        Grava1->setEnabled(false);
        for (ui::DataEdit* e : {DBEdit13, DBEdit2, DBEdit11, edtOrdemServico})
            e->onExit = nullptr;
        if (linhaEmEdicao())
            q.cancel();
    }
    ajustaBotaoSugerido();
}

void TF_Detalhe_Solicitacao_Compra_Usuario::ajustaClassificacao()
{
    constexpr int Altura = 685;
    if (plano_contas_unificado == 1) {
        const bool direta = !tipoEstoque();
        GroupBox1->setVisible(direta);
        resize(width(), direta ? Altura : Altura - GroupBox1->height());
    } else {
        GroupBox1->setVisible(true);
        resize(width(), 660);
    }
    // The stock panel takes the place of a hidden classification.
    GrupoEstoque->move(GrupoEstoque->x(), GroupBox1->isHidden()
                                              ? GroupBox1->y()
                                              : GroupBox1->y() + GroupBox1->height() + 4);
    posicionaLateral();
}

void TF_Detalhe_Solicitacao_Compra_Usuario::ajustaOrdemServico()
{
    if (tipoEstoque()) {
        edtOrdemServico->setEnabled(false);
        edtOrdemServico->setColor(corBotao);
        btnOrdemServico->setEnabled(false);
        if (linhaEmEdicao()) {
            linha().fieldByName("SEQUENCIAL_ORDEM_SERVICO").clear();
            txtOrdemServico->setCaption(QString());
        }
    } else {
        edtOrdemServico->setEnabled(true);
        edtOrdemServico->setColor(corJanela);
        btnOrdemServico->setEnabled(true);
    }
}

void TF_Detalhe_Solicitacao_Compra_Usuario::reabreAnexos()
{
    db::Query& q = linha();
    Q_Anexos.close();
    Q_Anexos.paramByName("ano_solicitacao").setValue(q.fieldByName("ANO_SOLICITACAO").value());
    Q_Anexos.paramByName("numero_solicitacao")
        .setValue(q.fieldByName("NUMERO_SOLICITACAO").value());
    Q_Anexos.open();
}

// --- saving and closing

void TF_Detalhe_Solicitacao_Compra_Usuario::verificaTamanhos()
{
    db::Query& q = linha();
    auto tamanho = [&q](const char* campo) {
        return QString::fromStdString(q.fieldByName(campo).asText()).size();
    };
    const struct
    {
        const char* campo;
        int limite;
        ui::Control* controle;
        const char* nome;
    } textos[] = {{"OBSERVACAO", TamanhoObservacao, DBMemo1, "A observação"},
                  {"USO_INTERNO", TamanhoUsoInterno, DBMemo2, "O uso interno"},
                  {"MARCA", TamanhoMarca, DBEdit5, "A marca"}};
    for (const auto& t : textos)
        if (tamanho(t.campo) > t.limite)
            recusa(t.controle, false,
                   texto("%1 pode ter no máximo %2 caracteres (informados: %3).")
                       .arg(texto(t.nome))
                       .arg(t.limite)
                       .arg(tamanho(t.campo)));
    const db::Field& quantidade = q.fieldByName("QUANTIDADE");
    if (!quantidade.isNull() &&
        std::fabs(quantidade.asFloat()) >= std::pow(10.0, DigitosInteirosQuantidade))
        recusa(DBEdit3, false,
               texto("A quantidade pode ter no máximo %1 dígitos antes da vírgula.")
                   .arg(DigitosInteirosQuantidade));
}

void TF_Detalhe_Solicitacao_Compra_Usuario::Grava()
{
    ExecutaOnExit();
    verificaTamanhos();
    ConfirmaCompraDuplicada(linha(), this);
    GravaNaTransacao();
}

void TF_Detalhe_Solicitacao_Compra_Usuario::FormClose(ui::Component& sender,
                                                      ui::CloseAction& action)
{
    TF_DetailGrid2::FormClose(sender, action);
    if (emEdicao(Q_Anexos))
        Q_Anexos.post();
}

// --- header and general fields

void TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit1Exit(ui::Component&)
{
    const std::optional<long long> codigo = codigoDoTexto(DBEdit1->text());
    if (DBEdit1->text().trimmed().isEmpty())
        return;
    bool permitida = false;
    if (codigo) {
        Consulta c{
            "select 1 from korta_fis.empresa e where korta.permissao_empresa(e.codigo_empresa) = 1 "
            "and e.codigo_empresa = :p_codigo_empresa"};
        c->paramByName("p_codigo_empresa").setAsInteger(*codigo);
        c->open();
        permitida = !c->isEmpty();
    }
    if (!permitida) {
        ui::Dialogs::warning(texto("Usuário não tem Permissão para esta Empresa! - Verifique!"),
                             this);
        defineCampo("RAZAO_SOCIAL", db::Variant());
        devolveFoco(DBEdit1);
        return;
    }
    defineCampo("RAZAO_SOCIAL", BuscaValor("KORTA_FIS.EMPRESA", "Razao_social", "codigo_empresa",
                                           "", db::Variant(*codigo)));
}

void TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit13Exit(ui::Component&)
{
    if (DBEdit13->text().trimmed().isEmpty()) {
        defineCampo("NOME_ALMOXARIFADO", db::Variant());
        return;
    }
    const QString mensagem =
        texto("Almoxarifado inexistente ou não pertence a empresa selecionada!");
    const std::optional<long long> codigo = codigoDoTexto(DBEdit13->text());
    if (!codigo)
        recusa(DBEdit13, false, mensagem);
    Consulta c{"SELECT /*PRG #1598*/ NOME FROM KORTA_MAT.V_ALMOXARIFADO A",
               "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA",
               "AND CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO",
               "AND EXISTS (SELECT 1 FROM KORTA_MAT.ESTOQUE E WHERE E.CODIGO_ALMOXARIFADO = "
               "A.CODIGO_ALMOXARIFADO )"};
    c->paramByName("CODIGO_EMPRESA").setValue(linha().fieldByName("CODIGO_EMPRESA").value());
    c->paramByName("CODIGO_ALMOXARIFADO").setAsInteger(*codigo);
    c->open();
    if (c->isEmpty())
        recusa(DBEdit13, false, mensagem);
    defineCampo("NOME_ALMOXARIFADO", c->fieldByName("NOME").value());
}

void TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit11Exit(ui::Component&)
{
    if (DBEdit11->text().trimmed().isEmpty()) {
        defineCampo("NOME_FUNCIONARIO", db::Variant());
        return;
    }
    const std::optional<long long> codigo = codigoDoTexto(DBEdit11->text());
    bool existe = false;
    if (codigo) {
        Consulta c{"SELECT /*PRG #1598*/ Codigo_Funcionario FROM KORTA_RH.Funcionario",
                   "WHERE Codigo_Funcionario = :funcionario"};
        c->paramByName("funcionario").setAsInteger(*codigo);
        c->open();
        existe = !c->isEmpty();
    }
    if (!existe) {
        defineCampo("NOME_FUNCIONARIO", db::Variant());
        recusa(DBEdit11, true, texto("Funcionário Inexistente !"));
    }
    defineCampo("NOME_FUNCIONARIO", BuscaValor("KORTA_RH.FUNCIONARIO", "nome", "codigo_funcionario",
                                               "", db::Variant(*codigo)));
}

void TF_Detalhe_Solicitacao_Compra_Usuario::edtOrdemServicoExit(ui::Component&)
{
    if (edtOrdemServico->text().trimmed().isEmpty()) {
        txtOrdemServico->setCaption(QString());
        return;
    }
    const std::optional<long long> codigo = codigoDoTexto(edtOrdemServico->text());
    std::optional<QString> descricao;
    if (codigo) {
        Consulta c{"SELECT os.descricao_ordem_servico FROM korta_man.ordem_servico os",
                   "WHERE os.data_pre_encerramento IS NULL AND os.data_encerramento IS NULL",
                   "AND os.sequencial_ordem_servico = :sequencial_ordem_servico"};
        c->paramByName("sequencial_ordem_servico").setAsInteger(*codigo);
        c->open();
        if (!c->isEmpty())
            descricao = QString::fromStdString(c->field(0).asText());
    }
    if (!descricao) {
        ui::Dialogs::error(texto("Ordem de Serviço Inexistente ou Encerrada!"), this);
        txtOrdemServico->setCaption(QString());
        devolveFoco(edtOrdemServico);
        return;
    }
    txtOrdemServico->setCaption(*descricao);
}

void TF_Detalhe_Solicitacao_Compra_Usuario::b_EmpresaClick(ui::Component&)
{
    focaSePuder(DBEdit1);
    const db::Variant v = pesquisa(
        "SELECT /*PRG #1598*/ codigo_empresa \"Código\", razao_social \"Razão Social\" "
        "from korta_fis.empresa  where korta.permissao_empresa(empresa.codigo_empresa) = 1");
    if (v.isNull())
        return;
    linha().fieldByName("CODIGO_EMPRESA").setValue(v);
    DBEdit1Exit(*DBEdit1);
}

void TF_Detalhe_Solicitacao_Compra_Usuario::B_AlmoxarifadoClick(ui::Component&)
{
    const db::Field& empresa = linha().fieldByName("CODIGO_EMPRESA");
    // The company goes into the text as a number, never as typed text.
    const std::string codigoEmpresa =
        empresa.isNull() ? std::string("NULL") : std::to_string(comoCodigo(empresa.value()));
    const db::Variant v =
        pesquisa("SELECT /*PRG #1598*/ CODIGO_ALMOXARIFADO \"Código\", NOME \"Nome\" "
                 "FROM KORTA_MAT.V_ALMOXARIFADO  A  WHERE A.CODIGO_EMPRESA = " +
                 codigoEmpresa +
                 " AND EXISTS (SELECT 1 FROM KORTA_MAT.ESTOQUE E WHERE E.CODIGO_ALMOXARIFADO = "
                 "A.CODIGO_ALMOXARIFADO )");
    if (v.isNull())
        return;
    linha().fieldByName("CODIGO_ALMOXARIFADO").setValue(v);
    DBEdit13Exit(*DBEdit13);
}

void TF_Detalhe_Solicitacao_Compra_Usuario::b_usuarioClick(ui::Component&)
{
    focaSePuder(DBEdit11);
    const db::Variant v =
        pesquisa("SELECT /*PRG #1598*/ codigo_funcionario \"Código\", nome \"Nome\" "
                 "from korta_rh.funcionario ");
    if (v.isNull())
        return;
    linha().fieldByName("CODIGO_FUNCIONARIO").setValue(v);
    DBEdit11Exit(*DBEdit11);
}

void TF_Detalhe_Solicitacao_Compra_Usuario::btnOrdemServicoClick(ui::Component&)
{
    focaSePuder(edtOrdemServico);
    const db::Variant v =
        pesquisa("SELECT /*PRG #1597*/ os.sequencial_ordem_servico \"Código\", os.data_abertura "
                 "\"Data Abertura\", "
                 "os.descricao_ordem_servico \"Descrição\" FROM korta_man.ordem_servico os "
                 "WHERE os.data_pre_encerramento IS NULL AND os.data_encerramento IS NULL "
                 "order by os.data_abertura desc",
                 3);
    if (v.isNull())
        return;
    linha().fieldByName("SEQUENCIAL_ORDEM_SERVICO").setValue(v);
    edtOrdemServicoExit(*edtOrdemServico);
}

// --- attachments

void TF_Detalhe_Solicitacao_Compra_Usuario::B_AdicionaAnexoClick(ui::Component&)
{
    if (linhaEmEdicao()) {
        // The attachment refers to the request row: store it first.
        Grava();
        Altera();
    }
    // Whatever came of the file, the list is read again and put on its first row.
    std::exception_ptr falha;
    try {
        insereAnexo();
    } catch (...) {
        falha = std::current_exception();
    }
    reabreAnexos();
    if (!Q_Anexos.isEmpty()) {
        Q_Anexos.first();
        Q_Anexos.edit();
    }
    if (falha)
        std::rethrow_exception(falha);
}

void TF_Detalhe_Solicitacao_Compra_Usuario::insereAnexo()
{
    const std::optional<QString> escolhido =
        ui::Dialogs::openFileName({texto("Adiciona Anexo"), texto("Todos (*.*)"), {}});
    if (!escolhido || escolhido->trimmed().isEmpty())
        return;
    const QFileInfo info(*escolhido);
    if (!info.exists())
        recusa(nullptr, false, texto("O arquivo \"%1\" não existe mais.").arg(info.fileName()));
    const QString naoLido = texto("Não foi possível ler o arquivo \"%1\": %2");
    if (!info.isFile())
        recusa(nullptr, false, naoLido.arg(info.fileName(), texto("não é um arquivo.")));
    if (info.size() > TamanhoMaximoAnexo)
        recusa(
            nullptr, false,
            texto("O arquivo \"%1\" tem %2 MB; o limite para anexos é de %3 MB.")
                .arg(info.fileName(),
                     QString::number(static_cast<double>(info.size()) / (1024.0 * 1024.0), 'f', 1)
                         .replace(QLatin1Char('.'), QLatin1Char(',')))
                .arg(TamanhoMaximoAnexo / (1024 * 1024)));
    QFile arquivo(info.filePath());
    if (!arquivo.open(QIODevice::ReadOnly))
        recusa(nullptr, false, naoLido.arg(info.fileName(), arquivo.errorString()));
    // One buffer of the file's size, filled in place: never a second copy of the file.
    db::Blob conteudo(static_cast<std::size_t>(arquivo.size()));
    qint64 lidos = 0;
    while (lidos < static_cast<qint64>(conteudo.size())) {
        const qint64 n = arquivo.read(reinterpret_cast<char*>(conteudo.data()) + lidos,
                                      static_cast<qint64>(conteudo.size()) - lidos);
        if (n <= 0)
            recusa(nullptr, false, naoLido.arg(info.fileName(), arquivo.errorString()));
        lidos += n;
    }
    arquivo.close();

    db::Query& q = linha();
    Consulta c{"INSERT /*PRG #1598*/ INTO KORTA_MAT.SOLICITACAO_COMPRA_ANEXOS",
               "  (id_solicitacao_compra_anexos, ano_solicitacao, numero_solicitacao,",
               "   nome_arquivo, anexo, enviar_fornecedor, usuario, data)",
               "VALUES (:id_solicitacao_compra_anexos, :ano_solicitacao, :numero_solicitacao,",
               "   :nome_arquivo, :anexo, 1, :usuario, :data)"};
    c->paramByName("id_solicitacao_compra_anexos")
        .setAsFloat(ProximoSequencial("KORTA_MAT.SQ_SOLICITACAO_COMPRA_ANEXOS"));
    c->paramByName("ano_solicitacao").setValue(q.fieldByName("ANO_SOLICITACAO").value());
    c->paramByName("numero_solicitacao").setValue(q.fieldByName("NUMERO_SOLICITACAO").value());
    c->paramByName("nome_arquivo").setAsText(info.fileName().toStdString());
    c->paramByName("anexo").setAsBlob(std::move(conteudo));
    c->paramByName("usuario").setAsText(UsuarioBanco());
    c->paramByName("data").setAsDateTime(std::floor(DataHoraServidor()));
    c->execSql();
}

void TF_Detalhe_Solicitacao_Compra_Usuario::B_ExcluiAnexoClick(ui::Component&)
{
    if (!Q_Anexos.isActive() || Q_Anexos.isEmpty() ||
        Q_Anexos.fieldByName("ID_SOLICITACAO_COMPRA_ANEXOS").isNull())
        return;
    if (ui::Dialogs::confirm(texto("Deseja excluir o arquivo?"), ui::MessageButtons::YesNo, this) !=
        ui::mrYes)
        return;
    try {
        Q_Anexos.remove();
        Q_Anexos.applyUpdates();
        Q_Anexos.commitUpdates();
    } catch (...) {
        Q_Anexos.cancelUpdates();
        throw;
    }
}

void TF_Detalhe_Solicitacao_Compra_Usuario::B_VisualizaAnexoClick(ui::Component&)
{
    if (!Q_Anexos.isActive() || Q_Anexos.isEmpty())
        return;
    // The name may come from any client of the ERP: only a safe last component is used, in
    // the user's private folder.
    const std::filesystem::path caminho = GravaArquivoTemporario(
        Q_Anexos.fieldByName("NOME_ARQUIVO").asText(), Q_Anexos.fieldByName("ANEXO").asBlob());
    AbreArquivo(caminho);
}

// --- material

void TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit2Exit(ui::Component&)
{
    db::Query& q = linha();
    if (DBEdit2->text().trimmed().isEmpty()) {
        defineCampo("MATERIAL", db::Variant());
        if (q.state() == db::DataState::Insert)
            defineCampo("PREVISAO_ENTREGA", db::Variant());
        // No material, no history to show.
        GraficoConsumo->mostra(0, 0);
        return;
    }
    const bool baixa = Utiliza_Baixa_Solicit_Compra == 1;
    const QString naoExiste =
        baixa ? texto("Material não cadastrado para o almoxarifado informado ou não Existente !")
              : texto("Material não Existente !");
    const std::optional<long long> material = codigoDoTexto(DBEdit2->text());
    if (!material)
        recusa(DBEdit2, true, naoExiste);

    if (VerificaBloqueioMaterial(static_cast<double>(*material)))
        recusa(DBEdit2, true,
               texto("Não é possível realizar esta operação com um material bloqueado !"));

    Consulta estoque{
        "SELECT /*PRG #1598*/ DISTINCT M.CODIGO_FAMILIA, M.CODIGO_GRUPO, M.CODIGO_MATERIAL,",
        "       A.codigo_almoxarifado, nvl(M.APLICACAO_DIRETA,0) APLICACAO_DIRETA,",
        "       M.TIPO_MATERIAL, M.NOME",
        "  FROM KORTA_MAT.ESTOQUE E, KORTA_MAT.ALMOXARIFADO A, KORTA_MAT.ENDERECO_ALMOXARIFADO EA,",
        "       KORTA_MAT.GRUPO G, KORTA_MAT.MATERIAL M",
        " WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO",
        "   AND E.ID_ENDERECO_ALMOXARIFADO = EA.ID_ENDERECO_ALMOXARIFADO(+)",
        "   AND E.CODIGO_MATERIAL = M.CODIGO_MATERIAL",
        "   AND M.CODIGO_FAMILIA = G.CODIGO_FAMILIA",
        "   AND M.CODIGO_GRUPO = G.CODIGO_GRUPO",
        "   AND M.CODIGO_MATERIAL = :COD_MATERIAL",
        "   AND G.ATIVO = 1"};
    if (tipoEstoque())
        estoque->sql().add(" AND nvl(M.APLICACAO_DIRETA,0) = 0");
    const QString almoxarifado = DBEdit13->text().trimmed();
    if (!almoxarifado.isEmpty())
        estoque->sql().add(" AND E.CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO");
    estoque->sql().add(" ORDER BY M.NOME ");
    estoque->paramByName("COD_MATERIAL").setAsInteger(*material);
    if (!almoxarifado.isEmpty())
        estoque->paramByName("CODIGO_ALMOXARIFADO").setAsText(almoxarifado.toStdString());
    estoque->open();
    if (estoque->isEmpty())
        recusa(DBEdit2, true, naoExiste);

    {
        Consulta validacao{
            "SELECT /*PRG #1597*/ M.CODIGO_MATERIAL",
            "  FROM KORTA_MAT.Material M, KORTA_MAT.GRUPO_USUARIO U, KORTA_MAT.GRUPO G",
            " WHERE M.CODIGO_FAMILIA  = G.CODIGO_FAMILIA",
            "   AND M.CODIGO_GRUPO    = G.CODIGO_GRUPO",
            "   AND U.CODIGO_FAMILIA  = G.CODIGO_FAMILIA",
            "   AND U.CODIGO_GRUPO    = G.CODIGO_GRUPO",
            "AND U.USUARIO         = TRIM(USER)",
            "AND G.ATIVO           = 1 ",
            "AND U.SOLICITA_COMPRA = 1 ",
            "AND M.codigo_material = :cod_material"};
        validacao->setName("q_validacao");
        validacao->paramByName("cod_material").setAsInteger(*material);
        validacao->open();
        if (validacao->isEmpty())
            recusa(DBEdit2, true,
                   texto("Usuário conectado não tem permissão para solicitar compra deste "
                         "Material. Verificar permissão \"Solicitar Compra\" no cadastro de "
                         "grupos de Família!"));
    }

    estoque->first();
    if (estoque->fieldByName("codigo_almoxarifado").isNull())
        recusa(DBEdit2, true,
               texto("ATENÇÃO: O Material informado não possui um estoque padrão cadastrado !"));

    const db::Variant familia = estoque->fieldByName("CODIGO_FAMILIA").value();
    const db::Variant grupo = estoque->fieldByName("CODIGO_GRUPO").value();
    long long configurados = 0;
    {
        Consulta checagem{"SELECT /*PRG #1598*/ COUNT(*) CONTADOR",
                          "  FROM KORTA_MAT.GRUPO_OBJETO_EMPENHO",
                          " WHERE CODIGO_FAMILIA = :familia AND CODIGO_GRUPO = :grupo"};
        checagem->setName("Q_Checagem");
        checagem->paramByName("familia").setValue(familia);
        checagem->paramByName("grupo").setValue(grupo);
        checagem->open();
        configurados = checagem->fieldByName("CONTADOR").asInteger();
    }
    if (configurados == 0 || tipoEstoque()) {
        defineFiltroConta(Q_Verifica_conta_contabil, "");
        AoSair restaura([&] { defineFiltroConta(Q_Verifica_conta_contabil, FiltroContaContabil); });
        Q_Verifica_conta_contabil.paramByName("CODIGO_GRUPO").setValue(grupo);
        Q_Verifica_conta_contabil.paramByName("CODIGO_FAMILIA").setValue(familia);
        Q_Verifica_conta_contabil.paramByName("CODIGO_EMPRESA")
            .setValue(q.fieldByName("CODIGO_EMPRESA").value());
        Q_Verifica_conta_contabil.open();
        Q_Verifica_conta_contabil.fetchAll();
        if (Q_Verifica_conta_contabil.recordCount() == 1 || tipoEstoque()) {
            Q_Verifica_conta_contabil.first();
            defineCampo("CODIGO_EMPENHO", Q_Verifica_conta_contabil.isEmpty()
                                              ? db::Variant(0)
                                              : Q_Verifica_conta_contabil.field(1).value());
            DBEdit14Exit(*DBEdit14);
        }
    }

    DBEdit12Exit(*DBEdit12);

    Q_Pesquisa_Material.close();
    Q_Pesquisa_Material.paramByName("material").setValue(q.fieldByName("CODIGO_MATERIAL").value());
    Q_Pesquisa_Material.open();
    for (const char* campo : {"MATERIAL", "FAMILIA", "GRUPO", "UNIDADE_MEDIDA"})
        defineCampo(campo, Q_Pesquisa_Material.fieldByName(campo).value());
    for (const char* campo : {"CODIGO_FAMILIA", "CODIGO_GRUPO"})
        if (q.findField(campo))
            defineCampo(campo, Q_Pesquisa_Material.fieldByName(campo).value());

    if (!Q_Pesquisa_Material.isEmpty() &&
        Q_Pesquisa_Material.fieldByName("EFETUA_COMPRA").asInteger() == 0)
        recusa(DBEdit2, true,
               texto("ATENÇÃO: De acordo com a identificação deste material, ele não está "
                     "liberado para compra ! "));

    atualiza_estoque(static_cast<double>(*material));

    if (q.state() == db::DataState::Insert) {
        Consulta lead{"SELECT /*PRG #1598*/ UTILIZA_LEAD_TIME FROM KORTA.CONFIG_KORTA"};
        lead->open();
        const bool usaLeadTime =
            !lead->isEmpty() && !lead->field(0).isNull() && lead->field(0).asInteger() == 1;
        if (usaLeadTime) {
            const double leadTime = leadTimeDoMaterial(*material);
            const db::Field& data = q.fieldByName("DATA");
            if (!data.isNull())
                defineCampo("PREVISAO_ENTREGA",
                            db::Variant::fromDateTime(data.asDateTime() + leadTime));
            AdrockDBDateTimeEdit2->setEnabled(false);
        } else {
            AdrockDBDateTimeEdit2->setEnabled(true);
            defineCampo("PREVISAO_ENTREGA", db::Variant());
        }
    }
}

void TF_Detalhe_Solicitacao_Compra_Usuario::SpeedButton6Click(ui::Component&)
{
    focaSePuder(DBEdit2);
    const std::string bloqueio =
        " AND 'B' <>  NVL(( select distinct h1.tipo from korta_mat.historico_bloqueio_material h1"
        " where h1.data = (select max(h2.data)"
        " from korta_mat.historico_bloqueio_material h2"
        " where h2.codigo_material = M.codigo_material)"
        " and h1.codigo_material = M.codigo_material ),'D')";
    std::string sql;
    if (Utiliza_Baixa_Solicit_Compra == 1) {
        sql = "SELECT /*PRG #1598*/ DISTINCT M.CODIGO_MATERIAL \"Código\", M.NOME \"Descrição\""
              "  FROM KORTA_MAT.ESTOQUE E, KORTA_MAT.ALMOXARIFADO A,"
              "       KORTA_MAT.ENDERECO_ALMOXARIFADO EA, KORTA_MAT.GRUPO G,"
              "       KORTA_MAT.GRUPO_USUARIO U, KORTA_MAT.MATERIAL M"
              " WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO"
              "   AND E.ID_ENDERECO_ALMOXARIFADO = EA.ID_ENDERECO_ALMOXARIFADO(+)"
              "   AND E.CODIGO_MATERIAL = M.CODIGO_MATERIAL"
              "   AND M.CODIGO_FAMILIA = G.CODIGO_FAMILIA AND M.CODIGO_GRUPO = G.CODIGO_GRUPO"
              "   AND U.CODIGO_FAMILIA = G.CODIGO_FAMILIA AND U.CODIGO_GRUPO = G.CODIGO_GRUPO";
    } else {
        sql = "SELECT /*PRG #1598*/ M.CODIGO_MATERIAL \"Código\", M.NOME \"Descrição\""
              "  FROM KORTA_MAT.MATERIAL M, KORTA_MAT.GRUPO G, KORTA_MAT.GRUPO_USUARIO U"
              " WHERE M.CODIGO_FAMILIA = G.CODIGO_FAMILIA AND M.CODIGO_GRUPO = G.CODIGO_GRUPO"
              "   AND U.CODIGO_FAMILIA = G.CODIGO_FAMILIA AND U.CODIGO_GRUPO = G.CODIGO_GRUPO";
    }
    sql += " AND G.ATIVO = 1 AND U.USUARIO = TRIM(USER) AND U.SOLICITA_COMPRA = 1" + bloqueio;
    if (tipoEstoque())
        sql += " AND nvl(M.APLICACAO_DIRETA,0) = 0";
    if (Utiliza_Baixa_Solicit_Compra == 1) {
        // The warehouse goes into the text only as a number; an empty or non-numeric one
        // offers nothing.
        const std::optional<long long> almoxarifado = codigoDoTexto(DBEdit13->text());
        sql += " AND E.CODIGO_ALMOXARIFADO = " +
               (almoxarifado ? std::to_string(*almoxarifado) : std::string("NULL"));
    }
    sql += " ORDER BY M.NOME ";
    const db::Variant v = pesquisa(sql);
    if (v.isNull())
        return;
    linha().fieldByName("CODIGO_MATERIAL").setValue(v);
    DBEdit2Exit(*DBEdit2);
}

// --- stock panel

void TF_Detalhe_Solicitacao_Compra_Usuario::atualiza_estoque(double codigoMaterial)
{
    ui::Label* const textos[] = {stEstoqueInicial,        stEstoqueMinimo,   stEstoqueMaximo,
                                 stConsumoAtual,          stConsumoAnterior, stConsumoTrimestral,
                                 stSolicitacoesPendentes, stOrdensPendentes, stPrecoUltimaCompra};
    double valores[9] = {};
    if (codigoMaterial <= 0) {
        for (ui::Label* t : textos)
            t->setCaption(QStringLiteral("0.00"));
    } else {
        db::Query& q = linha();
        Consulta c{};
        c->setSql(kSqlPainelEstoque);
        const db::Field& almoxarifado = q.fieldByName("CODIGO_ALMOXARIFADO");
        c->paramByName("codigo_almoxarifado")
            .setValue(almoxarifado.isNull() ? db::Variant(0) : almoxarifado.value());
        c->paramByName("codigo_material").setAsFloat(codigoMaterial);
        c->paramByName("data_solicitacao").setValue(q.fieldByName("DATA").value());
        c->paramByName("codigo_empresa").setValue(q.fieldByName("CODIGO_EMPRESA").value());
        c->paramByName("ano_solicitacao").setValue(q.fieldByName("ANO_SOLICITACAO").value());
        c->paramByName("numero_solicitacao").setValue(q.fieldByName("NUMERO_SOLICITACAO").value());
        c->open();
        for (int i = 0; i < 9; ++i) {
            const bool vazio = c->isEmpty() || c->field(i).isNull();
            valores[i] = vazio ? 0.0 : c->field(i).asFloat();
            textos[i]->setCaption(formataPainel(valores[i]));
        }
    }
    const QString pendentes = stSolicitacoesPendentes->caption();
    B_SolicitacoesPendentes->setVisible(pendentes != QStringLiteral("0,00") &&
                                        pendentes != QStringLiteral("0.00"));

    m_situacao.estoqueAtual = valores[0];
    m_situacao.estoqueMinimo = valores[1];
    m_situacao.estoqueMaximo = valores[2];
    m_situacao.consumoMedioMensal = valores[5];
    m_situacao.solicitacoesPendentes = valores[6];
    m_situacao.ordensPendentes = valores[7];
    mostraSugestao(codigoMaterial);
    GraficoConsumo->mostra(codigoMaterial, valores[0]);
}

void TF_Detalhe_Solicitacao_Compra_Usuario::mostraSugestao(double codigoMaterial)
{
    const long long material = codigoMaterial > 0 ? std::llround(codigoMaterial) : 0;
    if (material == 0) {
        m_materialLeadTime = 0;
        m_situacao.leadTimeDias = 0;
    } else if (material != m_materialLeadTime) {
        m_situacao.leadTimeDias = leadTimeDoMaterial(material);
        m_materialLeadTime = material;
    }
    m_sugerido = material == 0 ? 0 : QuantidadeSugerida(m_situacao);
    stSugerido->setCaption(formataPainel(m_sugerido));
    ajustaBotaoSugerido();
}

void TF_Detalhe_Solicitacao_Compra_Usuario::ajustaBotaoSugerido()
{
    // Only where the user could type the quantity himself.
    B_UsaSugerido->setEnabled(m_sugerido > 0 && DBEdit3->isEnabled() && !DBEdit3->isReadOnly() &&
                              _modoOperacao != tModoOperacao::tmVisualizacao);
}

void TF_Detalhe_Solicitacao_Compra_Usuario::B_UsaSugeridoClick(ui::Component&)
{
    ajustaBotaoSugerido();
    if (!B_UsaSugerido->isEnabled() || !linhaEmEdicao())
        return;
    linha().fieldByName("QUANTIDADE").setAsFloat(m_sugerido);
    focaSePuder(DBEdit3);
}

void TF_Detalhe_Solicitacao_Compra_Usuario::posicionaLateral()
{
    const int topo = GrupoAlcada->isHidden() ? 4 : 4 + AlturaAlcada + 4;
    const int base = GrupoEstoque->y() + GrupoEstoque->height();
    GraficoConsumo->setGeometry(ColunaLateralX, topo, ColunaLateralLargura,
                                std::max(160, base - topo));
}

void TF_Detalhe_Solicitacao_Compra_Usuario::B_SolicitacoesPendentesClick(ui::Component&)
{
    db::Query& q = linha();
    auto numero = [&q](const char* campo) {
        const db::Field& f = q.fieldByName(campo);
        return f.isNull() ? 0.0 : f.asFloat();
    };
    auto* pendentes = ui::createForm<TF_SolicitacoesPendentes>(this);
    AoSair libera([pendentes] { pendentes->release(); });
    pendentes->atualiza_Grid(numero("CODIGO_MATERIAL"), numero("CODIGO_EMPRESA"),
                             numero("CODIGO_ALMOXARIFADO"), numero("DATA"),
                             numero("ANO_SOLICITACAO"), numero("NUMERO_SOLICITACAO"));
    pendentes->showModal();
}

// --- request type

void TF_Detalhe_Solicitacao_Compra_Usuario::verifica_aplicacao_direta()
{
    Consulta c{"SELECT /*PRG #1598*/ nvl(APLICACAO_DIRETA,0)APLICACAO_DIRETA, TIPO_MATERIAL FROM "
               "KORTA_MAT.Material",
               " WHERE CODIGO_MATERIAL = :material"};
    c->paramByName("material").setValue(linha().fieldByName("CODIGO_MATERIAL").value());
    c->open();
    if (c->isEmpty())
        return;
    if (c->fieldByName("TIPO_MATERIAL").asText() != "S" &&
        c->fieldByName("APLICACAO_DIRETA").asInteger() == 1 &&
        AdrockDBRadioGroup1->valueOf(AdrockDBRadioGroup1->itemIndex()) == QStringLiteral("1")) {
        linha().fieldByName("TIPO").setAsText("2");
        recusa(AdrockDBRadioGroup1, false,
               texto("Para o material informado, o tipo de Aplicação deve ser Direta."));
    }
}

void TF_Detalhe_Solicitacao_Compra_Usuario::AdrockDBRadioGroup1Click(ui::Component&)
{
    // The group reports a change of its index before the choice is taken as the user's (and
    // also when it only shows the field): the rules run once the click has been handled.
    QTimer::singleShot(0, this, [this] { ui::guarded([this] { aplicaTipoEscolhido(); }); });
}

void TF_Detalhe_Solicitacao_Compra_Usuario::aplicaTipoEscolhido()
{
    if (!MainTable || !linhaEmEdicao() || !AdrockDBRadioGroup1->hasPendingInput())
        return;
    AdrockDBRadioGroup1->commitInput();
    verifica_aplicacao_direta();
    ajustaClassificacao();
    if (!GroupBox1->isHidden())
        DBEdit14Exit(*DBEdit14);
    DBEdit2Exit(*DBEdit2);
    if (linha().fieldByName("CODIGO_EMPENHO").isNull() && !GroupBox1->isHidden())
        defineCampo("CODIGO_OBJETO_CUSTO_ORCAMENTO", db::Variant());
    ajustaOrdemServico();
}

// --- classification

void TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit14Exit(ui::Component&)
{
    if (DBEdit14->text().trimmed().isEmpty() || tipoEstoque())
        return;
    db::Query& q = linha();
    const bool unificado = plano_contas_unificado != 0;
    if (DBEdit2->text().trimmed().isEmpty()) {
        ui::Dialogs::warning(
            unificado ? texto("Material deve ser informado antes de selecionar  a Conta contábil !")
                      : texto("Material deve ser informado antes de selecionar o empenho !"),
            this);
        focaSePuder(DBEdit2);
        defineCampo("CODIGO_EMPENHO", db::Variant());
        db::abortOperation();
    }
    const QString inexistente =
        unificado ? texto("Conta contábil inexistente !") : texto("Empenho Inexistente !");
    const std::optional<long long> empenho = codigoDoTexto(DBEdit14->text());
    const std::optional<bool> ativo =
        ativoDoCodigo({"SELECT /*PRG #1598*/ Codigo_Empenho, ativo FROM KORTA_GER.Empenho",
                       "WHERE Codigo_Empenho = :empenho"},
                      "empenho", empenho);
    if (!ativo) {
        defineCampo("DESCRICAO_EMPENHO", db::Variant());
        recusa(DBEdit14, true, inexistente);
    }
    if (!*ativo)
        recusa(DBEdit14, false, texto("Empenho Desativado!!"));

    defineCampo("DESCRICAO_EMPENHO", BuscaValor("KORTA_GER.EMPENHO", "descricao", "codigo_empenho",
                                                "", db::Variant(*empenho)));
    if (plano_contas_unificado == 1)
        verifica_conta_contabil(q.fieldByName("CODIGO_EMPENHO").asFloat());

    const std::optional<long long> material = codigoDoTexto(DBEdit2->text());
    Consulta m{"SELECT /*PRG #1598*/ codigo_familia, codigo_grupo FROM KORTA_MAT.Material",
               "WHERE codigo_material = :cod_material"};
    m->paramByName("cod_material").setValue(material ? db::Variant(*material) : db::Variant());
    m->open();
    if (plano_contas_unificado == 0) {
        if (m->isEmpty())
            return;
        const std::optional<db::Variant> objeto = empenhoConfiguradoNoGrupo(
            m->fieldByName("codigo_familia").value(), m->fieldByName("codigo_grupo").value(),
            db::Variant(*empenho));
        if (objeto && !objeto->isNull()) {
            defineCampo("CODIGO_OBJETO_CUSTO_ORCAMENTO", *objeto);
            DBEdit12Exit(*DBEdit12);
        }
        return;
    }
    if (m->isEmpty())
        recusa(DBEdit2, true, texto("Material não Existente !"));

    auto abre = [&] {
        Q_Verifica_conta_contabil.close();
        Q_Verifica_conta_contabil.paramByName("Codigo_empresa")
            .setAsInteger(comoCodigo(q.fieldByName("CODIGO_EMPRESA").value()));
        Q_Verifica_conta_contabil.paramByName("Codigo_grupo")
            .setAsInteger(m->fieldByName("codigo_grupo").asInteger());
        Q_Verifica_conta_contabil.paramByName("Codigo_familia")
            .setAsInteger(m->fieldByName("codigo_familia").asInteger());
        if (db::Param* p = Q_Verifica_conta_contabil.findParam("Codigo_empenho"))
            p->setAsInteger(*empenho);
        Q_Verifica_conta_contabil.open();
    };
    abre();
    if (!Q_Verifica_conta_contabil.isEmpty())
        return;
    defineFiltroConta(Q_Verifica_conta_contabil, "");
    AoSair restaura([&] { defineFiltroConta(Q_Verifica_conta_contabil, FiltroContaContabil); });
    abre();
    QString mensagem;
    if (Q_Verifica_conta_contabil.isEmpty()) {
        mensagem = texto("Código conta contábil informado não existe");
    } else if (Q_Verifica_conta_contabil.fieldByName("mensagem").asText() == "1") {
        mensagem = texto("Conta contábil inválida para o material informado (Material: ") +
                   QString::fromStdString(q.fieldByName("MATERIAL").asText()) +
                   texto(").\rSó serão permitidas o uso das contas contábeis configuradas na aba "
                         "\"Consumo\" do cadastro do grupo deste material(Grupo: ") +
                   QString::fromStdString(q.fieldByName("GRUPO").asText()) + texto(").");
    } else {
        mensagem = texto("Conta contábil inválida para esta empresa");
    }
    defineCampo("DESCRICAO_EMPENHO", db::Variant());
    recusa(DBEdit14, false, mensagem);
}

void TF_Detalhe_Solicitacao_Compra_Usuario::SpeedButton5Click(ui::Component&)
{
    const std::optional<long long> material = codigoDoTexto(DBEdit2->text());
    if (DBEdit2->text().trimmed().isEmpty())
        recusa(DBEdit2, false, texto("Material deve ser informado antes de selecionar o empenho!"));
    focaSePuder(DBEdit14);
    Consulta m{
        "SELECT /*PRG #1598*/ codigo_familia, codigo_grupo, codigo_material, codigo_almoxarifado,",
        "       nvl(aplicacao_direta,0)aplicacao_direta, tipo_material FROM KORTA_MAT.Material",
        " WHERE codigo_material = :cod_material"};
    m->paramByName("cod_material").setValue(material ? db::Variant(*material) : db::Variant());
    m->open();
    std::string sql;
    if (plano_contas_unificado == 1) {
        // Company, family and group go into the text as numbers.
        auto numero = [](const db::Variant& v) {
            return v.isNull() ? std::string("NULL") : std::to_string(comoCodigo(v));
        };
        sql = "SELECT * FROM (" +
              contasPermitidas(
                  numero(linha().fieldByName("CODIGO_EMPRESA").value()),
                  numero(m->isEmpty() ? db::Variant() : m->fieldByName("codigo_grupo").value()),
                  numero(m->isEmpty() ? db::Variant() : m->fieldByName("codigo_familia").value()),
                  {"Código", "Descrição", false}) +
              ")";
    } else {
        sql = "SELECT * FROM ( SELECT X.* FROM (SELECT /*PRG #1598*/ CODIGO_EMPENHO \"Código\", "
              "DESCRICAO \"Descrição\" FROM KORTA_GER.EMPENHO"
              " WHERE ATIVO = 1 AND TIPO_EMPENHO_FINANCEIRO = 1 )x) ";
    }
    const db::Variant v = pesquisa(sql);
    if (v.isNull())
        return;
    linha().fieldByName("CODIGO_EMPENHO").setValue(v);
    DBEdit14Exit(*DBEdit14);
}

void TF_Detalhe_Solicitacao_Compra_Usuario::verifica_conta_contabil(double codigo_empenho)
{
    db::Query& q = linha();
    Q_ContaContabil.close();
    Q_ContaContabil.paramByName("codigo_empenho").setAsFloat(codigo_empenho);
    Q_ContaContabil.paramByName("codigo_empresa").setValue(q.fieldByName("CODIGO_EMPRESA").value());
    Q_ContaContabil.open();
    if (!linhaEmEdicao())
        q.edit();
    const bool semConta = Q_ContaContabil.isEmpty();
    const long long centroCusto =
        semConta || Q_ContaContabil.fieldByName("possui_centro_custo").isNull()
            ? 0
            : Q_ContaContabil.fieldByName("possui_centro_custo").asInteger();
    const long long objetos =
        semConta ? 0 : Q_ContaContabil.fieldByName("possui_objeto_custo").asInteger();
    if (centroCusto == 1 && objetos == 1) {
        defineCampo("CODIGO_OBJETO_CUSTO_ORCAMENTO",
                    Q_ContaContabil.fieldByName("codigo_objeto_custo").value());
        defineCampo("DESC_OBJETO_CUSTO_ORCAMENTO",
                    Q_ContaContabil.fieldByName("descricao").value());
        SpeedButton4->setEnabled(false);
        DBEdit12->setReadOnly(true);
    } else if (centroCusto != 0) {
        const bool aprovado = q.fieldByName("APROVADO").asText() == "S";
        SpeedButton4->setEnabled(!aprovado);
        DBEdit12->setReadOnly(aprovado);
    } else {
        defineCampo("CODIGO_OBJETO_CUSTO_ORCAMENTO", db::Variant());
        defineCampo("DESC_OBJETO_CUSTO_ORCAMENTO", db::Variant());
        SpeedButton4->setEnabled(false);
        DBEdit12->setReadOnly(true);
    }
}

void TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit12Exit(ui::Component&)
{
    if (DBEdit12->text().trimmed().isEmpty() || GroupBox1->isHidden())
        return;
    const std::optional<long long> objeto = codigoDoTexto(DBEdit12->text());
    const std::optional<bool> ativo = ativoDoCodigo(
        {"SELECT /*PRG #1598*/ Codigo_Objeto_Custo, ativo FROM KORTA_GER.Objeto_Custo",
         "WHERE Codigo_Objeto_Custo = :objeto"},
        "objeto", objeto);
    if (!ativo) {
        defineCampo("DESC_OBJETO_CUSTO_ORCAMENTO", db::Variant());
        recusa(DBEdit12, true, texto("Objeto de Custo Inexistente !"));
    }
    if (!*ativo)
        recusa(DBEdit12, false, texto("Objeto de Custo não esta Ativo!!"));
    defineCampo("DESC_OBJETO_CUSTO_ORCAMENTO",
                BuscaValor("KORTA_GER.OBJETO_CUSTO", "descricao", "codigo_objeto_custo", "",
                           db::Variant(*objeto)));
}

void TF_Detalhe_Solicitacao_Compra_Usuario::SpeedButton4Click(ui::Component&)
{
    focaSePuder(DBEdit12);
    db::Query& q = linha();
    if (plano_contas_unificado == 1) {
        const db::Field& empenho = q.fieldByName("CODIGO_EMPENHO");
        verifica_conta_contabil(empenho.isNull() ? 0 : empenho.asFloat());
    }
    // The user name is a quoted literal: the lookup dialog takes no parameters.
    const std::string usuario = literal(UsuarioBanco());
    std::string sql =
        "SELECT DISTINCT T.\"Código\", T.\"Descrição\" FROM ("
        " SELECT /*PRG #1598*/ O.Codigo_Objeto_Custo \"Código\", O.Descricao \"Descrição\""
        "   FROM KORTA_GER.Objeto_Custo O, KORTA_GER.Objeto_Custo_Funcionario OCF,"
        "        KORTA_RH.Funcionario F"
        "  WHERE O.Codigo_Objeto_Custo = OCF.Codigo_Objeto_Custo"
        "    AND OCF.Codigo_Funcionario = F.Codigo_Funcionario"
        "    And O.Ativo = 1 "
        "    AND F.UserName = " +
        usuario +
        " UNION ALL"
        " SELECT O.Codigo_Objeto_Custo, O.Descricao"
        "   FROM KORTA_GER.Objeto_Custo O, KORTA_RH.Funcionario F"
        "  WHERE F.Codigo_Objeto_Custo = O.Codigo_Objeto_Custo "
        "    And O.Ativo = 1 "
        "    AND F.UserName = " +
        usuario + " )T ";
    if (plano_contas_unificado == 1 && Q_ContaContabil.isActive() && !Q_ContaContabil.isEmpty() &&
        Q_ContaContabil.fieldByName("possui_objeto_custo").asInteger() > 1)
        sql += "   where exists (select 1 from korta_fis.conta_contabil_objeto_custo co "
               "                  where co.codigo_objeto_custo = T.\"Código\""
               "                  and co.codigo_conta_contabil = " +
               std::to_string(Q_ContaContabil.fieldByName("codigo_conta_contabil").asInteger()) +
               ") ";
    const db::Variant v = pesquisa(sql);
    if (v.isNull())
        return;
    q.fieldByName("codigo_objeto_custo_orcamento").setValue(v);
    DBEdit12Exit(*DBEdit12);
}

void TF_Detalhe_Solicitacao_Compra_Usuario::verifica_permissao_empenho()
{
    Consulta c{"SELECT /*PRG #1598*/ f.alterar_empenho_solicit_compra Empenho",
               "FROM korta_rh.funcionario f", " WHERE UPPER(f.Username) = UPPER(:username)"};
    c->paramByName("username").setAsText(UsuarioBanco());
    c->open();
    if (c->isEmpty()) {
        DBEdit14->setEnabled(false);
        SpeedButton5->setEnabled(false);
        return;
    }
    const db::Field& f = c->fieldByName("Empenho");
    const bool pode = !f.isNull() && f.asFloat() == 1;
    DBEdit14->setEnabled(pode);
    SpeedButton5->setEnabled(pode);
    Label15->setEnabled(pode);
}

void TF_Detalhe_Solicitacao_Compra_Usuario::empenhoPadraoDoGrupo()
{
    db::Query& q = linha();
    Consulta m{"SELECT /*PRG #1598*/ codigo_familia, codigo_grupo FROM KORTA_MAT.Material",
               " WHERE codigo_material = :material"};
    m->paramByName("material").setValue(q.fieldByName("CODIGO_MATERIAL").value());
    m->open();
    if (m->isEmpty())
        return;
    const db::Variant empenho = q.fieldByName("CODIGO_EMPENHO").value();
    if (empenhoConfiguradoNoGrupo(m->fieldByName("codigo_familia").value(),
                                  m->fieldByName("codigo_grupo").value(), empenho)) {
        defineCampo("DESCRICAO_EMPENHO",
                    BuscaValor("Korta_Ger.Empenho", "descricao", "codigo_empenho", "", empenho));
        return;
    }
    Consulta c2{"SELECT /*PRG #1598*/ CODIGO_EMPENHO, COUNT(1) OVER() CONTADOR",
                " FROM KORTA_MAT.GRUPO",
                " WHERE CODIGO_FAMILIA = :familia AND CODIGO_GRUPO = :grupo"};
    c2->setName("Q_Checagem2");
    c2->paramByName("familia").setValue(m->fieldByName("codigo_familia").value());
    c2->paramByName("grupo").setValue(m->fieldByName("codigo_grupo").value());
    c2->open();
    const db::Variant padrao =
        c2->isEmpty() ? db::Variant() : c2->fieldByName("CODIGO_EMPENHO").value();
    defineCampo("CODIGO_EMPENHO", padrao);
    defineCampo("DESCRICAO_EMPENHO", padrao.isNull() ? db::Variant()
                                                     : BuscaValor("Korta_Ger.Empenho", "descricao",
                                                                  "codigo_empenho", "", padrao));
}
