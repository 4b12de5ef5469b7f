// The permission query: only a 1 forbids.
#include "forms/U_Permissoes.h"

#include "ErpDatabase.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <optional>

namespace {

// Writes a permission row for the user TESTE, or none, and checks the three flags that
// LePermissoes reads back. Each table entry pairs the stored numbers with the expected answers.
struct PermissionCase
{
    const char* name;
    std::optional<std::array<int, 3>> row; // NO_INSERT, NO_UPDATE, NO_DELETE; none: no row
    bool noInsert, noUpdate, noDelete;
};

// The row 1, 0, 1 would expose swapped columns next to the middle one, and 2, 1, 0 shows that a
// value other than 0 is not enough to forbid.
const PermissionCase kCases[] = {
    {"no row allows everything", std::nullopt, false, false, false},
    {"each flag reads its own column", std::array{1, 0, 1}, true, false, true},
    {"only one forbids", std::array{2, 1, 0}, false, true, false},
};

class Permissoes : public testsupport::ErpTest, public ::testing::WithParamInterface<PermissionCase>
{
};

TEST_P(Permissoes, ReadsTheUsersRow)
{
    const PermissionCase& c = GetParam();
    if (c.row)
        exec("INSERT INTO korta.PERMISSAO_USUARIO VALUES ('TESTE', " + std::to_string((*c.row)[0]) +
             ", " + std::to_string((*c.row)[1]) + ", " + std::to_string((*c.row)[2]) + ")");
    const TPermissoes p = LePermissoes();
    EXPECT_EQ(p.NO_Insert, c.noInsert);
    EXPECT_EQ(p.NO_Update, c.noUpdate);
    EXPECT_EQ(p.NO_Delete, c.noDelete);
}

INSTANTIATE_TEST_SUITE_P(Table, Permissoes, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PermissionCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "only one forbids" becomes only_one_forbids.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

} // namespace
