// Number functions and number columns of the ERP database inside a process whose locale is
// Brazilian, as a Qt host on a pt_BR desktop sets it (QCoreApplication calls
// setlocale(LC_ALL, "")): the session's NLS settings decide the decimal character, never the
// process's locale.

#include "ErpdbFixture.h"
#include "Numbers.h"

#include <clocale>
#include <cstdio>

using namespace erpdbtest;

namespace {

// Runs each test with the process locale set to pt_BR while the session keeps its own NLS
// settings, so code that leans on the C library's decimal character gives a wrong number here. The
// locale belongs to the whole process and must be put back after each test.
class ErpdbBrazilianProcess : public ErpdbTest
{
protected:
    void SetUp() override
    {
        ErpdbTest::SetUp();
        // A null locale only queries the current one. The name is copied because a later setlocale
        // may overwrite the returned buffer, and saved before the assertions because TearDown runs
        // even when they fail.
        m_previous = std::setlocale(LC_ALL, nullptr);
        ASSERT_NE(std::setlocale(LC_ALL, "pt_BR.UTF-8"), nullptr)
            << "the pt_BR.UTF-8 locale is not installed (scripts/setup generates it)";
        // Proves that printf really writes a comma; without that, the tests could pass without
        // testing anything.
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        ASSERT_STREQ(probe, "1,5") << "the locale does not write a decimal comma";
        givenCompany(1);
        givenWarehouse(10, 1);
        givenMaterial(100, 1, 1, 10);
    }
    void TearDown() override
    {
        std::setlocale(LC_ALL, m_previous.c_str());
        ErpdbTest::TearDown();
    }

