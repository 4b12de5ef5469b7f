/*
 * Registers the cargo manifest interface, whose eleven operations are listed by name, in the same
 * way as WSCTe and WSNFe.
 */
#include "services/WSMDFe.h"

#include "services/Servicos.h"

namespace WSMDFe {

std::vector<soap::Method> IMDFe::methods()
{
    return soap::methodsNamed({
        "BuscarMDFes",
        "BuscarMDFesPorCarga",
        "BuscarMDFesPorPeriodo",
        "BuscarMDFePorProtocolo",
        "SolicitarEncerramentoMDFePorChaveCTe",
        "EnviarArquivoXMLMDFe",
        "ConsultaStatusMDFePorChaveCTe",
        "SolicitarEmissaoMDFe",
        "BuscarMDFesPorMDFeManual",
        "EnviarMDFeAquaviario",
        "AtualizarSituacaoMDFeAquaviario",
    });
}

void registra()
{
    // Removal looks for the text WSMDFe, so renaming the unit here needs the same change in
    // ServicosWeb.cpp.
    servicos::registraDocumentoPadrao<IMDFe>(QStringLiteral("WSMDFe"), QStringLiteral("IMDFe"),
                                             QStringLiteral("IMDFe/"));
}

} // namespace WSMDFe
