/*
 * Opens a modal editor on the current or a new row of a query the caller owns, and runs every save
 * and delete through one transaction routine, aplicaNaTransacao. An opening first clears the
 * read-only state of the previous one, then prepares the row, shows the window and, except when
 * only consulting, cancels an edit left open. Controls are held disabled by two records,
 * SavedObjects for the lock and m_desabilitadosPorPermissao for single permissions; each keeps the
 * earlier states. Because a screen's show handler may enable things again, mantemPermissoes has to
 * run after it. Refusals and failed saves travel as exceptions, which is what stops the click
 * handlers halfway.
 */
#include "C_DetailGridComum.h"

#include "C_Single_Form5.h"
#include "U_BarraFerramentas.h"
#include "U_ClausulasSql.h"
#include "U_Permissoes.h"

#include "data/U_AoSair.h"
#include "data/U_Rotinas.h"
#include "db/DataSource.h"
#include "db/Database.h"
#include "db/Query.h"
#include "ui/controls/MenuItem.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SpeedButton.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/GridColumn.h"
#include "ui/i18n/LangDispatcher.h"
#include "ui/i18n/LangTable.h"

#include <QShowEvent>

#include <stdexcept>

namespace {

const char* const PerguntaExcluir = "Deseja excluir registro?";
const char* const PerguntaGravar = "Dados alterados. Deseja gravar o registro?";
// The accented letters make these UTF-8 bytes, so every use converts them with fromUtf8; the file
// has to stay saved as UTF-8.
const char* const SemPermissaoIncluir = "Usuário sem permissão para incluir registros.";
const char* const SemPermissaoAlterar = "Usuário sem permissão para alterar registros.";
const char* const SemPermissaoExcluir = "Usuário sem permissão para excluir registros.";

// True while a row is neither posted nor cancelled. Both states count, so a new row and a changed
// one get the same cleanup in cancelaEdicao.
bool editando(const db::Query& q)
{
    return q.state() == db::DataState::Insert || q.state() == db::DataState::Edit;
}

} // namespace

