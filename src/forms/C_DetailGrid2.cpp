/*
 * Sets up the shared record editor with its own size, hints and shortcut, and adjusts how it
 * saves, moves focus and deletes. Saving first takes over pending text, then follows the shared
 * path.
 */
#include "C_DetailGrid2.h"

#include "ui/core/ModalResult.h"

namespace {

// A free function because its result is an argument to the base constructor, when no member of the
// class exists yet.
TVarianteDetailGrid variante()
{
    TVarianteDetailGrid v;
    v.legenda = QStringLiteral("F_DetailGrid2");
    v.largura = 535;
    v.altura = 245;
    v.bordaAjustavel = true;
    v.larguraBotao = 76;
    v.separadores = false;
    v.dicaNovo = QStringLiteral("Grava e insere um novo registro");
    v.dicaGrava = QStringLiteral("Grava e fecha a tela");
    v.dicaSair = QStringLiteral("Fechar a tela");
    v.atalhoModifica1 = QKeySequence(Qt::ALT | Qt::Key_Return);
    return v;
}

} // namespace

TF_DetailGrid2::TF_DetailGrid2(QWidget* owner, std::string name,
                               std::vector<std::string> classChain)
    : TDetailGridComum(owner, std::move(name), std::move(classChain), "TF_DetailGrid2", variante(),
                       "siLang_F_DetailGrid2"),
      siLang_F_DetailGrid2(tabelaTraducao())
{
}

void TF_DetailGrid2::Grava()
{
    // Must precede the shared save; otherwise text still pending in the focused edit would miss
    // the record being written.
    ExecutaOnExit();
    TDetailGridComum::Grava();
}

ui::Control* TF_DetailGrid2::controleQueSai(ui::Control*, ui::Control* dbEdit) const
{
    return dbEdit;
}

void TF_DetailGrid2::FormShow(ui::Component&)
{
    if (!FirstTabField || !FirstTabField->canFocus()) // enabled included
        return;
    try {
        FirstTabField->focus();
    } catch (...) {
        // Focusing the first field is a courtesy; the screen opens all the same.
    }
}

void TF_DetailGrid2::ExcluiRegistro(db::Query& MTable)
{
    // The question is always asked here, so mrNo is only the harmless answer for the unasked case.
    ExcluiComResposta(MTable, true, ui::mrNo);
}
