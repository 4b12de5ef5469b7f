#pragma once
// The RPC services of the SDM family (WS_CEP, WS_MDE): the seven operations of the remote
// dataset-provider protocol that they publish before their own (provider name, variant data
// packets, owner data), and their registration.

#include "services/Servicos.h"

#include <vector>

namespace servicos {

std::vector<soap::Method> metodosProvedorDados();

// "urn:U_SDM-<interface>", the namespace of the interface and of its types.
inline QString namespaceSdm(const QString& interface)
{
    return QStringLiteral("urn:U_SDM-") + interface;
}

// Steps 1 and 2 of interface `I`, then its one data class `S` and the array of it.
template <class I, class S>
void registraSdm(const QString& unidade, const QString& interface, const QString& classe)
{
    const QString ns = namespaceSdm(interface);
    registraRpc<I>(unidade, interface, ns, ns + QStringLiteral("#%operationName%"),
                   QStringLiteral("utf-8"));
    auto& tipos = soap::RemotableTypeRegistry::instance();
    tipos.registerClass<S>(unidade, classe, ns);
    tipos.registerArray<S>(unidade, QStringLiteral("ArrayOf") + classe, ns);
}

} // namespace servicos
