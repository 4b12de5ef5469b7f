#pragma once
// Invoice (NF-e) integration service of the cargo platform (document style). Only the operations'
// names are declared: their parameters, results and the unit's 174 data classes and 50 enumerations
// follow the provider's WSDL (tools/wsdl2classes writes them).

#include "soap/InvokableRegistry.h"

namespace WSNFe {

class INFe : public soap::Invokable
{
public:
    static std::vector<soap::Method> methods();
};

void registra();

} // namespace WSNFe
