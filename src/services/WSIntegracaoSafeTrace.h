#pragma once
// Meat-label reader service (document style): one operation that takes an XML document.

#include "soap/InvokableRegistry.h"

namespace WSIntegracaoSafeTrace {

class LeitorCarnesWS : public soap::Invokable
{
public:
    static std::vector<soap::Method> methods();
};

void registra();

} // namespace WSIntegracaoSafeTrace
