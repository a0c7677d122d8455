/*
 * Builds the fixed table that maps image names to texture keys, once, on first use. An entry's key
 * follows from its position, so the order of the runs and package images is part of the data
 * format: inserting a name shifts every later index and key.
 */
#include "menu/game/menuimagetable.h"

#include "platform/pathmodel.h"

#include <array>
#include <cstdio>
#include <string>

namespace
{
// The image keys are the project's own, shared with the demo data writer: 0x4D000000 + the entry index.
constexpr std::uint32_t kKeyBase = 0x4D000000u;

struct Run
{
    const char* prefix;
    int count;
};

// The runs of numbered images, in table order after the font.
constexpr Run kRuns[] = {{"SaveThumb", 53}, {"Character", 20}, {"Env", 30}, {"Illu", 15},  {"Video", 15}, {"Main", 7},
                         {"Sword", 18},     {"Axe", 14},       {"Mace", 8}, {"Dagger", 6}, {"Zarbi", 5}};

// The images of the demo packages, after "locked".
constexpr const char* kPackageImages[] = {"Button", "ButtonSelected", "BlackRectangle", "Background",
                                          "Cursor", "Field",          "Title"};

struct Table
{
    std::array<std::string, kMenuImageCount> names;
    std::array<MenuImageEntry, kMenuImageCount> entries{};

    // The font takes 0, SaveThumb01 to SaveThumb53 take 1 to 53, Character01 is 54, "locked" is
    // 192 and "Title" 199. The total must stay within kMenuImageCount, as the writes to names are
    // not range-checked.
    Table()
    {
        int at = 0;
        names[at++] = "MenuFont";
        for (const Run& run : kRuns)
        {
            for (int i = 1; i <= run.count; ++i)
            {
                char number[16];
                std::snprintf(number, sizeof number, "%02d", i);
                names[at++] = std::string(run.prefix) + number;
            }
        }
        names[at++] = "locked";
        for (const char* image : kPackageImages)
            names[at++] = image;
        // The entries point into the strings of names, so this runs after all names are set, and
        // the table must not be copied or moved afterwards.
        for (int i = 0; i < kMenuImageCount; ++i)
        {
            const bool used = i < at;
            entries[i] = {used ? names[i].c_str() : nullptr, 0,
                          used ? kKeyBase + static_cast<std::uint32_t>(i) : 0xFFFFFFFFu};
        }
    }
};

const Table& TheTable()
{
    static const Table table;
    return table;
}
} // namespace

const MenuImageEntry& MENU_GetImageEntry(int index)
{
    return TheTable().entries[static_cast<std::size_t>(index)];
}

int MENU_FindImageIndex(const char* name)
{
    for (int i = 0; i < kMenuImageCount; ++i)
    {
        // Unused entries have a null name and are skipped before the comparison.
        const char* entry = TheTable().entries[i].name;
        if (entry && PLAT_EqualNoCase(entry, name))
            return i;
    }
    return 0;
}
