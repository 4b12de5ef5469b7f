#pragma once
// What the two record editors, TF_DetailGrid2 and TF_DetailGrid5, share: the toolbar, the
// popup menus, the entry points that open the caller's row modally, saving and deleting inside
// one transaction, the read-only lock for a user without change permission and the
// unsaved-changes question on close. Screens derive from TF_DetailGrid2 or TF_DetailGrid5,
// never from this class. Each passes in how it looks (TVarianteDetailGrid) and overrides the
// steps where it behaves differently: where typed text is taken over (ExecutaOnExit), which
// control that leaves, the question texts, the first field's focus, the buttons after a
// consultation.
//
// The editor owns no data: MainTable is the caller's query (cached updates on, an update
// object with insert, modify and delete statements), edited in place.
//
//     Q.setCachedUpdates(true);
//     Q.setUpdateObject(&UPD);            // insert/modify/delete statements
//     Q.afterInsert = defaults;           // defaults of a new row
//     Q.beforePost = validations;         // throwing stops the save
//     editor->NovoRegistro(Q);            // modal; a row still in insert/edit is cancelled after
//
// Saving (Grava) and deleting start a transaction unless one is open, post or delete the row,
// apply the cached updates, run OnCommit (0 saving, 1 deleting) and commit whatever
// transaction is open, the caller's included; then the cached updates are marked committed.
// On failure the transaction is rolled back and the error rethrown: a save leaves the row in
// edit state for correction, a delete cancels every pending cached update.
//
// Read-only lock: when AlteraRegistro finds the user may not change (NO_Update), it disables,
// before the window shows, every component whose class is exactly "TSpeedButton" (except
// B_Sair) or "TMenuItem" (except Sair1) and makes every "TDBGrid" read-only; the form's onShow
// runs for this showing and is taken away at the first activation (or when the window closes
// without one); descendants of those classes and edit controls stay as they are.
// The recorded states come back at the next NovoRegistro on the same instance, or at a change
// opening of a user who may change.
//
// Permissions have the last word: after the screen's own show handler has run (also when Novo
// runs it again) the lock is applied once more, and the actions the user may not take are
// disabled again (B_Novo and Novo1 without insert permission, and the screen's own actions it
// declared with ProtegeAcao), whatever the handler enabled. The record operations check too,
// so no side road gets past a disabled button: a read-only opening (the lock, or a screen's
// SomenteLeitura) saves nothing, NovoRegistro and Novo need the insert permission and
// ExcluiRegistro the delete permission; a refusal says why and changes nothing.
//
// Handlers are virtual and bound in the constructor; a derived screen overrides one and calls
// the inherited version as its first step.

#include "ui/core/Form.h"

#include <QKeySequence>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace db {
class Query;
}

namespace ui {
class Bevel;
class DataGrid;
class GridColumn;
class LangTable;
class MenuItem;
class Panel;
class PopupMenu;
class SpeedButton;
class ToolBar;
} // namespace ui

// A component's state before the read-only lock; entry 0 holds the form's show handler.
struct TSavedObject
{
    QPointer<QObject> SavedObject;
    std::string SavedClass;
    bool Enabled = false;
    bool ReadOnly = false;
    ui::NotifyEvent OnShow;
};
using TSavedObjects = std::array<TSavedObject, 513>;

// How one editor base looks where the two differ; where they behave differently, the base
// overrides the handler or step concerned.
struct TVarianteDetailGrid
{
    QString legenda;
    int largura = 0;
    int altura = 0;
    bool bordaAjustavel = false;
    int larguraBotao = 65;
    bool separadores =
        false; // Template_Separator1 before B_Novo, Template_Separator2 before B_Sair
    QString dicaNovo, dicaGrava, dicaSair;
    QKeySequence atalhoModifica1;
};

class TDetailGridComum : public ui::Form
{
    Q_OBJECT
public:
    ui::Panel* Panel_ToolBar;
    ui::Bevel* Bevel_Panel;
    ui::Panel* Panel_TopToolBar;
    ui::ToolBar* ToolBar1;
    ui::SpeedButton* B_Novo;
    ui::SpeedButton* B_Grava;
    ui::SpeedButton* B_Sair;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Novo1;
    ui::MenuItem* Grava1;
    ui::MenuItem* N1;
    ui::MenuItem* Sair1;
    ui::PopupMenu* PopupMenu2;
    ui::MenuItem* Adiciona1;
    ui::MenuItem* Modifica1;
    ui::MenuItem* Exclui1;

    db::Query* MainTable = nullptr;
    ui::Control* FirstTabField = nullptr;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    // Runs inside the save (0) and delete (1) transactions, after the cached updates were
    // applied and before the commit; throwing rolls everything back.
    std::function<void(int)> OnCommit;

    // Insert a row into MTable and edit it modally.
    void NovoRegistro(db::Query& MTable);
    // Edit MTable's current row modally; read-only (lock) when the user may not change.
    void AlteraRegistro(db::Query& MTable);
    // Show MTable's current row modally with saving disabled; the row is not put in edit.
    void ConsultaRegistro(db::Query& MTable);

    virtual void Novo();
    virtual void Altera();
    virtual void Grava();
    virtual void Cancela();
    // Makes the text being typed reach its field and runs the focused data-aware edit's exit
    // handler exactly once; the focus comes back, also when that handler throws.
    virtual void ExecutaOnExit();

