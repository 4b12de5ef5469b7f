#pragma once
// Cargo manifest (MDF-e) service of the cargo platform (document style). Only the operations' names
// are declared: their parameters, results and the unit's 94 data classes and 32 enumerations follow
// the provider's WSDL (tools/wsdl2classes writes them).

#include "soap/InvokableRegistry.h"

namespace WSMDFe {

class IMDFe : public soap::Invokable
{
public:
    static std::vector<soap::Method> methods();
};

void registra();

} // namespace WSMDFe
