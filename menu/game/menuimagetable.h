// The menu image table: the images the game data offers the menu pages, by name. Entry 0 is the menu
// font's texture; the pages look some names up and then address the runs that follow them by position.
#pragma once

#include <cstdint>

struct MenuImageEntry
{
    // NULL for an unused entry.
    const char* name;
    // Not read by the menus.
    std::uint32_t word;
    // Texture key; 0xFFFFFFFF for an unused entry.
    std::uint32_t key;
};

inline constexpr int kMenuImageCount = 242;

const MenuImageEntry& MENU_GetImageEntry(int index);
// The entry whose name equals the name without regard to case; 0 (the font's entry) when none does.
int MENU_FindImageIndex(const char* name);
