#pragma once
// Buying twice: before a request is saved, the other requests of the same company and
// warehouse that still wait to be bought for the same material (approved or awaiting
// approval, not taken by a purchase item, not written off, not in a purchase order), and the
// open purchase orders of the company that still have the material to deliver (to that
// warehouse or to none in particular), are named in a warning that asks whether to save
// anyway. The installation turns the check off with KORTA.CONFIG_KORTA's
// VERIFICA_COMPRA_DUPLICADA = 0; an installation without that column keeps it on.
// Statements run on Data_Base; UI thread only.

#include "db/Variant.h"

#include <QString>
#include <QStringList>

namespace db {
class Query;
}
namespace ui {
class Form;
}

struct TComprasExistentes
{
    QStringList solicitacoes; // "year/number", oldest first
    QStringList ordens;       // "year/number" of purchase orders

    bool vazio() const { return solicitacoes.isEmpty() && ordens.isEmpty(); }
};

// The request is the one being saved (its own year and number are left out).
TComprasExistentes ComprasExistentes(const db::Variant& material, const db::Variant& empresa,
                                     const db::Variant& almoxarifado, const db::Variant& ano,
                                     const db::Variant& numero);

bool VerificaCompraDuplicadaAtiva();

// The question, naming at most a handful of each and how many more there are.
QString MensagemCompraDuplicada(const TComprasExistentes& existentes,
                                const ui::Form* tela = nullptr);

// For the request row about to be saved: when it is new, or its material, company or
// warehouse changed, and the check is on and finds others, asks; No stops the save silently
// (db::Abort) before anything is written.
void ConfirmaCompraDuplicada(const db::Query& linha, const ui::Form* tela);
