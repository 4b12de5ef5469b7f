#pragma once
// The trip-monitoring (SMP) service that the units ApisulLog and ApisulLogProd both declare: the
// same interface ISMP, operations and data classes, registered separately by each unit. The
// declarations are templates on the declaring unit, so each unit has C++ types of its own.
//
// Document style: each complex type is a class named after the type with the suffix "2",
// registered under the type's name, and a class derived from it named after the element,
// registered under the element's name. Only the members given here are declared; the rest of
// the unit's 88 classes follow the provider's WSDL (tools/wsdl2classes writes them).

#include "services/Servicos.h"
#include "soap/Remotable.h"

namespace apisul {

// Namespace of the integration model types, and of the operations' result types.
inline QString namespaceModelo()
{
    return servicos::dataContract(QStringLiteral("ApisulLog.Integracao.Modelo"));
}
inline QString namespaceRetorno()
{
    return servicos::dataContract(QStringLiteral("ApisulLog.Integracao.Modelo.Retorno"));
}

template <class Unidade> class SMPResumidaModeloIntegracao2 : public soap::Remotable
{
    SOAP_PROPERTY(soap::Value<QString>, CNPJTransportadora)
    SOAP_PROPERTY(soap::Object<soap::XSDateTime>, DataInicioViagem)
    SOAP_PROPERTY(soap::Value<QString>, DocumentoControle)
    SOAP_PROPERTY(soap::Value<QString>, Frota)
    SOAP_PROPERTY(soap::Value<qint32>, NumeroSMP)
    SOAP_PROPERTY(soap::Value<QString>, Placa)
    SOAP_PROPERTY(soap::Value<QString>, Status)

public:
    static const soap::PropertyTable& propertyTable()
    {
        using C = SMPResumidaModeloIntegracao2;
        static const soap::PropertyTable table(
            Remotable::propertyTable(),
            {soap::property("CNPJTransportadora", &C::FCNPJTransportadora),
             soap::property("DataInicioViagem", &C::FDataInicioViagem),
             soap::property("DocumentoControle", &C::FDocumentoControle),
             soap::property("Frota", &C::FFrota), soap::property("NumeroSMP", &C::FNumeroSMP),
             soap::property("Placa", &C::FPlaca), soap::property("Status", &C::FStatus)});
        return table;
    }
    const soap::PropertyTable& properties() const override { return propertyTable(); }
};

template <class Unidade>
class SMPResumidaModeloIntegracao : public SMPResumidaModeloIntegracao2<Unidade>
{
};

// The result of InsereSMP. Its elements follow the provider's WSDL.
template <class Unidade> class RetornoInsereSMP2 : public soap::Remotable
{
};

template <class Unidade> class RetornoInsereSMP : public RetornoInsereSMP2<Unidade>
{
};

template <class Unidade> class ISMP : public soap::Invokable
{
public:
    // Each operation takes the integer `token` first and returns "Retorno" followed by the
    // operation's name; the other parameters follow the provider's WSDL.
    static std::vector<soap::Method> methods()
    {
        std::vector<soap::Method> metodos;
        for (const char* nome :
             {"InsereSMP", "BuscaSMP", "BuscaListaSMP", "CancelaSMP", "InserePontoSMP",
              "FinalizaSMP", "BuscaTiposCarga", "BuscaTipoCarga", "BuscaSMPPlanoViagem",
              "AtualizaPreSMPCarregamento", "ReprogramaSMP", "InserePreSMP"}) {
            const QString retorno = QStringLiteral("Retorno") + QString::fromUtf8(nome);
            metodos.push_back(servicos::metodo(nome, {servicos::param("token", "int")},
                                               soap::Param{{}, retorno, {}, {}}, false));
        }
        metodos[0].parameters.push_back(servicos::param("smp"));
        metodos[4].parameters.push_back(servicos::param("listPontoSMP"));
        return metodos;
    }
};

template <class Unidade> void registra(const QString& unidade)
{
    using Interface = ISMP<Unidade>;
    auto& registro = soap::InvokableRegistry::instance();
    servicos::registraDocumentoPadrao<Interface>(unidade, QStringLiteral("ISMP"),
                                                 QStringLiteral("ISMP/"));
    for (const soap::Method& m : Interface::methods())
        registro.registerResultNamespace<Interface>(m.name, namespaceRetorno());
    registro.registerParamNamespace<Interface>(QStringLiteral("InsereSMP"), QStringLiteral("smp"),
                                               namespaceModelo());
    registro.registerParamNamespace<Interface>(QStringLiteral("InserePontoSMP"),
                                               QStringLiteral("listPontoSMP"), namespaceModelo(),
                                               QStringLiteral("SMPPontoModeloIntegracao"));

    auto& tipos = soap::RemotableTypeRegistry::instance();
    tipos.registerClass<SMPResumidaModeloIntegracao2<Unidade>>(
        unidade, QStringLiteral("SMPResumidaModeloIntegracao"), namespaceModelo());
    tipos.registerElement<SMPResumidaModeloIntegracao<Unidade>,
                          SMPResumidaModeloIntegracao2<Unidade>>(
        unidade, QStringLiteral("SMPResumidaModeloIntegracao"), namespaceModelo());
    tipos.registerClass<RetornoInsereSMP2<Unidade>>(unidade, QStringLiteral("RetornoInsereSMP"),
                                                    namespaceRetorno());
    tipos.registerElement<RetornoInsereSMP<Unidade>, RetornoInsereSMP2<Unidade>>(
        unidade, QStringLiteral("RetornoInsereSMP"), namespaceRetorno());
}

} // namespace apisul
