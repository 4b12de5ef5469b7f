/*
 * Describes the address service as the shared data provider operations plus two searches, and
 * registers the interface together with its result structure.
 */
#include "services/WS_CEP.h"

#include "services/ProvedorDados.h"

namespace WS_CEP {

std::vector<soap::Method> ISDMCep::methods()
{
    using namespace servicos;
    // Starts from the shared operations; the service's own two are appended after them.
    std::vector<soap::Method> metodos = metodosProvedorDados();
    // Both searches use this one result description, so their type name and namespace cannot
    // differ.
    const soap::Param enderecos =
        param("", "ArrayOfCepStruct", namespaceSdm(QStringLiteral("ISDMCep")));
    metodos.push_back(
        metodo("ConsultaCep", {texto("Hash"), texto("Cep"), texto("Informacao")}, enderecos));
    metodos.push_back(
        metodo("ConsultaEndereco",
               {texto("Hash"), texto("Logradouro"), texto("Bairro"), texto("Municipio"),
                texto("UF"), param("Limite", "int"), texto("Informacao")},
               enderecos));
    return metodos;
}

void registra()
{
    servicos::registraSdm<ISDMCep, CepStruct>(QStringLiteral("WS_CEP"), QStringLiteral("ISDMCep"),
                                              QStringLiteral("CepStruct"));
}

} // namespace WS_CEP
