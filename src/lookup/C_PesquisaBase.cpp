/*
 * Builds the common parts of the lookup dialogs and the SQL text behind their searches. A caller's
 * statement is wrapped between an opening and a closing text, followed by two marker lines; a
 * search then rewrites the lines between the markers and reopens Query, which feeds the grid
 * through DataSource1. The free functions turn column, operator, letter case and word into a WHERE
 * line, and TF_PesquisaMarcadores supplies them from its panel. The fields must be offered before
 * defaults are selected or a search is run. A confirmed dialog ends with mrOk, and the chosen
 * column is read before the query is closed.
 */
#include "C_PesquisaBase.h"

#include "data/U_AoSair.h"
#include "data/U_Rotinas.h"
#include "forms/U_ClausulasSql.h"

#include "db/DatabaseError.h"
#include "ui/controls/Bevel.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/MenuItem.h"
#include "ui/controls/Panel.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/RadioButton.h"
#include "ui/controls/SpeedButton.h"
#include "ui/core/ModalResult.h"
#include "ui/core/WaitCursor.h"
#include "ui/grid/DataGrid.h"

#include <QString>

#include <algorithm>
#include <stdexcept>

// The operator is compared exactly, letter case included. For example, "Contendo" with " ab "
// gives LIKE '%ab%', and ">=" with "10" gives >= '10', so numbers too are compared with a text
// literal.
std::string PredicadoPesquisa(std::string_view operador, std::string_view valor)
{
    // Trimming comes before the wildcards are joined on; afterwards the blanks would sit inside
    // the % signs and become part of the pattern. A word of blanks alone leaves just the wildcards
    // for the three LIKE operators.
    const std::string palavra(SemEspacos(valor));
    if (operador == "Contendo")
        return "LIKE " + LiteralSql("%" + palavra + "%");
    if (operador == "Iniciado")
        return "LIKE " + LiteralSql(palavra + "%");
    if (operador == "Finalizado")
        return "LIKE " + LiteralSql("%" + palavra);
    // The text put into the statement comes from this list, not from the argument, so an operator
    // outside it reaches the exception message and not the SQL.
    for (std::string_view comparacao : {"=", "<", "<=", ">", ">=", "<>"})
        if (operador == comparacao)
            return std::string(comparacao) + " " + LiteralSql(palavra);
    throw std::invalid_argument("Operador de pesquisa desconhecido: " + std::string(operador));
}

// For field Nome, Maiusculas, "Iniciado" and the word "jo" the result is WHERE Upper(Nome) LIKE
// 'JO%', with Nome quoted as an identifier.
std::string CondicaoPesquisa(std::string_view campo, CaixaPesquisa caixa, std::string_view operador,
                             std::string_view palavra)
{
    const QString texto = QString::fromUtf8(palavra.data(), static_cast<qsizetype>(palavra.size()));
    std::string coluna = IdentificadorSql(campo);
    std::string valor;
    // Column and word have to be folded the same way: an upper-case column compared with a word
    // left as typed would miss rows that differ in case alone.
    switch (caixa) {
    case CaixaPesquisa::Maiusculas:
        coluna = "Upper(" + coluna + ")";
        valor = texto.toUpper().toStdString();
        break;
    case CaixaPesquisa::Minusculas:
        coluna = "Lower(" + coluna + ")";
        valor = texto.toLower().toStdString();
        break;
    // The column stays bare here, and the word is passed on byte for byte instead of through
    // QString.
    case CaixaPesquisa::Identico:
        valor = std::string(palavra);
        break;
    }
    return "WHERE " + coluna + " " + PredicadoPesquisa(operador, valor);
}

