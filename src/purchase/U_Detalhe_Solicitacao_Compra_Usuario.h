#pragma once
// The user purchase request detail: the modal editor of one purchase request row of the
// caller's query (a batch detail's request query, origin "L", or the batch list's standard
// requests, origin "P"). It owns no request data: it edits MainTable's current row through
// dsSolicitacaoCompra and saves it with the caller's update statements (TF_DetailGrid2).
//
//     F_Detalhe_Solicitacao_Compra_Usuario->vOrigem = "L";
//     F_Detalhe_Solicitacao_Compra_Usuario->setModoOperacao(tModoOperacao::tmInsertUpdate);
//     F_Detalhe_Solicitacao_Compra_Usuario->NovoRegistro(Q_SolicitacaoCompra);
//
// The batch detail's checks on save run while this screen is open and read its public
// controls (DBEdit13, DBEdit12, DBEdit3, DBEdit14, DBEdit11, AdrockDBDateTimeEdit2,
// GroupBox1), Q_ContaContabil, plano_contas_unificado, Utiliza_Baixa_Solicit_Compra,
// verifica_conta_contabil and DBEdit14Exit (the empenho or account validation).
//
// Exit handlers show their message, put the focus back into their edit and throw ui::Abort
// (company and service order only warn). Values typed by the user reach SQL only as bound
// parameters or validated numbers. Attachments are stored at once, outside the screen's
// transaction; viewing one writes it into the user's private temporary folder. UI thread only.
//
// The code is split by concern: U_Detalhe_Solicitacao_Compra_Usuario.cpp (controls, layout,
// entry points, showing, saving), _Cabecalho.cpp (header and general fields, request type,
// their checks and lookups), _Material.cpp (material and consumption classification),
// _Estoque.cpp (stock panel and side column) and _Anexos.cpp (attachments); what they share
// is in U_Detalhe_Solicitacao_Compra_Usuario_p.h.

#include "U_QuantidadeSugerida.h"

#include "forms/C_DetailGrid2.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "db/Variant.h"

#include <QString>

#include <cstdint>
#include <string>

namespace ui {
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
class PageControl;
class TabSheet;
class TableView;
} // namespace ui

class TGraficoConsumo;
class TPainelAlcada;

// How the purchase detail screens open a row: view only, or insert and update (the default
// after creation). The batch detail uses the same modes.
enum tModoOperacao { tmVisualizacao, tmInsertUpdate };

