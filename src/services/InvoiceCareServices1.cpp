/*
 * Describes two invoice operations and registers their interface as document style. Registration
 * reads methods() to name each result, such as ObterDadosNFeResult.
 */
#include "services/InvoiceCareServices1.h"

#include "services/Servicos.h"

namespace InvoiceCareServices1 {

std::vector<soap::Method> InvoiceCareServicesSoap::methods()
{
    using namespace servicos;
    // Parameters made with texto are strings; the others leave their type empty.
    return {
        metodo("ObterDadosNFe", {texto("usuario"), texto("senha"), param("chaveAcesso")}),
        metodo("ObterListagemNFe",
               {texto("usuario"), texto("senha"), param("tipoNota"), param("mes"), param("ano")}),
    };
}

void registra()
{
    servicos::registraDocumentoPadrao<InvoiceCareServicesSoap>(
        QStringLiteral("InvoiceCareServices1"), QStringLiteral("InvoiceCareServicesSoap"), {});
}

} // namespace InvoiceCareServices1
