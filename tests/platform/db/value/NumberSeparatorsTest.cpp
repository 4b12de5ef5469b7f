// The separators numbers are written with: where they come from (the workstation's locale,
// the installation's settings) and what DisplayFormat writes with each.

#include "db/NumberSeparators.h"
#include "db/DisplayFormat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using db::DisplayFormat;
using db::NumberSeparators;

namespace {

// Sets environment variables for one test and puts the old values back.
class Ambiente
{
public:
    ~Ambiente()
    {
        for (auto& [nome, valor] : m_antes)
            valor ? setenv(nome.c_str(), valor->c_str(), 1) : unsetenv(nome.c_str());
    }
    void define(const std::string& nome, const char* valor)
    {
        const char* antes = std::getenv(nome.c_str());
        m_antes.emplace_back(nome, antes ? std::optional<std::string>(antes) : std::nullopt);
        valor ? setenv(nome.c_str(), valor, 1) : unsetenv(nome.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_antes;
};

class NumberSeparatorsTest : public ::testing::Test
{
protected:
    void TearDown() override { db::setNumberSeparators(NumberSeparators::brazilian()); }
};

TEST_F(NumberSeparatorsTest, TheWorkstationsLocaleDecidesUnlessTheInstallationSetsThem)
{
    struct Caso
    {
        const char* lcAll;
        const char* decimal; // installation settings, nullptr when absent
        const char* milhar;
        NumberSeparators esperado;
    };
    const Caso casos[] = {
        {"pt_BR.UTF-8", nullptr, nullptr, {",", "."}},
        // No regional settings at all: the users' Brazilian way.
        {"C", nullptr, nullptr, {",", "."}},
        {"C.UTF-8", nullptr, nullptr, {",", "."}},
        {"POSIX", nullptr, nullptr, {",", "."}},
        // The installation overrides the workstation, each separator on its own.
        {"pt_BR.UTF-8", ".", ",", {".", ","}},
        {"C", ".", nullptr, {".", "."}},
        {"pt_BR.UTF-8", nullptr, "", {",", ""}},
    };
    for (const Caso& c : casos) {
        Ambiente a;
        a.define("LC_ALL", c.lcAll);
        a.define("SOLCOMPRA_DECIMAL_SEPARATOR", c.decimal);
        a.define("SOLCOMPRA_THOUSANDS_SEPARATOR", c.milhar);
        const NumberSeparators s = NumberSeparators::fromWorkstation();
        EXPECT_EQ(s.decimal, c.esperado.decimal) << c.lcAll;
        EXPECT_EQ(s.thousands, c.esperado.thousands) << c.lcAll;
    }
}

TEST_F(NumberSeparatorsTest, DisplayFormatWritesWithTheSeparatorsInUse)
{
    struct Caso
    {
        NumberSeparators separadores;
        const char* padrao;
        double valor;
        const char* texto;
    };
    const Caso casos[] = {
        {{",", "."}, "###,##0.00", 1234.5, "1.234,50"},
        {{".", ","}, "###,##0.00", 1234.5, "1,234.50"},
        {{".", ","}, "#,0.00;-#,0.00", -1234567.125, "-1,234,567.13"},
        {{".", ","}, "Total:,0", 1234, "Total:1,234"},
        // A thousands separator of more than one byte (a narrow no-break space) stays whole.
        {{",", "\u202f"}, "###,##0.00", 1234567.5, "1\u202f234\u202f567,50"},
        {{",", ""}, "###,##0.00", 1234.5, "1234,50"},
    };
    for (const Caso& c : casos) {
        db::setNumberSeparators(c.separadores);
        EXPECT_EQ(DisplayFormat(c.padrao).format(c.valor), c.texto) << c.padrao;
    }
    db::setNumberSeparators({".", ","});
    EXPECT_EQ(DisplayFormat::defaultText(1234.5), "1234.5");
    EXPECT_EQ(DisplayFormat::defaultText(-0.25), "-0.25");
    db::setNumberSeparators(NumberSeparators::brazilian());
    EXPECT_EQ(DisplayFormat::defaultText(1234.5), "1234,5");
    EXPECT_EQ(DisplayFormat::defaultText(12), "12");
}

} // namespace