class TF_Detalhe_Solicitacao_Compra_Usuario : public TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_Detalhe_Solicitacao_Compra_Usuario(QWidget* owner = nullptr);
    ~TF_Detalhe_Solicitacao_Compra_Usuario() override;

    // Header panel: type, company, year/number, date.
    ui::Panel* Panel1;
    ui::DataRadioGroup* AdrockDBRadioGroup1; // TIPO: "1" Estoque, "2" Aplicação Direta
    ui::Label* Label1;
    ui::DataEdit* DBEdit1; // CODIGO_EMPRESA
    ui::SpeedButton* b_Empresa;
    ui::DataText* DBTxtEmpresa; // RAZAO_SOCIAL
    ui::Label* Label2;
    ui::DataEdit* DBEdit8; // ANO_SOLICITACAO
    ui::DataEdit* DBEdit7; // NUMERO_SOLICITACAO
    ui::Label* Label3;
    ui::DataDateEdit* AdrockDBDateTimeEdit1; // DATA

    ui::PageControl* PageControl1;
    ui::TabSheet* TabGeral;
    ui::TabSheet* TabAnexos;

    // Tab "Geral".
    ui::Label* Label4;
    ui::DataEdit* DBEdit13; // CODIGO_ALMOXARIFADO
    ui::SpeedButton* B_Almoxarifado;
    ui::DataText* DBTxtAlmoxarifado;
    ui::Label* Label5;
    ui::DataEdit* DBEdit2; // CODIGO_MATERIAL
    ui::SpeedButton* SpeedButton6;
    ui::DataText* DBTxtMaterial;
    ui::Label* Label6;
    ui::DataText* DBTxtFamilia;
    ui::Label* Label7;
    ui::DataText* DBTxtGrupo;
    ui::Label* Label8;
    ui::DataEdit* DBEdit5; // MARCA
    ui::Label* Label9;
    ui::DataEdit* DBEdit3;         // QUANTIDADE
    ui::DataText* DBTxtQuantidade; // UNIDADE_MEDIDA
    ui::Label* Label10;
    ui::DataDateEdit* AdrockDBDateTimeEdit2; // PREVISAO_ENTREGA
    ui::Label* Label11;
    ui::DataEdit* DBEdit11; // CODIGO_FUNCIONARIO
    ui::SpeedButton* b_usuario;
    ui::DataText* DBTxtSolicitante;
    ui::Label* Label12;
    ui::DataEdit* edtOrdemServico; // SEQUENCIAL_ORDEM_SERVICO
    ui::SpeedButton* btnOrdemServico;
    ui::Label* txtOrdemServico;
    ui::DataCheckBox* DBCheckBox1; // PRIORIDADE
    ui::Label* Label13;
    ui::DataMemo* DBMemo1; // OBSERVACAO
    ui::Label* Label14;
    ui::DataMemo* DBMemo2; // USO_INTERNO

    // Consumption classification.
    ui::GroupBox* GroupBox1;
    ui::Label* Label15;     // "Empenho" or "Conta Contábil"
    ui::DataEdit* DBEdit14; // CODIGO_EMPENHO
    ui::SpeedButton* SpeedButton5;
    ui::DataText* DBTxtEmpenho;
    ui::Label* Label16;
    ui::DataEdit* DBEdit12; // CODIGO_OBJETO_CUSTO_ORCAMENTO
    ui::SpeedButton* SpeedButton4;
    ui::DataText* DBTxtObjetoCusto;

    // Stock panel.
    ui::GroupBox* GrupoEstoque;
    ui::Label* lblEstoque;
    ui::Label* lblConsumo;
    ui::Label* lblPendentes;
    ui::Label* stEstoqueInicial;
    ui::Label* stEstoqueMinimo;
    ui::Label* stEstoqueMaximo;
    ui::Label* stConsumoAtual;
    ui::Label* stConsumoAnterior;
    ui::Label* stConsumoTrimestral;
    ui::Label* stSolicitacoesPendentes;
    ui::SpeedButton* B_SolicitacoesPendentes;
    ui::Label* stOrdensPendentes;
    ui::Label* stPrecoUltimaCompra;
    // The quantity that brings the stock back to its maximum at delivery, and the button that
    // makes it the request's quantity.
    ui::Label* lblSugerido;
    ui::Label* stSugerido;
    ui::SpeedButton* B_UsaSugerido;

    // Beside the stock panel: the approval rule of a batch request, and the material's issues
    // of the last twelve months.
    TPainelAlcada* GrupoAlcada;
    TGraficoConsumo* GraficoConsumo;

    // Tab "Anexos".
    ui::Grid* GridAnexos;
    ui::TableView* GridAnexosView;
    ui::Panel* PanelAnexos;
    ui::SpeedButton* B_AdicionaAnexo;
    ui::SpeedButton* B_ExcluiAnexo;
    ui::SpeedButton* B_VisualizaAnexo;
    ui::PopupMenu* PopupAnexos;
    ui::MenuItem* AdicionaAnexo1;
    ui::MenuItem* ModificaAnexo1;
    ui::MenuItem* ExcluiAnexo1;
    ui::MenuItem* VisualizaAnexo1;

    db::DataSource dsSolicitacaoCompra{"dsSolicitacaoCompra"};
    db::Query Q_Anexos{"Q_Anexos"};
    db::UpdateSql UPD_Anexos{"UPD_Anexos"};
    db::DataSource DS_Anexos{"DS_Anexos"};
    // The account of the request's empenho and its cost objects (verifica_conta_contabil).
    db::Query Q_ContaContabil{"Q_ContaContabil"};
    db::Query Q_Verifica_conta_contabil{"Q_Verifica_conta_contabil"};
    db::Query Q_Pesquisa_Material{"Q_Pesquisa_Material"};

    // "L" request of a batch, "P" standard request; the caller sets it before each opening.
    std::string vOrigem = "P";
    int plano_contas_unificado = 0;
    int Utiliza_Baixa_Solicit_Compra = 0;

    void setModoOperacao(tModoOperacao pModo);
    tModoOperacao modoOperacao() const { return _modoOperacao; }

    // Opens the screen inserting a request for the material, quantity, cost object and
    // requester given.
    void CriaSolicitacao(db::Query& MTable, double CodigoMaterial, double Quantidade,
                         double CodigoObjetoCusto, double CodigoSolicitante);
    // Reopens Q_ContaContabil for the account and sets the cost object from it.
    void verifica_conta_contabil(double codigo_empenho);
    // Fills the stock panel for the material (0: all zeros), with its suggested quantity and
    // its consumption chart (hidden for 0).
    void atualiza_estoque(double codigoMaterial);
    // The suggestion shown, from the panel's figures and the material's lead time.
    double quantidadeSugerida() const { return m_sugerido; }

    // Exit handlers (also called by other routines and by the batch checks on save).
    virtual void DBEdit1Exit(ui::Component& sender);
    virtual void DBEdit13Exit(ui::Component& sender);
    virtual void DBEdit2Exit(ui::Component& sender);
    virtual void DBEdit11Exit(ui::Component& sender);
    virtual void DBEdit12Exit(ui::Component& sender);
    virtual void DBEdit14Exit(ui::Component& sender);
    virtual void edtOrdemServicoExit(ui::Component& sender);

    // Lookup buttons (F3 in their edit).
    virtual void b_EmpresaClick(ui::Component& sender);
    virtual void B_AlmoxarifadoClick(ui::Component& sender);
    virtual void SpeedButton6Click(ui::Component& sender);
    virtual void b_usuarioClick(ui::Component& sender);
    virtual void btnOrdemServicoClick(ui::Component& sender);
    virtual void SpeedButton5Click(ui::Component& sender);
    virtual void SpeedButton4Click(ui::Component& sender);

    virtual void AdrockDBRadioGroup1Click(ui::Component& sender);
    virtual void B_SolicitacoesPendentesClick(ui::Component& sender);
    virtual void B_UsaSugeridoClick(ui::Component& sender);
    virtual void B_AdicionaAnexoClick(ui::Component& sender);
    virtual void B_ExcluiAnexoClick(ui::Component& sender);
    virtual void B_VisualizaAnexoClick(ui::Component& sender);

    void FormCreate(ui::Component& sender) override;
    void FormShow(ui::Component& sender) override;
    void FormClose(ui::Component& sender, ui::CloseAction& action) override;
    // Refuses texts and numbers the request's columns cannot hold, then saves.
    void Grava() override;

    // The largest attachment stored (bytes); a larger file is refused before it is read.
    static constexpr std::int64_t TamanhoMaximoAnexo = 64LL * 1024 * 1024;

