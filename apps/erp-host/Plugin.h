#pragma once
// The purchase-request plug-in as the host sees it: a shared library loaded with dlopen and
// its three entry points, called in the order the library requires (DBSync before any screen,
// LibExit once, right before unloading).

#include "solcompra.h"

#include <QString>

#include <functional>

class Plugin
{
public:
    Plugin() = default;
    ~Plugin(); // LibExit and unload when still loaded
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    // Where the host looks for it when no path is given: next to its own executable.
    static QString defaultPath();

    bool load(const QString& path, QString* error);
    bool isLoaded() const { return m_lib != nullptr; }
    bool isSynchronised() const { return m_synchronised; }
    QString path() const { return m_path; }

    // DBSync returns nothing and shows its own errors; `tookItsRows` tells whether it read and
    // deleted the host's session rows, which it does only when it works. Synchronised only then.
    void dbSync(void* nativeConnection, const std::function<bool()>& tookItsRows);
    void openPurchaseRequests(bool modal);
    // LibExit, then dlclose.
    void exitAndUnload();

private:
    void* m_lib = nullptr;
    QString m_path;
    bool m_synchronised = false;
    solcompra_DBSync_fn m_dbSync = nullptr;
    solcompra_ex_solicitacao_compra_usuario_fn m_open = nullptr;
    solcompra_LibExit_fn m_exit = nullptr;
};
