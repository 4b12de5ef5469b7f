#pragma once
// Runs a routine on every path out of a scope, exceptions included (the "finally" of a
// try): gives a state back, releases a temporary form, closes a query.
//
//     AoSair fecha([&] { Query.close(); });
//
// The routine must not throw.

#include <utility>

template <class F> class AoSair
{
public:
    explicit AoSair(F f) : m_f(std::move(f)) {}
    ~AoSair() { m_f(); }
    AoSair(const AoSair&) = delete;
    AoSair& operator=(const AoSair&) = delete;

private:
    F m_f;
};
