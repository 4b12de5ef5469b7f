#pragma once
// A fixed caption. Before-print handlers change it with setText.

#include "report/model/TextElement.h"

namespace report {

class Label : public TextElement
{
public:
    const std::string& text() const { return m_text; }
    void setText(std::string text) { m_text = std::move(text); }

    std::string printText(const PrintContext&) const override { return m_text; }

private:
    std::string m_text;
};

} // namespace report
