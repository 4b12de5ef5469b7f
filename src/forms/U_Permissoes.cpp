/*
 * Reads three session flags from a database package in one query and turns them into a
 * TPermissoes.
 */
#include "U_Permissoes.h"

#include "db/Query.h"

namespace {

bool proibido(const db::Field& campo)
{
    const db::Variant valor = campo.value();
    // Null counts as allowed, as does a value that cannot be converted to a number.
    if (valor.isNull())
        return false;
    // Only an integral 1 forbids; 1.5 or a text is not the session package's "no".
    try {
        return valor.toFloat() == 1.0;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

TPermissoes LePermissoes()
{
    db::Query q("Q_Permissoes");
    q.setDatabaseName("Data_Base");
    // NVL makes an unset flag 0, which proibido reads as not forbidden.
    q.sql().add("SELECT NVL(korta.pkg_korta.get_NO_INSERT,0) NO_INSERT, "
                "NVL(korta.pkg_korta.get_NO_UPDATE,0) NO_UPDATE, "
                "NVL(korta.pkg_korta.get_NO_DELETE,0) NO_DELETE from DUAL");
    q.open();
    TPermissoes p;
    p.NO_Insert = proibido(q.fieldByName("NO_INSERT"));
    p.NO_Update = proibido(q.fieldByName("NO_UPDATE"));
    p.NO_Delete = proibido(q.fieldByName("NO_DELETE"));
    return p;
}
