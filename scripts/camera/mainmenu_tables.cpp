// The title screen's two tables of start points. Table A (the level list) serves the chapter command; table
// B (the chapter list) holds 63 of its rows in the chapter order and three of its start points reached
// through another world. Row 0 of both is the new game's start.
#include "scripts/camera/mainmenu.h"

#include "platform/addr32.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::MainMenu
{
namespace
{
// The names are string literals, which live as long as the program. That matters because the
// instance keeps their addresses and not copies.
struct LevelRow
{
    std::int32_t world;
    std::int32_t start;
    const char* name;
};

// The position of a row is the argument of the chapter command, so moving a row changes what that
// command starts. Several rows can share a world and differ only in the start point: rows 4 to 12
// all use 0x04000E4E, with starts from 0x04000E60 to 0x04000E70 in steps of 2.
constexpr LevelRow kLevelRows[] = {
    {0x4D07964B, 0x2B08277A, "Level 00"}, {0x2B082803, 0x2B082848, "Level 01"}, {0x0812FEB0, 0x0812FF32, "Level 02"},
    {0x2B082807, 0x3300C43D, "Level 03"}, {0x04000E4E, 0x04000E60, "Level 04"}, {0x04000E4E, 0x04000E62, "Level 05"},
    {0x04000E4E, 0x04000E64, "Level 06"}, {0x04000E4E, 0x04000E66, "Level 07"}, {0x04000E4E, 0x04000E68, "Level 08"},
    {0x04000E4E, 0x04000E6A, "Level 09"}, {0x04000E4E, 0x04000E6C, "Level 10"}, {0x04000E4E, 0x04000E6E, "Level 11"},
    {0x04000E4E, 0x04000E70, "Level 12"}, {0x3300C400, 0x3300C41D, "Level 13"}, {0x3300C880, 0x3300C8A2, "Level 14"},
    {0x04000B40, 0x04000B53, "Level 15"}, {0x4D079714, 0x2B082920, "Level 16"}, {0x4D079714, 0x2B082922, "Level 17"},
    {0x4D079718, 0x2B082924, "Level 18"}, {0x4D079718, 0x2B082926, "Level 19"}, {0x4D079718, 0x2B082928, "Level 20"},
    {0x4D07971C, 0x2B08292A, "Level 21"}, {0x4D07971C, 0x2B08292C, "Level 22"}, {0x4D07971C, 0x2B08292E, "Level 23"},
    {0x4D079720, 0x2B082930, "Level 24"}, {0x4D079720, 0x2B082932, "Level 25"}, {0x4D079720, 0x2B082934, "Level 26"},
    {0x4D079724, 0x2B082936, "Level 27"}, {0x4D079724, 0x2B082938, "Level 28"}, {0x4D079724, 0x2B08293A, "Level 29"},
    {0x4D079728, 0x2B08293C, "Level 30"}, {0x4D079728, 0x2B08293E, "Level 31"}, {0x4D079728, 0x2B082940, "Level 32"},
    {0x4D07972C, 0x2B082942, "Level 33"}, {0x4D07972C, 0x2B082944, "Level 34"}, {0x4D07972C, 0x2B082946, "Level 35"},
    {0x4D079730, 0x2B082948, "Level 36"}, {0x4D079730, 0x2B08294A, "Level 37"}, {0x4D079730, 0x2B08294C, "Level 38"},
    {0x4D079734, 0x2B08294E, "Level 39"}, {0x4D079734, 0x2B082950, "Level 40"}, {0x4D079734, 0x2B082952, "Level 41"},
    {0x4D079738, 0x2B082954, "Level 42"}, {0x4D079738, 0x2B082956, "Level 43"}, {0x4D079738, 0x2B082958, "Level 44"},
    {0x4D07973C, 0x2B08295A, "Level 45"}, {0x4D07973C, 0x2B08295C, "Level 46"}, {0x4D07973C, 0x2B08295E, "Level 47"},
    {0x4D079740, 0x2B082960, "Level 48"}, {0x4D079740, 0x2B082962, "Level 49"}, {0x4D079740, 0x2B082964, "Level 50"},
    {0x4D079744, 0x2B082966, "Level 51"}, {0x4D079744, 0x2B082968, "Level 52"}, {0x4D079744, 0x2B08296A, "Level 53"},
    {0x4D079748, 0x2B08296C, "Level 54"}, {0x4D079748, 0x2B08296E, "Level 55"}, {0x4D079748, 0x2B082970, "Level 56"},
    {0x4D07974C, 0x2B082972, "Level 57"}, {0x4D07974C, 0x2B082974, "Level 58"}, {0x4D07974C, 0x2B082976, "Level 59"},
    {0x4D079750, 0x2B082978, "Level 60"}, {0x4D079750, 0x2B08297A, "Level 61"}, {0x4D079750, 0x2B08297C, "Level 62"},
    {0x4D079754, 0x2B08297E, "Level 63"}, {0x4D079754, 0x2B082980, "Level 64"}, {0x4D079754, 0x2B082982, "Level 65"},
};
// The array takes its size from its rows, so a lost or doubled row would otherwise go unnoticed
// until the fill loops, which always run to kRows.
static_assert(std::size(kLevelRows) == kRows);

// A row of table A, under another world when one is given.
struct ChapterRow
{
    // An index into kLevelRows, and the only source of the chapter's start point.
    std::uint32_t levelRow;
    // Zero means the world of the level row is used.
    std::int32_t world;
    const char* name;
};

// Each level row appears exactly once. Chapters 2 and 3 swap their level rows, and from chapter 16
// on the order is reversed: chapter n takes level row 81 - n, so 16 gives 65 and 65 gives 16.
// Chapters 13 to 15 keep the start point of their level row but name another world, one above the
// level's own: 0x3300C401 instead of 0x3300C400.
constexpr ChapterRow kChapterRows[] = {
    {0, 0, "Chapter 00"},           {1, 0, "Chapter 01"},           {3, 0, "Chapter 02"},
    {2, 0, "Chapter 03"},           {4, 0, "Chapter 04"},           {5, 0, "Chapter 05"},
    {6, 0, "Chapter 06"},           {7, 0, "Chapter 07"},           {8, 0, "Chapter 08"},
    {9, 0, "Chapter 09"},           {10, 0, "Chapter 10"},          {11, 0, "Chapter 11"},
    {12, 0, "Chapter 12"},          {13, 0x3300C401, "Chapter 13"}, {14, 0x3300C881, "Chapter 14"},
    {15, 0x04000B41, "Chapter 15"}, {65, 0, "Chapter 16"},          {64, 0, "Chapter 17"},
    {63, 0, "Chapter 18"},          {62, 0, "Chapter 19"},          {61, 0, "Chapter 20"},
    {60, 0, "Chapter 21"},          {59, 0, "Chapter 22"},          {58, 0, "Chapter 23"},
    {57, 0, "Chapter 24"},          {56, 0, "Chapter 25"},          {55, 0, "Chapter 26"},
    {54, 0, "Chapter 27"},          {53, 0, "Chapter 28"},          {52, 0, "Chapter 29"},
    {51, 0, "Chapter 30"},          {50, 0, "Chapter 31"},          {49, 0, "Chapter 32"},
    {48, 0, "Chapter 33"},          {47, 0, "Chapter 34"},          {46, 0, "Chapter 35"},
    {45, 0, "Chapter 36"},          {44, 0, "Chapter 37"},          {43, 0, "Chapter 38"},
    {42, 0, "Chapter 39"},          {41, 0, "Chapter 40"},          {40, 0, "Chapter 41"},
    {39, 0, "Chapter 42"},          {38, 0, "Chapter 43"},          {37, 0, "Chapter 44"},
    {36, 0, "Chapter 45"},          {35, 0, "Chapter 46"},          {34, 0, "Chapter 47"},
    {33, 0, "Chapter 48"},          {32, 0, "Chapter 49"},          {31, 0, "Chapter 50"},
    {30, 0, "Chapter 51"},          {29, 0, "Chapter 52"},          {28, 0, "Chapter 53"},
    {27, 0, "Chapter 54"},          {26, 0, "Chapter 55"},          {25, 0, "Chapter 56"},
    {24, 0, "Chapter 57"},          {23, 0, "Chapter 58"},          {22, 0, "Chapter 59"},
    {21, 0, "Chapter 60"},          {20, 0, "Chapter 61"},          {19, 0, "Chapter 62"},
    {18, 0, "Chapter 63"},          {17, 0, "Chapter 64"},          {16, 0, "Chapter 65"},
};
static_assert(std::size(kChapterRows) == kRows);

// Evaluated while compiling. A levelRow of 66 or more would make FillChapterTable read past the
// end of kLevelRows, and this turns it into a build error.
constexpr bool EveryChapterNamesALevel()
{
    for (const ChapterRow& row : kChapterRows)
    {
        if (row.levelRow >= kRows)
        {
            return false;
        }
    }
    return true;
}
static_assert(EveryChapterNamesALevel());
} // namespace

// Overwrites all 66 rows with constant data, so a repeated call changes nothing. It has to run
// before a chapter command, which reads the world and the start point from the instance.
void FillLevelTable(AI_Instance* self)
{
    for (std::int64_t i = 0; i < kRows; ++i)
    {
        const LevelRow& row = kLevelRows[i];
        SetAt(self, maw_LevelWorld, i, row.world);
        SetAt(self, maw_LevelStart, i, row.start);
        // The block's string elements are four bytes wide, so the pointer is converted to a 32-bit
        // address before it is stored.
        SetAt(self, mas_LevelName, i, ADDR32_FromPtr(row.name));
    }
}

// Looks the levels up in the constant table and not in the instance, so it does not depend on
// FillLevelTable having run first.
void FillChapterTable(AI_Instance* self)
{
    for (std::int64_t i = 0; i < kRows; ++i)
    {
        const ChapterRow& row = kChapterRows[i];
        const LevelRow& level = kLevelRows[row.levelRow];
        // Chapter 2 has no world of its own and takes 0x2B082807 from level row 3, while chapter
        // 13 replaces the world of its level row with 0x3300C401.
        SetAt(self, maw_ChapterWorld, i, row.world != 0 ? row.world : level.world);
        // Comes from the level row in both cases; a replaced world does not change the start
        // point.
        SetAt(self, maw_ChapterStart, i, level.start);
        SetAt(self, mas_ChapterName, i, ADDR32_FromPtr(row.name));
    }
}

// Lets the table be filled through its own function key. bhv_Reset calls FillLevelTable directly
// with its instance.
int bhv_FillLevelTable()
{
    FillLevelTable(AI_CurInstance);
    return kGoOn;
}

// The same entry for table B, on the current instance.
int bhv_FillChapterTable()
{
    FillChapterTable(AI_CurInstance);
    return kGoOn;
}

} // namespace scripts::MainMenu