    virtual void B_NovoClick(ui::Component& sender);
    virtual void B_GravaClick(ui::Component& sender);
    virtual void B_SairClick(ui::Component& sender);
    virtual void Novo1Click(ui::Component& sender);
    virtual void Grava1Click(ui::Component& sender);
    virtual void Sair1Click(ui::Component& sender);
    virtual void FormCreate(ui::Component& sender);
    virtual void FormShow(ui::Component& sender);
    virtual void FormActivate(ui::Component& sender);
    virtual void FormClose(ui::Component& sender, ui::CloseAction& action);
    virtual void FormKeyPress(ui::Component& sender, char16_t& key);

    // Entries of the read-only lock in use (entry 0 included); 0 when no lock is recorded.
    int savedObjectsCount() const { return SavedObjectsCount; }

    // What a user may do, as the permission query of the current opening said.
    enum class Permissao { Inclui, Altera, Exclui };
    // Whether this opening allows it: never while it is read-only (the lock, or SomenteLeitura).
    bool Permite(Permissao permissao) const;
    // This opening saves nothing: the lock of a user who may not change, or a screen's own
    // SomenteLeitura (for example an approved record).
    bool somenteLeitura() const { return m_somenteLeitura; }

protected:
    // classChain: the derived screens' classes, most derived first; `classe` the base's own
    // ("TF_DetailGrid5"), which follows them.
    TDetailGridComum(QWidget* owner, std::string name, std::vector<std::string> classChain,
                     std::string classe, TVarianteDetailGrid variante,
                     std::string nomeTabelaTraducao);

    // Deletes MTable's current row when the answer (asked when `pergunta`, else `retorno`)
    // is Yes.
    void ExcluiComResposta(db::Query& MTable, bool pergunta, int retorno);
    // Post, apply, OnCommit(0) and commit in one transaction.
    void GravaNaTransacao();
    // The text of a delete (IDS_0) or save (IDS_1) question; the fixed Portuguese text unless a
    // base reads it from its translation table.
    virtual QString pergunta(const char* nome, const char* textoFixo) const;
    // The control ExecutaOnExit leaves and gives the focus back to: the active one, or (a base
    // that takes over only a data-aware edit's text) null when that is no TDBEdit.
    virtual ui::Control* controleQueSai(ui::Control* ativo, ui::Control* dbEdit) const;
    // Grava and Novo after ConsultaRegistro: enabled again, or (a base that keeps them) as they
    // were before.
    virtual void reativaAposConsulta(ui::Control& botao, ui::MenuItem& item, bool botaoAntes,
                                     bool itemAntes);
    bool editandoMainTable() const;
    // Orders the grid's query by the column (ascending), keeping its filter.
    void OrdenaPelaColuna(ui::GridColumn& coluna);

    ui::LangTable* tabelaTraducao() const { return m_traducao; }

    // A screen's own action that needs a permission (adding or deleting items, say): disabled
    // after every showing while this opening does not allow it. The handler still checks
    // (ExigePermissao), since code may reach it without the button.
    void ProtegeAcao(Permissao permissao, ui::SpeedButton* botao, ui::MenuItem* item = nullptr);
    // Refuses (a warning saying why, then an Abort) unless this opening allows it.
    void ExigePermissao(Permissao permissao);
    // Makes this opening read-only from now until the next entry point: nothing is saved
    // (`motivo` is the refusal), Grava, Novo and their items stay disabled, closing asks
    // nothing and the edit is cancelled when the window closes.
    void SomenteLeitura(const QString& motivo);
    // Reads the permissions of the session into NO_Insert, NO_Update and NO_Delete.
    void lePermissoes();
    // Starts an opening: not read-only, until the lock or the screen says so.
    void iniciaAbertura();

    void showEvent(QShowEvent* event) override;

private:
    // `altera` (post or delete), apply the cached updates, OnCommit(operacao) and commit in one
    // transaction, then mark the updates committed; on failure roll back, run `aoFalhar` and
    // rethrow.
    void aplicaNaTransacao(const std::function<void()>& altera, int operacao,
                           const std::function<void()>& aoFalhar);
    void cancelaEdicao();
    void aplicaBloqueio();
    // The lock and the permissions once more, after the screen's own show handler.
    void mantemPermissoes();
    [[noreturn]] void recusaPermissao(const QString& motivo);
    // The locked form's show handler goes (entry 0 keeps it); the lock is complete.
    void retiraShowBloqueado();
    void desfazBloqueio();

    TVarianteDetailGrid m_variante;
    ui::LangTable* m_traducao;
    TSavedObjects SavedObjects;
    int SavedObjectsCount = 0;
    bool SaveObjectsNow = false;
    bool m_somenteLeitura = false;
    bool m_bloqueado = false; // the lock belongs to this opening
    QString m_motivoSomenteLeitura;
    struct AcaoProtegida
    {
        Permissao permissao;
        QPointer<ui::SpeedButton> botao;
        QPointer<ui::MenuItem> item;
    };
    std::vector<AcaoProtegida> m_acoesProtegidas;
    // What an opening disabled for want of a permission, with the state it had: the next
    // opening, maybe by a user who may, gives it back.
    struct EstadoAnterior
    {
        QPointer<ui::SpeedButton> botao;
        QPointer<ui::MenuItem> item;
        bool habilitado;
    };
    std::vector<EstadoAnterior> m_desabilitadosPorPermissao;
    void desabilitaPorPermissao(ui::SpeedButton* botao, ui::MenuItem* item);
};
