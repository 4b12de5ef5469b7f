#pragma once
// A multi-line text that wraps at words and grows its band: either fixed lines (setText, lines
// separated by '\n') or the value of a field of the data source (setField). A field, when set,
// wins over the text.

#include "report/model/TextElement.h"

namespace report {

class Memo : public TextElement
{
public:
    Memo();

    const std::string& text() const { return m_text; }
    void setText(std::string text) { m_text = std::move(text); }
    const std::string& field() const { return m_field; }
    void setField(std::string field) { m_field = std::move(field); }

    std::string printText(const PrintContext& context) const override;

private:
    std::string m_text;
    std::string m_field;
};

} // namespace report
