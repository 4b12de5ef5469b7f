/*
 * Lets the user edit criteria rows in a modal grid and turns them into the WHERE part of a list's
 * query. Filtro drives it all: it copies the query's lines and parameter values, shows the dialog,
 * cuts the old filter and order parts from the copy, and has montaCondicoes write the new
 * conditions. testa then opens the result in a separate query, and only after that succeeds is the
 * list's own statement replaced. Values pass through valorSql, which quotes or validates them by
 * the class of the field.
 */
#include "U_FiltroGlobal2.h"

#include "C_EntryGrid5.h"
#include "C_Global_Form5.h"
#include "U_BarraFerramentas.h"
#include "U_ClausulasSql.h"

#include "data/U_AoSair.h"
#include "data/U_Rotinas.h"
#include "db/DatabaseError.h"
#include "ui/controls/Bevel.h"
#include "ui/data/DataComboBox.h"
#include "ui/grid/DataCtrlGrid.h"
#include "ui/data/DataEdit.h"
#include "ui/data/DataNavigator.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/controls/Label.h"
#include "ui/controls/Panel.h"
#include "ui/controls/SpeedButton.h"
#include "ui/controls/ToolBar.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <optional>

namespace {

const char* const kMensagemCriterio = "Erro no Critério de Seleção!";
const char* const kMensagemData = "Data Inválida!\n\rFormato válido : DD/MM/AAAA";

bool soDigitos(std::string_view s)
{
    // An empty part is refused, so numbers such as "5," and ",5" do not pass.
    if (s.empty())
        return false;
    // The cast matters because isdigit is undefined for negative char values, which bytes of
    // accented letters can be.
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// A criterion that cannot be written into the statement safely.
struct CriterioInvalido
{
};
// Kept apart from CriterioInvalido because montaCondicoes ends differently on it: a message of its
// own and db::Abort instead of a false result.
struct DataInvalida
{
};

// An optional sign, digits, and an optional decimal part after '.' or ','; written back with
// '.' so the statement holds nothing but the number.
std::string numero(const std::string& valor)
{
    std::string_view s = valor;
    std::string saida;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        if (s.front() == '-')
            saida += '-';
        s.remove_prefix(1);
    }
    // Only the first separator splits the number: "+12,50" becomes 12.50 and "1.234" stays 1.234,
    // while "1.234,5" is refused because its decimal part still holds a comma.
    const auto separador = s.find_first_of(".,");
    const std::string_view inteira = s.substr(0, separador);
    if (!soDigitos(inteira))
        throw CriterioInvalido{};
    saida += inteira;
    if (separador != std::string_view::npos) {
        const std::string_view decimais = s.substr(separador + 1);
        if (!soDigitos(decimais))
            throw CriterioInvalido{};
        saida += '.';
        saida += decimais;
    }
    return saida;
}

// A date in the short date format (d/m/yyyy), rewritten as dd/mm/yyyy for TO_DATE.
std::string data(const std::string& valor)
{
    std::vector<std::string> partes;
    std::size_t inicio = 0;
    for (;;) {
        const auto barra = valor.find('/', inicio);
        // At the last part barra is npos, and the huge length that results is cut by substr to the
        // end of the text.
        partes.push_back(valor.substr(inicio, barra - inicio));
        if (barra == std::string::npos)
            break;
        inicio = barra + 1;
    }
    // The length limits also keep the stoi calls below within int range. A trailing slash makes a
    // fourth, empty part and is refused.
    if (partes.size() != 3 || !soDigitos(partes[0]) || !soDigitos(partes[1]) ||
        !soDigitos(partes[2]) || partes[0].size() > 2 || partes[1].size() > 2 ||
        partes[2].size() != 4)
        throw DataInvalida{};
    const int dia = std::stoi(partes[0]);
    const int mes = std::stoi(partes[1]);
    const int ano = std::stoi(partes[2]);
    try {
        // Called just for the ConversionError it raises: digits and lengths alone would let
        // 31/02/2024 through.
        db::encodeDate(ano, mes, dia);
    } catch (const db::ConversionError&) {
        throw DataInvalida{};
    }
    char texto[16];
    std::snprintf(texto, sizeof texto, "%02d/%02d/%04d", dia, mes, ano);
    // "5/3/2024" ends up as TO_DATE('05/03/2024','DD-MM-YYYY'); Oracle accepts the slashes where
    // the format has hyphens.
    return "TO_DATE(" + LiteralSql(texto) + ",'DD-MM-YYYY')";
}

enum class Classe { Texto, Data, Numero };

Classe classeDe(const db::Field& campo)
{
    switch (campo.type()) {
    case db::FieldType::Text:
        return Classe::Texto;
    case db::FieldType::DateTime:
        return Classe::Data;
    default:
        return Classe::Numero;
    }
}

// The value arrives with its LIKE wildcards already attached. Only the text branch can carry a
// '%', so INICIADO, FINALIZADO and CONTENDO are refused on date and number fields.
std::string valorSql(const std::string& valor, Classe classe)
{
    switch (classe) {
    case Classe::Texto:
        return LiteralSql(valor);
    case Classe::Data:
        return data(valor);
    case Classe::Numero:
        break;
    }
    return numero(valor);
}

struct Operador
{
    const char* sql;
    const char* antes;  // wildcard before the first value
    const char* depois; // and after it
};

// The keys are the texts stored in OPERADOR, and the same names stand in operadores(). A new
// operator needs an entry in both: one missing here makes montaCondicoes refuse the criterion.
const std::map<std::string, Operador>& tabelaOperadores()
{
    static const std::map<std::string, Operador> tabela = {
        {"IGUAL", {"=", "", ""}},         {"DIFERENTE", {"<>", "", ""}},
        {"MAIOR", {">", "", ""}},         {"MAIOR IGUAL", {">=", "", ""}},
        {"MENOR", {"<", "", ""}},         {"MENOR IGUAL", {"<=", "", ""}},
        {"INICIADO", {"LIKE", "", "%"}},  {"FINALIZADO", {"LIKE", "%", ""}},
        {"CONTENDO", {"LIKE", "%", "%"}}, {"ENTRE", {"BETWEEN", "", ""}},
        {"DENTRO", {"IN", "", ""}},       {"NULO", {"IS NULL", "", ""}},
    };
    return tabela;
}

// Gives a null field and an empty one the same result, so callers compare against plain strings
// without a null check.
std::string texto(const db::Query& q, const char* campo)
{
    const db::Field& f = q.fieldByName(campo);
    return f.isNull() ? std::string() : std::string(SemEspacos(f.asText()));
}

} // namespace

