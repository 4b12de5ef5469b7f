#pragma once
// Saves that start from a stale copy of a row. The update and delete statements of batches and
// requests are keyed by the old values of the columns another session changes, so a copy read
// before that change updates no row and the save fails ("no row changed"). These helpers turn
// that failure into a message naming what changed and show the row as it is stored.
//
//     try { salva(); }
//     catch (const db::DatabaseError&) {
//         const auto mudancas = CamposAlterados(tela, gravada, campos);
//         if (mudancas.empty()) throw;        // another failure: it goes on as it was
//         ... message, OfereceLinhaGravada(tela, gravada) ...
//     }
//
// UI thread only; nothing of their own besides the rows given.

#include "db/Variant.h"

#include <string>
#include <vector>

namespace db {
class Query;
}

// A column whose stored value is not the one the screen read.
struct CampoAlterado
{
    std::string campo;   // column name
    std::string rotulo;  // what the user calls it
    std::string lido;    // as the screen read it (display text; "" for null)
    std::string gravado; // as stored now
};

struct CampoComparado
{
    const char* campo;
    const char* rotulo;
};

// The columns among `campos` whose old value in the current row of `tela` differs from the
// current row of `gravada` (numbers by value, dates by day count, texts as they are; null and
// an empty text alike, as the database takes them).
std::vector<CampoAlterado> CamposAlterados(const db::Query& tela, const db::Query& gravada,
                                           const std::vector<CampoComparado>& campos);

// "Rótulo: \"lido\" → \"gravado\"" for each change, joined by "; ".
std::string DescreveAlteracoes(const std::vector<CampoAlterado>& alteracoes);

// Puts the stored values (every column of `gravada` that `tela` also has) into the current row
// of `tela` as its read values: nothing pending, no event of the row runs, and the row ends in
// edit state, as the screen had it.
void OfereceLinhaGravada(db::Query& tela, const db::Query& gravada);

// Whether two values are the same as the database compares them (null and "" alike).
bool MesmoValor(const db::Variant& a, const db::Variant& b);
