#pragma once
// Data of the print run: the date and time of printing, the page number and the page count.
// The printed text is the prefix followed by the value.
//
// Formats: Date "dd/mm/yyyy", Time "hh:nn", DateTime "dd/mm/yyyy hh:nn" (tokens dd, mm, yyyy,
// yy, hh, nn, ss); PageOfCount "{page} de {count}". The time of printing is taken once per
// run (Report::setPrintTime fixes it).

#include "report/model/TextElement.h"

namespace report {

class SystemData : public TextElement
{
public:
    enum class Kind { Date, Time, DateTime, PageNumber, PageCount, PageOfCount };

    SystemData() = default;

    Kind kind() const { return m_kind; }
    void setKind(Kind kind) { m_kind = kind; }
    const std::string& prefix() const { return m_prefix; }
    void setPrefix(std::string prefix) { m_prefix = std::move(prefix); }
    // Empty: the kind's default format.
    const std::string& format() const { return m_format; }
    void setFormat(std::string format) { m_format = std::move(format); }

    // For page-count kinds the text still holds "{count}".
    std::string printText(const PrintContext& context) const override;

private:
    void build(detail::BandBuilder& builder, const PrintContext& context) const override;
    std::string effectiveFormat() const;

    Kind m_kind = Kind::DateTime;
    std::string m_prefix;
    std::string m_format;
};

} // namespace report
