#pragma once
// The value of a field of the report's data source for the current record.
//
// With a display format, numbers print through it ("###,##0.00" gives "1.234,50") and dates
// through the date tokens dd, mm, yyyy, yy, hh, nn, ss ("dd/mm/yyyy hh:nn"); without one, the
// data source's display text prints. Null prints as nothing, whatever the format. A report
// without a data source prints nothing here; an unknown field raises (std::out_of_range)
// while the report is laid out.

#include "report/model/TextElement.h"

#include "db/Variant.h"

namespace report {

class DataText : public TextElement
{
public:
    const std::string& field() const { return m_field; }
    void setField(std::string field) { m_field = std::move(field); }
    const std::string& displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(std::string format) { m_displayFormat = std::move(format); }

    std::string printText(const PrintContext& context) const override;

    // The text of a value under a display format, as DataText prints it.
    static std::string formatValue(const db::Variant& value, const std::string& displayFormat);

private:
    std::string m_field;
    std::string m_displayFormat;
};

} // namespace report
