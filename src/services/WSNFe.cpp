/*
 * Publishes the invoice interface from a list of 34 operation names and registers it under the
 * unit name WSNFe.
 */
#include "services/WSNFe.h"

#include "services/Servicos.h"

namespace WSNFe {

std::vector<soap::Method> INFe::methods()
{
    // Some names differ only in number or verb, such as IntegrarNotasFiscais and
    // IntegrarNotaFiscal, or ExcluirNotaFiscal and RemoverNotaFiscal; each is an entry of its own.
    // Spelling and case belong to the name, including the lower-case e in the middle of
    // IntegrarNotasFiscaisComAverbacaoeValePedagio.
    return soap::methodsNamed({
        "BuscarNotasFiscaisVinculadas",
        "EnviarStreamImagemCanhoto",
        "EnviarImagemCanhotoLeituraOCR",
        "EnviarImagemCanhoto",
        "BuscarCargasAguardandoNotasFiscais",
        "ConfirmarRecebimentoCargaAguardandoNotasFiscais",
        "EnviarArquivoXMLNFe",
        "IntegrarNotasFiscais",
        "IntegrarNotasFiscaisComAverbacaoeValePedagio",
        "IntegrarNotaFiscal",
        "InformarCancelamentoNotaFiscal",
        "IntegrarNotaFiscalPorPedido",
        "SolicitarNotasFiscais",
        "BuscarCanhotosAvulsos",
        "BuscarNotasFiscaisComRecebimentoConfirmadoNoDestinatario",
        "ConfirmarRecebimentoNotaFiscalComRecebimentoConfirmadoNoDestinatario",
        "ExcluirNotaFiscalPorChave",
        "ExcluirNotaFiscal",
        "RemoverNotaFiscal",
        "InformarNotasFiscaisPorNumeroControle",
        "InformarDadosContabeisNotaFiscal",
        "IntegrarDadosNotasFiscais",
        "EnviarStreamImagemOcorrencia",
        "EnviarDigitalizacaoCanhoto",
        "EnviarImagemOcorrencia",
        "BuscarCanhotosNotasFiscaisDigitalizados",
        "ConfirmarIntegracaoDigitalizacaoCanhotoNotasFiscais",
        "BuscarCanhoto",
        "BuscarCanhotoPorChaveNFe",
        "SolicitarCancelamentoDoPedido",
        "EnvioNFeColeta",
        "BuscarNotasPorNumeroCarga",
        "EnviarXMLNotaFiscal",
        "VincularNotaFiscal",
    });
}

void registra()
{
    // The first text ties the interface to its row in ServicosWeb.cpp; if the two differed,
    // RemoveServicosWeb would ask for a unit that was registered under another name.
    servicos::registraDocumentoPadrao<INFe>(QStringLiteral("WSNFe"), QStringLiteral("INFe"),
                                            QStringLiteral("INFe/"));
}

} // namespace WSNFe
