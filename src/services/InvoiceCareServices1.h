#pragma once
// Invoice data service (document style): an invoice's data by access key, and a month's list.

#include "soap/InvokableRegistry.h"

namespace InvoiceCareServices1 {

class InvoiceCareServicesSoap : public soap::Invokable
{
public:
    static std::vector<soap::Method> methods();
};

void registra();

} // namespace InvoiceCareServices1
