/*
 * Registers the shared SMP declarations under ApisulLogProd, with their own types.
 */
#include "services/ApisulLogProd.h"

namespace ApisulLogProd {

void registra()
{
    apisul::registra<Unidade>(QStringLiteral("ApisulLogProd"));
}

} // namespace ApisulLogProd
