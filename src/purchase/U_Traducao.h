#pragma once
// The purchase screens' translation tables (Portuguese, the design language; Spanish; English).
// Each screen's table lives in a file of its own (U_<screen>_Traducao.cpp) and is added to the
// table the screen inherits from its base form, so the dispatcher's language switches it with
// the framework's texts. A text that changes while the screen runs (a caption that depends on
// the row, a panel's sentence) is a named string the code reads with TextoTela.

#include "ui/core/Form.h"
#include "ui/i18n/LangTable.h"

#include <QString>
#include <QWidget>

#include <span>
#include <string_view>

// One row of a screen's table: the component ("" for the screen itself), its property and the
// three texts (UTF-8).
struct LinhaTraducao
{
    const char* componente;
    const char* propriedade;
    const char* pt;
    const char* es;
    const char* en;
};

// Adds the rows to the table the screen inherits; the texts show at once in its language.
inline void AdicionaTraducoes(ui::Form& tela, std::span<const LinhaTraducao> linhas)
{
    ui::LangTable* t = tela.langTable();
    if (!t)
        return;
    for (const LinhaTraducao& l : linhas)
        t->addTranslation(*l.componente ? std::string_view(l.componente)
                                        : std::string_view(tela.name()),
                          l.propriedade, QString::fromUtf8(l.pt), QString::fromUtf8(l.es),
                          QString::fromUtf8(l.en));
}

// Adds named strings (componente is the name, propriedade unused).
inline void AdicionaTextos(ui::Form& tela, std::span<const LinhaTraducao> textos)
{
    ui::LangTable* t = tela.langTable();
    if (!t)
        return;
    for (const LinhaTraducao& l : textos)
        t->addString(l.componente, QString::fromUtf8(l.pt), QString::fromUtf8(l.es),
                     QString::fromUtf8(l.en));
}

void TraduzSolicitacaoCompraLote(ui::Form& tela);
void TraduzSolicitacaoCompraLoteDetalhe(ui::Form& tela);
void TraduzDetalheSolicitacaoCompraUsuario(ui::Form& tela);
void TraduzSolicitacoesPendentes(ui::Form& tela);

// The named string of the table of the screen that holds `onde`, in its language; the
// Portuguese text when the screen has no such string. Inline: the chart, a library of its
// own, reads its texts with it too.
inline QString TextoTela(const QWidget* onde, std::string_view nome, const QString& portugues)
{
    for (const QWidget* w = onde; w; w = w->parentWidget()) {
        if (const auto* tela = qobject_cast<const ui::Form*>(w)) {
            if (const ui::LangTable* t = tela->langTable())
                return t->string(nome, portugues);
            break;
        }
    }
    return portugues;
}