// Controls come first and the bindings last, since the bindings dereference the buttons and items.
// The lambdas call virtual methods, but only when an event fires later; by then the derived object
// is complete and its override runs, which a direct call from this constructor would not do.
TDetailGridComum::TDetailGridComum(QWidget* owner, std::string name,
                                   std::vector<std::string> classChain, std::string classe,
                                   TVarianteDetailGrid variante, std::string nomeTabelaTraducao)
    : ui::Form(owner, std::move(name), classChainWith(std::move(classChain), std::move(classe))),
      m_variante(std::move(variante))
{
    setCaption(m_variante.legenda);
    // Naming the hints replaces the default set, and the maximize button is left out on purpose of
    // the list: only minimize and close are asked for.
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    if (!m_variante.bordaAjustavel)
        flags |= Qt::MSWindowsFixedSizeDialogHint;
    setWindowFlags(flags);
    resize(m_variante.largura, m_variante.altura);
    setKeyPreview(true);

    TBarraFerramentas barra = MontaBarraFerramentas(*this, "ToolBar1");
    Panel_ToolBar = barra.Panel_ToolBar;
    Bevel_Panel = barra.Bevel_Panel;
    Panel_TopToolBar = barra.Panel_TopToolBar;
    ToolBar1 = barra.ToolBar;
    const int largura = m_variante.larguraBotao;
    if (m_variante.separadores)
        CriaSeparadorBarra(*ToolBar1, "Template_Separator1", ui::ToolSeparator::Style::Separator);
    B_Novo =
        CriaBotaoBarra(*ToolBar1, "B_Novo", QStringLiteral("&Novo"), m_variante.dicaNovo, largura);
    B_Grava = CriaBotaoBarra(*ToolBar1, "B_Grava", QStringLiteral("&Grava"), m_variante.dicaGrava,
                             largura);
    if (m_variante.separadores)
        CriaSeparadorBarra(*ToolBar1, "Template_Separator2", ui::ToolSeparator::Style::Divider);
    B_Sair =
        CriaBotaoBarra(*ToolBar1, "B_Sair", QStringLiteral("&Sair"), m_variante.dicaSair, largura);

    PopupMenu1 = new ui::PopupMenu(this, "PopupMenu1");
    Novo1 = new ui::MenuItem(PopupMenu1, "Novo1", QStringLiteral("&Novo"),
                             QKeySequence(Qt::Key_Insert));
    Grava1 = new ui::MenuItem(PopupMenu1, "Grava1", QStringLiteral("&Grava"),
                              QKeySequence(Qt::CTRL | Qt::Key_S));
    N1 = new ui::MenuItem(PopupMenu1, "N1", QStringLiteral("-"));
    Sair1 = new ui::MenuItem(PopupMenu1, "Sair1", QStringLiteral("&Sair"),
                             QKeySequence(Qt::Key_Escape));
    // Only PopupMenu1 is attached to the form. PopupMenu2 is just built here: whoever uses it
    // attaches it and binds its items.
    setPopupMenu(PopupMenu1);

    PopupMenu2 = new ui::PopupMenu(this, "PopupMenu2");
    Adiciona1 = new ui::MenuItem(PopupMenu2, "Adiciona1", QStringLiteral("&Adiciona"),
                                 QKeySequence(Qt::Key_Insert));
    Modifica1 = new ui::MenuItem(PopupMenu2, "Modifica1", QStringLiteral("&Modifica"),
                                 m_variante.atalhoModifica1);
    Exclui1 = new ui::MenuItem(PopupMenu2, "Exclui1", QStringLiteral("&Exclui"),
                               QKeySequence(Qt::CTRL | Qt::Key_Delete));

    m_traducao = new ui::LangTable(this, std::move(nomeTabelaTraducao));
    // Registers captions only. The first argument must equal the component name given at creation
    // above, as that is the key the text is stored under.
    const auto traduz = [this](const char* componente, const char* pt, const char* es,
                               const char* en) {
        m_traducao->addTranslation(componente, "Caption", QString::fromUtf8(pt),
                                   QString::fromUtf8(es), QString::fromUtf8(en));
    };
    traduz("Novo1", "&Novo", "&Nuevo", "&New");
    traduz("Sair1", "&Sair", "&Salir", "E&xit");
    traduz("Adiciona1", "&Adiciona", "&Añade", "&Adds");
    traduz("Exclui1", "&Exclui", "&Borra", "&Delete");
    // IDS_0 and IDS_1 are the keys ExcluiComResposta and FormClose hand to pergunta, so a base
    // that reads the table must find them under these names.
    m_traducao->addString("IDS_0", QString::fromUtf8(PerguntaExcluir),
                          QStringLiteral("Desea borrar el registro?"),
                          QStringLiteral("Do you delete record?"));
    m_traducao->addString("IDS_1", QString::fromUtf8(PerguntaGravar),
                          QStringLiteral("Desea gravar el registro?"),
                          QStringLiteral("Do you save record?"));
    m_traducao->setDispatcher(ui::LangDispatcher::main());

    onCreate = [this](ui::Component& s) { FormCreate(s); };
    // Unlike the other slots this one changes later: the lock copies it to entry 0,
    // retiraShowBloqueado empties it and desfazBloqueio puts it back.
    onShow = [this](ui::Component& s) { FormShow(s); };
    onActivate = [this](ui::Component& s) { FormActivate(s); };
    onClose = [this](ui::Component& s, ui::CloseAction& a) { FormClose(s, a); };
    onKeyPress = [this](ui::Component& s, char16_t& key) { FormKeyPress(s, key); };
    B_Novo->onClick = [this](ui::Component& s) { B_NovoClick(s); };
    B_Grava->onClick = [this](ui::Component& s) { B_GravaClick(s); };
    B_Sair->onClick = [this](ui::Component& s) { B_SairClick(s); };
    Novo1->onClick = [this](ui::Component& s) { Novo1Click(s); };
    Grava1->onClick = [this](ui::Component& s) { Grava1Click(s); };
    Sair1->onClick = [this](ui::Component& s) { Sair1Click(s); };
}

// Ignores the key and returns the fixed text, which must be UTF-8.
QString TDetailGridComum::pergunta(const char*, const char* textoFixo) const
{
    return QString::fromUtf8(textoFixo);
}

// Returning the active control whatever its class makes ExecutaOnExit move the focus away from any
// control, so text typed outside a TDBEdit is taken over too.
ui::Control* TDetailGridComum::controleQueSai(ui::Control* ativo, ui::Control*) const
{
    return ativo;
}

