#pragma once
// What the lookup dialogs share, written once.
//
// TF_PesquisaBase: the toolbar strip with B_OK and B_Cancela, the search panel Panel1 with the
// word box Word_Search, PopupMenu1 (Pesquisar1 F3, OK1 Enter, Cancela1 Esc; each only clicks
// its button), PopupMenu2 (Enter in the search panel: search, then focus the grid), the
// lookup's Query on "Data_Base" and DataSource1. A derived dialog says which button searches
// and which control is the grid.
//
// TF_PesquisaMarcadores adds the field list ComboBox1 (only the query's own field names), the
// operator list ComboBox2 and the letter-case buttons, and edits a statement wrapped with the
// marker comments: the search replaces the condition after the WHERE marker, a title click the
// order after the ORDER BY marker. The typed word reaches the statement only inside a text
// literal with its quotes doubled; a field name only quoted as an identifier, and only a name
// the query itself returned.
//
// A search whose result leaves the user choosing among several rows ends the command that
// started it with db::Abort (silent), so a key or menu command does nothing more and the focus
// stays where it was.

#include "U_PesquisaEstilo.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "db/SqlLines.h"
#include "db/Variant.h"
#include "forms/U_BarraFerramentas.h"
#include "ui/core/Form.h"

#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

namespace ui {
class DataGrid;
class Bevel;
class ComboBox;
class Edit;
class MenuItem;
class Panel;
class PopupMenu;
class RadioButton;
class SpeedButton;
} // namespace ui

// Letter case of a search: both sides upper case, both lower case, or as typed.
enum class CaixaPesquisa { Maiusculas, Minusculas, Identico };

// The predicate that follows the column expression for one of the operators "Contendo",
// "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>": the word, trimmed of blanks, in a
// text literal with its quotes doubled (LIKE wildcards typed by the user stay wildcards).
// Throws std::invalid_argument for any other operator.
std::string PredicadoPesquisa(std::string_view operador, std::string_view valor);

// "WHERE <column expression> <predicate>" for the field `campo` (quoted as an identifier),
// with the word and the column folded by `caixa`.
std::string CondicaoPesquisa(std::string_view campo, CaixaPesquisa caixa, std::string_view operador,
                             std::string_view palavra);

// Replaces the search condition of a wrapped statement: removes the WHERE marker line and the
// lines up to the ORDER BY marker (when the ORDER BY marker follows it), then puts the WHERE
// marker and `condicao` there. One batch of edits.
void TrocaCondicaoPesquisa(db::SqlLines& sql, const std::string& condicao);

// Replaces the statement with `abertura`, the caller's statement as one entry (its line
// breaks kept), `fechamento`, the WHERE marker and the ORDER BY marker.
void EnvolveSqlPesquisa(db::SqlLines& sql, std::string_view abertura, std::string_view sqlChamador,
                        std::string_view fechamento);

class TF_PesquisaBase : public ui::Form
{
public:
    ui::Panel* Panel_ToolBar;
    ui::Bevel* Bevel_Panel;
    ui::Panel* Panel_TopToolBar;
    ui::ToolBar* ToolBarPesquisa; // ToolBar1 or ToolBar2, by dialog
    ui::SpeedButton* B_OK;
    ui::SpeedButton* B_Cancela;
    ui::SpeedButton* B_Tabela = nullptr;
    ui::Panel* Panel1;
    ui::Edit* Word_Search;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Pesquisar1;
    ui::MenuItem* N1;
    ui::MenuItem* OK1;
    ui::MenuItem* Cancela1;
    ui::PopupMenu* PopupMenu2;

    db::Query Query{"Query"};
    db::DataSource DataSource1{"DataSource1"};

    // Public in every lookup dialog; only the older one reads ResultField and WordSearch.
    int ResultField = 0;
    bool WordSearch = false;
    ui::Form* TableForm = nullptr;
    // The style of the current lookup: 1 with the search panel, 0 otherwise.
    int Tag = 0;

