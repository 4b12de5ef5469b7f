/*
 * Runs a modal lookup over a statement that the caller has already put into Query, narrowed by one
 * text parameter. Showing the form sets the parameter and opens the query, and the search button
 * sets it again and reopens. On OK, Open copies the current row into Results before its exit guard
 * closes the query, so GetResults keeps working afterwards. A title click rewrites the statement
 * text itself, so the current order is held in Query.sql() and not in a member.
 */
#include "U_PesquisaGlobal.h"

#include "data/U_AoSair.h"
#include "forms/U_ClausulasSql.h"

#include "db/DatabaseError.h"
#include "ui/grid/DataGrid.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/controls/Edit.h"
#include "ui/grid/GridColumn.h"
#include "ui/controls/Label.h"
#include "ui/controls/MenuItem.h"
#include "ui/core/ModalResult.h"
#include "ui/controls/Panel.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/RadioButton.h"
#include "ui/controls/SpeedButton.h"
#include "ui/controls/ToolBar.h"
#include "ui/core/WaitCursor.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <utility>

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

namespace {

constexpr int kLargura = 76;

// Keyword search only: ASCII folding keeps every byte where it was.
std::string minusculasAscii(std::string texto)
{
    for (char& c : texto)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return texto;
}

std::string semQuebraFinal(std::string texto)
{
    while (!texto.empty() && (texto.back() == '\n' || texto.back() == '\r'))
        texto.pop_back();
    return texto;
}

} // namespace

