#include "db/NumberSeparators.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The tests see a Brazilian workstation, whatever the machine running them is set to.
    db::setNumberSeparators(db::NumberSeparators::brazilian());
    return RUN_ALL_TESTS();
}
