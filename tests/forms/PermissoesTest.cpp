// The permission query: only a 1 forbids.
#include "forms/U_Permissoes.h"

#include "ErpDatabase.h"

#include <gtest/gtest.h>

namespace {

class Permissoes : public testsupport::ErpTest
{
protected:
    void givenPermission(int noInsert, int noUpdate, int noDelete)
    {
        exec("INSERT INTO korta.PERMISSAO_USUARIO VALUES ('TESTE', " + std::to_string(noInsert)
             + ", " + std::to_string(noUpdate) + ", " + std::to_string(noDelete) + ")");
    }
};

TEST_F(Permissoes, NoRowAllowsEverything)
{
    const TPermissoes p = LePermissoes();
    EXPECT_FALSE(p.NO_Insert);
    EXPECT_FALSE(p.NO_Update);
    EXPECT_FALSE(p.NO_Delete);
}

TEST_F(Permissoes, EachFlagReadsItsOwnColumn)
{
    givenPermission(1, 0, 1);
    const TPermissoes p = LePermissoes();
    EXPECT_TRUE(p.NO_Insert);
    EXPECT_FALSE(p.NO_Update);
    EXPECT_TRUE(p.NO_Delete);
}

TEST_F(Permissoes, OnlyOneForbids)
{
    givenPermission(2, 1, 0);
    const TPermissoes p = LePermissoes();
    EXPECT_FALSE(p.NO_Insert);
    EXPECT_TRUE(p.NO_Update);
    EXPECT_FALSE(p.NO_Delete);
}

} // namespace
