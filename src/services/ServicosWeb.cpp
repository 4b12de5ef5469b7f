/*
 * Registers the web service units with the SOAP runtime and withdraws them again, driven by one
 * table that pairs each unit's name with its register function. Registration walks the table
 * forwards and is all or nothing across the interface registry and the type registry. Removal
 * walks it backwards and clears both registries by unit name, so the name in a row has to equal
 * the one the unit itself registers with.
 */
#include "services/ServicosWeb.h"

#include "services/ApisulLog.h"
#include "services/ApisulLogProd.h"
#include "services/InvoiceCareServices1.h"
#include "services/U_AverbacaoSeguroATM.h"
#include "services/U_RoterizacaoVisilogWS.h"
#include "services/WSCTe.h"
#include "services/WSCargas.h"
#include "services/WSIntegracaoRavex.h"
#include "services/WSIntegracaoSafeTrace.h"
#include "services/WSMDFe.h"
#include "services/WSNFe.h"
#include "services/WS_CEP.h"
#include "services/WS_MDE.h"
#include "services/WS_PamCard.h"
#include "soap/InvokableRegistry.h"
#include "soap/RemotableTypeRegistry.h"

#include <cstddef>
#include <iterator>

namespace {

struct Unidade
{
    const char* nome;
    void (*registra)();
};

// The loops that register, remove and list the units all read this table, so a new unit needs one
// row here and nothing else in this file.
constexpr Unidade kUnidades[] = {
    {"WS_CEP", WS_CEP::registra},
    {"WSIntegracaoRavex", WSIntegracaoRavex::registra},
    {"WSIntegracaoSafeTrace", WSIntegracaoSafeTrace::registra},
    {"WS_PamCard", WS_PamCard::registra},
    {"InvoiceCareServices1", InvoiceCareServices1::registra},
    {"WSCargas", WSCargas::registra},
    {"WSNFe", WSNFe::registra},
    {"WSCTe", WSCTe::registra},
    {"WSMDFe", WSMDFe::registra},
    {"U_RoterizacaoVisilogWS", U_RoterizacaoVisilogWS::registra},
    {"ApisulLog", ApisulLog::registra},
    {"U_AverbacaoSeguroATM", U_AverbacaoSeguroATM::registra},
    {"WS_MDE", WS_MDE::registra},
    {"ApisulLogProd", ApisulLogProd::registra},
};

void removeUnidade(const Unidade& unidade)
{
    const QString nome = QString::fromUtf8(unidade.nome);
    soap::InvokableRegistry::instance().unregisterUnit(nome);
    soap::RemotableTypeRegistry::instance().unregisterUnit(nome);
}

} // namespace

const QStringList& UnidadesServicosWeb()
{
    // Built on the first call and then kept, so callers may hold on to the returned reference.
    static const QStringList nomes = [] {
        QStringList n;
        for (const Unidade& u : kUnidades)
            n << QString::fromUtf8(u.nome);
        return n;
    }();
    return nomes;
}

void RegistraServicosWeb()
{
    auto& interfaces = soap::InvokableRegistry::instance();
    auto& tipos = soap::RemotableTypeRegistry::instance();
    // Registrations only append: cutting back to these counts undoes a partial registration
    // and leaves an earlier one (a duplicate's first registration) as it was.
    const std::size_t interfacesAntes = interfaces.count();
    const std::size_t tiposAntes = tipos.count();
    try {
        for (const Unidade& u : kUnidades)
            u.registra();
    } catch (...) {
        // If the fifth unit throws, the entries of the first four go too, along with whatever the
        // fifth had added; the caller then receives the original exception.
        interfaces.truncate(interfacesAntes);
        tipos.truncate(tiposAntes);
        throw;
    }
}

void RemoveServicosWeb()
{
    // Last in, first out: ApisulLogProd is withdrawn first and WS_CEP last.
    for (auto u = std::rbegin(kUnidades); u != std::rend(kUnidades); ++u)
        removeUnidade(*u);
}