    // Inserts request 7 with QUANTIDADE written as `literal`; the stored value as quote() shows
    // it, or the error.
    std::string storeQuantity(const std::string& literal)
    {
        // Frees key 2024/7, so one test can store several literals in turn.
        exec("DELETE FROM korta_mat.SOLICITACAO_COMPRA WHERE NUMERO_SOLICITACAO = 7");
        // The literal goes in unquoted, so the caller picks a number (2.12345) or a text
        // ('2,12345').
        const std::string insert =
            "INSERT INTO korta_mat.SOLICITACAO_COMPRA (ANO_SOLICITACAO, NUMERO_SOLICITACAO, "
            "CODIGO_EMPRESA, DATA, CODIGO_MATERIAL, QUANTIDADE) VALUES (2024, 7, 1, 45000, 100, " +
            literal + ")";
        // Calls the library directly because a refusal is a valid result here, while exec would
        // fail the test.
        if (erpdb_exec(session(), insert.c_str()) != 0)
            return erpdb_errmsg(session());
        return text("SELECT quote(QUANTIDADE) FROM korta_mat.SOLICITACAO_COMPRA "
                    "WHERE NUMERO_SOLICITACAO = 7")
            .value_or("<no row>");
    }

private:
    std::string m_previous;
};

struct Expression
{
    const char* name;
    const char* sql;
    const char* expected;
};

// strtod under pt_BR stops at the point and reads "44.8" as 44, so 45 shows that the locale was
// not used. Multiplying by 10 gives 448, a result without a decimal character, which tests the
// reading apart from the writing.
TEST_F(ErpdbBrazilianProcess, NumberFunctionsFollowTheSessionNotTheProcess)
{
    // An American session (Oracle's defaults): '.' is the decimal character.
    const Expression american[] = {
        {"round to a whole number", "round(44.8)", "45"},
        {"round to places", "round(44.85, 1)", "44.9"},
        {"round of a negative half", "round(-2.5)", "-3"},
        {"trunc to places", "trunc(2.789, 2)", "2.78"},
        {"to_number with a point", "to_char(to_number('44.8') * 10)", "448"},
        {"to_number with a sign and an exponent", "to_char(to_number('+4.48e1') * 10)", "448"},
        {"to_char without a model", "to_char(44.8)", "44.8"},
        {"to_char with a model", "to_char(1234.5, 'FM999G990D00')", "1,234.50"},
        {"a fraction without its zero", "to_char(0.5)", ".5"},
    };
    for (const Expression& e : american)
        EXPECT_EQ(text(std::string("SELECT ") + e.sql), e.expected) << e.name << ": " << e.sql;
    EXPECT_NE(errorOf("SELECT to_number('44,8')").find("ORA-01722"), std::string::npos)
        << "a comma is no decimal character of an American session";

    // The installation's settings: decimal comma, group point.
    exec("SELECT \"korta.set_nls_parameters\"()");
    // The same calls with the two characters swapped: '1.234,5' under 9G999D9 is 1234.5, and times
    // 10 gives 12345.
    const Expression brazilian[] = {
        {"round to a whole number", "round(44.8)", "45"},
        {"round of a text with a comma", "to_char(round('44,85', 1) * 10)", "449"},
        {"to_number with a comma", "to_char(to_number('44,8') * 10)", "448"},
        {"to_number with a model and groups", "to_char(to_number('1.234,5', '9G999D9') * 10)",
         "12345"},
        {"to_char without a model", "to_char(44.8)", "44,8"},
        {"to_char with a model", "to_char(1234.5, 'FM999G990D00')", "1.234,50"},
    };
    for (const Expression& e : brazilian)
        EXPECT_EQ(text(std::string("SELECT ") + e.sql), e.expected) << e.name << ": " << e.sql;
}

// The column keeps four decimals, so 2.12345 becomes 2.1235. The last value, 0.00001, rounds to 0
// and is refused, which shows that the check sees the rounded number.
TEST_F(ErpdbBrazilianProcess, NumberColumnsStoreTheValueWrittenNotZero)
{
    exec("SELECT \"korta.set_nls_parameters\"()");
    const struct
    {
        const char* name;
        const char* literal;
        const char* stored;
    } cases[] = {
        {"a float rounded to the column's scale", "2.12345", "2.1235"},
        {"a float within the scale", "44.8", "44.8"},
        {"a text with the session's decimal comma", "'2,12345'", "2.1235"},
        {"a whole number", "3", "3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(storeQuantity(c.literal), c.stored) << c.name << ": " << c.literal;
    // The check QUANTIDADE > 0 still refuses what is no more than zero.
    EXPECT_NE(storeQuantity("'0,00001'").find("CK_SOLICITACAO_COMPRA_QUANTIDADE"),
              std::string::npos);
}

TEST_F(ErpdbBrazilianProcess, TheNumberCodeReadsAndWritesAPoint)
{
    // A default Nls uses the decimal point. Underflow and overflow differ: 1e-400 is too small for
    // a double and becomes 0, while 1e400 is too large and throws.
    const erpdb::Nls american;
    EXPECT_DOUBLE_EQ(erpdb::numbers::parse("44.8", american, false), 44.8);
    EXPECT_DOUBLE_EQ(erpdb::numbers::parse("-1e-3", american, false), -0.001);
    EXPECT_DOUBLE_EQ(erpdb::numbers::parse("1e-400", american, false), 0);
    EXPECT_THROW(erpdb::numbers::parse("1e400", american, false), std::exception);
    EXPECT_THROW(erpdb::numbers::parse("+-1", american, false), std::exception);
    EXPECT_THROW(erpdb::numbers::parse("-", american, false), std::exception);
    EXPECT_DOUBLE_EQ(erpdb::numbers::round(44.8, 0), 45);
    EXPECT_DOUBLE_EQ(erpdb::numbers::round(-2.12345, 4), -2.1235);
    // In doubles 1.15 * 100 is 114.99999999999999, so plain scaling and cutting would give 1.14.
    EXPECT_DOUBLE_EQ(erpdb::numbers::truncate(1.15, 2), 1.15);
    // The canonical form drops the zero before the point and writes no group characters.
    EXPECT_EQ(erpdb::numbers::canonical(0.001234, american), ".001234");
    EXPECT_EQ(erpdb::numbers::canonical(-1234567.125, american), "-1234567.125");
}

} // namespace
