// The user request detail's header and general fields: company, warehouse, requester, service
// order, request type and the texts' sizes: their checks and lookups, and the checks' helpers.

#include "U_Detalhe_Solicitacao_Compra_Usuario.h"
#include "U_Detalhe_Solicitacao_Compra_Usuario_p.h"

#include "data/U_Rotinas.h"
#include "lookup/U_PesquisaGlobal5.h"

#include "db/Field.h"
#include "ui/controls/GroupBox.h"
#include "ui/controls/Label.h"
#include "ui/controls/SpeedButton.h"
#include "ui/core/Guarded.h"
#include "ui/data/DataEdit.h"
#include "ui/data/DataMemo.h"
#include "ui/data/DataRadioGroup.h"
#include "ui/dialogs/Dialogs.h"

#include <QPointer>
#include <QTimer>

#include <cmath>
#include <optional>
#include <stdexcept>

using namespace detalhe_usuario;

// --- small helpers

db::Query& TF_Detalhe_Solicitacao_Compra_Usuario::linha() const
{
    // Callers get a reference and need no null test of their own; using the screen without a
    // request query is a programming error, not something the user can correct.
    if (!MainTable)
        throw std::logic_error("The request detail has no request query");
    return *MainTable;
}

bool TF_Detalhe_Solicitacao_Compra_Usuario::linhaEmEdicao() const
{
    // Without a query the answer is false, so this can be asked before MainTable is set, where
    // linha would throw.
    return MainTable && emEdicao(*MainTable);
}

bool TF_Detalhe_Solicitacao_Compra_Usuario::tipoEstoque() const
{
    const db::Field& tipo = linha().fieldByName("TIPO");
    // A request whose type is still null does not count as stock, so ajustaOrdemServico leaves the
    // service order enabled for it.
    return !tipo.isNull() && tipo.asText() == "1";
}

// Outside editing the call does nothing, which lets the exit handlers run on a row that is only
// being shown.
void TF_Detalhe_Solicitacao_Compra_Usuario::defineCampo(const char* campo, const db::Variant& valor)
{
    db::Field& f = linha().fieldByName(campo);
    if (!linhaEmEdicao())
        return;
    // Two nulls count as equal, and a null against a value as different; the values themselves are
    // compared only when both exist. An exit that finds the same name again therefore does not
    // write to the row.
    if (f.isNull() == valor.isNull() && (valor.isNull() || f.value() == valor))
        return;
    f.setValue(valor);
}

void TF_Detalhe_Solicitacao_Compra_Usuario::focaSePuder(ui::Control* controle)
{
    // A refused stored value while the screen opens (the edit disabled, the window not yet
    // shown) only shows its message.
    if (controle && controle->canFocus())
        controle->focus();
}

void TF_Detalhe_Solicitacao_Compra_Usuario::devolveFoco(ui::Control* controle)
{
    // The exit goes on (a warning only), so the focus comes back once it has moved on.
    QTimer::singleShot(0, this, [this, alvo = QPointer<QWidget>(controle->asWidget())] {
        if (alvo)
            ui::guarded([this, &alvo] { focaSePuder(ui::Control::fromWidget(alvo)); });
    });
}

// Does not return: callers may go on as if the tested condition holds, and anything they must
// change in the row has to be done before the call. The focus moves after the message has been
// closed; a null controle leaves it where it is.
void TF_Detalhe_Solicitacao_Compra_Usuario::recusa(ui::Control* controle, bool erro,
                                                   const QString& mensagem)
{
    if (erro)
        ui::Dialogs::error(mensagem, this);
    else
        ui::Dialogs::warning(mensagem, this);
    focaSePuder(controle);
    // Throws db::Abort, which executaSemInterromper catches when a stored row is being shown.
    db::abortOperation();
}

