/*
 * Walks the format once, copying plain characters and rendering one conversion at a time from a
 * spec cut out of the text. A conversion reaches snprintf only when its letter agrees with the
 * kind of the next value, so it can't read an argument that was not given. Values are used up in
 * order, and a refused conversion uses none. The size limit is applied last, to the finished text.
 */
#include "menu/game/menutextformat.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// Widths and precisions beyond this are left as written: no box is that wide.
constexpr int kLargestField = 512;

// Reads digits; false when the number is larger than kLargestField.
bool ReadField(const char*& at, int& value)
{
    value = 0;
    while (*at >= '0' && *at <= '9')
    {
        // Testing after every digit keeps the value far from overflow: it can reach 5129 at most
        // before the function returns.
        value = value * 10 + (*at - '0');
        if (value > kLargestField)
            return false;
        ++at;
    }
    return true;
}
} // namespace

std::string MENU_FormatText(const char* format, std::initializer_list<MenuFormatValue> values, std::size_t size)
{
    std::string out;
    const MenuFormatValue* next = values.begin();
    const char* at = format ? format : "";
    while (*at)
    {
        if (*at != '%')
        {
            out += *at++;
            continue;
        }
        if (at[1] == '%')
        {
            out += '%';
            at += 2;
            continue;
        }
        // %[flags][width][.precision]conversion
        const char* start = at++;
        // strchr also finds the terminator, so the character is tested first; otherwise the loop
        // would run past the end of the text.
        while (*at && std::strchr("-+ #0", *at))
            ++at;
        int width = 0;
        int precision = 0;
        bool fits = ReadField(at, width);
        if (fits && *at == '.')
        {
            ++at;
            fits = ReadField(at, precision);
        }
        const char conversion = *at;
        const bool textConversion = conversion == 's';
        const bool numberConversion = conversion && std::strchr("diux", conversion);
        const bool available = next != values.end() && (next->text != nullptr) == textConversion;
        // A '*' width is refused here as well, since it is neither a digit nor a known conversion.
        // The character that stopped the reading is not skipped: the next pass copies it, or
        // starts a new conversion if it is a '%'.
        if (!fits || !(textConversion || numberConversion) || !available)
        {
            // Left as written, from the '%' up to where reading stopped.
            out.append(start, static_cast<std::size_t>(at - start));
            continue;
        }
        ++at;
        const std::string spec(start, static_cast<std::size_t>(at - start));
        // This call only measures: %05d with 42 gives 5, and the piece gets one byte more for the
        // terminator.
        const int length = textConversion ? std::snprintf(nullptr, 0, spec.c_str(), next->text)
                           : conversion == 'u' || conversion == 'x'
                               ? std::snprintf(nullptr, 0, spec.c_str(), static_cast<unsigned>(next->number))
                               : std::snprintf(nullptr, 0, spec.c_str(), next->number);
        std::vector<char> piece(static_cast<std::size_t>(length) + 1);
        if (textConversion)
            std::snprintf(piece.data(), piece.size(), spec.c_str(), next->text);
        else if (conversion == 'u' || conversion == 'x')
            std::snprintf(piece.data(), piece.size(), spec.c_str(), static_cast<unsigned>(next->number));
        else
            std::snprintf(piece.data(), piece.size(), spec.c_str(), next->number);
        out.append(piece.data(), static_cast<std::size_t>(length));
        ++next;
    }
    if (size == 0)
        return {};
    if (out.size() > size - 1)
        out.resize(size - 1);
    return out;
}
