#pragma once
// What the web service units share: the namespaces a deployment assigns, helpers that spell an
// operation's method type information, and the registration steps of the two invocation styles.
//
// No service is called from the library; the units only make their interfaces and data classes
// known to the SOAP runtime (see ServicosWeb.h).

#include "soap/InvokableRegistry.h"
#include "soap/RemotableTypeRegistry.h"

#include <QString>

#include <initializer_list>
#include <optional>

namespace servicos {

// The placeholder namespace the services' platform assigns when none is chosen; the same for
// every service built on it.
inline const QString kNamespacePadrao = QStringLiteral("http://tempuri.org/");
// Data-contract namespaces: this prefix, then the service's own type namespace.
inline const QString kDataContract = QStringLiteral("http://schemas.datacontract.org/2004/07/");
inline QString dataContract(const QString& tipos)
{
    return kDataContract + tipos;
}

// The providers' own namespaces are settings of a deployment that calls the services; these
// name them until one is configured.
inline const QString kNamespaceRavex =
    QStringLiteral("urn:solcompra:provedor:SiviraFullWebService");
inline const QString kNamespaceSafeTrace = QStringLiteral("urn:solcompra:provedor:LeitorCarnesWS");
inline const QString kNamespacePamCard = QStringLiteral("urn:solcompra:provedor:WSTransacional");

// A parameter of an XML schema type ("string", "int", "dateTime"...); an empty type is one the
// provider's WSDL gives.
inline soap::Param param(const char* nome, const char* tipo = "", const QString& ns = {})
{
    return soap::Param{QString::fromUtf8(nome), QString::fromUtf8(tipo), ns, {}};
}
inline soap::Param texto(const char* nome)
{
    return param(nome, "string");
}

// An operation with its parameters; `completo` false when only the leading ones are declared.
inline soap::Method metodo(const char* nome, std::initializer_list<soap::Param> parametros,
                           std::optional<soap::Param> resultado = std::nullopt,
                           bool completo = true)
{
    return soap::Method{QString::fromUtf8(nome), parametros, completo, std::move(resultado), {}};
}

// Steps 1 and 2 of an RPC interface: the interface with its namespace and encoding, and its
// default SOAP action pattern (none when empty).
template <class I>
void registraRpc(const QString& unidade, const QString& nome, const QString& ns,
                 const QString& acao, const QString& codificacao)
{
    auto& registro = soap::InvokableRegistry::instance();
    registro.registerInterface<I>(unidade, nome, ns, codificacao);
    if (!acao.isEmpty())
        registro.registerDefaultSoapAction<I>(acao);
}

// Steps 1 to 3 of a document-style interface, then its operations' return element names,
// "<operation>Result" each.
template <class I>
void registraDocumento(const QString& unidade, const QString& nome, const QString& ns,
                       const QString& acao, const QString& codificacao)
{
    auto& registro = soap::InvokableRegistry::instance();
    registraRpc<I>(unidade, nome, ns, acao, codificacao);
    registro.registerInvokeOptions<I>(soap::Style::Document);
    for (const soap::Method& m : I::methods())
        registro.registerReturnName<I>(m.name, m.name + QStringLiteral("Result"));
}

// A document-style interface in the platform's default namespace, encoding "utf-8", with the
// default action: that namespace, then `prefixoAcao` ("ICargas/" or nothing), then the
// operation's name.
template <class I>
void registraDocumentoPadrao(const QString& unidade, const QString& nome,
                             const QString& prefixoAcao)
{
    registraDocumento<I>(unidade, nome, kNamespacePadrao,
                         kNamespacePadrao + prefixoAcao + QStringLiteral("%operationName%"),
                         QStringLiteral("utf-8"));
}

} // namespace servicos
