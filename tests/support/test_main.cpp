#include "db/NumberSeparators.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // A developer who ran the host has the installation's role passwords in the environment;
    // each test sets what it needs itself, so none of those reaches a test or its children.
    unsetenv("ERPDB_ROLE_PASSWORD");
    unsetenv("SOLCOMPRA_ROLE_PASSWORD");
    ::testing::InitGoogleTest(&argc, argv);
    // The tests see a Brazilian workstation, whatever the machine running them is set to.
    db::setNumberSeparators(db::NumberSeparators::brazilian());
    return RUN_ALL_TESTS();
}
