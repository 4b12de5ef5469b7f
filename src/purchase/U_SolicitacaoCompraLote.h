#pragma once
// The purchase request batch list ("Solicitação de Compra"): for one company, a period and a
// choice of situations, the batches of that company with the counts of their requests by
// situation, and the standard and console requests outside any batch, in one banded grid.
//
// The list owns the one batch detail screen (F_SolicitacaoCompraLoteDetalhe), which edits the
// current batch row through this screen's MainTable: the defaults of a new batch, the checks
// before a batch is saved (with the update that makes the batch's requests follow it) and the
// batch statements live here. A single request is changed or deleted through a user request
// detail screen created for the call and released after it, also when the call fails.
//
//     auto* lista = app.createForm<TF_SolicitacaoCompraLote>();
//     lista->showModal();   // FormShow fills the parameters and runs B_LocalizaClick
//
// Every value the list writes into SQL text is a number taken from a row, never typed text.
// UI thread only.

#include "U_SituacaoLote.h"

#include "forms/C_EntryGrid5.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "db/Variant.h"

#include <QColor>
#include <QPointer>

#include <string>
#include <vector>

namespace ui {
class BandedTableView;
class CheckBox;
class DataLookupComboBox;
class DateEdit;
class Grid;
class GridBand;
class GridColumn;
class Label;
class MenuItem;
class Panel;
struct CellDrawArgs;
} // namespace ui

class TF_SolicitacaoCompraLoteDetalhe;

// The workstation's date and time as a day count (epoch 30/12/1899).
double DataHoraEstacao();

class TF_SolicitacaoCompraLote : public TF_EntryGrid5
{
    Q_OBJECT
public:
    explicit TF_SolicitacaoCompraLote(QWidget* owner = nullptr,
                                      std::string name = "F_SolicitacaoCompraLote",
                                      std::vector<std::string> classChain = {});
    ~TF_SolicitacaoCompraLote() override;

    // Parameters panel.
    ui::Panel* PnlParametros;
    ui::Label* lblEmpresa;
    ui::DataLookupComboBox* DBComboBoxEmpresa;
    ui::Label* lblPeriodo;
    ui::DateEdit* edtDataInicial;
    ui::DateEdit* edtDataFinal;
    ui::Label* Label1;
    ui::CheckBox* chkAguardaAprovacao;
    ui::CheckBox* chkAprovadas;
    ui::CheckBox* chkNaoAprovadas;
    ui::CheckBox* chkEmCompras;
    ui::CheckBox* chkCompradas;
    ui::CheckBox* chkIncompletas;

    // Grid.
    ui::Grid* cxGridPrincipal;
    ui::BandedTableView* cxGridPrincipalDBBandedTableView1;
    ui::GridBand* bandSolicitacao;
    ui::GridBand* bandFechamento;
    ui::GridBand* bandAprovacao;
    ui::GridBand* bandRelacionadas;
    // The column of the write-off count; visible only with write-off in use.
    ui::GridColumn* colBaixadas;

    ui::MenuItem* ExecutarConsultaF91;

    db::Query Q_Empresa{"Q_Empresa"};
    db::DataSource DS_Empresa{"DS_Empresa"};
    db::Query Q_SolicitacaoRelacionada{"Q_SolicitacaoRelacionada"};
    db::Query Q_SolicitacaoCompraPadrao{"Q_SolicitacaoCompraPadrao"};
    db::UpdateSql UPD_SolicitacaoCompraPadrao{"UPD_SolicitacaoCompraPadrao"};

    // Write-off in use ("Utiliza_Baixa_Solicit_Compra"), read when the screen is shown.
    db::Variant utiliza_baixa;

    // The batch detail this list owns for its whole life.
    TF_SolicitacaoCompraLoteDetalhe* detalhe() const;
    bool minimizado() const { return FMinimizado; }
    // The company chosen in the combo box (CODIGO_EMPRESA of Q_Empresa's row); 0 when none.
    long long empresaSelecionada() const;
    // utiliza_baixa as an integer (0 when null).
    int utilizaBaixa() const;

    void FormCreate(ui::Component& sender) override;
    void FormShow(ui::Component& sender) override;
    void FormDestroy(ui::Component& sender) override;

    void B_LocalizaClick(ui::Component& sender) override;
    void B_AlteraClick(ui::Component& sender) override;
    void B_ExcluiClick(ui::Component& sender) override;
    virtual void B_NovoClick(ui::Component& sender);
    virtual void DBComboBoxEmpresaCloseUp(ui::Component& sender);
    virtual void edtDataInicialExit(ui::Component& sender);
    virtual void edtDataFinalExit(ui::Component& sender);
    virtual void ExecutarConsultaF91Click(ui::Component& sender);

    virtual void MainTableAfterInsert(db::Query& dataSet);
    virtual void MainTableBeforePost(db::Query& dataSet);
    virtual void MainTableAfterScroll(db::Query& dataSet);

    virtual void cxGridPrincipalDBBandedTableView1CustomDrawCell(ui::TableView& sender,
                                                                 ui::CellDrawArgs& cell);
    virtual void cxGridPrincipalDBBandedTableView1CellDblClick(ui::TableView& sender, int row,
                                                               ui::GridColumn* column);

    virtual void AppEventsMinimize();
    virtual void AppEventsRestore();

protected:
    void changeEvent(QEvent* event) override;

private:
    void criaParametros();
    void criaGrade();
    void preparaConsultas();
    // Opens a single request's screen on Q_SolicitacaoCompraPadrao for `acao`, then frees it.
    template <class Acao> void abreSolicitacaoPadrao(Acao&& acao);
    bool linhaEhLote() const;
    // Refuses to save a batch another session deleted meanwhile.
    void confirmaQueLoteExiste(db::Query& q);
    void preencheDataVazia(ui::DateEdit& editor);

    // Cleared if the detail is freed first.
    QPointer<TF_SolicitacaoCompraLoteDetalhe> F_SolicitacaoCompraLoteDetalhe;
    bool FMinimizado = false;
};
