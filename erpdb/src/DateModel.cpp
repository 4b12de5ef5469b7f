#include "DateModel.h"

#include "OraError.h"
#include "Text.h"

namespace erpdb::dates {
namespace {

const Names kEnglish{
    "AMERICAN",
    {"JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY", "AUGUST", "SEPTEMBER",
     "OCTOBER", "NOVEMBER", "DECEMBER"},
    {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"},
    {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"},
    {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"}};

const Names kPortuguese{
    "BRAZILIAN PORTUGUESE",
    {"JANEIRO", "FEVEREIRO", "MARÇO", "ABRIL", "MAIO", "JUNHO", "JULHO", "AGOSTO", "SETEMBRO",
     "OUTUBRO", "NOVEMBRO", "DEZEMBRO"},
    {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"},
    {"DOMINGO", "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA", "QUINTA-FEIRA", "SEXTA-FEIRA",
     "SÁBADO"},
    {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"}};

const Names kSpanish{
    "SPANISH",
    {"ENERO", "FEBRERO", "MARZO", "ABRIL", "MAYO", "JUNIO", "JULIO", "AGOSTO", "SEPTIEMBRE",
     "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"},
    {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN", "JUL", "AGO", "SEP", "OCT", "NOV", "DIC"},
    {"DOMINGO", "LUNES", "MARTES", "MIÉRCOLES", "JUEVES", "VIERNES", "SÁBADO"},
    {"DOM", "LUN", "MAR", "MIÉ", "JUE", "VIE", "SÁB"}};

struct ElementName
{
    const char* name;
    Element element;
};

// Longest names first, so that a prefix never hides a longer element.
const ElementName kElements[] = {
    {"SYYYY", Element::SYYYY}, {"SSSSS", Element::SSSSS}, {"MONTH", Element::Month},
    {"YYYY", Element::YYYY},   {"RRRR", Element::RRRR},   {"HH24", Element::HH24},
    {"HH12", Element::HH12},   {"A.M.", Element::AMDot},  {"P.M.", Element::PMDot},
    {"YYY", Element::YYY},     {"MON", Element::Mon},     {"DDD", Element::DDD},
    {"DAY", Element::Day},     {"YY", Element::YY},       {"RR", Element::RR},
    {"MM", Element::MM},       {"RM", Element::RM},       {"DD", Element::DD},
    {"DY", Element::Dy},       {"HH", Element::HH},       {"MI", Element::MI},
    {"SS", Element::SS},       {"AM", Element::AM},       {"PM", Element::PM},
    {"FM", Element::FillMode}, {"FX", Element::Exact},    {"IW", Element::IW},
    {"WW", Element::WW},       {"Y", Element::Y},         {"D", Element::D},
    {"Q", Element::Q},         {"J", Element::J},         {"W", Element::W},
};

} // namespace

const Names& namesFor(const Nls& nls)
{
    const std::string lang = text::asciiUpper(nls.dateLanguage);
    if (lang.find("PORTUGUESE") != std::string::npos)
        return kPortuguese;
    if (lang.find("SPANISH") != std::string::npos)
        return kSpanish;
    return kEnglish;
}

std::vector<Token> tokenize(std::string_view model, int errorCode)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < model.size()) {
        const char c = model[i];
        if (c == '"') {
            const std::size_t end = model.find('"', i + 1);
            if (end == std::string_view::npos)
                throw OraError(errorCode, "date format not recognized");
            tokens.push_back({Element::Literal, std::string(model.substr(i + 1, end - i - 1))});
            i = end + 1;
            continue;
        }
        if (isLiteralChar(c)) {
            tokens.push_back({Element::Literal, std::string(1, c)});
            ++i;
            continue;
        }
        bool matched = false;
        for (const auto& e : kElements) {
            const std::string_view name(e.name);
            if (i + name.size() <= model.size() &&
                text::asciiUpper(model.substr(i, name.size())) == name) {
                tokens.push_back({e.element, std::string(model.substr(i, name.size()))});
                i += name.size();
                matched = true;
                break;
            }
        }
        if (!matched)
            throw OraError(errorCode, "date format not recognized");
    }
    return tokens;
}

const Names& englishNames()
{
    return kEnglish;
}

} // namespace erpdb::dates
