// The value syntax of the layout documents, read as the C library reads it in its default locale, whatever
// the process locale, and without undefined conversions (out-of-range numbers keep their low bits).
#pragma once

#include <cstdint>
#include <string_view>

// Leading blanks, a sign, digits up to the first other character; 0 when there are none.
int32_t MENU_ParseInteger(std::string_view text);
// A decimal real after leading blanks; 0 when there is none.
float MENU_ParseReal(std::string_view text);
// Reads up to `count` blank-separated integers into `values` (kept to their low 32 bits); the values past
// the first one that cannot be read are left as they are. Gives the count read.
int MENU_ParseIntegers(std::string_view text, int32_t* values, int count);
// The same for reals.
int MENU_ParseReals(std::string_view text, float* values, int count);
// Four integers packed lowest byte first, each kept to 8 bits; missing ones give 0.
uint32_t MENU_ParseColour(std::string_view text);
