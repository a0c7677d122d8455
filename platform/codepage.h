// 8-bit text in the Windows-1252 code page <-> UTF-16, from the layer's own tables (never the process
// locale, whose C default refuses bytes of 0x80 and above).
#pragma once

#include "platform/wintypes.h"

// The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1 controls of
// the same number, as the original system's conversion does, so that every byte survives a round trip.
WCHAR PLAT_AnsiCharToWide(char c);
// '?' for a character the code page cannot show.
char PLAT_WideCharToAnsi(WCHAR c);

// Both convert until the terminating zero or until capacity - 1 characters are written, always terminate
// (nothing when capacity is 0) and return the number of characters written. A surrogate pair is one
// character and becomes one '?'.
std::size_t PLAT_AnsiToWide(const char* text, WCHAR* destination, std::size_t capacity);
std::size_t PLAT_WideToAnsi(const WCHAR* text, char* destination, std::size_t capacity);