private:
    void ligaEventos();
    void aplicaTipoEscolhido();
    void verifica_aplicacao_direta();
    void verifica_permissao_empenho();
    void empenhoPadraoDoGrupo();
    void ajustaClassificacao();
    void ajustaOrdemServico();
    void reabreAnexos();
    void insereAnexo();
    // The description typed in the attachments' list fits its column; warns when it does not.
    bool descricaoDoAnexoCabe();
    // Writes the posted attachment row; a refused one is dropped from the list's changes.
    void gravaAnexo();
    void verificaTamanhos();
    // Saves the row; a save refused because another session changed, approved or deleted the
    // request since it was read says what changed and closes the screen on the stored request.
    void gravaSemSobrescrever();
    void recusaSeSolicitacaoMudou();
    // Shows the message, puts the focus back into the control and stops the operation.
    [[noreturn]] void recusa(ui::Control* controle, bool erro, const QString& texto);
    void focaSePuder(ui::Control* controle);
    // Gives the focus back to the control after a warning that does not stop the exit.
    void devolveFoco(ui::Control* controle);
    // Runs an exit handler whose refusal must not stop the caller (showing a stored row).
    void executaSemInterromper(void (TF_Detalhe_Solicitacao_Compra_Usuario::*saida)(ui::Component&),
                               ui::Control* controle);
    db::Query& linha() const;
    bool linhaEmEdicao() const;
    bool tipoEstoque() const;
    // Writes a field of the request row when it is being edited and the value differs.
    void defineCampo(const char* campo, const db::Variant& valor);
    // The lookup dialog over `sql`; null when the user chose nothing.
    db::Variant pesquisa(const std::string& sql, int campoPadrao = 2);

    void mostraSugestao(double codigoMaterial);
    void ajustaBotaoSugerido();
    void posicionaLateral();

    tModoOperacao _modoOperacao = tModoOperacao::tmInsertUpdate;
    TSituacaoEstoque m_situacao;
    double m_sugerido = 0;
    long long m_materialLeadTime = 0; // the material whose lead time m_situacao holds
};

// The instance the batch detail creates when it is shown; nullptr otherwise.
extern TF_Detalhe_Solicitacao_Compra_Usuario* F_Detalhe_Solicitacao_Compra_Usuario;
