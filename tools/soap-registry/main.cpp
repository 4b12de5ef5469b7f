// soap-registry LIBRARY
//
// Loads the plug-in LIBRARY (libsolcompra.so) as a host does and prints what it registered with
// the SOAP runtime: each interface on one line with its operation count and protocol, then its
// operations, then the registered types. Nothing is called on any service.
//
// The plug-in's start-up runs while it loads and needs a display; without one the offscreen
// platform is used. LibExit is called before the tool ends, as a host would.
//
// Exit status: 0 listed, 1 the library could not be loaded, 2 wrong usage.

#include "soap/InvokableRegistry.h"
#include "soap/RegistryListing.h"
#include "soap/RemotableTypeRegistry.h"

#include <QByteArray>
#include <QtGlobal>

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

namespace {

bool temTela()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fprintf(stderr, "usage: soap-registry LIBRARY\n"
                             "  lists the SOAP interfaces and types the plug-in LIBRARY "
                             "registers when it loads\n");
        return 2;
    }
    if (!temTela())
        qputenv("QT_QPA_PLATFORM", "offscreen");

    void* biblioteca = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!biblioteca) {
        std::fprintf(stderr, "soap-registry: %s\n", dlerror());
        return 1;
    }
    const QByteArray texto = soap::listRegistries(soap::InvokableRegistry::instance(),
                                                  soap::RemotableTypeRegistry::instance())
                                 .toUtf8();
    std::fwrite(texto.constData(), 1, static_cast<std::size_t>(texto.size()), stdout);
    std::fflush(stdout);

    if (auto libExit = reinterpret_cast<void (*)()>(dlsym(biblioteca, "LibExit")))
        libExit();
    dlclose(biblioteca);
    return 0;
}
