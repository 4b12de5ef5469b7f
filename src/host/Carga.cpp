// The library's start-up when the host loads it. This object is linked after every static
// library of the plug-in, so its constructor runs once all of their static objects exist.

#include <cstdio>
#include <exception>

// U_Biblioteca.h; declared here so this object needs no include path of the libraries.
void IniciaBiblioteca();

namespace {

__attribute__((constructor)) void carregaBiblioteca()
{
    try {
        IniciaBiblioteca();
    } catch (const std::exception& e) {
        // The entry points will refuse to run and say why; the host keeps going.
        std::fprintf(stderr, "solcompra: the library could not start: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "solcompra: the library could not start\n");
    }
}

} // namespace
