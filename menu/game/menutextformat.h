// Fills the conversions of a text that comes from the game's data (local texts, text banks) with given
// values, without ever handing the text to printf: a text can hold any conversion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

struct MenuFormatValue
{
    // NULL: the value is the number.
    const char* text = nullptr;
    int32_t number = 0;

    MenuFormatValue(const char* t) : text(t ? t : "") {}
    MenuFormatValue(const std::string& t) : text(t.c_str()) {}
    MenuFormatValue(int32_t n) : number(n) {}
};

// Each %s takes the next value when it is a text, each %d, %i, %u or %x (with flags, width and precision)
// the next value when it is a number, rendered as printf renders that conversion for an int; %% gives %.
// Any other conversion, and one whose value is missing or of the other kind, stays as written. The
// result holds at most size - 1 characters.
std::string MENU_FormatText(const char* format, std::initializer_list<MenuFormatValue> values, std::size_t size);
