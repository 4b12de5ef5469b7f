#pragma once
// Received-invoice service (RPC): stored invoice XML and the invoices addressed to a company.

#include "soap/InvokableRegistry.h"
#include "soap/Remotable.h"

namespace WS_MDE {

// One invoice addressed to the company. Its elements follow the provider's WSDL (tools/wsdl2classes
// writes them).
class NFeStruct : public soap::Remotable
{
};

class ISDM : public soap::Invokable
{
public:
    static std::vector<soap::Method> methods();
};

void registra();

} // namespace WS_MDE
