#pragma once
// The interface registry: the SOAP service interfaces known in the process, with what a client
// needs to call them (namespace, SOAP action pattern, encoding, style) and each operation's
// return element name and the XML namespaces of its parameters and result.
//
// An interface is registered by its unit in steps, as a service unit does at load:
//
//     auto& registry = soap::InvokableRegistry::instance();
//     registry.registerInterface<ISMP>("ApisulLog", "ISMP", ns, "utf-8");   // operations from
//                                                                             // ISMP::methods()
//     registry.registerDefaultSoapAction<ISMP>(ns + "ISMP/%operationName%");
//     registry.registerInvokeOptions<ISMP>(soap::Style::Document);
//     registry.registerReturnName<ISMP>("InsereSMP", "InsereSMPResult");
//     registry.registerParamNamespace<ISMP>("InsereSMP", "smp", modelNs);
//     ...
//     registry.unregisterUnit("ApisulLog");   // when the unit goes away
//
// Names are unique per registry as "unit.interface", and a C++ interface type is registered
// once. Two units may declare interfaces of the same name; an unqualified lookup of such a
// name is ambiguous and raises. UI thread only, like the rest of the library.

#include "soap/RegistryError.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace soap {

enum class Style { Rpc, Document };

// Base of the service interfaces. An interface carries its method type information as
// `static std::vector<soap::Method> methods()`, in declaration order.
class Invokable
{
public:
    virtual ~Invokable() = default;
};

// A parameter or result of an operation. An empty xmlType means the type is given by the
// provider's WSDL and not declared here.
struct Param
{
    QString name;
    QString xmlType;
    QString xmlNamespace;  // namespace of the type; empty for the XML schema's own types
    QString arrayItemName; // item element of an array parameter or result
};

// An operation as the interface declares it (its method type information). `complete` is
// false when only the leading parameters are declared and the rest follow the provider's WSDL.
struct Method
{
    QString name;
    std::vector<Param> parameters;
    bool complete = true;
    std::optional<Param> result;
    QString returnName; // document style: the return element's name
};

// Operations whose parameters and result are not declared beyond their names.
std::vector<Method> methodsNamed(std::initializer_list<const char*> names);

struct InterfaceInfo
{
    QString unit;
    QString name;
    std::type_index type;
    QString ns;
    QString soapAction; // default action pattern; "%operationName%" stands for the operation
    QString encoding;
    QString wsdlService;
    QString wsdlPort;
    Style style = Style::Rpc;
    std::vector<Method> operations;

    QString qualifiedName() const { return unit + u'.' + name; }
    const Method* operation(const QString& name) const;
    // "[ReturnName=\"<name>\"]" for an operation with a return name, else empty.
    static QString returnNameText(const Method& method);
};

class InvokableRegistry
{
public:
    static InvokableRegistry& instance();

    // Step 1. `I` provides `static std::vector<soap::Method> methods()` in declaration order.
    template <class I>
    void registerInterface(const QString& unit, const QString& name, const QString& ns,
                           const QString& encoding, const QString& wsdlService = {},
                           const QString& wsdlPort = {})
    {
        static_assert(std::is_base_of_v<Invokable, I>);
        add(InterfaceInfo{unit,
                          name,
                          std::type_index(typeid(I)),
                          ns,
                          {},
                          encoding,
                          wsdlService,
                          wsdlPort,
                          Style::Rpc,
                          I::methods()});
    }
    template <class I> void registerDefaultSoapAction(const QString& pattern)
    {
        entry(typeid(I)).soapAction = pattern;
    }
    template <class I> void registerInvokeOptions(Style style) { entry(typeid(I)).style = style; }
    template <class I> void registerReturnName(const QString& operation, const QString& name)
    {
        method(typeid(I), operation).returnName = name;
    }
    // The XML namespace of a declared parameter's type, and its item name when it is an array.
    template <class I>
    void registerParamNamespace(const QString& operation, const QString& parameter,
                                const QString& ns, const QString& itemName = {})
    {
        Param& p = param(typeid(I), operation, parameter);
        p.xmlNamespace = ns;
        p.arrayItemName = itemName;
    }
    // The same for the result; declares a result of undeclared type when there is none.
    template <class I>
    void registerResultNamespace(const QString& operation, const QString& ns,
                                 const QString& itemName = {})
    {
        Method& m = method(typeid(I), operation);
        if (!m.result)
            m.result = Param{};
        m.result->xmlNamespace = ns;
        m.result->arrayItemName = itemName;
    }

    void add(InterfaceInfo info);
    // Every interface the unit registered; nothing when it registered none.
    void unregisterUnit(const QString& unit);
    void clear();
    // Registrations are appended: count() marks a point, truncate(mark) drops what came after.
    std::size_t count() const { return m_interfaces.size(); }
    void truncate(std::size_t count);

    // By "unit.interface", or by the interface's name when a single unit declares it; null
    // when none matches. Raises RegistryError when the plain name is ambiguous.
    const InterfaceInfo* find(const QString& name) const;
    std::vector<const InterfaceInfo*> findAll(const QString& name) const;
    const InterfaceInfo* find(std::type_index type) const;
    // In registration order.
    const std::vector<InterfaceInfo>& interfaces() const { return m_interfaces; }

private:
    InterfaceInfo& entry(std::type_index type);
    Method& method(std::type_index type, const QString& operation);
    Param& param(std::type_index type, const QString& operation, const QString& parameter);

    std::vector<InterfaceInfo> m_interfaces;
};

} // namespace soap
