#pragma once
// The batch detail ("Detalhe Solicitação de Compra "): one purchase request batch, its header
// and the requests that belong to it.
//
// The batch list creates one instance for its whole life and opens it modally on its own
// MainTable (NovoRegistro for a new batch, AlteraRegistro for an existing one): the header
// controls edit the list's current row, and saving the header posts that row with the list's
// checks and statements. The requests are added, changed and deleted through the user request
// detail screen (F_Detalhe_Solicitacao_Compra_Usuario), created on every show and released on
// every real close, on this screen's Q_SolicitacaoCompra; this screen gives a new request its
// defaults and checks a request before it is written (Q_SolicitacaoCompraBeforePost).
//
// The code is split by concern: U_SolicitacaoCompraLoteDetalhe.cpp (layout, showing, header
// checks, lookups, requests), U_SolicitacaoCompraLoteDetalhe_Fechamento.cpp (closing,
// reopening and the closing report) and U_SolicitacaoCompraLoteDetalhe_Validacao.cpp (the
// checks of a request on save). UI thread only.

#include "forms/C_DetailGrid5.h"
#include "purchase/U_Detalhe_Solicitacao_Compra_Usuario.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "db/UpdateSql.h"

#include <QChar>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ui {
class CheckBox;
class DataCheckBox;
class DataDateEdit;
class DataEdit;
class DataMemo;
class DataRadioGroup;
class DataText;
class Grid;
class GridColumn;
class GroupBox;
class Label;
class TableView;
class ToolSeparator;
struct CellDrawArgs;
} // namespace ui

class TF_SolicitacaoCompraLoteDetalhe : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TF_SolicitacaoCompraLoteDetalhe(QWidget* owner = nullptr,
                                             std::string name = "F_SolicitacaoCompraLoteDetalhe",
                                             std::vector<std::string> classChain = {});
    ~TF_SolicitacaoCompraLoteDetalhe() override;

    // Toolbar additions.
    ui::ToolSeparator* ToolButton1;
    ui::SpeedButton* btnFecharReabrir;
    // Writes the stored closing report of a closed batch and opens it; also in PopupMenu1.
    ui::SpeedButton* btnVisualizarRelatorio;
    ui::MenuItem* VisualizarRelatorio1;

    // Header, bound to dsMainTable (the list's MainTable once shown).
    ui::Panel* Panel1;
    ui::Label* lblLote;
    ui::DataText* txtLote;
    ui::Label* lblEmpresa;
    ui::DataText* txtEmpresa;
    ui::Label* lblDataCompra;
    ui::DataDateEdit* edtData;
    ui::Label* lblDescricao;
    ui::DataEdit* edtDescricao;
    ui::Label* lblTipoSolicitacao;
    ui::DataRadioGroup* rdgTipoSolicitacao;
    ui::Label* lblAlmoxarifado;
    ui::DataEdit* dbedtAlmoxarifado;
    ui::SpeedButton* btnPesqAlmoxarifado;
    ui::DataText* lblDescAlmoxarifado;
    ui::Label* lblSolicitante;
    ui::DataEdit* dbedtSolicitante;
    ui::SpeedButton* btnPesquisaSolicitante;
    ui::DataText* cxdblblNome_solicitante;
    ui::Label* lblOrdemServico;
    ui::DataEdit* dbedtOrdemSErvico;
    ui::SpeedButton* btnPesquisaOrdemServico;
    ui::DataCheckBox* dbchkPrioridadeCompra;
    ui::Label* lblUsoInterno;
    ui::DataMemo* dbmmUsoInterno;

    // Closing state, bound to the list's DS_MainTable.
    ui::GroupBox* gbSituacao;
    ui::DataText* txtSituacao;
    ui::Label* lblUsuarioFechamento;
    ui::DataText* txtUsuarioFechamento;
    ui::Label* lblDataFechamento;
    ui::DataText* txtDataFechamento;

    // Requests.
    ui::Panel* Panel2;
    ui::Panel* Panel3;
    ui::SpeedButton* btnAdicionarSolicitacao;
    ui::SpeedButton* btnModificaSolicitacao;
    ui::SpeedButton* btnExcluiSolicitacao;
    ui::Grid* cxGridSolicitacao;
    ui::TableView* cxGridSolicitacaoDBTableView1;
    ui::GridColumn* colEmpenho; // "Conta Contábil" or "Empenho"

    // Legend.
    ui::Panel* Panel4;
    ui::Label* lblAguardandoAprovacao;
    ui::Label* lblAprovadas;
    ui::Label* lblReprovadas;
    ui::Label* lblEmCompra;
    ui::Label* lblCompradas;
    ui::Label* lblBaixadas;

    db::DataSource dsMainTable{"dsMainTable"};
    db::Query Q_SolicitacaoCompra{"Q_SolicitacaoCompra"};
    db::DataSource DS_SolicitacaoCompra{"DS_SolicitacaoCompra"};
    db::UpdateSql UPD_SolicitacaoCompra{"UPD_SolicitacaoCompra"};
    db::Query Q_Funcionario{"Q_Funcionario"};
    db::Query Q_DadosPrimeiroItemIncluido{"Q_DadosPrimeiroItemIncluido"};

    void setModoOperacao(tModoOperacao pModo) { _modoOperacao = pModo; }
    tModoOperacao modoOperacao() const { return _modoOperacao; }
    void setUtilizaBaixa(int value) { v_utiliza_baixa = value; }
    int utilizaBaixa() const { return v_utiliza_baixa; }

    // Whether the material's latest block entry is a block ("B"); false when it has none.
    void Material_Bloqueado(double codigo_material, bool& vResultado);

    // 'F' when the batch row carries a closing user or date, 'A' (open) when it has neither.
    QChar SituacaoFechamento() const;
    // Enables the header and request controls by the batch's state (new, existing, closed)
    // and captions btnFecharReabrir; run when shown and after every close or reopen.
    void AplicaRegrasHabilitacao();

    void FormCreate(ui::Component& sender) override;
    void FormShow(ui::Component& sender) override;
    void FormClose(ui::Component& sender, ui::CloseAction& action) override;
    // Saves the batch row; a save refused because another session closed or reopened the
    // batch since it was read says what changed and shows the batch as stored.
    void Grava() override;

    virtual void btnFecharReabrirClick(ui::Component& sender);
    virtual void btnVisualizarRelatorioClick(ui::Component& sender);
    virtual void btnAdicionarSolicitacaoClick(ui::Component& sender);
    virtual void btnModificaSolicitacaoClick(ui::Component& sender);
    virtual void btnExcluiSolicitacaoClick(ui::Component& sender);
    virtual void btnPesqAlmoxarifadoClick(ui::Component& sender);
    virtual void btnPesquisaSolicitanteClick(ui::Component& sender);
    virtual void btnPesquisaOrdemServicoClick(ui::Component& sender);
    virtual void dbedtAlmoxarifadoExit(ui::Component& sender);
    virtual void dbedtSolicitanteExit(ui::Component& sender);
    virtual void dbedtOrdemSErvicoExit(ui::Component& sender);
    virtual void dbedtAlmoxarifadoKeyDown(ui::Component& sender, int& key,
                                          Qt::KeyboardModifiers shift);
    virtual void dbedtSolicitanteKeyDown(ui::Component& sender, int& key,
                                         Qt::KeyboardModifiers shift);
    virtual void dbedtOrdemSErvicoKeyDown(ui::Component& sender, int& key,
                                          Qt::KeyboardModifiers shift);

    virtual void Q_SolicitacaoCompraAfterOpen(db::Query& dataSet);
    virtual void Q_SolicitacaoCompraAfterInsert(db::Query& dataSet);
    virtual void Q_SolicitacaoCompraBeforePost(db::Query& dataSet);

    virtual void cxGridSolicitacaoDBTableView1CustomDrawCell(ui::TableView& sender,
                                                             ui::CellDrawArgs& cell);
    virtual void cxGridSolicitacaoDBTableView1CellDblClick(ui::TableView& sender, int row,
                                                           ui::GridColumn* column);

