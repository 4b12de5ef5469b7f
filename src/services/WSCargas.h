#pragma once
// Cargo (load) integration service (document style). Only the operations' names are declared: their
// parameters, results and the unit's 336 data classes follow the provider's WSDL
// (tools/wsdl2classes writes them).

#include "soap/InvokableRegistry.h"

namespace WSCargas {

class ICargas : public soap::Invokable
{
public:
    static std::vector<soap::Method> methods();
};

void registra();

} // namespace WSCargas