// Only the abort of a refusal is swallowed; other exceptions, such as database errors, still reach
// the caller. The control is dereferenced as the handler's sender, so it must not be null.
void TF_Detalhe_Solicitacao_Compra_Usuario::executaSemInterromper(
    void (TF_Detalhe_Solicitacao_Compra_Usuario::*saida)(ui::Component&), ui::Control* controle)
{
    try {
        (this->*saida)(*controle);
    } catch (const db::Abort&) {
        // The message was shown; the rest of the showing still runs.
    }
}

db::Variant TF_Detalhe_Solicitacao_Compra_Usuario::pesquisa(const std::string& sql, int campoPadrao)
{
    if (!F_PesquisaGlobal5)
        throw std::logic_error("The lookup dialog F_PesquisaGlobal5 does not exist");
    return F_PesquisaGlobal5->Open(sql, 1, campoPadrao, 3, pgWordSearch, "");
}

// --- service order shown by the request type

void TF_Detalhe_Solicitacao_Compra_Usuario::ajustaOrdemServico()
{
    // A stock request carries no service order, so the edit and its button are disabled here and
    // enabled again for other types. It reads TIPO from the row, so a choice made in the radio
    // group must be committed first.
    if (tipoEstoque()) {
        edtOrdemServico->setEnabled(false);
        edtOrdemServico->setColor(corBotao);
        btnOrdemServico->setEnabled(false);
        // The stored order is cleared only while the row is being edited; a stock request opened
        // for viewing keeps what it has.
        if (linhaEmEdicao()) {
            linha().fieldByName("SEQUENCIAL_ORDEM_SERVICO").clear();
            txtOrdemServico->setCaption(QString());
        }
    } else {
        edtOrdemServico->setEnabled(true);
        edtOrdemServico->setColor(corJanela);
        btnOrdemServico->setEnabled(true);
    }
}

// --- header and general fields

void TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit1Exit(ui::Component&)
{
    const std::optional<long long> codigo = codigoDoTexto(DBEdit1->text());
    if (DBEdit1->text().trimmed().isEmpty())
        return;
    // Stays false when the text is not a valid code, so that case gets the same warning as a
    // forbidden company, without a query.
    bool permitida = false;
    if (codigo) {
        Consulta c{
            "select 1 from korta_fis.empresa e where korta.permissao_empresa(e.codigo_empresa) = 1 "
            "and e.codigo_empresa = :p_codigo_empresa"};
        c->paramByName("p_codigo_empresa").setAsInteger(*codigo);
        c->open();
        permitida = !c->isEmpty();
    }
    // This only warns: the typed code stays in the edit, the company name is cleared and the
    // handler returns normally. The focus is therefore given back later by devolveFoco, not at
    // once.
    if (!permitida) {
        ui::Dialogs::warning(texto("Usuário não tem Permissão para esta Empresa! - Verifique!"),
                             this);
        defineCampo("RAZAO_SOCIAL", db::Variant());
        devolveFoco(DBEdit1);
        return;
    }
    // The code has a value here, because permitida becomes true only inside the branch that tested
    // it.
    defineCampo("RAZAO_SOCIAL", BuscaValor("KORTA_FIS.EMPRESA", "Razao_social", "codigo_empresa",
                                           "", db::Variant(*codigo)));
}

void TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit13Exit(ui::Component&)
{
    // An empty warehouse is accepted here and takes its name with it, so no name remains beside an
    // empty code.
    if (DBEdit13->text().trimmed().isEmpty()) {
        defineCampo("NOME_ALMOXARIFADO", db::Variant());
        return;
    }
    const QString mensagem =
        texto("Almoxarifado inexistente ou não pertence a empresa selecionada!");
    const std::optional<long long> codigo = codigoDoTexto(DBEdit13->text());
    // Since recusa never returns, the code can be dereferenced below without another test.
    if (!codigo)
        recusa(DBEdit13, false, mensagem);
    // The warehouse must belong to the request's company and have at least one row in ESTOQUE;
    // either failure gives the same message.
    Consulta c{"SELECT /*PRG #1598*/ NOME FROM KORTA_MAT.V_ALMOXARIFADO A",
               "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA",
               "AND CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO",
               "AND EXISTS (SELECT 1 FROM KORTA_MAT.ESTOQUE E WHERE E.CODIGO_ALMOXARIFADO = "
               "A.CODIGO_ALMOXARIFADO )"};
    // The company comes from the request row, not from the text of DBEdit1. With a null company
    // the comparison matches nothing, so every warehouse is refused.
    c->paramByName("CODIGO_EMPRESA").setValue(linha().fieldByName("CODIGO_EMPRESA").value());
    c->paramByName("CODIGO_ALMOXARIFADO").setAsInteger(*codigo);
    c->open();
    if (c->isEmpty())
        recusa(DBEdit13, false, mensagem);
    defineCampo("NOME_ALMOXARIFADO", c->fieldByName("NOME").value());
}

void TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit11Exit(ui::Component&)
{
    if (DBEdit11->text().trimmed().isEmpty()) {
        defineCampo("NOME_FUNCIONARIO", db::Variant());
        return;
    }
    const std::optional<long long> codigo = codigoDoTexto(DBEdit11->text());
    bool existe = false;
    if (codigo) {
        Consulta c{"SELECT /*PRG #1598*/ Codigo_Funcionario FROM KORTA_RH.Funcionario",
                   "WHERE Codigo_Funcionario = :funcionario"};
        c->paramByName("funcionario").setAsInteger(*codigo);
        c->open();
        existe = !c->isEmpty();
    }
    if (!existe) {
        // The name is cleared before the refusal, because recusa throws and nothing after it would
        // run.
        defineCampo("NOME_FUNCIONARIO", db::Variant());
        recusa(DBEdit11, true, texto("Funcionário Inexistente !"));
    }
    defineCampo("NOME_FUNCIONARIO", BuscaValor("KORTA_RH.FUNCIONARIO", "nome", "codigo_funcionario",
                                               "", db::Variant(*codigo)));
}

void TF_Detalhe_Solicitacao_Compra_Usuario::edtOrdemServicoExit(ui::Component&)
{
    if (edtOrdemServico->text().trimmed().isEmpty()) {
        txtOrdemServico->setCaption(QString());
        return;
    }
    const std::optional<long long> codigo = codigoDoTexto(edtOrdemServico->text());
    // Kept apart from the text so that "not found" differs from "found without a description": an
    // open order with a blank description holds an empty string and is accepted.
    std::optional<QString> descricao;
    if (codigo) {
        // An order counts as open only while both its pre-closing and its closing date are null.
        Consulta c{"SELECT os.descricao_ordem_servico FROM korta_man.ordem_servico os",
                   "WHERE os.data_pre_encerramento IS NULL AND os.data_encerramento IS NULL",
                   "AND os.sequencial_ordem_servico = :sequencial_ordem_servico"};
        c->paramByName("sequencial_ordem_servico").setAsInteger(*codigo);
        c->open();
        if (!c->isEmpty())
            descricao = QString::fromStdString(c->field(0).asText());
    }
    if (!descricao) {
        ui::Dialogs::error(texto("Ordem de Serviço Inexistente ou Encerrada!"), this);
        txtOrdemServico->setCaption(QString());
        // The exit is not aborted, so the focus comes back through the event loop after it has
        // moved to the next control.
        devolveFoco(edtOrdemServico);
        return;
    }
    txtOrdemServico->setCaption(*descricao);
}

void TF_Detalhe_Solicitacao_Compra_Usuario::b_EmpresaClick(ui::Component&)
{
    focaSePuder(DBEdit1);
    const db::Variant v = pesquisa(
        "SELECT /*PRG #1598*/ codigo_empresa \"Código\", razao_social \"Razão Social\" "
        "from korta_fis.empresa  where korta.permissao_empresa(empresa.codigo_empresa) = 1");
    if (v.isNull())
        return;
    // Setting the field does not make the user leave the edit, so the exit handler is called
    // directly to check the code and fill in the name. The handler reads the text of DBEdit1, so
    // the field has to be set first.
    linha().fieldByName("CODIGO_EMPRESA").setValue(v);
    DBEdit1Exit(*DBEdit1);
}

