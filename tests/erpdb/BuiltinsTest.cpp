// Oracle's built-in functions as the session provides them to SQLite statements.

#include "ErpdbFixture.h"

#include <cmath>

using namespace erpdbtest;

namespace {

struct Case
{
    const char* name;
    const char* expression; // SQLite expression using the session's functions
    const char* expected;   // text of the result; nullptr for null
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.expression;
}

class ErpdbBuiltins : public ErpdbTest, public ::testing::WithParamInterface<Case>
{
};

TEST_P(ErpdbBuiltins, GivesOraclesResult)
{
    const Case& c = GetParam();
    const auto result = text(std::string("SELECT ") + c.expression);
    if (c.expected)
        EXPECT_EQ(result, std::string(c.expected)) << c.expression;
    else
        EXPECT_EQ(result, std::nullopt) << c.expression << " gave " << result.value_or("");
}

#define D(text) "to_date('" text "', 'DD/MM/YYYY HH24:MI:SS')"
#define F(expr) "to_char(" expr ", 'DD/MM/YYYY HH24:MI:SS')"

const Case kCases[] = {
    // ADD_MONTHS keeps the time and moves month ends to month ends.
    {"add_months_from_the_last_day_of_february", F("add_months(" D("28/02/2023 00:00:00") ", 1)"),
     "31/03/2023 00:00:00"},
    {"add_months_into_a_short_february", F("add_months(" D("31/01/2024 00:00:00") ", 1)"),
     "29/02/2024 00:00:00"},
    {"add_months_day_missing_in_target", F("add_months(" D("30/01/2023 10:30:00") ", 1)"),
     "28/02/2023 10:30:00"},
    {"add_months_middle_of_month", F("add_months(" D("15/01/2024 08:00:00") ", 1)"),
     "15/02/2024 08:00:00"},
    {"add_months_backwards_over_a_year", F("add_months(" D("31/03/2024 13:45:10") ", -13)"),
     "28/02/2023 13:45:10"},
    {"add_months_fraction_is_truncated", F("add_months(" D("15/01/2024 00:00:00") ", 1.9)"),
     "15/02/2024 00:00:00"},
    {"add_months_of_null", "add_months(NULL, 1)", nullptr},
    {"to_char_of_the_last_day_oracle_knows", "to_char(2958465.5, 'DD/MM/YYYY')", "31/12/9999"},
    {"rpad_to_4000", "length(rpad('x', 4000, 'y'))", "4000"},
    {"concat_to_4000", "length(concat(rpad('x', 3999), 'y'))", "4000"},
    {"last_day_keeps_time", F("last_day(" D("10/02/2024 17:00:00") ")"), "29/02/2024 17:00:00"},
    {"months_between_month_ends",
     "months_between(" D("31/03/2024 00:00:00") ", " D("29/02/2024 00:00:00") ")", "1"},
    {"months_between_with_remainder",
     "round(months_between(" D("16/02/2024 00:00:00") ", " D("01/01/2024 00:00:00") "), 4)",
     "1.4839"},
    // TRUNC of dates and of numbers.
    {"trunc_date_drops_time", F("trunc(" D("31/12/2024 23:59:59") ")"), "31/12/2024 00:00:00"},
    {"trunc_date_to_month", F("trunc(" D("17/08/2024 15:20:00") ", 'MONTH')"),
     "01/08/2024 00:00:00"},
    {"trunc_date_to_mm", F("trunc(" D("17/08/2024 15:20:00") ", 'mm')"), "01/08/2024 00:00:00"},
    {"trunc_date_to_year", F("trunc(" D("17/08/2024 15:20:00") ", 'YYYY')"), "01/01/2024 00:00:00"},
    {"trunc_date_to_week_starts_sunday", F("trunc(" D("14/08/2024 15:20:00") ", 'D')"),
     "11/08/2024 00:00:00"},
    {"trunc_number", "trunc(12.789)", "12"},
    {"trunc_negative_number_toward_zero", "trunc(-1.5)", "-1"},
    {"trunc_number_to_places_without_binary_noise", "trunc(1.15, 2)", "1.15"},
    {"trunc_number_to_places", "trunc(12.3456, 2)", "12.34"},
    {"trunc_number_to_tens", "trunc(1289, -2)", "1200"},
    {"round_half_away_from_zero", "round(2.5)", "3"},
    {"round_negative_half", "round(-2.5)", "-3"},
    {"round_decimal_half", "round(1.005, 2)", "1.01"},
    {"trunc_of_null_date", "trunc(NULL, 'MM')", nullptr},
    // TO_CHAR of numbers.
    {"to_char_09_leaves_the_sign_position", "to_char(5, '09')", " 05"},
    {"to_char_fm09", "to_char(5, 'FM09')", "05"},
    {"to_char_09_negative", "to_char(-5, '09')", "-05"},
    {"to_char_too_wide", "to_char(123, '99')", "###"},
    {"to_char_zero_with_nines", "to_char(0, '99')", "  0"},
    {"to_char_fraction_without_leading_zero", "to_char(0.5, '99.99')", "   .50"},
    {"to_char_groups_and_decimals", "to_char(1234.5, 'FM999G990D00')", "1,234.50"},
    {"to_char_fm_drops_trailing_nines", "to_char(1.5, 'FM99.99')", "1.5"},
    {"to_char_rounds", "to_char(2.345, 'FM990.00')", "2.35"},
    {"to_char_number_plain", "to_char(0.5)", ".5"},
    {"to_char_integer_plain", "to_char(2024)", "2024"},
    {"to_char_negative_fraction_plain", "to_char(-0.25)", "-.25"},
    {"to_char_of_null", "to_char(NULL, '09')", nullptr},
    // TO_CHAR and TO_DATE of dates.
    {"to_char_date_and_time", F(D("05/03/2024 07:08:09")), "05/03/2024 07:08:09"},
    {"to_char_month_name_english", "to_char(" D("05/03/2024 00:00:00") ", 'DD-MON-YYYY')",
     "05-MAR-2024"},
    {"to_char_month_name_capitalised", "to_char(" D("05/03/2024 00:00:00") ", 'FMMonth')", "March"},
    {"to_char_12_hour_clock", "to_char(" D("05/03/2024 15:04:00") ", 'HH:MI AM')", "03:04 PM"},
    {"to_char_day_of_year", "to_char(" D("01/03/2024 00:00:00") ", 'DDD')", "061"},
    {"to_date_default_day_and_time", F("to_date('03/2024', 'MM/YYYY')"), "01/03/2024 00:00:00"},
    {"to_date_other_separators", F("to_date('2024-12-31', 'YYYY/MM/DD')"), "31/12/2024 00:00:00"},
    {"to_date_without_separators", F("to_date('31122024', 'DDMMYYYY')"), "31/12/2024 00:00:00"},
    {"to_date_rr_century", F("to_date('31/12/99', 'DD/MM/RR')"), "31/12/1999 00:00:00"},
    {"to_date_month_name", F("to_date('05-mar-2024', 'DD-MON-YYYY')"), "05/03/2024 00:00:00"},
    {"to_date_whole_last_day_is_before_next_day",
     "to_date('31-12-2024', 'DD-MM-YYYY') + 0.99999 < to_date('01-01-2025', 'DD-MM-YYYY')", "1"},
    {"to_date_of_number_digits", F("to_date(20240131, 'YYYYMMDD')"), "31/01/2024 00:00:00"},
    {"to_date_of_null", "to_date(NULL, 'DD/MM/YYYY')", nullptr},
    {"day_count_epoch", "to_char(0, 'DD/MM/YYYY')", "30/12/1899"},
    // Texts: '' is null, positions count characters.
    {"nvl_of_empty_text", "nvl('', 'x')", "x"},
    {"nvl_of_null", "nvl(NULL, 'x')", "x"},
    {"nvl_of_value", "nvl('a', 'x')", "a"},
    {"nvl2_of_null", "nvl2(NULL, 'tem', 'nao tem')", "nao tem"},
    {"nvl2_of_value", "nvl2(0, 'tem', 'nao tem')", "tem"},
    {"substr_from_zero", "substr('abcdef', 0, 2)", "ab"},
    {"substr_from_end", "substr('abcdef', -3)", "def"},
    {"substr_past_the_end", "substr('abc', 5)", nullptr},
    {"substr_counts_characters", "substr('ação', 2, 2)", "çã"},
    {"substr_negative_length", "substr('abc', 1, -1)", nullptr},
    {"replace_removing", "replace('a,b,c', ',')", "abc"},
    {"replace_with_null", "replace('a,b,c', ',', NULL)", "abc"},
    {"replace_null_search", "replace('abc', NULL, 'x')", "abc"},
    {"replace_to_nothing_is_null", "replace('aa', 'aa', '')", nullptr},
    {"trim_blanks_is_null", "trim('   ')", nullptr},
    {"trim_both_sides", "trim('  x y  ')", "x y"},
    {"ltrim_set", "ltrim('xxyab', 'xy')", "ab"},
    {"rtrim_default", "rtrim('ab  ')", "ab"},
    {"upper_accents", "upper('ação çedilha')", "AÇÃO ÇEDILHA"},
    {"lower_accents", "lower('SÃO JOÃO')", "são joão"},
    {"upper_of_empty", "upper('')", nullptr},
    {"initcap_words", "initcap('SÃO JOSÉ dos campos')", "São José Dos Campos"},
    {"rpad_blank_to_width", "'[' || rpad(' ', 2) || ']'", "[  ]"},
    {"rpad_cuts", "rpad('abcdef', 3)", "abc"},
    {"lpad_zeros", "lpad('5', 3, '0')", "005"},
    {"lpad_number", "lpad(7, 3, '0')", "007"},
    {"rpad_of_null", "rpad(NULL, 2)", nullptr},
    {"rpad_of_empty", "rpad('', 2)", nullptr},
    {"instr_first", "instr('banana', 'an')", "2"},
    {"instr_second_occurrence", "instr('banana', 'an', 1, 2)", "4"},
    {"instr_backwards", "instr('banana', 'an', -1)", "4"},
    {"instr_missing", "instr('banana', 'x')", "0"},
    {"instr_characters", "instr('ação', 'o')", "4"},
    {"length_counts_characters", "length('ação')", "4"},
    {"length_of_empty_is_null", "length('')", nullptr},
    {"length_of_number_text", "length(12.5)", "4"},
    {"concat_with_null", "concat('a', NULL)", "a"},
    {"concat_of_nulls", "concat(NULL, '')", nullptr},
    {"chr_carriage_return", "chr(13) = char(13)", "1"},
    {"chr_accented", "chr(231)", "ç"},
    // Choices.
    {"decode_match", "decode(1, 1, 'um', NULL, 'n', 'x')", "um"},
    {"decode_null_matches_null", "decode(NULL, 1, 'um', NULL, 'n', 'x')", "n"},
    {"decode_default", "decode(2, 1, 'um', NULL, 'n', 'x')", "x"},
    {"decode_without_default", "decode(2, 1, 'um')", nullptr},
    {"decode_number_and_text", "decode('1', 1, 'um', 'x')", "um"},
    {"greatest_numbers", "greatest(1, 3, 2)", "3"},
    {"greatest_numbers_compare_as_numbers", "greatest(9, 10)", "10"},
    {"least_texts", "least('b', 'a', 'c')", "a"},
    {"greatest_with_null", "greatest(1, NULL)", nullptr},
    {"to_number_text", "to_number('12.5') * 2", "25.0"},
    {"to_number_of_null", "to_number('')", nullptr},
    {"wm_concat_skips_nulls",
     "(SELECT wm_concat(x) FROM (SELECT 'a' AS x UNION ALL SELECT NULL UNION ALL SELECT 'b'))",
     "a,b"},
    {"wm_concat_of_nothing", "(SELECT wm_concat(x) FROM (SELECT NULL AS x))", nullptr},
    {"wm_concat_numbers", "(SELECT wm_concat(x) FROM (SELECT 1 AS x UNION ALL SELECT 2.5))",
     "1,2.5"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ErpdbBuiltins, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase
{
    const char* name;
    const char* expression;
    const char* code;
};

void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.expression;
}

class ErpdbBuiltinErrors : public ErpdbTest, public ::testing::WithParamInterface<ErrorCase>
{
};

TEST_P(ErpdbBuiltinErrors, FailLikeOracle)
{
    const ErrorCase& c = GetParam();
    const std::string message = errorOf(std::string("SELECT ") + c.expression);
    EXPECT_EQ(message.rfind(c.code, 0), 0u) << c.expression << " gave " << message;
}

const ErrorCase kErrors[] = {
    {"to_date_day_past_month_end", "to_date('31/02/2024', 'DD/MM/YYYY')", "ORA-01839"},
    {"to_date_29_february_of_a_common_year", "to_date('29/02/2023', 'DD/MM/YYYY')", "ORA-01839"},
    {"to_date_day_past_31", "to_date('32/01/2024', 'DD/MM/YYYY')", "ORA-01847"},
    {"to_date_month_13", "to_date('01/13/2024', 'DD/MM/YYYY')", "ORA-01843"},
    {"to_date_letters_for_digits", "to_date('ab/01/2024', 'DD/MM/YYYY')", "ORA-01858"},
    {"to_date_text_left_over", "to_date('01/01/2024 10', 'DD/MM/YYYY')", "ORA-01830"},
    {"to_date_unknown_model", "to_date('01/01/2024', 'DD/XX/YYYY')", "ORA-01821"},
    {"to_date_quarter_is_output_only", "to_date('1/2024', 'Q/YYYY')", "ORA-01820"},
    {"to_number_of_letters", "to_number('12a')", "ORA-01722"},
    {"number_function_on_letters", "trunc('abc')", "ORA-01722"},
    {"to_char_unknown_model", "to_char(5, '9X9')", "ORA-01821"},
    {"trunc_unknown_date_model", "trunc(45000, 'XX')", "ORA-01898"},
    {"instr_zero_occurrence", "instr('abc', 'b', 1, 0)", "ORA-01428"},
    // Out of Oracle's ranges: dates of the years -4712 to 9999, texts of 4000 bytes in SQL.
    {"to_char_of_a_huge_day_count", "to_char(1e300, 'DD/MM/YYYY')", "ORA-01841"},
    {"to_char_of_infinity", "to_char(9e999, 'DD/MM/YYYY')", "ORA-01841"},
    {"to_char_of_the_day_after_9999", "to_char(2958466, 'DD/MM/YYYY')", "ORA-01841"},
    {"add_months_past_9999", "add_months(45000, 100000)", "ORA-01841"},
    {"add_months_count_beyond_any_integer", "add_months(45000, 1e300)", "ORA-01426"},
    {"rpad_beyond_4000", "rpad('x', 300000000)", "ORA-00910"},
    {"lpad_beyond_4000", "lpad('x', 4001, 'y')", "ORA-00910"},
    {"concat_beyond_4000", "concat(rpad('x', 4000), 'y')", "ORA-01489"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ErpdbBuiltinErrors, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

class ErpdbClock : public ErpdbTest
{
};

namespace {
struct Ticker
{
    erpdb_session* session;
    double clock;
};

// Moves the session's clock one day ahead at each call, to show that a statement reads the
// clock only once.
void advanceClock(sqlite3_context* ctx, int, sqlite3_value**)
{
    auto* t = static_cast<Ticker*>(sqlite3_user_data(ctx));
    t->clock += 1;
    erpdb_set_sysdate(t->session, t->clock);
    sqlite3_result_double(ctx, t->clock);
}
} // namespace

TEST_F(ErpdbClock, SysdateIsReadOnceForAllRowsOfAStatement)
{
    Ticker ticker{session(), 45000.25};
    erpdb_set_sysdate(session(), ticker.clock);
    ASSERT_EQ(sqlite3_create_function(db(), "advance_clock", 0, SQLITE_UTF8, &ticker, advanceClock,
                                      nullptr, nullptr),
              SQLITE_OK);
    const auto values =
        rows("WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 50) "
             "SELECT ora_sysdate(), advance_clock() FROM r");
    ASSERT_EQ(values.size(), 50u);
    for (const auto& row : values)
        EXPECT_EQ(row[0], "45000.25");
    EXPECT_EQ(values.back()[1], "45050.25");
    // The next statement sees the clock as the calls left it.
    EXPECT_EQ(number("SELECT ora_sysdate()"), 45050.25);
    sqlite3_create_function(db(), "advance_clock", 0, SQLITE_UTF8, nullptr, nullptr, nullptr,
                            nullptr);
}

TEST_F(ErpdbClock, SysdateFollowsTheServerClockToTheSecond)
{
    const double before = *number("SELECT julianday('now', 'localtime') - 2415018.5");
    const double sysdate = *number("SELECT ora_sysdate()");
    EXPECT_NEAR(sysdate, before, 2.0 / 86400);
    EXPECT_DOUBLE_EQ(std::round(sysdate * 86400), sysdate * 86400) << "whole seconds";
}

TEST_F(ErpdbClock, NlsParametersOfTheInstallationChangeNumberAndDateTexts)
{
    exec("SELECT \"korta.set_nls_parameters\"()");
    EXPECT_EQ(text("SELECT to_char(1234.5, 'FM999G990D00')"), "1.234,50");
    EXPECT_EQ(text("SELECT to_char(" D("05/02/2024 00:00:00") ", 'DD-MON-YYYY')"), "05-FEV-2024");
    EXPECT_EQ(text("SELECT to_char(" D("05/02/2024 00:00:00") ", 'FMDay')"), "Segunda-feira");
    EXPECT_EQ(number("SELECT to_number('2,5') * 2"), 5);
    // Texts read as dates use the installation's date format.
    EXPECT_EQ(text("SELECT to_char(add_months('31/01/2024', 1), 'DD/MM/YYYY')"), "29/02/2024");
}
