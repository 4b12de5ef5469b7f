/*
 * Registers one service under three interfaces: SOAP, HTTP GET and HTTP POST. The operation lists
 * all go through comLogin, which gives each name the same two leading text parameters, and the two
 * HTTP classes share the shorter list from metodosHttp. The three interfaces carry one unit name,
 * so withdrawing that unit covers them together.
 */
#include "services/WSIntegracaoRavex.h"

#include "services/Servicos.h"

namespace WSIntegracaoRavex {

namespace {

// Shared by the three registrations below; it has to equal the row in ServicosWeb.cpp, which
// unregisters by this name.
const QString kUnidade = QStringLiteral("WSIntegracaoRavex");

// Login and password, then parameters the provider's WSDL gives.
std::vector<soap::Method> comLogin(std::initializer_list<const char*> nomes)
{
    // The methods are declared without a result (std::nullopt), unlike those of
    // U_AverbacaoSeguroATM, which state a text.
    std::vector<soap::Method> metodos;
    for (const char* nome : nomes)
        metodos.push_back(servicos::metodo(
            nome, {servicos::texto("login"), servicos::texto("senha")}, std::nullopt, false));
    return metodos;
}

// The operations the HTTP bindings publish, in their order.
std::vector<soap::Method> metodosHttp()
{
    // Eleven of the 27 SOAP operations, in the same relative order. The importing, adding and
    // editing ones and ConsultaIndicadores appear only in the SOAP list.
    return comLogin({"sgrCancelaProgramacao", "sgrRetornaReservasCliente", "Autenticar",
                     "GravarLog", "RetornarViagemDevolucao", "CancelarViagem", "RetornarAnomalias",
                     "RetornarNFsEntregues", "RetornarStatusVeiculo", "ConsultarPlacaDisponivel",
                     "CancelarViagemPlanejada"});
}

} // namespace

std::vector<soap::Method> SiviraFullWebServiceSoap::methods()
{
    return comLogin({"sgrImportarProgramacao",
                     "sgrAdicionarProgramacao",
                     "sgrCancelaProgramacao",
                     "sgrEditarProgramacao",
                     "sgrRetornaReservasCliente",
                     "Autenticar",
                     "ImportarViagem",
                     "ImportarVendedor",
                     "ImportarGerente",
                     "ImportarSupervisor",
                     "ImportarPromotor",
                     "ImportarMotorista",
                     "GravarLog",
                     "ImportarCliente",
                     "ImportarTransportadora",
                     "ImportarProduto",
                     "RetornarViagemDevolucao",
                     "CancelarViagem",
                     "ConsultaIndicadores",
                     "ImportarRoteiroViagem",
                     "RetornarAnomalias",
                     "RetornarNFsEntregues",
                     "RetornarStatusVeiculo",
                     "ConsultarPlacaDisponivel",
                     "ImportarViagemFaturada",
                     "ImportarViagemPlanejada",
                     "CancelarViagemPlanejada"});
}

std::vector<soap::Method> SiviraFullWebServiceHttpGet::methods()
{
    // GET and POST take their operations from the same function, so the two lists cannot drift
    // apart.
    return metodosHttp();
}

std::vector<soap::Method> SiviraFullWebServiceHttpPost::methods()
{
    return metodosHttp();
}

void registra()
{
    using namespace servicos;
    const QString utf8 = QStringLiteral("utf-8");
    // The pattern ends in the operation's name: the action of Autenticar is the Ravex namespace
    // followed by /Autenticar.
    registraDocumento<SiviraFullWebServiceSoap>(
        kUnidade, QStringLiteral("SiviraFullWebServiceSoap"), kNamespaceRavex,
        kNamespaceRavex + QStringLiteral("/%operationName%"), utf8);
    // Plain HTTP calls carry no SOAP action, so that argument is left empty for GET and POST.
    registraRpc<SiviraFullWebServiceHttpGet>(
        kUnidade, QStringLiteral("SiviraFullWebServiceHttpGet"), kNamespaceRavex, {}, utf8);
    registraRpc<SiviraFullWebServiceHttpPost>(
        kUnidade, QStringLiteral("SiviraFullWebServiceHttpPost"), kNamespaceRavex, {}, utf8);
}

} // namespace WSIntegracaoRavex
