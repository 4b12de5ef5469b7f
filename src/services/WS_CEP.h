#pragma once
// Address service (RPC): postal code and address searches.

#include "soap/InvokableRegistry.h"
#include "soap/Remotable.h"

namespace WS_CEP {

// One address found. Its elements follow the provider's WSDL (tools/wsdl2classes writes them).
class CepStruct : public soap::Remotable
{
};

class ISDMCep : public soap::Invokable
{
public:
    static std::vector<soap::Method> methods();
};

void registra();

} // namespace WS_CEP
