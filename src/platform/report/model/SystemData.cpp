/*
 * Produces the text of date, time and page-number fields and passes it to the text layout
 * inherited from TextElement. Values known while a page is built go in at once, but the page count
 * travels as the token "{count}" next to a provisional text. The pattern comes from the element's
 * own format or, when that is empty, from a default for its kind.
 */
#include "report/model/SystemData.h"

#include "db/Variant.h"

#include <cmath>

namespace report {

namespace {

void replaceAll(std::string& text, const std::string& token, const std::string& value)
{
    // The search resumes behind the inserted value, so a value that contains the token is not
    // replaced again. The token must not be empty, because an empty one matches at every position.
    for (std::size_t at = text.find(token); at != std::string::npos;
         at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
}

} // namespace

std::string SystemData::effectiveFormat() const
{
    if (!m_format.empty())
        return m_format;
    switch (m_kind) {
    case Kind::Date:
        return "dd/mm/yyyy";
    case Kind::Time:
        return "hh:nn";
    case Kind::DateTime:
        return "dd/mm/yyyy hh:nn";
    case Kind::PageOfCount:
        return "{page} de {count}";
    case Kind::PageNumber:
    case Kind::PageCount:
        break;
    }
    return {};
}

std::string SystemData::printText(const PrintContext& context) const
{
    const std::string page = std::to_string(context.pageNumber);
    switch (m_kind) {
    case Kind::Date:
    case Kind::Time:
    case Kind::DateTime:
        return m_prefix + db::formatDateTime(context.printTime, effectiveFormat());
    case Kind::PageNumber:
        return m_prefix + page;
    case Kind::PageCount:
        return m_prefix + "{count}";
    case Kind::PageOfCount: {
        std::string text = effectiveFormat();
        // On page 3 the default format becomes "3 de {count}".
        replaceAll(text, "{page}", page);
        return m_prefix + text;
    }
    }
    return m_prefix;
}

void SystemData::build(detail::BandBuilder& builder, const PrintContext& context) const
{
    const std::string text = printText(context);
    const bool needsCount = m_kind == Kind::PageCount || m_kind == Kind::PageOfCount;
    if (!needsCount) {
        buildText(builder, text);
        return;
    }
    // Until the page count is known the text carries a stand-in of two digits; the layout
    // replaces the whole text once the last page is done.
    std::string standIn = text;
    // "3 de {count}" is laid out as "3 de 00", and the unreplaced text goes along as the pattern.
    replaceAll(standIn, "{count}", "00");
    buildText(builder, standIn, text);
}

} // namespace report
