#pragma once
// A check box: a square as tall as the element (at most as wide), ticked when checked, with an
// optional caption to its right. Bound to a field, it is checked when the field's value is a
// non-zero number or one of the texts "S", "T", "Y", "1", "TRUE" (any case); null is unchecked.

#include "report/model/TextElement.h"

namespace report {

class CheckBox : public TextElement
{
public:
    bool isChecked() const { return m_checked; }
    void setChecked(bool checked) { m_checked = checked; }
    const std::string& caption() const { return m_caption; }
    void setCaption(std::string caption) { m_caption = std::move(caption); }
    const std::string& field() const { return m_field; }
    void setField(std::string field) { m_field = std::move(field); }

    // Checked state for the current record.
    bool printChecked(const PrintContext& context) const;
    std::string printText(const PrintContext&) const override { return m_caption; }

private:
    void build(detail::BandBuilder& builder, const PrintContext& context) const override;

    bool m_checked = false;
    std::string m_caption;
    std::string m_field;
};

} // namespace report
