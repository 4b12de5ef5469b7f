#include "SqlScript.h"

#include <cctype>

namespace erpsql {

namespace {

std::string_view trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

bool startsWithWord(std::string_view text, std::string_view word)
{
    if (text.size() < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != word[i])
            return false;
    return text.size() == word.size() || !std::isalnum(static_cast<unsigned char>(text[word.size()]));
}

} // namespace

std::vector<std::string> splitScript(std::string_view script)
{
    std::vector<std::string> statements;
    std::string current;
    auto flush = [&] {
        const auto text = trim(current);
        if (!text.empty())
            statements.emplace_back(text);
        current.clear();
    };
    std::size_t start = 0;
    while (start <= script.size()) {
        auto end = script.find('\n', start);
        if (end == std::string_view::npos)
            end = script.size();
        const std::string_view line = script.substr(start, end - start);
        const std::string_view content = trim(line);
        start = end + 1;

        if (content == "/") {
            flush();
            continue;
        }
        const auto head = trim(current);
        const bool block = startsWithWord(head.empty() ? content : head, "BEGIN") ||
                           startsWithWord(head.empty() ? content : head, "DECLARE");
        current.append(line);
        current.push_back('\n');
        if (!block && !content.empty() && content.back() == ';') {
            current.erase(current.find_last_of(';'));
            flush();
        }
        if (end == script.size())
            break;
    }
    flush();
    return statements;
}

} // namespace erpsql
