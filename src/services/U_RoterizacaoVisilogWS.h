#pragma once
// Route planning service (document style). Every parameter and result is a text, the first
// parameter an authentication text; the other parameters follow the provider's WSDL.

#include "soap/InvokableRegistry.h"

namespace U_RoterizacaoVisilogWS {

class VisiLog_Rotas_PRO_WSSoap : public soap::Invokable
{
public:
    static std::vector<soap::Method> methods();
};

void registra();

} // namespace U_RoterizacaoVisilogWS
