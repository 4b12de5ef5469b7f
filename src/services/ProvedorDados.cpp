/*
 * Builds the descriptions of the dataset-provider operations that a service publishes ahead of its
 * own. Each entry holds the operation's name and its parameters in order, plus a result where
 * there is one.
 */
#include "services/ProvedorDados.h"

#include "services/Servicos.h"

namespace servicos {

std::vector<soap::Method> metodosProvedorDados()
{
    // Shared as the result by every operation except AS_Execute, which passes none and so keeps
    // metodo's default of nullopt.
    const soap::Param variante = param("", "anyType");
    // The vector is built anew on each call, so a caller can append its own operations without
    // affecting another service.
    return {
        metodo("AS_ApplyUpdates",
               {texto("ProviderName"), param("Delta", "anyType"), param("MaxErrors", "int"),
                param("ErrorCount", "int"), param("OwnerData", "anyType")},
               variante),
        metodo("AS_GetRecords",
               {texto("ProviderName"), param("Count", "int"), param("RecsOut", "int"),
                param("Options", "int"), texto("CommandText"), param("Params", "anyType"),
                param("OwnerData", "anyType")},
               variante),
        metodo("AS_DataRequest", {texto("ProviderName"), param("Data", "anyType")}, variante),
        metodo("AS_GetProviderNames", {}, variante),
        metodo("AS_GetParams", {texto("ProviderName"), param("OwnerData", "anyType")}, variante),
        metodo("AS_RowRequest",
               {texto("ProviderName"), param("Row", "anyType"), param("RequestType", "int"),
                param("OwnerData", "anyType")},
               variante),
        metodo("AS_Execute", {texto("ProviderName"), texto("CommandText"),
                              param("Params", "anyType"), param("OwnerData", "anyType")}),
    };
}

} // namespace servicos
