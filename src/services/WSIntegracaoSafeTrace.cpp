/*
 * Describes the meat-label reader's single operation, named xml like its first parameter, and
 * registers its interface.
 */
#include "services/WSIntegracaoSafeTrace.h"

#include "services/Servicos.h"

namespace WSIntegracaoSafeTrace {

std::vector<soap::Method> LeitorCarnesWS::methods()
{
    using namespace servicos;
    // Unlike its two neighbours, codigoEmpresa is declared through param with no type name.
    return {metodo("xml", {texto("xml"), param("codigoEmpresa"), texto("senha")}, texto(""))};
}

void registra()
{
    servicos::registraDocumento<LeitorCarnesWS>(
        QStringLiteral("WSIntegracaoSafeTrace"), QStringLiteral("LeitorCarnesWS"),
        servicos::kNamespaceSafeTrace, {}, QStringLiteral("UTF-8"));
}

} // namespace WSIntegracaoSafeTrace
