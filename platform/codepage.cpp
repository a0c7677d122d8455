/*
 * Converts between single bytes and UTF-16 units by way of one 32-entry table for 0x80..0x9F;
 * other byte values map to themselves. The string functions call the character functions in a loop
 * and handle capacity, termination and surrogate pairs themselves.
 */
#include "platform/codepage.h"

namespace
{
// Bytes 0x80..0x9F; every other byte is the character of the same number.
constexpr WCHAR kHighControls[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsHighSurrogate(WCHAR c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(WCHAR c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}
} // namespace

WCHAR PLAT_AnsiCharToWide(char c)
{
    // Where char is signed, bytes from 0x80 up are negative; the cast makes the range test and
    // table index work.
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : static_cast<WCHAR>(byte);
}

char PLAT_WideCharToAnsi(WCHAR c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
    {
        return static_cast<char>(c);
    }
    // Searches the table backwards: 0x20AC is at index 0 and gives 0x80. U+0080 is not in the
    // table, so it becomes '?'.
    for (int i = 0; i < 32; ++i)
    {
        if (kHighControls[i] == c)
        {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

std::size_t PLAT_AnsiToWide(const char* text, WCHAR* destination, std::size_t capacity)
{
    if (capacity == 0)
    {
        return 0;
    }
    std::size_t count = 0;
    // One place is kept for the zero: capacity 4 takes at most three characters.
    for (; count + 1 < capacity && text[count] != 0; ++count)
    {
        destination[count] = PLAT_AnsiCharToWide(text[count]);
    }
    destination[count] = 0;
    return count;
}

std::size_t PLAT_WideToAnsi(const WCHAR* text, char* destination, std::size_t capacity)
{
    if (capacity == 0)
    {
        return 0;
    }
    std::size_t count = 0;
    for (; count + 1 < capacity && *text != 0; ++text)
    {
        // Reading text[1] stays within the string: text[0] is not zero, so the next unit is at
        // worst the terminator.
        if (IsHighSurrogate(text[0]) && IsLowSurrogate(text[1]))
        {
            ++text;
        }
        destination[count++] = PLAT_WideCharToAnsi(*text);
    }
    destination[count] = 0;
    return count;
}