// Ignores the two earlier states: both controls end up enabled even if they were disabled before
// the consultation.
void TDetailGridComum::reativaAposConsulta(ui::Control& botao, ui::MenuItem& item, bool, bool)
{
    botao.asWidget()->setEnabled(true);
    item.setEnabled(true);
}

// Usable before the first opening, when MainTable is still null.
bool TDetailGridComum::editandoMainTable() const
{
    return MainTable && editando(*MainTable);
}

// --- entry points

void TDetailGridComum::lePermissoes()
{
    const TPermissoes permissoes = LePermissoes();
    NO_Insert = permissoes.NO_Insert;
    NO_Update = permissoes.NO_Update;
    NO_Delete = permissoes.NO_Delete;
}

// Gives back what the last opening disabled for want of a permission. The pointers turn null when
// a control is destroyed, hence the tests. Actions declared with ProtegeAcao are kept, because
// they belong to the screen and not to one opening.
void TDetailGridComum::iniciaAbertura()
{
    for (const EstadoAnterior& anterior : m_desabilitadosPorPermissao) {
        if (anterior.botao)
            anterior.botao->setEnabled(anterior.habilitado);
        if (anterior.item)
            anterior.item->setEnabled(anterior.habilitado);
    }
    m_desabilitadosPorPermissao.clear();
    m_somenteLeitura = false;
    m_bloqueado = false;
    m_motivoSomenteLeitura.clear();
}

bool TDetailGridComum::Permite(Permissao permissao) const
{
    // Read-only outranks the single permissions, so even a user with all three is refused here.
    if (m_somenteLeitura)
        return false;
    switch (permissao) {
    case Permissao::Inclui:
        return !NO_Insert;
    case Permissao::Altera:
        return true; // a change opening without it is read-only
    case Permissao::Exclui:
        return !NO_Delete;
    }
    // Reached only by a value outside the enum, which is refused.
    return false;
}

// Declared noreturn: abortOperation has to leave by an exception, and callers rely on that by
// writing no return after the call.
void TDetailGridComum::recusaPermissao(const QString& motivo)
{
    ui::Dialogs::warning(motivo, this);
    db::abortOperation();
}

void TDetailGridComum::ExigePermissao(Permissao permissao)
{
    if (Permite(permissao))
        return;
    // Being read-only is the more specific reason, so it is reported first; the call does not come
    // back.
    if (m_somenteLeitura)
        recusaPermissao(m_motivoSomenteLeitura);
    // Two texts are enough: outside a read-only opening Permite accepts Altera, so only Inclui and
    // Exclui get this far.
    recusaPermissao(QString::fromUtf8(permissao == Permissao::Inclui ? SemPermissaoIncluir
                                                                     : SemPermissaoExcluir));
}

// mantemPermissoes passes m_motivoSomenteLeitura itself, and assigning it to itself leaves it
// unchanged. B_Sair and Sair1 are not touched, so the user can still leave.
void TDetailGridComum::SomenteLeitura(const QString& motivo)
{
    m_somenteLeitura = true;
    m_motivoSomenteLeitura = motivo;
    for (ui::SpeedButton* b : {B_Grava, B_Novo})
        b->setEnabled(false);
    for (ui::MenuItem* i : {Grava1, Novo1})
        i->setEnabled(false);
}

// Disables nothing yet; the entry takes effect at the next mantemPermissoes. Declaring the same
// action twice does no harm, since only its first recorded state is kept.
void TDetailGridComum::ProtegeAcao(Permissao permissao, ui::SpeedButton* botao, ui::MenuItem* item)
{
    m_acoesProtegidas.push_back({permissao, botao, item});
}

void TDetailGridComum::NovoRegistro(db::Query& MTable)
{
    MainTable = &MTable;
    lePermissoes();
    iniciaAbertura();
    // Must follow iniciaAbertura. Example: the lock records B_Novo as enabled and disables it,
    // then the showing records it as disabled for want of permission. The next opening gives back
    // "disabled" first and the lock's "enabled" last; in the other order the button would stay
    // disabled.
    desfazBloqueio();
    // Keeps FormActivate from removing the show handler in an opening that is not locked.
    SaveObjectsNow = false;
    // Whoever calls: a user who may not insert gets no new row.
    if (NO_Insert) {
        ui::Dialogs::warning(QString::fromUtf8(SemPermissaoIncluir), this);
        return;
    }
    Novo();
    showModal();
    // After a successful save the row is already posted and this does nothing; otherwise the
    // unsaved new row is dropped.
    cancelaEdicao();
}

