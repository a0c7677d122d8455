/*
 * Splits text into numbered lines of blank-separated tokens and gives parsers helpers to check
 * them. SplitLines produces the lines; RequireTokens and Number report bad input through Fail,
 * which puts the line number in the message. The tokens are views into the caller's text, which
 * must outlive them.
 */
#include "tools/archive/textlines.h"

#include <charconv>
#include <stdexcept>

namespace tvm_tools
{

namespace
{
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

} // namespace

std::vector<Line> SplitLines(std::string_view text)
{
    std::vector<Line> lines;
    // Dropped lines are counted too, so numbers match the source text.
    for (size_t number = 1; !text.empty(); ++number)
    {
        const size_t end = text.find('\n');
        Line line{number, text.substr(0, end), {}};
        // Without the npos case, end + 1 would wrap to 0 and the last line would repeat forever.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // A '#' cuts the line even inside a token: "a#b" leaves "a".
        line.text = line.text.substr(0, line.text.find('#'));
        for (size_t i = 0; i < line.text.size();)
        {
            if (IsBlank(line.text[i]))
            {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < line.text.size() && !IsBlank(line.text[j]))
            {
                ++j;
            }
            line.tokens.push_back(line.text.substr(i, j - i));
            i = j;
        }
        if (!line.tokens.empty())
        {
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

[[noreturn]] void Fail(const Line& line, const std::string& what)
{
    throw std::runtime_error("line " + std::to_string(line.number) + ": " + what);
}

void RequireTokens(const Line& line, size_t count)
{
    // The count includes the keyword, so 3 is reported as 2 arguments.
    if (line.tokens.size() != count)
    {
        Fail(line, "'" + std::string(line.tokens[0]) + "' takes " + std::to_string(count - 1) + " argument(s)");
    }
}

uint32_t Number(const Line& line, std::string_view token)
{
    std::string_view digits = token;
    int base = 10;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
    {
        digits.remove_prefix(2);
        base = 16;
    }
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // The end check rejects trailing characters such as "12a"; 4294967296 fails through the error
    // code.
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size())
    {
        Fail(line, "not a 32-bit number: " + std::string(token));
    }
    return value;
}

} // namespace tvm_tools
