/*
 * Loads a shared library, looks up its three entry points and calls them through stored pointers.
 * load must succeed before dbSync or openPurchaseRequests, which call those pointers directly.
 * exitAndUnload clears them, after which load can start again.
 */
#include "Plugin.h"

#include <QCoreApplication>
#include <QDir>

#include <dlfcn.h>

Plugin::~Plugin()
{
    exitAndUnload();
}

QString Plugin::defaultPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libsolcompra.so"));
}

bool Plugin::load(const QString& path, QString* error)
{
    void* lib = dlopen(path.toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        *error = QString::fromUtf8(dlerror());
        return false;
    }
    auto dbSync = reinterpret_cast<solcompra_DBSync_fn>(dlsym(lib, "DBSync"));
    auto open = reinterpret_cast<solcompra_ex_solicitacao_compra_usuario_fn>(
        dlsym(lib, "ex_solicitacao_compra_usuario"));
    auto exit = reinterpret_cast<solcompra_LibExit_fn>(dlsym(lib, "LibExit"));
    // The members are set only after all three are found, so a failed load leaves the object
    // unchanged.
    if (!dbSync || !open || !exit) {
        *error = QStringLiteral("%1 is not the purchase-request plug-in (an entry point is "
                                "missing)")
                     .arg(path);
        dlclose(lib);
        return false;
    }
    m_lib = lib;
    m_path = path;
    m_dbSync = dbSync;
    m_open = open;
    m_exit = exit;
    return true;
}

void Plugin::dbSync(void* nativeConnection, const std::function<bool()>& tookItsRows)
{
    solcompra_db_handle handle{sizeof(solcompra_db_handle), SOLCOMPRA_DB_SQLITE, nativeConnection};
    // Cleared first, so a repeated DBSync that fails does not leave the old true behind. The
    // handle lives in this stack frame and is good only during the call.
    m_synchronised = false;
    m_dbSync(nullptr, &handle, nullptr);
    m_synchronised = tookItsRows();
}

void Plugin::openPurchaseRequests(bool modal)
{
    m_open(nullptr, modal ? 1 : 0);
}

void Plugin::exitAndUnload()
{
    if (!m_lib)
        return;
    // LibExit is code in the library, so it runs before dlclose. m_lib is null afterwards, which
    // makes a second call, as from the destructor, do nothing.
    m_exit();
    dlclose(m_lib);
    m_lib = nullptr;
    m_synchronised = false;
    m_dbSync = nullptr;
    m_open = nullptr;
    m_exit = nullptr;
}
