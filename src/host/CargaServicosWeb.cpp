// The web service registrations made while the library loads (services/ServicosWeb.h). This
// object comes before Carga.cpp in solcompra_carga, so its constructor runs before the
// library's start-up routine.

#include <cstdio>
#include <exception>

// services/ServicosWeb.h; declared here so this object needs no include path of the libraries.
// The plug-in's link asks for RegistraServicosWeb up front (--undefined), so the units are
// linked in from sol_core although nothing before this object names them.
extern "C" void RegistraServicosWeb();
extern "C" void RemoveServicosWeb();

namespace {

// Withdraws the registrations when the library unloads (or the process ends). Made after the
// registries exist, so it is destroyed before them.
struct Remocao
{
    ~Remocao() { RemoveServicosWeb(); }
};

__attribute__((constructor)) void registraServicosWeb()
{
    try {
        RegistraServicosWeb();
        static Remocao remocao;
    } catch (const std::exception& e) {
        // Nothing is left registered; the screens do not need the services.
        std::fprintf(stderr, "solcompra: the web services could not be registered: %s\n", e.what());
    }
}

} // namespace