void TF_Detalhe_Solicitacao_Compra_Usuario::B_AlmoxarifadoClick(ui::Component&)
{
    // For company 12 the condition reads "A.CODIGO_EMPRESA = 12". With no company it becomes "=
    // NULL", which is true for no row in SQL, so the lookup comes up empty instead of listing the
    // warehouses of all companies.
    const db::Field& empresa = linha().fieldByName("CODIGO_EMPRESA");
    // The company goes into the text as a number, never as typed text.
    const std::string codigoEmpresa =
        empresa.isNull() ? std::string("NULL") : std::to_string(comoCodigo(empresa.value()));
    // Uses the same company and ESTOQUE conditions as DBEdit13Exit, so that a warehouse offered
    // here also passes the check run after the choice. Change both together.
    const db::Variant v =
        pesquisa("SELECT /*PRG #1598*/ CODIGO_ALMOXARIFADO \"Código\", NOME \"Nome\" "
                 "FROM KORTA_MAT.V_ALMOXARIFADO  A  WHERE A.CODIGO_EMPRESA = " +
                 codigoEmpresa +
                 " AND EXISTS (SELECT 1 FROM KORTA_MAT.ESTOQUE E WHERE E.CODIGO_ALMOXARIFADO = "
                 "A.CODIGO_ALMOXARIFADO )");
    if (v.isNull())
        return;
    linha().fieldByName("CODIGO_ALMOXARIFADO").setValue(v);
    DBEdit13Exit(*DBEdit13);
}

void TF_Detalhe_Solicitacao_Compra_Usuario::b_usuarioClick(ui::Component&)
{
    focaSePuder(DBEdit11);
    const db::Variant v =
        pesquisa("SELECT /*PRG #1598*/ codigo_funcionario \"Código\", nome \"Nome\" "
                 "from korta_rh.funcionario ");
    if (v.isNull())
        return;
    linha().fieldByName("CODIGO_FUNCIONARIO").setValue(v);
    DBEdit11Exit(*DBEdit11);
}

void TF_Detalhe_Solicitacao_Compra_Usuario::btnOrdemServicoClick(ui::Component&)
{
    focaSePuder(edtOrdemServico);
    // Lists open orders by the same two date conditions that edtOrdemServicoExit checks, with the
    // most recently opened first.
    const db::Variant v =
        pesquisa("SELECT /*PRG #1597*/ os.sequencial_ordem_servico \"Código\", os.data_abertura "
                 "\"Data Abertura\", "
                 "os.descricao_ordem_servico \"Descrição\" FROM korta_man.ordem_servico os "
                 "WHERE os.data_pre_encerramento IS NULL AND os.data_encerramento IS NULL "
                 "order by os.data_abertura desc",
                 3);
    if (v.isNull())
        return;
    linha().fieldByName("SEQUENCIAL_ORDEM_SERVICO").setValue(v);
    edtOrdemServicoExit(*edtOrdemServico);
}

// --- request type

void TF_Detalhe_Solicitacao_Compra_Usuario::verifica_aplicacao_direta()
{
    Consulta c{"SELECT /*PRG #1598*/ nvl(APLICACAO_DIRETA,0)APLICACAO_DIRETA, TIPO_MATERIAL FROM "
               "KORTA_MAT.Material",
               " WHERE CODIGO_MATERIAL = :material"};
    c->paramByName("material").setValue(linha().fieldByName("CODIGO_MATERIAL").value());
    c->open();
    // A null or unknown material finds no row and sets no rule for the type.
    if (c->isEmpty())
        return;
    // Applies to materials marked for direct application, except those of type "S", and only while
    // the group shows "1". The choice is read from the radio group, not from the TIPO field.
    if (c->fieldByName("TIPO_MATERIAL").asText() != "S" &&
        c->fieldByName("APLICACAO_DIRETA").asInteger() == 1 &&
        AdrockDBRadioGroup1->valueOf(AdrockDBRadioGroup1->itemIndex()) == QStringLiteral("1")) {
        // The type is corrected before the refusal, since recusa throws: the user sees the message
        // with the row already set to "2".
        linha().fieldByName("TIPO").setAsText("2");
        recusa(AdrockDBRadioGroup1, false,
               texto("Para o material informado, o tipo de Aplicação deve ser Direta."));
    }
}

