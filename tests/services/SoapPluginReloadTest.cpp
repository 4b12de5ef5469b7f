// The plug-in's registrations follow its life in the process: made while it loads, withdrawn
// when it is unloaded, made again (without duplicates) when it is loaded again.

#include "soap/InvokableRegistry.h"
#include "soap/RemotableTypeRegistry.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

namespace {

void* carrega()
{
    void* biblioteca = dlopen(SOLCOMPRA_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(biblioteca, nullptr) << dlerror();
    return biblioteca;
}

void descarrega(void* biblioteca)
{
    if (auto libExit = reinterpret_cast<void (*)()>(dlsym(biblioteca, "LibExit")))
        libExit();
    EXPECT_EQ(dlclose(biblioteca), 0) << dlerror();
}

bool continuaCarregada()
{
    void* ainda = dlopen(SOLCOMPRA_PLUGIN, RTLD_NOW | RTLD_NOLOAD);
    if (ainda)
        dlclose(ainda);
    return ainda != nullptr;
}

TEST(SoapPluginReloadTest, RegistrationsFollowTheLibraryThroughAReload)
{
    auto& interfaces = soap::InvokableRegistry::instance();
    auto& tipos = soap::RemotableTypeRegistry::instance();
    ASSERT_TRUE(interfaces.interfaces().empty());

    void* biblioteca = carrega();
    ASSERT_NE(biblioteca, nullptr);
    ASSERT_EQ(interfaces.interfaces().size(), 16u);
    const std::size_t quantosTipos = tipos.count();
    EXPECT_EQ(quantosTipos, 15u);
    EXPECT_EQ(interfaces.interfaces().front().qualifiedName(), "WS_CEP.ISDMCep");

    descarrega(biblioteca);
    if (continuaCarregada()) {
        // A library linked to stay mapped keeps its registrations until the process ends.
        EXPECT_EQ(interfaces.interfaces().size(), 16u);
    } else {
        EXPECT_TRUE(interfaces.interfaces().empty());
        EXPECT_TRUE(tipos.types().empty());
    }

    biblioteca = carrega();
    ASSERT_NE(biblioteca, nullptr);
    EXPECT_EQ(interfaces.interfaces().size(), 16u);
    EXPECT_EQ(tipos.count(), quantosTipos);
    EXPECT_EQ(interfaces.interfaces().back().qualifiedName(), "ApisulLogProd.ISMP");
}

} // namespace
