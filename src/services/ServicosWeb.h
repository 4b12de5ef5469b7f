#pragma once
// The web service units, registered with the SOAP runtime while the library loads, before its
// start-up routine, and withdrawn when it unloads. No screen calls these services.
//
//     RegistraServicosWeb();   // every unit in order; raises soap::RegistryError on a
//                              // duplicate, with nothing left registered
//     RemoveServicosWeb();     // withdraws what the units registered; may run again
//
// A library loaded again registers again: RemoveServicosWeb then RegistraServicosWeb leaves the
// registries as the first registration did. UI thread (the loading thread) only.

#include <QStringList>

// The units, in registration order.
const QStringList& UnidadesServicosWeb();

// C names: the plug-in's load hook asks the linker for them by name.
extern "C" void RegistraServicosWeb();
extern "C" void RemoveServicosWeb();
