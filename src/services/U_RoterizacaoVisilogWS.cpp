/*
 * Registers the route planning interface, whose three operations are built in one loop because
 * they share the same declared start and a text result.
 */
#include "services/U_RoterizacaoVisilogWS.h"

#include "services/Servicos.h"

namespace U_RoterizacaoVisilogWS {

std::vector<soap::Method> VisiLog_Rotas_PRO_WSSoap::methods()
{
    using namespace servicos;
    std::vector<soap::Method> metodos;
    for (const char* nome : {"getRotas", "deletePedidosLote", "getRotasPer"})
        metodos.push_back(metodo(nome, {texto("autenticacao")}, texto(""), false));
    return metodos;
}

void registra()
{
    // The last argument stays empty here, whereas WSCTe passes its interface name and a slash.
    servicos::registraDocumentoPadrao<VisiLog_Rotas_PRO_WSSoap>(
        QStringLiteral("U_RoterizacaoVisilogWS"), QStringLiteral("VisiLog_Rotas_PRO_WSSoap"), {});
}

} // namespace U_RoterizacaoVisilogWS
