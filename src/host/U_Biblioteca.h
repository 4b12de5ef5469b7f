#pragma once
// The library's life cycle behind its three exported functions.
//
//     IniciaBiblioteca();          // at load: application object, lookup dialogs, F_Erro,
//                                  // data module
//     SincronizaBanco(&handle);    // DBSync
//     AbreSolicitacaoCompra(true); // ex_solicitacao_compra_usuario, any number of times
//     EncerraBiblioteca();         // LibExit, then what the unloading would free
//
// States: not started -> loaded (IniciaBiblioteca) -> synchronised (SincronizaBanco) ->
// exited (EncerraBiblioteca). A call out of order raises std::logic_error with a message for
// the host's developer. A start-up that fails undoes what it made and raises; the library is
// then not started, as before.
//
// The shared object stays mapped when the host unloads it (Qt keeps pointers into its code),
// so loading it again runs no start-up: the exported DBSync and ex_solicitacao_compra_usuario
// first call IniciaSeNaoIniciada, which starts a library that is not started or was exited,
// and the host gets a fresh one. EncerraBiblioteca on such a library does nothing.
//
// Errors propagate to the caller (the exported functions show them). UI thread only.

#include "solcompra.h"

#include <QPointer>

#include <functional>

namespace ui {
class Application;
class Form;
} // namespace ui

// The batch list opened by the last call of AbreSolicitacaoCompra; null once it is freed.
extern QPointer<ui::Form> F_SolicitacaoCompraLote;

void IniciaBiblioteca();
// IniciaBiblioteca unless the library is loaded or synchronised.
void IniciaSeNaoIniciada();
void SincronizaBanco(const solcompra_db_handle* database);
void AbreSolicitacaoCompra(bool modal);
// LibExit: frees three lookup dialogs, F_Erro and the data module (the host's connection stays
// open), then the application object with every window it still owns, as unloading would:
// the library stays mapped after the host unloads it, because Qt keeps pointers into its code.
void EncerraBiblioteca();

enum class EstadoBiblioteca { NaoIniciada, Carregada, Sincronizada, Encerrada };
EstadoBiblioteca estadoBiblioteca();

// Makes the batch list screen through the application object, or returns nullptr while the
// screen is not part of this build (the caller then says so to the user instead of showing it).
using FabricaTelaLotes = std::function<ui::Form*(ui::Application& app)>;
// Replaces the factory (an empty one puts the built-in one back).
void DefineFabricaTelaLotes(FabricaTelaLotes fabrica);

// The workstation's date and time as a day count (epoch 30/12/1899). DefineRelogioLocal
// replaces the clock (tests fix it); an empty function puts the real one back.
double DataHoraLocal();
void DefineRelogioLocal(std::function<double()> relogio);

// Tolerance, in days, between the server's and the workstation's clock for a modal opening.
constexpr float kToleranciaRelogio = 0.125f;
// True when the clocks agree within the tolerance (both bounds inclusive).
bool RelogiosConferem(double servidor, double local);