private:
    // The closing and reopening machinery (report query, report, files): defined, created and
    // released by the closing code.
    struct Fechamento;
    struct LiberaFechamento
    {
        void operator()(Fechamento* fechamento) const;
    };
    void criaFechamento();
    // After a failed save of an existing batch: when its closing columns are no longer those
    // read, warns naming the change, shows the stored batch and stops the operation.
    void recusaSeLoteMudou();

    void criaCabecalho();
    void criaSolicitacoes();
    void preparaConsultas();
    // Refuses, saying why, while the batch is closed: its requests stay as they are.
    void ExigeLoteAberto();
    // Stores a batch in insert or edit state (save and commit) and puts it back into edit.
    void GravaLoteAntesDasSolicitacoes();
    // Closes and opens Q_SolicitacaoCompra on the batch's key.
    void ReabreSolicitacoes();
    // The batch's company as digits, for the conditions that take it as SQL text.
    std::string EmpresaDoLote() const;
    TF_Detalhe_Solicitacao_Compra_Usuario& detalheUsuario() const;
    void liberaDetalheUsuario();
    // Binds the closing state to the list's data source when the row is the list's.
    void ligaSituacao();
    void restauraAcoes();
    // Sets a field of the batch row (putting a browsing row into edit first).
    void defineCampo(const char* campo, const db::Variant& valor);
    // Warns, puts the focus back into the code edit and stops the operation.
    [[noreturn]] void recusaCodigo(ui::DataEdit* edicao, const char* mensagem);
    void pesquisa(const std::string& sql, const char* campo, ui::DataEdit* edicao);

    tModoOperacao _modoOperacao = tmInsertUpdate;
    int v_utiliza_baixa = 0;
    std::unique_ptr<Fechamento, LiberaFechamento> m_fechamento;
    // Click and exit actions taken away by a view-only showing.
    std::vector<std::pair<ui::Control*, ui::NotifyEvent>> m_acoesRemovidas;
};