void TDetailGridComum::AlteraRegistro(db::Query& MTable)
{
    MainTable = &MTable;
    lePermissoes();
    iniciaAbertura();
    // An earlier locked opening emptied onShow and entry 0 still holds the handler. It goes back
    // before Altera, so an override of Altera already finds it in place.
    if (!onShow && SavedObjectsCount > 0)
        onShow = SavedObjects[0].OnShow;
    // The lock of an earlier opening does not outlive the permission that caused it.
    if (!NO_Update)
        desfazBloqueio();
    // Tells the first FormActivate of a locked opening to remove the show handler.
    SaveObjectsNow = NO_Update;
    Altera();
    // Locked before the window shows, so no save slips through while the activation is late
    // or never comes; the show handler still runs this once and goes at the activation, and
    // the lock is applied again after it.
    if (NO_Update) {
        aplicaBloqueio();
        m_bloqueado = true;
        m_somenteLeitura = true;
        m_motivoSomenteLeitura = QString::fromUtf8(SemPermissaoAlterar);
    }
    showModal();
    // Still set only when no activation came while the window was open; the handler is then
    // removed here.
    if (SaveObjectsNow)
        retiraShowBloqueado();
    cancelaEdicao();
}

// Permissions are not read, because m_somenteLeitura already makes Permite refuse everything. No
// cancel follows the window, as the row was never put in edit here.
void TDetailGridComum::ConsultaRegistro(db::Query& MTable)
{
    MainTable = &MTable;
    iniciaAbertura();
    // Viewing saves nothing, by any road.
    m_somenteLeitura = true;
    m_motivoSomenteLeitura = QStringLiteral("Registro aberto somente para consulta.");
    ui::Control* const botoes[] = {B_Grava, B_Novo};
    ui::MenuItem* const itens[] = {Grava1, Novo1};
    // Taken before the loop below disables the controls; later they would all read false.
    const bool botaoAtivo[] = {B_Grava->isEnabled(), B_Novo->isEnabled()};
    const bool itemAtivo[] = {Grava1->isEnabled(), Novo1->isEnabled()};
    for (int i = 0; i < 2; ++i) {
        botoes[i]->asWidget()->setEnabled(false);
        itens[i]->setEnabled(false);
    }
    // Declared after the arrays it refers to, so it is destroyed, and runs, while they still
    // exist.
    AoSair devolve([&] {
        for (int i = 0; i < 2; ++i)
            reativaAposConsulta(*botoes[i], *itens[i], botaoAtivo[i], itemAtivo[i]);
    });
    showModal();
}

// Opens no editor window. The parameter is called perguntar here because the name pergunta would
// hide the method used for the question text.
void TDetailGridComum::ExcluiComResposta(db::Query& MTable, bool perguntar, int retorno)
{
    // The caller's button may have been reached while disabled: the permission decides,
    // before anything is asked.
    lePermissoes();
    if (NO_Delete) {
        ui::Dialogs::warning(QString::fromUtf8(SemPermissaoExcluir), this);
        return;
    }
    // Without a question the caller's retorno is the answer: only ui::mrYes deletes, so perguntar
    // false with mrNo leaves everything as it is.
    const int resposta = perguntar ? ui::Dialogs::confirm(pergunta("IDS_0", PerguntaExcluir),
                                                          ui::MessageButtons::YesNo, this)
                                   : retorno;
    if (resposta != ui::mrYes)
        return;
    // Set only after a Yes, so a refused or declined delete leaves MainTable on the query it had.
    MainTable = &MTable;
    // The removal first sits in the cache and reaches the database with applyUpdates, which is why
    // Cancela can bring the row back after a failure.
    aplicaNaTransacao([this] { MainTable->remove(); }, 1, [this] { Cancela(); });
}

void TDetailGridComum::cancelaEdicao()
{
    if (MainTable && editando(*MainTable))
        MainTable->cancel();
}

// --- record operations

void TDetailGridComum::Novo()
{
    MainTable->insert();
}

void TDetailGridComum::Altera()
{
    MainTable->edit();
}

void TDetailGridComum::Grava()
{
    GravaNaTransacao();
}

