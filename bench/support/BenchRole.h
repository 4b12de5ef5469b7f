#pragma once
// Sessions of the benchmarks write only with role KORTA_USER enabled: with the password the
// benchmark built its database with, or, on a database given with --db (builtWith null), with
// the installation's (ERPDB_ROLE_PASSWORD). Without it the session still reads.

#include "erpdb.h"

#include <cstdio>

inline void enableBenchRole(erpdb_session* session, const char* builtWith)
{
    const int rc = builtWith ? erpdb_set_role(session, "KORTA_USER", builtWith)
                             : erpdb_enable_installation_role(session, nullptr);
    if (rc != 0)
        std::fprintf(stderr, "role KORTA_USER not enabled, the session only reads: %s\n",
                     erpdb_errmsg(session));
}