std::string ReordenaTextoPesquisa(const std::string& textoOriginal, const std::string& campoSql)
{
    const std::string texto = semQuebraFinal(textoOriginal);
    const std::string minusculo = minusculasAscii(texto);
    const std::size_t onde = minusculo.find("where");
    const std::size_t ordem = minusculo.find("order by");

    std::string cabeca;
    if (onde != std::string::npos)
        cabeca = texto.substr(0, onde);
    else if (ordem != std::string::npos)
        cabeca = texto.substr(0, ordem);
    else
        cabeca = texto;
    // Blanks before the cut would pile up, one more on every click.
    while (!cabeca.empty() && std::isspace(static_cast<unsigned char>(cabeca.back())))
        cabeca.pop_back();

    std::string condicao;
    if (onde != std::string::npos) {
        // Six skips "where" and the one blank after it. The limit matters when the text ends right
        // at "where": substr throws for a start beyond the end.
        const std::size_t inicio = std::min(onde + 6, texto.size());
        // An "order by" standing before the "where" does not end the condition, which then runs to
        // the end of the text.
        const std::size_t fim = ordem != std::string::npos && ordem > onde ? ordem : texto.size();
        if (fim > inicio)
            condicao =
                QString::fromStdString(texto.substr(inicio, fim - inicio)).trimmed().toStdString();
    }
    std::string ordemAntiga;
    // Nine is "order by" plus one blank, held to the text's length for the same reason as above.
    if (ordem != std::string::npos)
        ordemAntiga = texto.substr(std::min(ordem + 9, texto.size()));

    std::string novo = cabeca;
    if (!condicao.empty())
        novo += " where " + condicao;
    // This looks for the exact text appended below, blanks and marker included, so the two must be
    // changed together.
    const bool crescente =
        texto.find(" order by " + campoSql + " ASC /* ORDER ASC */") != std::string::npos;
    if (ordemAntiga != campoSql)
        novo += " order by " + campoSql +
                (crescente ? " DESC /* ORDER DESC */" : " ASC /* ORDER ASC */");
    return novo;
}

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* owner)
    : TF_PesquisaBase(owner, "F_PesquisaGlobal", "TF_PesquisaGlobal", QSize(426, 336), "ToolBar1",
                      kLargura, 62)
{
    CriaB_Tabela(kLargura);
    Panel1->setPopupMenu(PopupMenu2);

    Label1 = new ui::Label(Panel1, "Label1", QStringLiteral("Modo de Pesquisa:"));
    Label1->setBounds(8, 6, 110, 14);
    RadioButton1 = new ui::RadioButton(Panel1, "RadioButton1", QStringLiteral("Conteúdo"));
    RadioButton1->setBounds(120, 4, 80, 17);
    RadioButton1->setToolTip(
        QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"));
    RadioButton1->setChecked(true);
    RadioButton2 = new ui::RadioButton(Panel1, "RadioButton2", QStringLiteral("Iniciado por"));
    RadioButton2->setBounds(202, 4, 92, 17);
    RadioButton2->setToolTip(
        QStringLiteral("Considera o início do campo para executar a pesquisa"));
    RadioButton3 = new ui::RadioButton(Panel1, "RadioButton3", QStringLiteral("Finalizado por"));
    RadioButton3->setBounds(296, 4, 120, 17);
    RadioButton3->setToolTip(QStringLiteral("Considera o final do campo para executar a pesquisa"));
    Word_Search->setBounds(8, 30, 300, 21);
    Word_Search->setText(QStringLiteral("%"));
    B_Pesquisa = new ui::SpeedButton(Panel1, "B_Pesquisa", QStringLiteral("&Pesquisar"));
    B_Pesquisa->setBounds(316, 26, 90, 28);
    setTabOrder(RadioButton3, Word_Search);

    Pesquisar2 = new ui::MenuItem(PopupMenu2, "Pesquisar2", QStringLiteral("&Localizar"),
                                  QKeySequence(Qt::Key_Return));

    // No menu of the form's own: the grid's menu carries OK, Cancela and Localizar.
    DBGrid1 = CriaDBGrid1();

    // The handlers are virtual and are called when the event comes, not now, so an override in a
    // derived form takes effect although the binding is made in this constructor.
    onShow = [this](ui::Component& s) { FormShow(s); };
    B_Pesquisa->onClick = [this](ui::Component& s) { B_PesquisaClick(s); };
    Pesquisar2->onClick = [this](ui::Component& s) { Pesquisar2Click(s); };
    DBGrid1->onDblClick = [this](ui::Component& s) { DBGrid1DblClick(s); };
    DBGrid1->onTitleClick = [this](ui::DataGrid& g, ui::GridColumn& c) { DBGrid1TitleClick(g, c); };
    arrangeChildren();
}

ui::Control* TF_PesquisaGlobal::Grade() const
{
    return DBGrid1;
}

// Typing " parafuso " gives %PARAFUSO%, PARAFUSO% or %PARAFUSO by the match mode. The word is
// upper case, so the caller's condition has to compare an upper-case value.
void TF_PesquisaGlobal::DefineParametro()
{
    const std::string palavra = Word_Search->text().trimmed().toUpper().toStdString();
    std::string valor;
    if (RadioButton2->isChecked())
        valor = palavra + "%";
    else if (RadioButton3->isChecked())
        valor = "%" + palavra;
    else
        valor = "%" + palavra + "%";
    Query.paramByName("WordSearch").setAsText(valor);
}

// The word is cleared before DefineParametro runs, so the shared dialog starts with the pattern %%
// in content mode instead of the last lookup's word. Without WordSearch the parameter is left
// alone and the statement opens just as the caller prepared it.
void TF_PesquisaGlobal::FormShow(ui::Component&)
{
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    if (WordSearch) {
        Panel1->show();
        arrangeChildren();
        Word_Search->focus();
        DefineParametro();
    } else {
        Panel1->hide();
        arrangeChildren();
        if (DBGrid1->canFocus())
            DBGrid1->focus();
    }
    Query.close();
    Query.open();
}

db::Variant TF_PesquisaGlobal::Open()
{
    // The guard runs after the return value has been built, so the row can still be read below,
    // and it closes the query on cancel and on an exception too.
    AoSair fecha([this] { Query.close(); });
    if (showModal() != ui::mrOk || !Query.isActive())
        return {};
    // Replaced only after OK: a cancelled lookup leaves the row of the previous choice in Results.
    Results.clear();
    for (const db::Field* f : Query.fields())
        Results.push_back(f->value());
    // ResultField counts from 1 and the query's fields from 0. The caller must keep it within the
    // statement's columns, as it is not checked here.
    return Query.field(ResultField - 1).value();
}

db::Variant TF_PesquisaGlobal::GetResults(int index) const
{
    if (index < 1 || index > static_cast<int>(Results.size()))
        return {};
    return Results[static_cast<std::size_t>(index - 1)];
}

void TF_PesquisaGlobal::B_PesquisaClick(ui::Component&)
{
    DefineParametro();
    Query.close();
    Query.open();
}

void TF_PesquisaGlobal::Pesquisar2Click(ui::Component&)
{
    PesquisaEFocaGrade();
}

void TF_PesquisaGlobal::DBGrid1DblClick(ui::Component&)
{
    B_OK->click();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(ui::DataGrid&, ui::GridColumn& column)
{
    ui::WaitCursor ampulheta;
    const std::string anterior = Query.sql().text();
    std::vector<std::pair<std::string, db::Variant>> valores;
    // Names and values are copied out before the text changes and put back by name afterwards, so
    // the reordered statement runs with the same search word.
    for (int i = 0; i < Query.params().count(); ++i)
        valores.emplace_back(Query.params().at(i).name(), Query.params().at(i).value());
    const auto devolveValores = [&] {
        for (const auto& [nome, valor] : valores)
            if (db::Param* p = Query.findParam(nome))
                p->setValue(valor);
    };

    // The column name comes from the query's own result, quoted as an identifier.
    Query.sql().setText(ReordenaTextoPesquisa(anterior, IdentificadorSql(column.fieldName())));
    devolveValores();
    try {
        Query.close();
        Query.open();
    } catch (const db::Abort&) {
        // A deliberate abort goes on to the caller with no message and no return to the previous
        // statement.
        throw;
    } catch (const std::exception&) {
        ui::Dialogs::error(QStringLiteral("Erro no filtro!"), this);
        // Text first, then values, then reopening: the values belong to the parameters of the
        // restored text. The abort at the end stops the click after the user has the former rows
        // back.
        Query.sql().setText(anterior);
        devolveValores();
        Query.close();
        Query.open();
        db::abortOperation();
    }
}