void TDetailGridComum::GravaNaTransacao()
{
    // Grava is public, so a save can arrive without the disabled button. Refusing before
    // aplicaNaTransacao also means its failure step does not run and the row is not put in edit.
    if (m_somenteLeitura)
        recusaPermissao(m_motivoSomenteLeitura);
    // On failure the cache still holds the row: back into edit for correction.
    aplicaNaTransacao([this] { MainTable->post(); }, 0, [this] { Altera(); });
}

// The order matters: altera fills the cache, applyUpdates sends it, OnCommit adds the screen's own
// work, and only then does the commit make it all permanent. A throw in any of these steps undoes
// them together.
void TDetailGridComum::aplicaNaTransacao(const std::function<void()>& altera, int operacao,
                                         const std::function<void()>& aoFalhar)
{
    try {
        // Commits whatever transaction is open, also one the caller started.
        db::TransactionGuard transacao(db::Database::byName(MainTable->databaseName()));
        altera();
        MainTable->applyUpdates();
        if (OnCommit)
            OnCommit(operacao);
        transacao.commit();
    } catch (...) {
        // The guard has rolled back by now.
        aoFalhar();
        // Rethrown so that callers stop: B_GravaClick does not reach close() and B_NovoClick does
        // not start a new row.
        throw;
    }
    // Only after the commit succeeded. Marking the cache earlier would lose the pending rows if
    // the commit failed, and a second try would have nothing to send.
    MainTable->commitUpdates();
}

void TDetailGridComum::Cancela()
{
    MainTable->cancelUpdates();
}

// Detaches the edit's exit handler, drops the focus so the typed text reaches the field, then
// calls the handler by hand. Left attached, it would run once on losing the focus and again by
// hand.
void TDetailGridComum::ExecutaOnExit()
{
    ui::Control* ativo = activeControl();
    // inheritsClass also accepts descendants of TDBEdit, unlike the lock, which compares exact
    // class names.
    ui::Control* dbEdit = ativo && ativo->inheritsClass("TDBEdit") ? ativo : nullptr;
    ui::NotifyEvent saida;
    if (dbEdit) {
        saida = dbEdit->onExit;
        dbEdit->onExit = nullptr;
    }
    // Whatever happens below, the edit gets its handler back.
    AoSair devolve([&] {
        if (dbEdit)
            dbEdit->onExit = saida;
    });
    // The focus goes back to the control only when nothing else took it: a check that failed
    // has put it on the offending control, and moving it from there would run that control's
    // exit check again (and raise while this one unwinds). With no control active, focusing
    // runs no exit handler, so this never raises.
    ui::Control* const volta = controleQueSai(ativo, dbEdit);
    const auto devolveFoco = [&] {
        if (!activeControl() && volta && volta->canFocus())
            volta->focus();
    };
    // Leaving the control writes its text to the field, without the handler taken away above.
    if (volta)
        setActiveControl(nullptr);
    try {
        // saida is filled only when dbEdit is set, so dbEdit is not null here.
        if (saida)
            saida(*dbEdit);
    } catch (...) {
        try {
            devolveFoco();
        } catch (...) {
            // The check's failure is the one to report.
        }
        throw;
    }
    devolveFoco();
}

// Walks from column to grid to data source to query. A gap at any step, including a parent that is
// no DataGrid, ends in the same logic_error.
void TDetailGridComum::OrdenaPelaColuna(ui::GridColumn& coluna)
{
    auto* grade = qobject_cast<ui::DataGrid*>(coluna.parent());
    db::DataSource* fonte = grade ? grade->dataSource() : nullptr;
    db::Query* consulta = fonte ? fonte->dataSet() : nullptr;
    if (!consulta)
        throw std::logic_error("The column " + coluna.fieldName() + " has no query to order");
    OrdenaConsulta(*consulta, coluna.fieldName(), {}, AcrescentaMarcadorWhere::SeNaoHaviaOrderBy);
}

// --- read-only lock

