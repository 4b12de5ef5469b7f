/*
 * Checks how Variant converts between text, numbers, dates and null. Text-to-value cases run from
 * a table through one parameterized test that expects either a number or part of an error message.
 * The remaining tests cover date formatting, the text of numbers and null, and equality between
 * types.
 */
#include "db/Variant.h"

#include <gtest/gtest.h>

using db::ConversionError;
using db::Variant;

namespace {

// One row of the table. A null errorText means the conversion must succeed and give expected;
// otherwise expected is ignored and the conversion must throw.
struct TextConversion {
    const char* name;
    Variant value;
    enum Target { Integer, Float, Date } target;
    double expected;       // when the conversion succeeds
    const char* errorText; // when it fails: part of the message
};

class VariantConversionTest : public ::testing::TestWithParam<TextConversion> {};

TEST_P(VariantConversionTest, ConvertsOrNamesValueAndType)
{
    const auto& c = GetParam();
    // Brings the three conversions to one return type so that a single comparison serves them all.
    // A date is already a double, counted in days.
    auto convert = [&] {
        switch (c.target) {
        case TextConversion::Integer: return static_cast<double>(c.value.toInteger());
        case TextConversion::Float: return c.value.toFloat();
        case TextConversion::Date: return c.value.toDateTime();
        }
        // Reached only if target holds none of the three enumerators.
        return 0.0;
    };
    if (c.errorText) {
        try {
            convert();
            // Runs only when convert() returned normally. An exception of another type is not
            // caught below and fails the test too.
            FAIL() << "expected a conversion error";
        } catch (const ConversionError& e) {
            EXPECT_NE(std::string(e.what()).find(c.errorText), std::string::npos) << e.what();
        }
    } else {
        EXPECT_DOUBLE_EQ(convert(), c.expected);
    }
}

// The time of day is the fraction of a day, so 12:00 adds 0.5 and 06:00 adds 0.25 in the rows
// below.
const double kJan1st2025 = 45658; // 01/01/2025 in days since 30/12/1899

// Null converts to 0 while empty text is an error. A float converts to integer only when it is
// whole: 3.0 gives 3, 2.5 is refused. The lambda turns each row's name into the test name, so
// names must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, VariantConversionTest,
    ::testing::Values(
        TextConversion{"integer_text", Variant("42"), TextConversion::Integer, 42, nullptr},
        TextConversion{"padded_integer_text", Variant(" -7 "), TextConversion::Integer, -7, nullptr},
        TextConversion{"letters_to_integer", Variant("abc"), TextConversion::Integer, 0,
                       "'abc' is not a valid integer value"},
        TextConversion{"empty_text_to_integer", Variant(""), TextConversion::Integer, 0,
                       "'' is not a valid integer value"},
        TextConversion{"fraction_to_integer", Variant(2.5), TextConversion::Integer, 0,
                       "'2.5' is not a valid integer value"},
        TextConversion{"whole_float_to_integer", Variant(3.0), TextConversion::Integer, 3, nullptr},
        TextConversion{"null_to_integer", Variant(), TextConversion::Integer, 0, nullptr},
        TextConversion{"decimal_point", Variant("1234.5"), TextConversion::Float, 1234.5, nullptr},
        TextConversion{"decimal_comma", Variant("12,5"), TextConversion::Float, 12.5, nullptr},
        TextConversion{"two_commas", Variant("1,234,5"), TextConversion::Float, 0,
                       "is not a valid floating point value"},
        TextConversion{"brazilian_date", Variant("01/01/2025"), TextConversion::Date, kJan1st2025,
                       nullptr},
        TextConversion{"date_with_time", Variant("01/01/2025 12:00"), TextConversion::Date,
                       kJan1st2025 + 0.5, nullptr},
        TextConversion{"iso_date", Variant("2025-01-01 06:00:00"), TextConversion::Date,
                       kJan1st2025 + 0.25, nullptr},
        TextConversion{"epoch", Variant("30/12/1899"), TextConversion::Date, 0, nullptr},
        TextConversion{"impossible_day", Variant("31/02/2024"), TextConversion::Date, 0,
                       "'31/02/2024' is not a valid date value"},
        TextConversion{"trailing_garbage", Variant("01/01/2025x"), TextConversion::Date, 0,
                       "is not a valid date value"},
        TextConversion{"blob_to_float", Variant(db::Blob{1, 2}), TextConversion::Float, 0,
                       "is not a valid floating point value"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VariantTest, DateTextRoundTrips)
{
    EXPECT_EQ(Variant::fromDate(2024, 2, 29).toText(), "29/02/2024");
    EXPECT_EQ(Variant::fromDate(2024, 2, 29, 13, 5, 9).toText(), "29/02/2024 13:05:09");
    // In this format mm is the month and nn the minutes.
    EXPECT_EQ(db::formatDateTime(db::parseDateTime("31/12/2024 23:59:59"), "yyyy-mm-dd hh:nn:ss"),
              "2024-12-31 23:59:59");
    // 2023 is not a leap year, so the day is refused and not rolled over to 1 March.
    EXPECT_THROW(Variant::fromDate(2023, 2, 29), ConversionError);
}

TEST(VariantTest, TextOfNumbersAndNullStaysApartFromEmpty)
{
    EXPECT_EQ(Variant(12.0).toText(), "12");
    EXPECT_EQ(Variant(0.1).toText(), "0.1");
    EXPECT_EQ(Variant(-3).toText(), "-3");
    EXPECT_TRUE(Variant().isNull());
    EXPECT_FALSE(Variant("").isNull());
    // Null gives the same text as an empty string, so only isNull() can tell the two apart.
    EXPECT_EQ(Variant().toText(), "");
}

TEST(VariantTest, EqualityAcrossNumberTypes)
{
    EXPECT_EQ(Variant(1), Variant(1.0));
    EXPECT_NE(Variant(1), Variant("1"));
    EXPECT_EQ(Variant(), Variant());
    EXPECT_NE(Variant(), Variant(0));
    // Integers and floats compare by value, but a date never equals a plain number here, even with
    // the same day count inside.
    EXPECT_NE(Variant::fromDateTime(1.0), Variant(1.0));
}

} // namespace
