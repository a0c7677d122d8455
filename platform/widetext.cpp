#include "platform/widetext.h"

std::size_t PLAT_WideLength(const WCHAR* text)
{
    std::size_t length = 0;
    while (text[length] != 0)
    {
        ++length;
    }
    return length;
}

std::size_t PLAT_WideCopy(WCHAR* destination, std::size_t capacity, const WCHAR* source)
{
    if (capacity == 0)
    {
        return 0;
    }
    std::size_t count = 0;
    while (count + 1 < capacity && source[count] != 0)
    {
        destination[count] = source[count];
        ++count;
    }
    destination[count] = 0;
    return count;
}

WCHAR PLAT_WideToLower(WCHAR c)
{
    const unsigned u = c;
    // Basic Latin, Latin-1 (but the multiplication sign) and Greek capitals: lower case is 32 above.
    if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7) || (u >= 0x391 && u <= 0x3AB && u != 0x3A2))
    {
        return static_cast<WCHAR>(u + 0x20);
    }
    // Cyrillic: the Ѐ..Џ capitals are 80 below their small letters, А..Я 32 below.
    if (u >= 0x400 && u <= 0x40F)
    {
        return static_cast<WCHAR>(u + 0x50);
    }
    if (u >= 0x410 && u <= 0x42F)
    {
        return static_cast<WCHAR>(u + 0x20);
    }
    // Latin Extended-A pairs capital/small: even/odd, except 0x139..0x148 and 0x179..0x17E (odd/even).
    if ((u >= 0x100 && u <= 0x12F) || (u >= 0x132 && u <= 0x137) || (u >= 0x14A && u <= 0x177))
    {
        return static_cast<WCHAR>(u | 1);
    }
    if ((u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E))
    {
        return static_cast<WCHAR>(u % 2 ? u + 1 : u);
    }
    switch (u)
    {
    case 0x130: // capital I with dot above
        return u'i';
    case 0x178: // capital Y with diaeresis
        return 0xFF;
    case 0x386: // Greek capitals with tonos
        return 0x3AC;
    case 0x388:
    case 0x389:
    case 0x38A:
        return static_cast<WCHAR>(u + 0x25);
    case 0x38C:
        return 0x3CC;
    case 0x38E:
    case 0x38F:
        return static_cast<WCHAR>(u + 0x3F);
    default:
        return c;
    }
}

namespace
{
template <class Fold> int CompareUnits(const WCHAR* a, const WCHAR* b, Fold fold)
{
    for (;; ++a, ++b)
    {
        const int x = fold(*a);
        const int y = fold(*b);
        if (x != y || x == 0)
        {
            return x - y;
        }
    }
}
} // namespace

int PLAT_WideCompare(const WCHAR* a, const WCHAR* b)
{
    return CompareUnits(a, b, [](WCHAR c) { return c; });
}

int PLAT_WideCompareNoCase(const WCHAR* a, const WCHAR* b)
{
    return CompareUnits(a, b, PLAT_WideToLower);
}
