#pragma once
// Transport document (CT-e) service of the cargo platform (document style). Only the operations'
// names are declared: their parameters, results and the unit's 238 data classes and 62 enumerations
// follow the provider's WSDL (tools/wsdl2classes writes them).

#include "soap/InvokableRegistry.h"

namespace WSCTe {

class ICTe : public soap::Invokable
{
public:
    static std::vector<soap::Method> methods();
};

void registra();

} // namespace WSCTe
