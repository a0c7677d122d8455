// Conversion of the documents' 8-bit texts to the framework's wide texts, with the {n} character codes.
#pragma once

#include "menu/menutypes.h"

#include <string_view>

// One character per byte, each byte sign-extended: 128-255 become 0xFF80-0xFFFF.
MenuWideString MENU_WidenString(std::string_view text);
// Replaces each {n} (decimal, n not 0) by the character n, kept to its low 16 bits.
MenuWideString MENU_ExpandCharCodes(const MenuWideString& text);
// Number of characters before the first one below 32.
std::size_t MENU_FirstLineLength(const MenuWideString& text);
