// Wide text: zero-terminated UTF-16 (char16_t, never wchar_t, which is 32 bits here).
#pragma once

#include "platform/wintypes.h"

std::size_t PLAT_WideLength(const WCHAR* text);
// Copies at most capacity - 1 units and always terminates (nothing when capacity is 0); returns the
// number of units copied.
std::size_t PLAT_WideCopy(WCHAR* destination, std::size_t capacity, const WCHAR* source);
// < 0, 0 or > 0 as a sorts before, equal to or after b, unit by unit.
int PLAT_WideCompare(const WCHAR* a, const WCHAR* b);
// The same after folding each unit to lower case (Latin, Greek and Cyrillic letters).
int PLAT_WideCompareNoCase(const WCHAR* a, const WCHAR* b);
WCHAR PLAT_WideToLower(WCHAR c);
