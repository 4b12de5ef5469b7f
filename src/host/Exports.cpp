// The library's exported functions. Nothing but these three leaves the shared object (hidden
// visibility and a version script), and no C++ exception crosses into the host: a failure is
// shown in an error box, as an exception reaching the host's own handler would be.

#include "solcompra.h"

#include "U_Biblioteca.h"
#include "db/DatabaseError.h"
#include "purchase/U_SolicitacaoCompraLote.h"
#include "ui/core/Application.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>
#include <string>

namespace {

void mostraErro(const char* texto)
{
    std::fprintf(stderr, "solcompra: %s\n", texto);
    if (!QCoreApplication::instance())
        return;
    try {
        ui::Application::showException(std::runtime_error(texto));
    } catch (...) {
        // The message is on stderr already; nothing may reach the host.
    }
}

template <class F> void chamadaDoHost(const char* funcao, F&& corpo)
{
    try {
        corpo();
    } catch (const db::Abort&) {
    } catch (const std::exception& e) {
        mostraErro(e.what());
    } catch (...) {
        mostraErro((std::string(funcao) + ": erro desconhecido.").c_str());
    }
}

// The batch list, made by the application object, which owns it.
ui::Form* criaListaLotes(ui::Application& app)
{
    return app.createForm<TF_SolicitacaoCompraLote>();
}

} // namespace

extern "C" {

SOLCOMPRA_API void DBSync(void*, solcompra_db_handle* database, void*)
{
    chamadaDoHost("DBSync", [&] {
        IniciaSeNaoIniciada();
        SincronizaBanco(database);
    });
}

SOLCOMPRA_API void ex_solicitacao_compra_usuario(void*, unsigned char modal)
{
    chamadaDoHost("ex_solicitacao_compra_usuario", [&] {
        IniciaSeNaoIniciada();
        DefineFabricaTelaLotes(criaListaLotes);
        AbreSolicitacaoCompra(modal != 0);
    });
}

SOLCOMPRA_API void LibExit(void)
{
    chamadaDoHost("LibExit", [] { EncerraBiblioteca(); });
}

} // extern "C"
