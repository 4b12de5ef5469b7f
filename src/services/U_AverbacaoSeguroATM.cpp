/*
 * Declares the operations of the cargo insurance service and registers them as one RPC interface.
 */
#include "services/U_AverbacaoSeguroATM.h"

#include "services/Servicos.h"

namespace U_AverbacaoSeguroATM {

std::vector<soap::Method> ATMWebSvrPortType::methods()
{
    using namespace servicos;
    std::vector<soap::Method> metodos;
    // One loop is enough because the seven operations are declared alike: three leading texts and
    // a text result.
    for (const char* nome : {"averbaCTe", "averbaCTe20", "averbaNFe", "averbaNFe20", "averbaATM",
                             "listaErros", "AddBackMail"})
        metodos.push_back(
            metodo(nome, {texto("usuario"), texto("senha"), texto("codatm")}, texto(""), false));
    return metodos;
}

void registra()
{
    const QString ns = QStringLiteral("urn:ATMWebSvr");
    // The pattern gives each operation its own SOAP action: averbaCTe gets
    // urn:ATMWebSvr#averbaCTe.
    servicos::registraRpc<ATMWebSvrPortType>(
        QStringLiteral("U_AverbacaoSeguroATM"), QStringLiteral("ATMWebSvrPortType"), ns,
        ns + QStringLiteral("#%operationName%"), QStringLiteral("ISO-8859-1"));
}

} // namespace U_AverbacaoSeguroATM
