// Variant's text form of a float under a Brazilian process locale, as a Qt host on a pt_BR
// desktop sets it (QCoreApplication calls setlocale(LC_ALL, "")). Its own binary, because
// the locale is process-wide.

#include "db/Variant.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

using db::Variant;

namespace {

// Switches the whole process to pt_BR for one test and restores the earlier locale afterwards.
class VariantLocaleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A null locale only queries the current setting. The result is copied into a string
        // because a later setlocale call may overwrite the buffer it points to.
        m_previous = std::setlocale(LC_ALL, nullptr);
        ASSERT_NE(std::setlocale(LC_ALL, "pt_BR.UTF-8"), nullptr)
            << "the pt_BR.UTF-8 locale is not installed (scripts/setup generates it)";
        // printf follows the process locale, so this shows the comma is really in force. Without
        // it the tests could pass under a locale that writes a point anyway.
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        ASSERT_STREQ(probe, "1,5") << "the locale does not write a decimal comma";
    }
    void TearDown() override { std::setlocale(LC_ALL, m_previous.c_str()); }

private:
    std::string m_previous;
};

struct FloatText
{
    const char* name;
    double value;
    const char* text;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one from VariantLocaleTest.
class FloatTextTest : public VariantLocaleTest, public ::testing::WithParamInterface<FloatText>
{
};

TEST_P(FloatTextTest, WritesAPointAndReadsItBack)
{
    const FloatText& c = GetParam();
    const std::string text = Variant(c.value).toText();
    EXPECT_EQ(text, c.text);
    // Compared exactly, not within a tolerance: the text must carry enough digits to give back the
    // same double.
    EXPECT_EQ(Variant(text).toFloat(), c.value);
}

INSTANTIATE_TEST_SUITE_P(PtBr, FloatTextTest,
                         ::testing::Values(FloatText{"fraction", 1.5, "1.5"},
                                           FloatText{"negative_fraction", -1234.5678, "-1234.5678"},
                                           FloatText{"tenth", 0.1, "0.1"},
                                           FloatText{"fifteen_digits", 3.14159265358979,
                                                     "3.14159265358979"},
                                           FloatText{"small_exponent", 2.5e-7, "2.5e-07"},
                                           FloatText{"large_exponent", 1.5e20, "1.5e+20"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VariantLocaleTest, ReadsAPointAndALoneCommaAlike)
{
    EXPECT_EQ(Variant("2.75").toFloat(), 2.75);
    EXPECT_EQ(Variant("2,75").toFloat(), 2.75);
    EXPECT_EQ(Variant("-0.5").toFloat(), -0.5);
    // A lone comma is read as the decimal sign, but a point and a comma together are refused, not
    // taken as thousands and decimals.
    EXPECT_THROW(Variant("1.234,5").toFloat(), db::ConversionError);
}

} // namespace
