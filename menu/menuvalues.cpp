/*
 * Parses numbers, number lists and packed colours from document text. The two readers share a
 * cursor: each skips blanks, reads one number and moves the cursor past it only on success, so the
 * list functions simply call them until one fails. Single integers are clamped to 32 bits, while
 * listed ones keep their low 32 bits.
 */
#include "menu/menuvalues.h"

#include <charconv>
#include <limits>

namespace
{
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::size_t SkipSpaces(std::string_view text, std::size_t at)
{
    while (at < text.size() && IsSpace(text[at]))
        ++at;
    return at;
}

// Reads one integer at `at`; false when no digit follows the optional sign. Saturates at 64 bits.
bool ReadInteger(std::string_view text, std::size_t& at, int64_t& value)
{
    std::size_t i = SkipSpaces(text, at);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const std::size_t digits = i;
    int64_t result = 0;
    // The margin below the maximum guarantees that one more multiplication by ten plus a digit
    // still fits in 64 bits.
    constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / 10 - 10;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
    {
        // Past the limit further digits are consumed but not added, so the cursor still ends after
        // the whole number.
        if (result < kLimit)
            result = result * 10 + (text[i] - '0');
        ++i;
    }
    // A lone sign is no number; the cursor stays where it was.
    if (i == digits)
        return false;
    value = negative ? -result : result;
    at = i;
    return true;
}

bool ReadReal(std::string_view text, std::size_t& at, float& value)
{
    std::size_t i = SkipSpaces(text, at);
    // from_chars accepts a leading minus but not a plus, so the plus is skipped by hand.
    if (i < text.size() && text[i] == '+')
        ++i;
    double result = 0.0;
    const auto [end, error] =
        std::from_chars(text.data() + i, text.data() + text.size(), result, std::chars_format::general);
    if (end == text.data() + i)
        return false;
    if (error == std::errc::result_out_of_range)
        result = result < 0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    value = static_cast<float>(result);
    at = static_cast<std::size_t>(end - text.data());
    return true;
}

int32_t LowBits(int64_t value)
{
    // The unsigned steps drop the high bits: 4294967295 becomes -1.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}
} // namespace

int32_t MENU_ParseInteger(std::string_view text)
{
    std::size_t at = 0;
    int64_t value = 0;
    if (!ReadInteger(text, at, value))
        return 0;
    // "5000000000" gives 2147483647 here, but 705032704 through MENU_ParseIntegers.
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

float MENU_ParseReal(std::string_view text)
{
    std::size_t at = 0;
    float value = 0.0f;
    return ReadReal(text, at, value) ? value : 0.0f;
}

int MENU_ParseIntegers(std::string_view text, int32_t* values, int count)
{
    std::size_t at = 0;
    for (int i = 0; i < count; ++i)
    {
        int64_t value = 0;
        if (!ReadInteger(text, at, value))
            return i;
        values[i] = LowBits(value);
    }
    return count;
}

int MENU_ParseReals(std::string_view text, float* values, int count)
{
    std::size_t at = 0;
    for (int i = 0; i < count; ++i)
    {
        // A failed read does not touch values[i], so defaults put there by the caller survive.
        if (!ReadReal(text, at, values[i]))
            return i;
    }
    return count;
}

uint32_t MENU_ParseColour(std::string_view text)
{
    // The zeros stand in for components missing from the text.
    int32_t parts[4] = {0, 0, 0, 0};
    MENU_ParseIntegers(text, parts, 4);
    uint32_t colour = 0;
    // "255 128 0 255" gives 0xFF0080FF. The mask keeps a component out of its neighbours: 256
    // becomes 0 and -1 becomes 255.
    for (int i = 0; i < 4; ++i)
        colour |= (static_cast<uint32_t>(parts[i]) & 0xFFu) << (8 * i);
    return colour;
}