// With the markers at entries 3 and 5 and an old condition at 4, entries 3 and 4 are removed and
// the new pair goes in at 3 and 4, so ORDER BY is again at 5. On the first search the markers are
// at 3 and 4; one entry goes, two come in, and ORDER BY moves to 5.
void TrocaCondicaoPesquisa(db::SqlLines& sql, const std::string& condicao)
{
    sql.beginUpdate();
    try {
        // The last match is taken because the caller's own statement, which stands earlier, may
        // contain the same marker text. A negative result means there is no such line.
        int linhaWhere = UltimaLinhaCom(sql, MarcadorWhere);
        const int linhaOrderBy = UltimaLinhaCom(sql, MarcadorOrderBy);
        if (linhaWhere >= 0 && linhaOrderBy > linhaWhere)
            for (int i = linhaWhere; i < linhaOrderBy; ++i)
                sql.removeAt(linhaWhere);
        // A statement without the WHERE marker gets the condition at its end.
        if (linhaWhere < 0)
            linhaWhere = sql.count();
        // The marker goes back in ahead of the condition so that the next search can find and
        // replace it.
        sql.insert(linhaWhere, std::string(MarcadorWhere));
        sql.insert(linhaWhere + 1, condicao);
    } catch (...) {
        // The batch opened above must be closed on the failing path too, before the error goes on
        // to the caller.
        sql.endUpdate();
        throw;
    }
    sql.endUpdate();
}

void EnvolveSqlPesquisa(db::SqlLines& sql, std::string_view abertura, std::string_view sqlChamador,
                        std::string_view fechamento)
{
    // The caller's text is one entry, line breaks and all: a "--" comment still ends at its
    // own line and a literal keeps its breaks. Its own WHERE and ORDER BY stay inside the
    // parentheses, and our markers come after any of its own.
    sql.beginUpdate();
    // The arguments are views and are copied after this call, so they must not point into the text
    // that sql itself holds.
    sql.clear();
    sql.add(std::string(abertura));
    sql.add(std::string(sqlChamador));
    sql.add(std::string(fechamento));
    // Both markers follow the closing text, at entries 3 and 4, so a condition placed between them
    // applies to the wrapped statement's result. TrocaCondicaoPesquisa relies on WHERE standing
    // before ORDER BY.
    sql.add(std::string(MarcadorWhere));
    sql.add(std::string(MarcadorOrderBy));
    sql.endUpdate();
}

// --- TF_PesquisaBase

TF_PesquisaBase::TF_PesquisaBase(QWidget* owner, std::string name, std::string className,
                                 QSize cliente, std::string nomeBarra, int larguraBotao,
                                 int alturaPainel)
    : ui::Form(owner, std::move(name), {std::move(className)})
{
    setCaption(QStringLiteral("Pesquisa "));
    resize(cliente);

    TBarraFerramentas barra = MontaBarraFerramentas(*this, std::move(nomeBarra));
    Panel_ToolBar = barra.Panel_ToolBar;
    Bevel_Panel = barra.Bevel_Panel;
    Panel_TopToolBar = barra.Panel_TopToolBar;
    ToolBarPesquisa = barra.ToolBar;
    B_OK = CriaBotaoBarra(*ToolBarPesquisa, "B_OK", QStringLiteral("&OK"),
                          QStringLiteral("Confirma a escolha"), larguraBotao);
    B_Cancela = CriaBotaoBarra(*ToolBarPesquisa, "B_Cancela", QStringLiteral("&Cancela"),
                               QStringLiteral("Cancela a pesquisa"), larguraBotao);

    // Panel1 gets its height here, but Word_Search gets no position: the derived class sets its
    // bounds.
    Panel1 = new ui::Panel(this, "Panel1");
    Panel1->resize(cliente.width(), alturaPainel);
    Panel1->setAlign(ui::Align::Top);
    Word_Search = new ui::Edit(Panel1, "Word_Search");

    PopupMenu1 = new ui::PopupMenu(this, "PopupMenu1");
    Pesquisar1 = new ui::MenuItem(PopupMenu1, "Pesquisar1", QStringLiteral("&Localizar"),
                                  QKeySequence(Qt::Key_F3));
    N1 = new ui::MenuItem(PopupMenu1, "N1", QStringLiteral("-"));
    OK1 = new ui::MenuItem(PopupMenu1, "OK1", QStringLiteral("OK"), QKeySequence(Qt::Key_Return));
    Cancela1 = new ui::MenuItem(PopupMenu1, "Cancela1", QStringLiteral("Cancela"),
                                QKeySequence(Qt::Key_Escape));
    PopupMenu2 = new ui::PopupMenu(this, "PopupMenu2");
    Word_Search->setPopupMenu(PopupMenu2);

    Query.setDatabaseName("Data_Base");
    DataSource1.setDataSet(&Query);

    // The lambdas call virtual methods at click time, so an override in a derived dialog takes
    // effect. BotaoPesquisa and Grade are pure virtual and must not be called from this
    // constructor.
    B_OK->onClick = [this](ui::Component& s) { B_OKClick(s); };
    B_Cancela->onClick = [this](ui::Component& s) { B_CancelaClick(s); };
    OK1->onClick = [this](ui::Component& s) { OK1Click(s); };
    Cancela1->onClick = [this](ui::Component& s) { Cancela1Click(s); };
    Pesquisar1->onClick = [this](ui::Component& s) { Pesquisar1Click(s); };
}

