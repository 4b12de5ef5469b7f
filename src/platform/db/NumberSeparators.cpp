/*
 * Works out the decimal and thousands separators once, on first use, and keeps them for the
 * process until setNumberSeparators replaces them. Brazilian separators are the base, a regional
 * locale overrides them, and the two environment settings override both.
 */
#include "NumberSeparators.h"

#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <optional>

namespace db {

namespace {

std::optional<std::string> setting(const char* name)
{
    // Unset and set to empty stay distinct: an empty thousands setting turns grouping off, an
    // empty decimal one is ignored.
    const char* v = std::getenv(name);
    if (!v)
        return std::nullopt;
    return std::string(v);
}

std::optional<NumberSeparators>& current()
{
    static std::optional<NumberSeparators> separators;
    return separators;
}

} // namespace

NumberSeparators NumberSeparators::fromWorkstation()
{
    NumberSeparators s = brazilian();
    // The environment's numeric locale, read without changing the process's own.
    if (locale_t l = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr))) {
        const char* radix = nl_langinfo_l(RADIXCHAR, l);
        const char* group = nl_langinfo_l(THOUSEP, l);
        // An empty variable counts as unset, so the next one is tried.
        const char* which = std::getenv("LC_ALL");
        if (!which || !*which)
            which = std::getenv("LC_NUMERIC");
        if (!which || !*which)
            which = std::getenv("LANG");
        const std::string locale = which ? which : "";
        const bool regional =
            !locale.empty() && locale != "C" && locale != "POSIX" && locale.rfind("C.", 0) != 0;
        if (regional && radix && *radix) {
            // Copied into strings here because the pointers belong to the locale freed below.
            s.decimal = radix;
            s.thousands = group ? group : "";
        }
        freelocale(l);
    }
    if (auto d = setting("SOLCOMPRA_DECIMAL_SEPARATOR"); d && !d->empty())
        s.decimal = *d;
    if (auto t = setting("SOLCOMPRA_THOUSANDS_SEPARATOR"))
        s.thousands = *t;
    return s;
}

const NumberSeparators& numberSeparators()
{
    auto& s = current();
    if (!s)
        s = NumberSeparators::fromWorkstation();
    return *s;
}

void setNumberSeparators(NumberSeparators separators)
{
    current() = std::move(separators);
}

} // namespace db
