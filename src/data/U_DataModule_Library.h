#pragma once
// The library's shared, non-visual module: the connection "Data_Base" through which every
// statement of the library runs, and the session operations around it.
//
// Database1 either adopts the host's session handle (DBSync; nothing runs after connecting:
// the host prepared its session) or opens a connection of its own from its parameter list, after
// which Database1AfterConnect enables the role, sets the NLS parameters and makes
// DEFAULT COMPANY current.
//
// The role's password is a setting of the installation: the environment variable
// SOLCOMPRA_ROLE_PASSWORD of the host process (upper-case letters and digits). It is never
// logged, shown or kept in an error.

#include "db/Database.h"

#include <string>

class TDataModule_Library {
public:
    TDataModule_Library();
    ~TDataModule_Library();
    TDataModule_Library(const TDataModule_Library&) = delete;
    TDataModule_Library& operator=(const TDataModule_Library&) = delete;

    db::Database Database1{"Data_Base", "SQLITE"};

    // Makes a company current in the session package.
    void SetEmpresa(double codigo_empresa);
    // Runs after the library opened Database1 itself; errors propagate to whoever opened it.
    void Database1AfterConnect(db::Database& sender);
};

extern TDataModule_Library* DataModule_Library;

// The host's session parameters ("*BDE*" rows of korta.korta_session, prefix removed) as
// NAME=VALUE lines ended by CR LF, in n_value order; the rows are deleted afterwards (without
// commit: the session's commit mode applies).
std::string LeParametrosSessao();

// The installation's role password, or empty when it is not configured.
std::string SenhaPapelInstalacao();
