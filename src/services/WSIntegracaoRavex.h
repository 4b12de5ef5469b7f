#pragma once
// Route and trip integration service, published three ways: SOAP (document style) and plain
// HTTP GET and POST (RPC, text parameters only). Every operation takes a login and a password
// first; the rest of each signature and the 35 data classes follow the provider's WSDL.

#include "soap/InvokableRegistry.h"

namespace WSIntegracaoRavex {

class SiviraFullWebServiceSoap : public soap::Invokable
{
public:
    static std::vector<soap::Method> methods();
};

class SiviraFullWebServiceHttpGet : public soap::Invokable
{
public:
    static std::vector<soap::Method> methods();
};

class SiviraFullWebServiceHttpPost : public soap::Invokable
{
public:
    static std::vector<soap::Method> methods();
};

void registra();

} // namespace WSIntegracaoRavex
