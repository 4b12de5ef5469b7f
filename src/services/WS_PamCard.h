#pragma once
// Freight payment transaction service (document style): one operation that takes a request of
// named fields and answers a list of fields.

#include "soap/InvokableRegistry.h"
#include "soap/Remotable.h"

namespace WS_PamCard {

// One field of a request or of the answer. Its elements follow the provider's WSDL
// (tools/wsdl2classes writes them).
class fieldTO : public soap::Remotable
{
};

class requestTO : public soap::Remotable
{
    SOAP_PROPERTY(soap::Array<fieldTO>, fields)

public:
    static const soap::PropertyTable& propertyTable();
    const soap::PropertyTable& properties() const override { return propertyTable(); }
};

// The answer of `execute`: a dynamic array of fields, registered as the XML type "responseTO".
using responseTO = std::vector<std::unique_ptr<fieldTO>>;

class WSTransacional : public soap::Invokable
{
public:
    static std::vector<soap::Method> methods();
};

void registra();

} // namespace WS_PamCard