// B_Tabela stays null in a dialog that does not call this. The toolbar is arranged again after the
// button is hidden, so its layout reflects the hidden state.
void TF_PesquisaBase::CriaB_Tabela(int largura)
{
    B_Tabela = CriaBotaoBarra(*ToolBarPesquisa, "B_Tabela", QStringLiteral("&Tabela"),
                              QStringLiteral("Tabela"), largura);
    B_Tabela->hide();
    ToolBarPesquisa->arrangeChildren();
}

// The grid is returned and not kept in a field of this class, so the derived dialog has to store
// it and give it out through Grade().
ui::DataGrid* TF_PesquisaBase::CriaDBGrid1()
{
    auto* grade = new ui::DataGrid(this, "DBGrid1");
    grade->setAlign(ui::Align::Client);
    grade->setReadOnly(true);
    grade->setDataSource(&DataSource1);
    grade->setPopupMenu(PopupMenu1);
    return grade;
}

db::Variant TF_PesquisaBase::MostraEDevolveColuna(int coluna)
{
    // Declared before the dialog opens so that it covers every way out. The return value is built
    // before this guard runs, so the column is read while the query is still open.
    AoSair fecha([this] { Query.close(); });
    // Confirming is not enough: if no query is open when the dialog closes, the result is null as
    // well. Below, column 3 for the caller is field 2 of the query.
    if (showModal() != ui::mrOk || !Query.isActive())
        return {};
    return Query.field(coluna - 1).value();
}

void TF_PesquisaBase::B_OKClick(ui::Component&)
{
    // MostraEDevolveColuna compares the result of showModal with this value; anything else counts
    // as cancelled.
    setModalResult(ui::mrOk);
}

void TF_PesquisaBase::B_CancelaClick(ui::Component&)
{
    setModalResult(ui::mrCancel);
}

void TF_PesquisaBase::OK1Click(ui::Component&)
{
    // Going through the button keeps one path for mouse, menu and shortcut, and a disabled B_OK
    // blocks them alike.
    B_OK->click();
}

void TF_PesquisaBase::Cancela1Click(ui::Component&)
{
    B_Cancela->click();
}

// The menu item and F3 search even with no text typed, when the search button is disabled:
// they run its handler, not its click (a disabled button's click does nothing).
void TF_PesquisaBase::Pesquisar1Click(ui::Component&)
{
    // Only the handler may be missing; the derived dialog must return a real button, as the
    // pointer is used unchecked.
    if (ui::SpeedButton* b = BotaoPesquisa(); b->onClick)
        b->onClick(*b);
}

// The handler is run directly, so it searches even while the button is disabled. When it ends in
// db::Abort, as AceitaLinhaUnica does for two or more rows, the exception skips the focus change
// below.
void TF_PesquisaBase::PesquisaEFocaGrade()
{
    if (ui::SpeedButton* b = BotaoPesquisa(); b->onClick)
        b->onClick(*b);
    if (ui::Control* grade = Grade(); grade && grade->canFocus())
        grade->focus();
}

// --- TF_PesquisaMarcadores