// A click only queues the work. Whatever depends on the new type belongs in aplicaTipoEscolhido,
// as the row may still hold the old type here.
void TF_Detalhe_Solicitacao_Compra_Usuario::AdrockDBRadioGroup1Click(ui::Component&)
{
    // The group reports a change of its index before the choice is taken as the user's (and
    // also when it only shows the field): the rules run once the click has been handled.
    QTimer::singleShot(0, this, [this] { ui::guarded([this] { aplicaTipoEscolhido(); }); });
}

void TF_Detalhe_Solicitacao_Compra_Usuario::aplicaTipoEscolhido()
{
    // Tested when the queued call runs, because the query or its editing state may have changed
    // since the click. Without pending input the group was only showing the field, and the rules
    // must not touch the row.
    if (!MainTable || !linhaEmEdicao() || !AdrockDBRadioGroup1->hasPendingInput())
        return;
    // Writes the choice into TIPO before anything else, because tipoEstoque and the steps below
    // read the row.
    AdrockDBRadioGroup1->commitInput();
    verifica_aplicacao_direta();
    ajustaClassificacao();
    // Tested after ajustaClassificacao, so the decision rests on the group's visibility for the
    // new type. A hidden group's empenho or account is not checked.
    if (!GroupBox1->isHidden())
        DBEdit14Exit(*DBEdit14);
    DBEdit2Exit(*DBEdit2);
    // Runs after the exit handlers, so it sees the empenho as they left it. A cost object does not
    // stay behind without its empenho or account while the group is visible.
    if (linha().fieldByName("CODIGO_EMPENHO").isNull() && !GroupBox1->isHidden())
        defineCampo("CODIGO_OBJETO_CUSTO_ORCAMENTO", db::Variant());
    ajustaOrdemServico();
}

// --- sizes checked on save

void TF_Detalhe_Solicitacao_Compra_Usuario::verificaTamanhos()
{
    db::Query& q = linha();
    // Measures the value held by the row, not the text in the control, and counts QString
    // characters, not bytes. The same count appears in the message.
    auto tamanho = [&q](const char* campo) {
        return QString::fromStdString(q.fieldByName(campo).asText()).size();
    };
    // Each entry ties a column to its limit, the control that gets the focus and the name shown in
    // the message. A further text column needs only another entry.
    const struct
    {
        const char* campo;
        int limite;
        ui::Control* controle;
        const char* nome;
    } textos[] = {{"OBSERVACAO", TamanhoObservacao, DBMemo1, "A observação"},
                  {"USO_INTERNO", TamanhoUsoInterno, DBMemo2, "O uso interno"},
                  {"MARCA", TamanhoMarca, DBEdit5, "A marca"}};
    // A text of exactly the limit passes. The first one that is too long ends the save, because
    // recusa throws, so the user corrects them one at a time in the order of the table.
    for (const auto& t : textos)
        if (tamanho(t.campo) > t.limite)
            recusa(t.controle, false,
                   texto("%1 pode ter no máximo %2 caracteres (informados: %3).")
                       .arg(texto(t.nome))
                       .arg(t.limite)
                       .arg(tamanho(t.campo)));
    // A null quantity passes, as only the size is checked here. The absolute value is compared, so
    // the sign does not matter: with a limit of 3 digits, 999.99 would pass, while 1000 and -1000
    // would be refused.
    const db::Field& quantidade = q.fieldByName("QUANTIDADE");
    if (!quantidade.isNull() &&
        std::fabs(quantidade.asFloat()) >= std::pow(10.0, DigitosInteirosQuantidade))
        recusa(DBEdit3, false,
               texto("A quantidade pode ter no máximo %1 dígitos antes da vírgula.")
                   .arg(DigitosInteirosQuantidade));
}
