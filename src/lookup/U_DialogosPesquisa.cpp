/*
 * Makes and frees the shared lookup dialogs through two templates that take the global pointer by
 * reference, so one variable serves as the "already made" test, as the owner of the address and as
 * what the destroyed handler clears.
 */
#include "U_DialogosPesquisa.h"

#include "U_PesquisaGlobal.h"
#include "U_PesquisaGlobal2.h"
#include "U_PesquisaGlobal5.h"
#include "U_PesquisaGlobal5Report.h"

#include "ui/core/Application.h"

namespace {

template <class T> void cria(T*& instancia)
{
    if (instancia)
        return;
    if (ui::Application* app = ui::Application::instance())
        instancia = app->createForm<T>();
    else
        instancia = ui::createForm<T>(nullptr);
    QObject::connect(instancia, &QObject::destroyed, [&instancia] { instancia = nullptr; });
}

template <class T> void libera(T*& instancia)
{
    T* form = instancia;
    // Cleared before free, so code run by the destruction already finds no dialog.
    instancia = nullptr;
    if (form)
        form->free();
}

} // namespace

void CriaDialogosPesquisa()
{
    cria(F_PesquisaGlobal);
    cria(F_PesquisaGlobal2);
    cria(F_PesquisaGlobal5);
    cria(F_PesquisaGlobal5Report);
}

void LiberaDialogosPesquisa()
{
    libera(F_PesquisaGlobal);
    libera(F_PesquisaGlobal2);
    libera(F_PesquisaGlobal5);
}

void LiberaDialogoPesquisaRelatorio()
{
    libera(F_PesquisaGlobal5Report);
}
