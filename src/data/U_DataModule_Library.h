#pragma once
// The library's shared, non-visual module: the connection "Data_Base" through which every
// statement of the library runs, and the session operations around it.
//
// Database1 either adopts the host's session handle (DBSync; nothing runs after connecting:
// the host prepared its session) or opens a connection of its own from its parameter list, after
// which Database1AfterConnect enables the role, sets the NLS parameters and makes
// DEFAULT COMPANY current.
//
// siLangDispatcher_Main is the dispatcher every screen's translation table follows (the main
// one while the module exists); DBSync sets its language. cxLocalizer translates the grid
// toolkit's own texts once DataModuleCreate found "traducaodevexpress.ini" next to the host's
// executable.
//
// The role's password is a setting of the installation: the environment variable
// SOLCOMPRA_ROLE_PASSWORD of the host process (upper-case letters and digits). It is never
// logged, shown or kept in an error.

#include "db/Database.h"
#include "ui/i18n/GridLocalizer.h"
#include "ui/i18n/LangDispatcher.h"

#include <QString>

#include <string>

class TDataModule_Library
{
public:
    // Runs DataModuleCreate; the connection stays closed.
    TDataModule_Library();
    ~TDataModule_Library();
    TDataModule_Library(const TDataModule_Library&) = delete;
    TDataModule_Library& operator=(const TDataModule_Library&) = delete;

    ui::LangDispatcher siLangDispatcher_Main{"siLangDispatcher_Main"};
    db::Database Database1{"Data_Base", "SQLITE"};
    ui::GridLocalizer cxLocalizer;

    // Loads the grid toolkit's translation file from the host executable's folder, when there
    // is one; a file that cannot be read is reported on stderr and skipped.
    void DataModuleCreate();
    // Loads a translation file into cxLocalizer, selects its second language (the last one
    // when it lists fewer) and activates it. A missing file is skipped; an unreadable one
    // raises.
    void CarregaTraducaoGrid(const QString& arquivo);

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