void TDetailGridComum::aplicaBloqueio()
{
    // Locking twice in a row must not record the locked states as the ones to give back.
    desfazBloqueio();
    // Entry 0 is the form itself. Of its values only the show handler is given back.
    SavedObjects[0] = TSavedObject{this, className(), isEnabled(), false, onShow};
    SavedObjectsCount = 1;
    // Records the state before the caller changes it. The array has 513 slots: with entry 0 taken,
    // 512 components fit and the next one throws before anything is written past the end.
    const auto registra = [this](ui::Component* c, bool ativo, bool somenteLeitura) {
        if (SavedObjectsCount >= static_cast<int>(SavedObjects.size()))
            throw std::length_error("Too many components to lock on " + name());
        SavedObjects[static_cast<std::size_t>(SavedObjectsCount++)] =
            TSavedObject{c->object(), c->className(), ativo, somenteLeitura, {}};
    };
    for (ui::Component* c : components()) {
        const std::string& classe = c->className();
        // The exact class name is what makes the static_cast below valid. B_Sair is left out so
        // the window can still be closed.
        if (classe == "TSpeedButton" && c != B_Sair) {
            auto* botao = static_cast<ui::SpeedButton*>(c);
            registra(c, botao->isEnabled(), false);
            botao->setEnabled(false);
        } else if (classe == "TMenuItem" && c != Sair1) {
            auto* item = static_cast<ui::MenuItem*>(c);
            registra(c, item->isEnabled(), false);
            item->setEnabled(false);
        } else if (classe == "TDBGrid") {
            auto* grade = static_cast<ui::DataGrid*>(c);
            registra(c, grade->isEnabled(), grade->isReadOnly());
            grade->setReadOnly(true);
        }
    }
}

// Does nothing when no lock is recorded, so it may be called at any time. Components destroyed
// since the lock read as null and are skipped. m_bloqueado is not reset here; iniciaAbertura does
// that.
void TDetailGridComum::desfazBloqueio()
{
    for (int i = 0; i < SavedObjectsCount; ++i) {
        TSavedObject& salvo = SavedObjects[static_cast<std::size_t>(i)];
        if (i == 0) {
            onShow = salvo.OnShow;
        } else if (salvo.SavedClass == "TSpeedButton") {
            if (auto* botao = qobject_cast<ui::SpeedButton*>(salvo.SavedObject))
                botao->setEnabled(salvo.Enabled);
        } else if (salvo.SavedClass == "TMenuItem") {
            if (auto* item = qobject_cast<ui::MenuItem*>(salvo.SavedObject))
                item->setEnabled(salvo.Enabled);
        } else if (salvo.SavedClass == "TDBGrid") {
            if (auto* grade = qobject_cast<ui::DataGrid*>(salvo.SavedObject))
                grade->setReadOnly(salvo.ReadOnly);
        }
        // Clears the slot so that no copy of the handler or pointer lingers after the lock.
        salvo = TSavedObject{};
    }
    SavedObjectsCount = 0;
}

// --- handlers

void TDetailGridComum::B_NovoClick(ui::Component& sender)
{
    // Nothing is saved when the new row would be refused.
    ExigePermissao(Permissao::Inclui);
    // A failing save throws from here, so no new row is started over an unsaved one.
    Grava();
    Novo();
    // The derived screen prepares the new row as on its first show.
    if (onShow)
        onShow(sender);
    // The window is already visible, so no show event will do this after the handler above.
    mantemPermissoes();
}

// A failing save throws before close(), which keeps the window open with the row. After a good
// one, close() still passes through FormClose.
void TDetailGridComum::B_GravaClick(ui::Component&)
{
    Grava();
    close();
}

void TDetailGridComum::B_SairClick(ui::Component&)
{
    close();
}

// The menu items go through their buttons, so an overridden click handler or a replaced onClick
// serves both roads.
void TDetailGridComum::Novo1Click(ui::Component&)
{
    B_Novo->click();
}

void TDetailGridComum::Grava1Click(ui::Component&)
{
    B_Grava->click();
}

void TDetailGridComum::Sair1Click(ui::Component&)
{
    B_Sair->click();
}

// Replaces whatever OnCommit held, so a screen must set its own after calling this version.
void TDetailGridComum::FormCreate(ui::Component&)
{
    OnCommit = [](int) {};
}

// FirstTabField is optional, and a field that cannot take the focus is passed over.
void TDetailGridComum::FormShow(ui::Component&)
{
    if (FirstTabField && FirstTabField->canFocus())
        FirstTabField->focus();
}

void TDetailGridComum::showEvent(QShowEvent* event)
{
    ui::Form::showEvent(event); // the screen's own show handler
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window; the screen is not being opened then.
    if (!event->spontaneous())
        mantemPermissoes();
}