const QStringList& TF_FiltroGlobal2::operadores()
{
    static const QStringList lista = {"CONTENDO",    "DENTRO", "DIFERENTE",   "ENTRE",
                                      "FINALIZADO",  "IGUAL",  "INICIADO",    "MAIOR",
                                      "MAIOR IGUAL", "MENOR",  "MENOR IGUAL", "NULO"};
    return lista;
}

TF_FiltroGlobal2::TF_FiltroGlobal2(QWidget* owner, std::string name,
                                   std::vector<std::string> classChain)
    : ui::Form(owner, std::move(name), classChainWith(std::move(classChain), "TF_FiltroGlobal2"))
{
    setCaption(QStringLiteral("Filtro"));
    setFont(TF_Global_Form5::designFont());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // Sized before the strip is built, because MontaBarraFerramentas takes its widths from the
    // form.
    resize(602, 309);

    TBarraFerramentas barra = MontaBarraFerramentas(*this, "ToolBar1");
    Panel_ToolBar = barra.Panel_ToolBar;
    Bevel_Panel = barra.Bevel_Panel;
    Panel_TopToolBar = barra.Panel_TopToolBar;
    ToolBar1 = barra.ToolBar;
    // Replaces the 26 that MontaBarraFerramentas set.
    ToolBar1->setButtonHeight(25);
    B_OK = CriaBotaoBarra(*ToolBar1, "B_OK", QStringLiteral("&OK"), QString(), 76);
    B_Cancela = CriaBotaoBarra(*ToolBar1, "B_Cancela", QStringLiteral("&Cancela"), QString(), 76);

    Panel2 = new ui::Panel(this, "Panel2");
    Panel2->resize(width(), 40);
    Panel2->setAlign(ui::Align::Top);
    Label1 = new ui::Label(Panel2, "Label1", QStringLiteral("Critério de Seleção"));
    Label1->setGeometry(8, 3, 200, 16);
    QFont negrito = Label1->font();
    negrito.setBold(true);
    Label1->setFont(negrito);
    Label2 = new ui::Label(Panel2, "Label2", QStringLiteral("Campo"));
    Label2->setGeometry(56, 22, 100, 16);
    Label3 = new ui::Label(Panel2, "Label3", QStringLiteral("Operador"));
    Label3->setGeometry(240, 22, 100, 16);
    Label4 = new ui::Label(Panel2, "Label4", QStringLiteral("Valor"));
    Label4->setGeometry(360, 22, 100, 16);
    DBNavigator1 = new ui::DataNavigator(Panel2, "DBNavigator1");
    DBNavigator1->setGeometry(530, 8, 60, 24);
    DBNavigator1->setVisibleButtons(
        {ui::DataNavigator::Button::Insert, ui::DataNavigator::Button::Delete});
    DBNavigator1->confirmDelete = false;
    DBNavigator1->setDataSource(&DS_Criterio);

    DBCtrlGrid1 = new ui::DataCtrlGrid(this, "DBCtrlGrid1");
    // The numbers fit together: 37 for the strip plus 40 for Panel2 gives the top of 77, and eight
    // rows of 29 add 232, which reaches the form height of 309. Changing the row count or height
    // means changing the form size too.
    DBCtrlGrid1->setGeometry(0, 77, 602, 8 * 29);
    DBCtrlGrid1->setRowCount(8);
    DBCtrlGrid1->setPanelHeight(29);
    DBCtrlGrid1->setDataSource(&DS_Criterio);
    QWidget* linha = DBCtrlGrid1->panel();
    // Binds one control of the row template to a criteria field; the generic parameter lets combo
    // boxes and edits share it.
    auto liga = [this](auto* controle, const char* campo, int left, int width) {
        controle->setDataSource(&DS_Criterio);
        controle->setDataField(campo);
        controle->setGeometry(left, 4, width, 21);
    };
    DBComboBox3 = new ui::DataComboBox(linha, "DBComboBox3");
    // montaCondicoes compares the connector with "OU" literally, so these texts are part of the
    // logic and not just captions.
    DBComboBox3->setItems({QStringLiteral("E"), QStringLiteral("OU")});
    liga(DBComboBox3, "CONECTOR", 4, 46);
    DBComboBox1 = new ui::DataComboBox(linha, "DBComboBox1");
    liga(DBComboBox1, "CAMPO", 54, 180);
    DBComboBox2 = new ui::DataComboBox(linha, "DBComboBox2");
    DBComboBox2->setItems(operadores());
    liga(DBComboBox2, "OPERADOR", 238, 116);
    DBEdit1 = new ui::DataEdit(linha, "DBEdit1");
    liga(DBEdit1, "VALOR1", 358, 110);
    DBEdit2 = new ui::DataEdit(linha, "DBEdit2");
    liga(DBEdit2, "VALOR2", 472, 110);

    PreparaCriterios(Q_Criterio, Upd_Criterio);
    DS_Criterio.setDataSet(&Q_Criterio);
    QryTeste.setDatabaseName("Data_Base");

    // The lambdas call virtual methods, so an override in a derived form is the one that runs.
    B_OK->onClick = [this](ui::Component& s) { B_OK1Click(s); };
    B_Cancela->onClick = [this](ui::Component& s) { B_Cancela1Click(s); };
    Q_Criterio.afterInsert = [this](db::Query& q) { Q_CriterioAfterInsert(q); };
    DBComboBox2->onChange = [this](ui::Component& s) { DBComboBox2Change(s); };
    DBEdit1->onClick = [this](ui::Component& s) { DBEdit1Click(s); };
    DBEdit2->onClick = [this](ui::Component& s) { DBEdit2Click(s); };
    DBEdit2->onDblClick = [this](ui::Component& s) { DBEdit2Click(s); };
    // Entering the field by keyboard has to refresh its read-only state as well, not just a click.
    DBEdit2->onEnter = [this](ui::Component& s) { DBEdit2Click(s); };

    arrangeChildren();
}