TF_PesquisaMarcadores::TF_PesquisaMarcadores(QWidget* owner, std::string name,
                                             std::string className, QSize cliente,
                                             std::string nomeBarra, int larguraBotao,
                                             int alturaPainel, const QStringList& operadores)
    : TF_PesquisaBase(owner, std::move(name), std::move(className), cliente, std::move(nomeBarra),
                      larguraBotao, alturaPainel)
{
    // The list of fields starts empty and is filled by OfereceCampos; the operators are known
    // already and come from the constructor's argument.
    ComboBox1 = new ui::ComboBox(Panel1, "ComboBox1");
    ComboBox1->setBounds(8, 16, 150, 21);
    ComboBox2 = new ui::ComboBox(Panel1, "ComboBox2");
    ComboBox2->setBounds(162, 16, 88, 21);
    ComboBox2->setItems(operadores);
    Word_Search->setBounds(254, 16, 150, 21);
    RadioMaiuscula = new ui::RadioButton(Panel1, "RadioMaiuscula", QStringLiteral("&Maiúsculas"));
    RadioMaiuscula->setBounds(412, 2, 100, 16);
    // With this button checked from the start, searches ignore letter case until the user picks
    // "Idêntico".
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new ui::RadioButton(Panel1, "RadioMinuscula", QStringLiteral("Mi&núsculas"));
    RadioMinuscula->setBounds(412, 18, 100, 16);
    RadioIdentico = new ui::RadioButton(Panel1, "RadioIdentico", QStringLiteral("&Idêntico"));
    RadioIdentico->setBounds(412, 34, 100, 16);
    // Each call places its second control after its first, so the chain is built from front to
    // back.
    setTabOrder(ComboBox1, ComboBox2);
    setTabOrder(ComboBox2, Word_Search);
    setTabOrder(Word_Search, RadioMaiuscula);

    Word_Search->onKeyDown = [this](ui::Component& s, int& key, Qt::KeyboardModifiers m) {
        Word_SearchKeyDown(s, key, m);
    };
}

// Positions matter because SelecionaPadroes picks by number: 1 is "Iniciado", 3 is "Contendo", 4
// is "=". The texts must stay identical to those PredicadoPesquisa compares with, or a search with
// the changed entry throws.
QStringList TF_PesquisaMarcadores::OperadoresIniciadoPrimeiro()
{
    return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
            QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
}

ui::SpeedButton* TF_PesquisaMarcadores::CriaB_Localiza(int largura)
{
    auto* botao = CriaBotaoBarra(*ToolBarPesquisa, "B_Localiza", QStringLiteral("&Localizar"),
                                 QStringLiteral("Localiza um registro"), largura);
    // Word_SearchChange enables the button. This class does not connect that handler, so a dialog
    // using the button has to do so.
    botao->setEnabled(false);
    return botao;
}

// The panel's own searches reach PredicadoPesquisa through CondicaoPesquisa and not through here,
// so a change in this method would not affect them.
std::string TF_PesquisaMarcadores::Predicado(const std::string& operador,
                                             const std::string& valor) const
{
    return PredicadoPesquisa(operador, valor);
}

void TF_PesquisaMarcadores::Word_SearchChange(ui::Component&)
{
    // The text is tested untrimmed, so blanks alone enable the button although the predicate later
    // trims them away.
    BotaoPesquisa()->setEnabled(!Word_Search->text().isEmpty());
}

// Handles both the main Enter key and the keypad one. Unlike Pesquisar1Click it clicks the button,
// so nothing happens while that is disabled.
void TF_PesquisaMarcadores::Word_SearchKeyDown(ui::Component&, int& key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        BotaoPesquisa()->click();
}

CaixaPesquisa TF_PesquisaMarcadores::Caixa() const
{
    if (RadioMaiuscula->isChecked())
        return CaixaPesquisa::Maiusculas;
    if (RadioMinuscula->isChecked())
        return CaixaPesquisa::Minusculas;
    // Also the answer when no button is checked, so the word is then compared as typed.
    return CaixaPesquisa::Identico;
}

// Entry i of ComboBox1 must stay entry i of m_campos, because CondicaoDoPainel uses the list's
// index to look up the name.
void TF_PesquisaMarcadores::OfereceCampos(std::vector<std::string> campos)
{
    m_campos = std::move(campos);
    QStringList itens;
    for (const std::string& c : m_campos)
        itens << QString::fromStdString(c);
    ComboBox1->setItems(itens);
}

