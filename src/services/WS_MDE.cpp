/*
 * Describes the received-invoice service as the shared data provider operations plus two of its
 * own, and registers it with its invoice structure.
 */
#include "services/WS_MDE.h"

#include "services/ProvedorDados.h"

namespace WS_MDE {

std::vector<soap::Method> ISDM::methods()
{
    using namespace servicos;
    std::vector<soap::Method> metodos = metodosProvedorDados();
    // The result is declared as the XML Schema type unsignedByte, not as a text.
    metodos.push_back(
        metodo("XmlArmazenado", {param("Grupo"), param("Chave")}, param("", "unsignedByte")));
    // The array type's namespace is built from ISDM, where WS_CEP builds its own from ISDMCep.
    metodos.push_back(
        metodo("ConsultaNotasDestinadas",
               {param("Grupo"), texto("CNPJ"), param("DataInicial", "dateTime"),
                param("DataFinal", "dateTime"), param("Limite", "int"), texto("CondicaoExtra")},
               param("", "ArrayOfNFeStruct", namespaceSdm(QStringLiteral("ISDM")))));
    return metodos;
}

void registra()
{
    servicos::registraSdm<ISDM, NFeStruct>(QStringLiteral("WS_MDE"), QStringLiteral("ISDM"),
                                           QStringLiteral("NFeStruct"));
}

} // namespace WS_MDE
