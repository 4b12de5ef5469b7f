/*
 * Registers the shared SMP declarations with the SOAP runtime as ApisulLog.
 */
#include "services/ApisulLog.h"

namespace ApisulLog {

void registra()
{
    apisul::registra<Unidade>(QStringLiteral("ApisulLog"));
}

} // namespace ApisulLog
