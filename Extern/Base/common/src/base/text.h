// Bounded text formatting and copying: the result always fits its buffer and is always terminated.
#pragma once

#include <cstddef>

namespace cvn
{
// The number of characters written, or size when the text had to be cut.
int FormatText(char* buffer, std::size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Copies at most min(countLimit, bufferSize - 1) characters of source and terminates.
void CopyText(char* destination, const char* source, std::size_t countLimit, std::size_t bufferSize);
} // namespace cvn