TF_FiltroGlobal2::~TF_FiltroGlobal2() = default;

void TF_FiltroGlobal2::B_OK1Click(ui::Component&)
{
    // The typed text of the focused value reaches its field before the dialog closes.
    if (Q_Criterio.state() == db::DataState::Edit || Q_Criterio.state() == db::DataState::Insert)
        Q_Criterio.post();
    // Comes after post, so an exception there leaves the dialog without an OK result.
    setModalResult(ui::mrOk);
}

void TF_FiltroGlobal2::B_Cancela1Click(ui::Component&)
{
    // Filtro returns at once on this result, with the list's query untouched. Edits already made
    // to the criteria are not undone here.
    setModalResult(ui::mrCancel);
}

void TF_FiltroGlobal2::Q_CriterioAfterInsert(db::Query& q)
{
    q.fieldByName("CONECTOR").setAsText("E");
    q.fieldByName("OPERADOR").setAsText("IGUAL");
    db::Field& campo = q.fieldByName("CAMPO");
    // CampoDefault is the first field of the list's query, stored by Filtro before the dialog
    // opens; it stays empty for a query without fields, and then CAMPO is left alone.
    if ((campo.isNull() || SemEspacos(campo.asText()).empty()) && !CampoDefault.empty())
        campo.setAsText(CampoDefault);
}

