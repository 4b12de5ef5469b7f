#pragma once
// The approval rule (alçada) that applies to a purchase request, and whether it differs from
// the rule of the batch's reference request. A request of type 2 ("Aplicação Direta") follows
// the rule of its cost object, any other type the rule of its material's family and group.
// A rule either names four approval levels for any value, or (by value) four levels for each
// value limit. Statements in U_AlcadasSql.h; all run on Data_Base. UI thread only.

#include "db/Variant.h"

#include <QString>

#include <array>
#include <vector>

// What identifies a request's rule: its company and type, and its cost object or its family
// and group (null counts as 0, as the batch's reference request reads them).
struct TChaveAlcada
{
    db::Variant empresa;
    long long tipo = 0;
    long long objetoCusto = 0;
    long long familia = 0;
    long long grupo = 0;

    bool porObjetoCusto() const { return tipo == 2; }
    bool operator==(const TChaveAlcada&) const = default;
};

struct TNiveisAlcada
{
    double valor = 0; // the value limit, by-value rules only
    std::array<QString, 4> niveis;
};

struct TRegraAlcada
{
    bool existe = false;
    bool porValor = false;
    TNiveisAlcada niveis;              // when not by value
    std::vector<TNiveisAlcada> faixas; // by value: ranges in ascending order of value
};

enum class TDivergenciaAlcada { Nenhuma, Niveis, Valores };

// Whether the company enforces approval rules (no parameter row: it does not).
bool AlcadasAtivas(const db::Variant& empresa);

// The request's rule: whether it exists and, unless comFaixas is false, its value ranges.
TRegraAlcada RegraAlcada(const TChaveAlcada& chave, bool comFaixas = true);

// Level combinations (first) or value ranges of the request's rule that the reference's rule
// lacks; the reference is read with the same type as the request.
TDivergenciaAlcada DivergenciaAlcada(const TChaveAlcada& solicitacao,
                                     const TChaveAlcada& referencia);

// The warnings, as the batch checks and the approval panel show them. `rotulo` is "code -
// name" of the cost object, or of the family with `rotuloGrupo` of the group.
QString MensagemSemRegraAlcada(bool porObjetoCusto, const QString& rotulo,
                               const QString& rotuloGrupo = {});
QString MensagemAlcadaDivergente(TDivergenciaAlcada divergencia, bool porObjetoCusto,
                                 const QString& rotulo, const QString& rotuloGrupo = {});
QString MensagemTiposMisturados();
