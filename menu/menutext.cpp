/*
 * Turns 8-bit document texts into 16-bit strings, expands numeric character codes in them and
 * measures their first line.
 */
#include "menu/menutext.h"

MenuWideString MENU_WidenString(std::string_view text)
{
    MenuWideString wide;
    wide.reserve(text.size());
    // Going through signed char gives the same result whether plain char is signed or not: byte
    // 0xE9 becomes 0xFFE9.
    for (char c : text)
        wide.push_back(static_cast<char16_t>(static_cast<int16_t>(static_cast<signed char>(c))));
    return wide;
}

MenuWideString MENU_ExpandCharCodes(const MenuWideString& text)
{
    MenuWideString result;
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size() && text[i] != 0)
    {
        if (text[i] != u'{')
        {
            result.push_back(text[i++]);
            continue;
        }
        // Unsigned accumulation wraps instead of overflowing and keeps the low 16 bits exact.
        uint32_t n = 0;
        std::size_t j = i + 1;
        while (j < text.size() && text[j] >= u'0' && text[j] <= u'9')
            n = n * 10u + static_cast<uint32_t>(text[j++] - u'0');
        // "{65}" becomes "A". For "{0}", "{}" or "{12x" only the brace is copied, and the scan
        // goes on with the character after it.
        if (j < text.size() && text[j] == u'}' && n != 0)
        {
            result.push_back(static_cast<char16_t>(n & 0xFFFFu));
            i = j + 1;
        }
        else
        {
            result.push_back(text[i++]);
        }
    }
    return result;
}

std::size_t MENU_FirstLineLength(const MenuWideString& text)
{
    std::size_t n = 0;
    while (n < text.size() && text[n] >= 32)
        ++n;
    return n;
}