void TF_FiltroGlobal2::DBComboBox2Change(ui::Component&)
{
    // Values can be cleared only with the row in edit state, so nothing happens when edit()
    // declines.
    if (!DS_Criterio.edit())
        return;
    const std::string operador = texto(Q_Criterio, "OPERADOR");
    if (operador == "NULO")
        Q_Criterio.fieldByName("VALOR1").clear();
    // Only ENTRE uses a second value. Going from ENTRE to IGUAL drops VALOR2 and keeps VALOR1;
    // going to NULO drops both.
    if (operador != "ENTRE")
        Q_Criterio.fieldByName("VALOR2").clear();
}

void TF_FiltroGlobal2::DBEdit1Click(ui::Component&)
{
    // Worked out again on each click from the current row, as the operator differs from row to
    // row. Testing isActive first avoids reading a field of a closed query.
    const bool nulo = Q_Criterio.isActive() && texto(Q_Criterio, "OPERADOR") == "NULO";
    DBEdit1->setReadOnly(nulo);
    DBEdit1->setCursor(nulo ? Qt::ForbiddenCursor : Qt::IBeamCursor);
}

void TF_FiltroGlobal2::DBEdit2Click(ui::Component&)
{
    // The reverse of the VALOR1 rule: this value is locked unless the operator is ENTRE.
    const bool entre = Q_Criterio.isActive() && texto(Q_Criterio, "OPERADOR") == "ENTRE";
    DBEdit2->setReadOnly(!entre);
    DBEdit2->setCursor(entre ? Qt::IBeamCursor : Qt::ForbiddenCursor);
}

