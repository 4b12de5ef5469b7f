#pragma once
// Trip-monitoring (SMP) service, production environment. Declares ISMP and its data classes (see
// ApisulSMP.h).

#include "services/ApisulSMP.h"

namespace ApisulLogProd {

struct Unidade;
using ISMP = apisul::ISMP<Unidade>;
using SMPResumidaModeloIntegracao2 = apisul::SMPResumidaModeloIntegracao2<Unidade>;
using SMPResumidaModeloIntegracao = apisul::SMPResumidaModeloIntegracao<Unidade>;
using RetornoInsereSMP2 = apisul::RetornoInsereSMP2<Unidade>;
using RetornoInsereSMP = apisul::RetornoInsereSMP<Unidade>;

void registra();

} // namespace ApisulLogProd
