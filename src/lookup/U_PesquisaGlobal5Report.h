#pragma once
// The lookup dialog for report parameters: TF_PesquisaGlobal5's search (wrapped statement,
// field, operator, letter case, single-hit acceptance) plus ticking rows for a multiple
// choice, an activity column with "Ativos"/"Inativos" boxes (inactive rows drawn red), and a
// list of texts as result.
//
//     F_PesquisaGlobal5Report->parametrosPesquisa.Sql =
//         "SELECT 0 SEL, CODIGO_ALMOXARIFADO, NOME, ATIVO FROM KORTA_MAT.ALMOXARIFADO";
//     F_PesquisaGlobal5Report->parametrosPesquisa.utilizaMultiplasSelecao = true;
//     if (auto codigos = F_PesquisaGlobal5Report->Open()) ... *codigos ...
//
// In multiple choice the statement's first column is SEL (0 or 1) and the activity column, if
// any, comes last; ticks stay in the query's cache (its update object has no statements). The
// parameters are reset when the form is created, after every Open and when the dialog closes
// other than with OK: a caller fills them anew before each Open. Open returns no list when the
// user cancels or the lookup cannot be prepared (no message in that case).

#include "C_PesquisaBase.h"

#include "db/UpdateSql.h"
#include "db/Variant.h"

#include <QStringList>

#include <optional>

namespace ui {
class CheckBox;
class Grid;
class GridColumn;
class TableView;
class ToolSeparator;
struct CellDrawArgs;
} // namespace ui

struct TParametrosPesquisa
{
    std::string Sql;
    db::Variant ResultField = 1;
    db::Variant DefaultField = 2;
    db::Variant DefaultOperator = 3;
    std::string nomeCampoAtivo;
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;
    bool EscondeCheckAtivoInativo = false;
};

class TF_PesquisaGlobal5Report : public TF_PesquisaMarcadores
{
public:
    explicit TF_PesquisaGlobal5Report(QWidget* owner = nullptr);

    TParametrosPesquisa parametrosPesquisa;

    ui::ToolSeparator* ToolButton1;
    ui::SpeedButton* B_Localiza;
    ui::Panel* pnlAtivo;
    ui::CheckBox* chkAtivos;
    ui::CheckBox* chkInativos;
    ui::Grid* cxGrid1;
    ui::TableView* cxGrid1DBTableView1;
    ui::GridColumn* grdColunSelecionado;
    ui::GridColumn* cxGrid1DBTableView1Column[9]; // Column2 .. Column10
    ui::GridColumn* grdAtivo;
    ui::Panel* pnlMultiplasSelecao;
    ui::SpeedButton* b_SelecionarTodos;
    ui::SpeedButton* b_DesmarcarTodos;
    ui::SpeedButton* b_InverterSelecao;
    ui::MenuItem* Localizar1;
    db::UpdateSql UPD_Query{"UPD_Query"};

    std::optional<QStringList> Open();
    // Fills the dialog from parametrosPesquisa as Open does, without showing it.
    void Prepara();

    virtual void FormCreate(ui::Component& sender);
    virtual void FormShow(ui::Component& sender);
    virtual void FormCloseQuery(ui::Component& sender, bool& canClose);
    virtual void B_LocalizaClick(ui::Component& sender);
    virtual void Localizar1Click(ui::Component& sender);
    virtual void chkAtivosClick(ui::Component& sender);
    virtual void chkInativosClick(ui::Component& sender);
    virtual void cxGrid1DBTableView1DblClick(ui::Component& sender);
    virtual void cxGrid1DBTableView1CustomDrawCell(ui::TableView& sender, ui::CellDrawArgs& cell);
    virtual void b_SelecionarTodosClick(ui::Component& sender);
    virtual void b_DesmarcarTodosClick(ui::Component& sender);
    virtual void b_InverterSelecaoClick(ui::Component& sender);

    ui::SpeedButton* BotaoPesquisa() const override { return B_Localiza; }
    ui::Control* Grade() const override;

    // Back to the values a caller starts from.
    void ReiniciaParametros();

private:
    ui::GridColumn* coluna(int indice) const; // 0 tick, 1..9 data
    void MontaSqlBase();
    void AjustaLarguras(int entradas);
    enum class Marca { Todos, Nenhum, Inverte };
    void MarcaLinhas(Marca marca);
    QStringList Resultado();
    bool AtivoVisivel() const;
    std::string m_campoAtivo; // the activity column as the query names it
};

extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