// Walks the criteria from the first row and adds one line for each. For UF IGUAL SP followed by OU
// and TOTAL MAIOR 10,5 on a number field, the conditions are "UF" = 'SP' and then OR "TOTAL" >
// 10.5. No parentheses are added, so SQL's own precedence applies and AND binds before OR. On a
// false result linhas may already hold some lines, and the caller must discard them.
bool TF_FiltroGlobal2::montaCondicoes(db::Query& MTable, std::vector<std::string>& linhas)
{
    try {
        bool primeira = true;
        for (Q_Criterio.first(); !Q_Criterio.eof(); Q_Criterio.next()) {
            const std::string conector =
                primeira ? "" : (texto(Q_Criterio, "CONECTOR") == "OU" ? "OR" : "AND");
            // The typed name serves only for this lookup; the statement gets campo->name(), so a
            // name the query does not have never reaches it.
            db::Field* campo = MTable.findField(texto(Q_Criterio, "CAMPO"));
            const auto operador = tabelaOperadores().find(texto(Q_Criterio, "OPERADOR"));
            if (!campo || campo->index() < 0 || operador == tabelaOperadores().end())
                throw CriterioInvalido{};
            const Classe classe = classeDe(*campo);
            const std::string nome = operador->first;
            // Wildcards go in before quoting, so CONTENDO with abc yields '%abc%'. A '%' or '_'
            // typed by the user is kept and acts as a wildcard under LIKE.
            const std::string valor1 =
                operador->second.antes + texto(Q_Criterio, "VALOR1") + operador->second.depois;
            // Stays empty for NULO, whose condition ends after IS NULL.
            std::string valores;
            if (nome == "ENTRE") {
                // Both ends are converted on their own, so a missing second value is refused for
                // dates and numbers, while a text field gets ''.
                valores = valorSql(valor1, classe) + " AND " +
                          valorSql(texto(Q_Criterio, "VALOR2"), classe);
            } else if (nome == "DENTRO") {
                std::string itens;
                std::size_t inicio = 0;
                for (;;) {
                    const auto virgula = valor1.find(',', inicio);
                    // An empty itens reliably means the first item, because each converted item
                    // has at least one character, even an empty text, which becomes ''.
                    if (!itens.empty())
                        itens += ',';
                    const std::string_view item =
                        std::string_view(valor1).substr(inicio, virgula - inicio);
                    // Each item is converted separately: "1, 2,3" on a number field gives (1,2,3).
                    // A comma always splits, so a text item cannot contain one.
                    itens += valorSql(std::string(SemEspacos(item)), classe);
                    if (virgula == std::string::npos)
                        break;
                    inicio = virgula + 1;
                }
                valores = "(" + itens + ")";
            } else if (nome != "NULO") {
                valores = valorSql(valor1, classe);
            }
            // Written with the first criterion, so an empty grid leaves linhas empty and the
            // statement gets no WHERE at all.
            if (primeira) {
                linhas.emplace_back(MarcadorWhere);
                linhas.emplace_back("WHERE ");
            }
            linhas.push_back(conector + "  " + IdentificadorSql(campo->name()) + " " +
                             operador->second.sql + " " + valores);
            primeira = false;
        }
    } catch (const CriterioInvalido&) {
        return false;
    } catch (const DataInvalida&) {
        ui::Dialogs::error(QString::fromUtf8(kMensagemData), this);
        // Leaves Filtro as well, before the list's statement has been touched and with OK still
        // false.
        throw db::Abort();
    }
    return true;
}

