/*
 * Publishes the transport document interface by operation name: methods() hands a fixed list to
 * soap::methodsNamed, and registra() enters the interface under the unit name WSCTe.
 */
#include "services/WSCTe.h"

#include "services/Servicos.h"

namespace WSCTe {

std::vector<soap::Method> ICTe::methods()
{
    // These strings are the service's contract, so each must match the provider's WSDL letter for
    // letter. IntegrarDadosCTesAnteriores and IntegrarDadosCTeAnteriores differ by a single s and
    // are separate entries; do not merge them.
    return soap::methodsNamed({
        "BuscarAverbacaoCTes",
        "BuscarCTes",
        "BuscarCTesTk",
        "BuscarCTesPorCarga",
        "BuscarCTesPorOcorrencia",
        "BuscarCTesPorBoleto",
        "BuscarCTesPorPeriodo",
        "BuscarCTesPorPeriodoTk",
        "BuscarCTesComplementaresAguardandoIntegracao",
        "ConfirmarIntegracaoCTeComplementar",
        "GerarCCe",
        "EnviarCCe",
        "ConfirmarRecebimentoCancelamentoCTeComplementar",
        "BuscarCTePorProtocolo",
        "InformarPrevisaoPagamentoCTe",
        "ConfirmarPagamentoCTe",
        "BuscarProtocoloCTesCanceladosAguardandoConfirmacaoConsulta",
        "BuscarTitulosPorPeriodo",
        "BuscarCTeCanceladoPorProtocolo",
        "ConfirmarConsultaCTeCancelado",
        "BuscarOutrosDocsPorPeriodo",
        "BuscarFaturaCTes",
        "QuitarTituloCTe",
        "BuscarFaturasCTePorProtocolo",
        "BuscarNotaFiscal",
        "BuscarCTesFaturadosPendenteDeIntegracao",
        "ConfirmarIntegracaoCTeFaturado",
        "VerificarSituacaoCTe",
        "EnviarArquivoXMLCTe",
        "AnularCTe",
        "IntegrarDadosCTesAnteriores",
        "IntegrarCTesAnteriores",
        "ReemitirCTesRejeitados",
        "RetornarIntegracaoPagamento",
        "BuscarCTePorChave",
        "EnviarCTeAnterior",
        "EnviarDadosAverbacao",
        "BuscarDadosAverbacao",
        "SalvarDadosDoMercante",
        "IntegrarDadosCTeAnteriores",
        "RealizarAnulacaoGerencial",
        "EnviarCTe",
    });
}

void registra()
{
    // The unit name must stay equal to the WSCTe row in ServicosWeb.cpp, because removal goes by
    // that text. The last argument is the interface name plus a slash, the form WSMDFe and WSNFe
    // use as well.
    servicos::registraDocumentoPadrao<ICTe>(QStringLiteral("WSCTe"), QStringLiteral("ICTe"),
                                            QStringLiteral("ICTe/"));
}

} // namespace WSCTe
