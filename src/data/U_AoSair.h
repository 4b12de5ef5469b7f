#pragma once
// Runs a routine on every path out of a scope, exceptions included (the "finally" of a
// try): gives a state back, releases a temporary form, closes a query, reads rows again.
//
//     AoSair fecha([&] { Query.close(); });
//
// The routine may fail (a reread on a lost connection): leaving the scope normally, its error
// travels to the caller like any other (and so to the error dialog of whoever dispatched the
// event); leaving it by another exception, that one keeps travelling and the routine's error
// goes to the application's exception handler. Never a second exception in flight, which would
// end the host.

#include "ui/core/Guarded.h"

#include <exception>
#include <utility>

template <class F> class AoSair
{
public:
    explicit AoSair(F f) : m_f(std::move(f)), m_emCurso(std::uncaught_exceptions()) {}
    ~AoSair() noexcept(false)
    {
        if (std::uncaught_exceptions() > m_emCurso) {
            try {
                m_f();
            } catch (...) {
                ui::handleCurrentException();
            }
            return;
        }
        m_f();
    }
    AoSair(const AoSair&) = delete;
    AoSair& operator=(const AoSair&) = delete;

private:
    F m_f;
    int m_emCurso;
};