// Tries the statement in QryTeste, so a failure never disturbs the list's query. Any exception
// while opening counts as a refusal.
bool TF_FiltroGlobal2::testa(const db::SqlLines& trabalho, const std::string& condicaoFalsa)
{
    QryTeste.close();
    QryTeste.sql().beginUpdate();
    QryTeste.sql().clear();
    for (const std::string& linha : trabalho)
        QryTeste.sql().add(linha);
    QryTeste.sql().add(condicaoFalsa);
    QryTeste.sql().endUpdate();
    // Values are matched by position once the text is complete; the double bound tolerates a
    // different number of parameters and stored values.
    for (int i = 0; i < QryTeste.params().count() && i < static_cast<int>(ParametersValues.size());
         ++i)
        QryTeste.params().at(i).setValue(ParametersValues[static_cast<std::size_t>(i)]);
    bool aberta = false;
    try {
        QryTeste.open();
        aberta = true;
    } catch (...) {
    }
    QryTeste.close();
    return aberta;
}

void TF_FiltroGlobal2::Filtro(db::Query& MTable)
{
    AoSair esquece([this] { ParametersValues.clear(); });

    QStringList campos;
    // Offers exactly the names montaCondicoes will look up later in the same query.
    for (const db::Field* f : MTable.fields())
        campos << QString::fromStdString(f->name());
    DBComboBox1->setItems(campos);
    CampoDefault = MTable.fieldCount() > 0 ? MTable.field(0).name() : std::string();
    // Copied before any rewriting, since both the trial and the final statement receive these
    // values.
    ParametersValues.clear();
    for (const db::Param& p : MTable.params())
        ParametersValues.push_back(p.value());

    // All cutting is done on this copy; cancelling or a refused criterion leaves MTable as it was.
    db::SqlLines trabalho;
    for (const std::string& linha : MTable.sql())
        trabalho.add(linha);
    std::vector<std::string> ordem;
    if (!Q_Criterio.isActive())
        Q_Criterio.open();
    Q_Criterio.first();
    // Reset before the dialog, so cancelling, a refusal or an exception all leave it false.
    OK = false;
    if (showModal() != ui::mrOk)
        return;

    Q_Criterio.first();
    const int linhaWhere = UltimaLinhaCom(trabalho, MarcadorWhere, 1);
    const int linhaOrderBy = UltimaLinhaCom(trabalho, MarcadorOrderBy, 1);
    if (linhaOrderBy > 0) {
        while (trabalho.count() > linhaOrderBy) {
            // Removing a line moves the next one to the same index, so the index stays fixed and
            // ordem keeps the original sequence.
            ordem.push_back(trabalho[linhaOrderBy]);
            trabalho.removeAt(linhaOrderBy);
        }
    }
    if (linhaWhere > 0)
        while (trabalho.count() > linhaWhere)
            trabalho.removeAt(linhaWhere);

    std::vector<std::string> condicoes;
    if (!montaCondicoes(MTable, condicoes)) {
        ui::Dialogs::error(QString::fromUtf8(kMensagemCriterio), this);
        return;
    }
    for (std::string& linha : condicoes)
        trabalho.add(std::move(linha));
    // The moved strings still count as elements, so empty() tells whether there were criteria.
    // Without them there is no WHERE to extend, and the extra line has to open one.
    if (!testa(trabalho, condicoes.empty() ? "WHERE 1 = 0" : "AND 1 = 0")) {
        ui::Dialogs::error(QString::fromUtf8(kMensagemCriterio), this);
        return;
    }

    MTable.sql().beginUpdate();
    MTable.sql().clear();
    for (const std::string& linha : trabalho)
        MTable.sql().add(linha);
    // The order lines return only now; the trial ran without them.
    for (const std::string& linha : ordem)
        MTable.sql().add(linha);
    MTable.sql().endUpdate();
    for (int i = 0; i < MTable.params().count() && i < static_cast<int>(ParametersValues.size());
         ++i)
        MTable.params().at(i).setValue(ParametersValues[static_cast<std::size_t>(i)]);
    MTable.open();
    // Reached only when open succeeds, so callers can rely on it to know that the list was
    // reopened.
    OK = true;
}
