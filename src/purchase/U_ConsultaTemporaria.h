#pragma once
// A statement on Data_Base used and released inside one routine, also on failure.
//
//     TConsultaTemporaria c(kSqlAlgo);
//     c.param("codigo_empresa", empresa).abre();
//     if (!c->isEmpty()) ...

#include "db/Query.h"
#include "db/Variant.h"

class TConsultaTemporaria
{
public:
    explicit TConsultaTemporaria(const char* texto)
    {
        m_q.setDatabaseName("Data_Base");
        m_q.setSql(texto);
    }
    TConsultaTemporaria& param(const char* nome, const db::Variant& valor)
    {
        m_q.paramByName(nome).setValue(valor);
        return *this;
    }
    TConsultaTemporaria& abre()
    {
        m_q.open();
        return *this;
    }
    db::Query* operator->() { return &m_q; }
    db::Query& operator*() { return m_q; }

private:
    db::Query m_q;
};
