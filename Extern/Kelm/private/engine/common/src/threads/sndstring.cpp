/*
 * Text helpers that ignore ASCII case and keep copies within a given buffer size, ending them with
 * a zero and reporting a cut.
 */
#include "Extern/Kelm/private/engine/common/src/threads/sndstring.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"

#include <cstring>

namespace
{
// Folds only A to Z, so results do not depend on the locale.
char Fold(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

void ReportCut()
{
    SND_fn_vDisplayErrorEx(8, "Could not copy entirely source into destination string.", 3);
}
}

extern "C" std::int32_t SND_fn_lStriCmp(const char* a, const char* b)
{
    for (std::size_t i = 0;; ++i)
    {
        // Signed comparison sorts bytes from 0x80 up before ASCII; "AB" against "abc" gives 0 - 99
        // = -99.
        const signed char x = static_cast<signed char>(Fold(a[i]));
        const signed char y = static_cast<signed char>(Fold(b[i]));
        if (x != y || y == 0)
        {
            return x - y;
        }
    }
}

extern "C" std::int32_t SND_fn_lStrLwr(char* text)
{
    for (char* c = text; *c; ++c)
    {
        *c = Fold(*c);
    }
    return 0;
}

extern "C" char* SND_fn_vStrncpy(char* destination, const char* source, std::size_t size)
{
    if (size == 0)
    {
        return nullptr;
    }
    const std::size_t length = std::strlen(source);
    if (length + 1 > size)
    {
        ReportCut();
        // With size 4, "hello" first fills the buffer as "hell", then the last byte becomes the
        // terminator: "hel".
        std::memcpy(destination, source, size);
        destination[size - 1] = 0;
        return destination;
    }
    std::memcpy(destination, source, length);
    // Clears the whole remainder, so size must not exceed the real buffer.
    std::memset(destination + length, 0, size - length);
    return destination;
}

extern "C" char* SND_fn_vStrncat(char* destination, const char* source, std::size_t size)
{
    if (size == 0)
    {
        return destination;
    }
    const std::size_t used = strnlen(destination, size);
    if (used >= size - 1)
    {
        return destination;
    }
    const std::size_t length = std::strlen(source);
    if (used + length + 1 > size)
    {
        ReportCut();
    }
    // Here size is the whole buffer: 8 with "sound" inside leaves room for 2, so adding "bank"
    // gives "soundba".
    const std::size_t room = size - used - 1;
    const std::size_t taken = length < room ? length : room;
    std::memcpy(destination + used, source, taken);
    destination[used + taken] = 0;
    return destination;
}
