#pragma once
// Cargo insurance endorsement service (RPC, ISO-8859-1). Each operation takes the user, the
// password and the insurer's client code first; documents pass as XML text, results are texts.

#include "soap/InvokableRegistry.h"

namespace U_AverbacaoSeguroATM {

class ATMWebSvrPortType : public soap::Invokable
{
public:
    static std::vector<soap::Method> methods();
};

void registra();

} // namespace U_AverbacaoSeguroATM
