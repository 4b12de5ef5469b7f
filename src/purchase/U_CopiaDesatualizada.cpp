/*
 * Compares the row a screen read with the row stored now, puts the differences into words and can
 * reload the screen's row from the stored one. CamposAlterados hands the pairs of values it finds
 * to MesmoValor and collects those that differ, and DescreveAlteracoes turns that list into one
 * text. OfereceLinhaGravada replaces the read values that CamposAlterados compares, so the list
 * has to be taken first.
 */
#include "U_CopiaDesatualizada.h"

#include "data/U_AoSair.h"
#include "db/Field.h"
#include "db/Query.h"

#include <cmath>
#include <functional>
#include <utility>

bool MesmoValor(const db::Variant& a, const db::Variant& b)
{
    const auto vazio = [](const db::Variant& v) {
        return v.isNull() || (v.type() == db::Variant::Type::Text && v.toText().empty());
    };
    // Settled before any conversion: null against "" is equal, null against 0 is a difference.
    if (vazio(a) || vazio(b))
        return vazio(a) && vazio(b);
    using T = db::Variant::Type;
    const auto numerico = [](const db::Variant& v) {
        return v.isNumber() || v.type() == T::DateTime;
    };
    // The comparison is exact: an integer 5 equals 5.0, but 5.001 does not.
    if (numerico(a) && numerico(b))
        return a.toFloat() == b.toFloat();
    if (a.type() == T::Blob || b.type() == T::Blob)
        return a.blobCopy() == b.blobCopy();
    return a.toText() == b.toText();
}

std::vector<CampoAlterado> CamposAlterados(const db::Query& tela, const db::Query& gravada,
                                           const std::vector<CampoComparado>& campos)
{
    std::vector<CampoAlterado> alteracoes;
    for (const CampoComparado& c : campos) {
        const db::Field* lido = tela.findField(c.campo);
        const db::Field* atual = gravada.findField(c.campo);
        if (!lido || !atual)
            continue;
        const db::Variant antes = lido->oldValue();
        const db::Variant agora = atual->value();
        if (MesmoValor(antes, agora))
            continue;
        // The screen's field formats both values, so the two texts can be compared by eye.
        alteracoes.push_back(
            {c.campo, c.rotulo, lido->displayTextOf(antes), lido->displayTextOf(agora)});
    }
    return alteracoes;
}

std::string DescreveAlteracoes(const std::vector<CampoAlterado>& alteracoes)
{
    std::string texto;
    for (const CampoAlterado& a : alteracoes) {
        if (!texto.empty())
            texto += "; ";
        texto += a.rotulo + ": \"" + a.lido + "\" → \"" + a.gravado + "\"";
    }
    return texto;
}

void OfereceLinhaGravada(db::Query& tela, const db::Query& gravada)
{
    // The stored values are no edit of the user: the row's checks and reactions stay out.
    db::Query::Event* const eventos[] = {&tela.beforeEdit, &tela.afterEdit,    &tela.beforePost,
                                         &tela.afterPost,  &tela.beforeCancel, &tela.afterCancel};
    std::vector<db::Query::Event> guardados;
    for (db::Query::Event* e : eventos)
        guardados.push_back(std::exchange(*e, nullptr));
    std::vector<std::pair<db::Field*, std::function<void(db::Field&)>>> reacoes;
    // Gives the handlers back on the way out, also when post() throws.
    AoSair devolve([&] {
        for (std::size_t i = 0; i < guardados.size(); ++i)
            *eventos[i] = std::move(guardados[i]);
        for (auto& [campo, reacao] : reacoes)
            campo->onChange = std::move(reacao);
    });

    // The user's edits are dropped first; commitUpdates then turns the posted values into the read
    // ones, so nothing is left pending.
    tela.revertRecord();
    tela.edit();
    for (int i = 0; i < gravada.fieldCount(); ++i) {
        const db::Field& origem = gravada.field(i);
        db::Field* destino = tela.findField(origem.name());
        if (!destino || destino->isReadOnly())
            continue;
        // Taken off before setValue, so the new value does not start the field's own reaction.
        reacoes.emplace_back(destino, std::exchange(destino->onChange, nullptr));
        destino->setValue(origem.value());
    }
    tela.post();
    tela.commitUpdates();
    tela.edit();
}