void TF_PesquisaMarcadores::RetiraCampo(std::string_view nome)
{
    auto it = std::find_if(m_campos.begin(), m_campos.end(),
                           [&](const std::string& c) { return ui::sameName(c, nome); });
    if (it == m_campos.end())
        return;
    // Both indexes are taken before anything is removed: erase invalidates the iterator, and
    // removing the item may change the selection. With the third field chosen (2), removing the
    // first (0) leaves 1 selected; removing the chosen one leaves none.
    const int indice = static_cast<int>(it - m_campos.begin());
    const int escolhido = ComboBox1->itemIndex();
    m_campos.erase(it);
    ComboBox1->removeItem(indice);
    // Keeps the chosen entry, as removing a list item does.
    if (escolhido > indice)
        ComboBox1->setItemIndex(escolhido - 1);
    else if (escolhido == indice)
        ComboBox1->setItemIndex(-1);
}

// Call it after OfereceCampos, since the range is checked against the entries present. A default
// of 2 selects index 1; 0, or a number above the count, selects nothing.
void TF_PesquisaMarcadores::SelecionaPadroes(int campoPadrao, int operadorPadrao)
{
    ComboBox1->setItemIndex(campoPadrao >= 1 && campoPadrao <= ComboBox1->count() ? campoPadrao - 1
                                                                                  : -1);
    ComboBox2->setItemIndex(
        operadorPadrao >= 1 && operadorPadrao <= ComboBox2->count() ? operadorPadrao - 1 : -1);
}

// The field name comes from m_campos, not from the text of ComboBox1. A missing field or operator
// raises an error for the user instead of producing a partial condition.
std::string TF_PesquisaMarcadores::CondicaoDoPainel() const
{
    const int campo = ComboBox1->itemIndex();
    if (campo < 0 || campo >= static_cast<int>(m_campos.size()))
        throw std::runtime_error("Escolha o campo da pesquisa.");
    if (ComboBox2->itemIndex() < 0)
        throw std::runtime_error("Escolha o operador da pesquisa.");
    return CondicaoPesquisa(m_campos[static_cast<std::size_t>(campo)], Caixa(),
                            ComboBox2->text().toStdString(), Word_Search->text().toStdString());
}

void TF_PesquisaMarcadores::AplicaCondicaoDoPainel(const std::string& linhaFinal)
{
    ui::WaitCursor ampulheta;
    // Built before any edit, so a missing choice throws while the statement and the open rows are
    // still untouched.
    const std::string condicao = CondicaoDoPainel();
    // This outer batch takes in both the new condition and the final line; the query is reopened
    // after it ends, with the finished statement.
    Query.sql().beginUpdate();
    try {
        TrocaCondicaoPesquisa(Query.sql(), condicao);
        if (!linhaFinal.empty())
            Query.sql().add(linhaFinal);
    } catch (...) {
        Query.sql().endUpdate();
        throw;
    }
    Query.sql().endUpdate();
    Query.close();
    Query.open();
}

void TF_PesquisaMarcadores::OrdenaPor(const std::string& campo)
{
    OrdenaConsulta(Query, campo, {}, AcrescentaMarcadorWhere::SeNaoHaviaOrderBy);
}

int TF_PesquisaMarcadores::ContaAteDois()
{
    if (!Query.isActive() || Query.isEmpty())
        return 0;
    // A count below two may just mean that no more rows were fetched yet, so one more is asked
    // for. That tells a single row from several without reading the whole result; 500 fetched rows
    // still give 2.
    if (Query.recordCount() < 2)
        Query.fetchMore(1);
    return std::min(Query.recordCount(), 2);
}

// With no rows it simply returns, so PesquisaEFocaGrade goes on to focus the grid.
void TF_PesquisaMarcadores::AceitaLinhaUnica()
{
    const int linhas = ContaAteDois();
    if (linhas == 1) {
        B_OK->click();
    } else if (linhas >= 2) {
        // The move must come first, because the abort below leaves by exception.
        Query.first();
        db::abortOperation();
    }
}