    virtual void B_OKClick(ui::Component& sender);
    virtual void B_CancelaClick(ui::Component& sender);
    virtual void OK1Click(ui::Component& sender);
    virtual void Cancela1Click(ui::Component& sender);
    virtual void Pesquisar1Click(ui::Component& sender);

    // The button that runs the search, and the grid showing the rows.
    virtual ui::SpeedButton* BotaoPesquisa() const = 0;
    virtual ui::Control* Grade() const = 0;

protected:
    // nomeBarra: "ToolBar1" or "ToolBar2"; larguraBotao: 65 or 76. Builds the strip with B_OK
    // and B_Cancela, Panel1 (top, altura) with Word_Search, the two menus and the query.
    TF_PesquisaBase(QWidget* owner, std::string name, std::string className, QSize cliente,
                    std::string nomeBarra, int larguraBotao, int alturaPainel);

    // Shows the dialog modally; on OK the value of the 1-based column `coluna` of the current
    // row, otherwise null. The query is closed afterwards, also on failure.
    db::Variant MostraEDevolveColuna(int coluna);
    // The hidden "&Tabela" button, last on the toolbar.
    void CriaB_Tabela(int largura);
    // DBGrid1: fills the client area, read-only, on DataSource1, with PopupMenu1.
    ui::DataGrid* CriaDBGrid1();
    // Clicks the search button; unless that ended the command, gives the focus to the grid.
    void PesquisaEFocaGrade();
};

class TF_PesquisaMarcadores : public TF_PesquisaBase
{
public:
    ui::ComboBox* ComboBox1;
    ui::ComboBox* ComboBox2;
    ui::RadioButton* RadioMaiuscula;
    ui::RadioButton* RadioMinuscula;
    ui::RadioButton* RadioIdentico;

    std::string Predicado(const std::string& operador, const std::string& valor) const;

    virtual void Word_SearchChange(ui::Component& sender);
    virtual void Word_SearchKeyDown(ui::Component& sender, int& key, Qt::KeyboardModifiers mods);

    CaixaPesquisa Caixa() const;
    // The field names offered for searching, as the query returned them.
    const std::vector<std::string>& CamposOferecidos() const { return m_campos; }

protected:
    TF_PesquisaMarcadores(QWidget* owner, std::string name, std::string className, QSize cliente,
                          std::string nomeBarra, int larguraBotao, int alturaPainel,
                          const QStringList& operadores);

    // The operators of the toolbar-search dialogs, "Iniciado" first.
    static QStringList OperadoresIniciadoPrimeiro();
    // The "&Localizar" toolbar button, disabled until a word is typed.
    ui::SpeedButton* CriaB_Localiza(int largura);

    // Offers `campos` (names of the query's own fields) in ComboBox1.
    void OfereceCampos(std::vector<std::string> campos);
    void RetiraCampo(std::string_view nome); // case-insensitive; no-op when absent
    // Selects the 1-based entries of the field and operator lists (out of range: none).
    void SelecionaPadroes(int campoPadrao, int operadorPadrao);
    // The search condition the panel describes, from an offered field only.
    std::string CondicaoDoPainel() const;
    // With the hourglass: puts the panel's condition at the markers, appends `linhaFinal`
    // (when not empty) at the end, and reopens the query.
    void AplicaCondicaoDoPainel(const std::string& linhaFinal = {});
    // With the hourglass: orders by `campo` after the ORDER BY marker and reopens.
    void OrdenaPor(const std::string& campo);
    // 0, 1 or 2 (two or more) rows in the open query, without moving it.
    int ContaAteDois();
    // After a search: one row is chosen at once (B_OK); with two or more the first row
    // becomes current and the command ends silently, so the focus stays where it was.
    void AceitaLinhaUnica();

private:
    std::vector<std::string> m_campos;
};
