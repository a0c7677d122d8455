/*
 * Writes formatted or copied text into caller-supplied buffers, leaving a buffer of size zero
 * untouched.
 */
#include "Extern/Base/common/src/base/text.h"

#include <cstdarg>
#include <cstdio>

namespace cvn
{
int FormatText(char* buffer, std::size_t size, const char* format, ...)
{
    if (size == 0)
    {
        return 0;
    }
    va_list args;
    va_start(args, format);
    const int needed = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    if (needed < 0)
    {
        buffer[0] = '\0';
        return 0;
    }
    // vsnprintf returns the full length needed: 600 for a 512-byte buffer is reported as 512,
    // although 511 characters were stored.
    return static_cast<std::size_t>(needed) >= size ? static_cast<int>(size) : needed;
}

void CopyText(char* destination, const char* source, std::size_t countLimit, std::size_t bufferSize)
{
    if (bufferSize == 0)
    {
        return;
    }
    // Zero was ruled out above, so the subtraction cannot wrap.
    const std::size_t limit = countLimit < bufferSize - 1 ? countLimit : bufferSize - 1;
    std::size_t i = 0;
    // A null source yields an empty string.
    for (; source && i < limit && source[i]; ++i)
    {
        destination[i] = source[i];
    }
    destination[i] = '\0';
}
} // namespace cvn
