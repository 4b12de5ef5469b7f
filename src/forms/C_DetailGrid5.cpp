/*
 * Sets up the shared record editor with translated captions and questions, and title-click
 * ordering. Pending text is taken over in the button and close handlers before they pass control
 * to the shared ones, so a direct call to Grava skips that step.
 */
#include "C_DetailGrid5.h"

#include "db/Query.h"
#include "ui/controls/MenuItem.h"
#include "ui/i18n/LangTable.h"

namespace {

TVarianteDetailGrid variante()
{
    TVarianteDetailGrid v;
    v.legenda = QStringLiteral("F_DetailGrid5");
    v.largura = 525;
    v.altura = 347;
    v.bordaAjustavel = false;
    v.larguraBotao = 65;
    v.separadores = true;
    v.dicaNovo = QStringLiteral("Gravar e inserir um registro");
    v.dicaGrava = QStringLiteral("Gravar e fechar a tela");
    v.dicaSair = QStringLiteral("Fechar a janela");
    v.atalhoModifica1 = QKeySequence(Qt::Key_Return);
    return v;
}

} // namespace

// The table pointer is fetched from the base once its constructor has finished, and only then can
// captions be added. Calls to pergunta made during base construction would not reach the override
// below, which depends on that pointer.
TF_DetailGrid5::TF_DetailGrid5(QWidget* owner, std::string name,
                               std::vector<std::string> classChain)
    : TDetailGridComum(owner, std::move(name), std::move(classChain), "TF_DetailGrid5", variante(),
                       "siLang_F_DetailGrid5"),
      siLang_F_DetailGrid5(tabelaTraducao())
{
    siLang_F_DetailGrid5->addTranslation("B_Novo", "Caption", QStringLiteral("&Novo"),
                                         QStringLiteral("&Nuevo"), QStringLiteral("&New"));
    siLang_F_DetailGrid5->addTranslation("B_Sair", "Caption", QStringLiteral("&Sair"),
                                         QStringLiteral("&Salir"), QStringLiteral("E&xit"));
}

QString TF_DetailGrid5::pergunta(const char* nome, const char* textoFixo) const
{
    return siLang_F_DetailGrid5->string(nome, QString::fromUtf8(textoFixo));
}

// Puts back the state each control had before instead of enabling both: with botaoAntes false and
// itemAntes true, the button stays disabled and the item becomes enabled.
void TF_DetailGrid5::reativaAposConsulta(ui::Control& botao, ui::MenuItem& item, bool botaoAntes,
                                         bool itemAntes)
{
    botao.asWidget()->setEnabled(botaoAntes);
    item.setEnabled(itemAntes);
}

// Typed text is taken over by the buttons and on close, before Grava runs.
void TF_DetailGrid5::B_NovoClick(ui::Component& sender)
{
    // If this throws, the shared handler does not run, so nothing is saved from a half-taken edit.
    ExecutaOnExit();
    TDetailGridComum::B_NovoClick(sender);
}

void TF_DetailGrid5::B_GravaClick(ui::Component& sender)
{
    ExecutaOnExit();
    TDetailGridComum::B_GravaClick(sender);
}

void TF_DetailGrid5::FormClose(ui::Component& sender, ui::CloseAction& action)
{
    // MainTable is dereferenced only once editing is confirmed, so keep the order of the tests. A
    // read-only window, or a query without cached updates, closes without taking over typed text;
    // the shared close handler runs in either case.
    if (!somenteLeitura() && editandoMainTable() && MainTable->cachedUpdates())
        ExecutaOnExit();
    TDetailGridComum::FormClose(sender, action);
}

void TF_DetailGrid5::FormCreate(ui::Component& sender)
{
    TDetailGridComum::FormCreate(sender);
    // Overwrites any earlier value, so a screen that wants another first field must assign it
    // after calling this method.
    FirstTabField = activeControl();
}

void TF_DetailGrid5::ExcluiRegistro(db::Query& MTable, bool Pergunta, int Retorno)
{
    // Retorno counts only when Pergunta is false: with true and 0, the user's answer decides and
    // the 0 is ignored.
    ExcluiComResposta(MTable, Pergunta, Retorno);
}

void TF_DetailGrid5::CliqueTitulo(ui::GridColumn& Column)
{
    OrdenaPelaColuna(Column);
}