// Disables without recording lock states anew. Calling aplicaBloqueio instead would first undo the
// lock and put onShow back.
void TDetailGridComum::mantemPermissoes()
{
    // Tests the flag and not SavedObjectsCount, because the records can outlive their opening:
    // ConsultaRegistro clears the flag but leaves them in place. The loop starts at 1 to pass over
    // the form's entry.
    if (m_bloqueado) {
        for (int i = 1; i < SavedObjectsCount; ++i) {
            const TSavedObject& salvo = SavedObjects[static_cast<std::size_t>(i)];
            if (auto* botao = qobject_cast<ui::SpeedButton*>(salvo.SavedObject))
                botao->setEnabled(false);
            else if (auto* item = qobject_cast<ui::MenuItem*>(salvo.SavedObject))
                item->setEnabled(false);
            else if (auto* grade = qobject_cast<ui::DataGrid*>(salvo.SavedObject))
                grade->setReadOnly(true);
        }
    }
    if (m_somenteLeitura)
        SomenteLeitura(m_motivoSomenteLeitura);
    if (!Permite(Permissao::Inclui))
        desabilitaPorPermissao(B_Novo, Novo1);
    // In a read-only opening Permite refuses all of them, so every declared action is disabled
    // whatever its permission.
    for (const AcaoProtegida& acao : m_acoesProtegidas)
        if (!Permite(acao.permissao))
            desabilitaPorPermissao(acao.botao, acao.item);
}

// Button and item are recorded as separate entries, each with the other pointer null, because
// their states may differ.
void TDetailGridComum::desabilitaPorPermissao(ui::SpeedButton* botao, ui::MenuItem* item)
{
    const auto registra = [this](ui::SpeedButton* b, ui::MenuItem* i, bool habilitado) {
        // The null tests are needed: registering an item passes b as null, which would equal the
        // null botao of another item's entry and wrongly count as already recorded.
        for (const EstadoAnterior& anterior : m_desabilitadosPorPermissao)
            if ((b && anterior.botao == b) || (i && anterior.item == i))
                return; // the state before the first disabling is the one to give back
        m_desabilitadosPorPermissao.push_back({b, i, habilitado});
    };
    if (botao) {
        // isEnabled() would also be false when only a parent is disabled, and giving that back
        // would disable the button for good. The attribute tells whether the button itself was
        // disabled.
        registra(botao, nullptr, !botao->testAttribute(Qt::WA_ForceDisabled)); // its own state
        botao->setEnabled(false);
    }
    if (item) {
        registra(nullptr, item, item->isEnabled());
        item->setEnabled(false);
    }
}

// Acts once per locked opening: retiraShowBloqueado clears the flag, so later activations return
// at once.
void TDetailGridComum::FormActivate(ui::Component&)
{
    if (!SaveObjectsNow)
        return;
    show();
    raise();
    retiraShowBloqueado();
}

void TDetailGridComum::retiraShowBloqueado()
{
    onShow = nullptr; // recorded in entry 0 by the lock
    SaveObjectsNow = false;
}

// Leaves action untouched to let the window close. It does so without asking when there is no
// table, when the opening is read-only or when the query does not cache its updates.
void TDetailGridComum::FormClose(ui::Component&, ui::CloseAction& action)
{
    if (!MainTable || m_somenteLeitura || !MainTable->cachedUpdates())
        return;
    // A row still being edited is not in the cache yet, so updatesPending alone would miss it.
    if (!MainTable->updatesPending() && !RegistroAlterado(MainTable))
        return;
    switch (ui::Dialogs::confirm(pergunta("IDS_1", PerguntaGravar), ui::MessageButtons::YesNoCancel,
                                 this)) {
    case ui::mrYes:
        Grava(); // a failing save keeps the form open
        break;
    // Drops every pending update of the query, not just this row, and lets the window close.
    case ui::mrNo:
        Cancela();
        break;
    // Cancel, or any other result, keeps the window open and the edit as it was.
    default:
        action = ui::CloseAction::None;
        break;
    }
}

void TDetailGridComum::FormKeyPress(ui::Component&, char16_t& key)
{
    AplicaRegraEnter(*this, key, {QStringLiteral("TDBGrid"), QStringLiteral("TCustomMemo")});
}
