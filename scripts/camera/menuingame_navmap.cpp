// The navigation map: which map sectors the player has entered and whose videos he has seen, kept in the
// menu's tables and in the universe's map bits (saved with the game), and the map screen's video.
#include "scripts/camera/menuingame.h"

#include "engine/ai/natives/aicinema.h"
#include "engine/ai/natives/airecord.h"
#include "engine/ai/natives/aiworld.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::MenuInGame
{
namespace
{
// These two pick the column in the mask table and the first index in the visited table.
constexpr std::int32_t kKnown = 0;
constexpr std::int32_t kSeen = 1;

// What fn_NavMap_Init copies into the menu's block for one map index.
struct MapIndex
{
    const char* video;
    // Compared with the title text index when the map is opened; a row with -1 is passed over
    // whatever the index is.
    std::int32_t period;
};
// Index i's known bit is bit 31 - i of the map bits, its video-seen bit bit 16 - i.
constexpr MapIndex kMapIndexTable[kMapIndexes] = {
    {"", -1},
    {"navmap01.bik", 1},
    {"navmap02.bik", 1},
    {"navmap03.bik", 1},
    {"navmap11.bik", 0},
    {"navmap04.bik", 1},
    {"navmap05.bik", 1},
    {"navmap12.bik", 0},
    {"navmap13.bik", 0},
    {"navmap14.bik", 0},
    {"navmap15.bik", 0},
    {"navmap16.bik", 0},
    {"navmap17.bik", 0},
    {"navmap18.bik", 0},
    {"", -1},
};

// Shifts an unsigned 1 because index 0 needs bit 31, the sign bit. That mask is negative as an
// int32, so mask results are compared with 0 for equality and not for being greater.
constexpr std::int32_t BitOf(int bit)
{
    return static_cast<std::int32_t>(1u << bit);
}

// Known bits take 31 down to 17 and seen bits 16 down to 2, so the two sets share one word without
// overlapping. Index 3, for example, has bits 28 and 13.
std::int32_t MapBits()
{
    return Get(camera::GameState(), Universe::kNavMapBits);
}

void SetMapBits(std::int32_t bits)
{
    Set(camera::GameState(), Universe::kNavMapBits, bits);
}

// Reads the mask from the menu's block, so fn_NavMap_Init must have filled the table before.
std::int32_t Mask(const AI_Instance* self, std::int64_t index, std::int32_t column)
{
    return GetAt(self, mai_SectorMask, {index, column});
}

// Whether the index's known bit is set in the map bits, copied into the visited table.
bool ReadKnown(AI_Instance* self, std::int64_t index)
{
    const std::int32_t known = MapBits() & Mask(self, index, kKnown);
    // Stores the masked bit itself, not 1, so readers of the table may only test it against 0.
    SetAt(self, mai_SectorVisited, {kKnown, index}, known);
    return known != 0;
}
} // namespace

void fn_NavMap_Init(ObjRef menu)
{
    Procedure frame(menu, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // The masks have to be complete before the second loop, which reads the map bits through them.
    for (std::int64_t i = 0; i < kMapIndexes; ++i)
    {
        const MapIndex& row = kMapIndexTable[i];
        // The names are string literals and last as long as the program, so the block can keep
        // their bare addresses.
        SetAt(self, mas_NavMapVideo, i, ADDR32_FromPtr(row.video));
        SetAt(self, mai_SectorMask, {i, kKnown}, BitOf(31 - static_cast<int>(i)));
        SetAt(self, mai_SectorMask, {i, kSeen}, BitOf(16 - static_cast<int>(i)));
        SetAt(self, mai_NavMapPeriod, i, row.period);
    }
    for (std::int64_t i = 0; i < kMapIndexes; ++i)
    {
        ReadKnown(self, i);
        SetAt(self, mai_SectorVisited, {kSeen, i}, MapBits() & Mask(self, i, kSeen));
    }
    // Sector 0 is marked in the table alone, without a map bit, so entering it after this is not
    // reported as a first entry.
    SetAt(self, mai_SectorVisited, {kKnown, 0}, 1);
}

void fn_CurrentSectorChange(ObjRef menu, std::int32_t* firstEntry, std::int32_t, std::int32_t known)
{
    Procedure frame(menu, kModel);
    AI_Instance* self = frame.instance();
    *firstEntry = 0;
    const std::int32_t sector = AI_Wor_GetMapSector();
    Set(self, mi_CurrentSector, sector);
    // The sector number is stored even when it lies outside the tables; this test keeps it from
    // being used as an index.
    if (!self || sector < 0 || sector >= static_cast<std::int32_t>(kMapIndexes))
    {
        return;
    }
    // Must come before the table is written below, since the old cell is what tells a first entry
    // from a return.
    if (known != 0 && GetAt(self, mai_SectorVisited, {kKnown, sector}) == 0)
    {
        Diag_Hook("MenuInGame - Current Sector Change");
        *firstEntry = 1;
    }
    SetAt(self, mai_SectorVisited, {kKnown, sector}, known);
    const std::int32_t bit = Mask(self, sector, kKnown);
    // A known of 0 takes the sector's bit out again. For sector 2 that is bit 29, set or cleared
    // with the other bits kept.
    SetMapBits(known != 0 ? (MapBits() | bit) : (MapBits() & ~bit));
}

void fn_ToggleNavMap(ObjRef menu)
{
    Procedure frame(menu, kModel);
    // In sector 0 the call does nothing, neither opening nor closing the map.
    if (!frame.instance() || AI_Wor_GetMapSector() == 0)
    {
        return;
    }
    if (AI_Map_IsOpen())
    {
        AI_Map_Close();
        return;
    }
    const std::int32_t period = AI_Gui_GetTitleTextIndex();
    AI_Map_Open();
    std::int32_t index = 0;
    fn_NavMap_MarkSeen(frame.self(), &index, period);
    // The newly seen videos were queued with 0 inside fn_NavMap_MarkSeen; the matching index
    // follows with 1. That index is 0 when no known sector fits the period.
    AI_Map_QueueVideo(index, 1);
}

void fn_NavMap_MarkSeen(ObjRef menu, std::int32_t* index, std::int32_t period)
{
    Procedure frame(menu, kModel);
    AI_Instance* self = frame.instance();
    *index = 0;
    if (!self)
    {
        return;
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kMapIndexes); ++i)
    {
        const std::int32_t indexPeriod = GetAt(self, mai_NavMapPeriod, i);
        // ReadKnown stands first so that it runs for each index and refreshes the visited table
        // even for the ones skipped here.
        if (!ReadKnown(self, i) || indexPeriod == -1 || indexPeriod != period)
        {
            continue;
        }
        *index = i;
        const std::int32_t seen = MapBits() & Mask(self, i, kSeen);
        SetAt(self, mai_SectorVisited, {kSeen, i}, seen);
        // Setting the seen bit along with the queueing makes a video queue here once. With period
        // 1, sectors 1 and 3 known and 1 already seen, only 3 is queued, and the index ends as 3,
        // the highest match.
        if (seen == 0)
        {
            SetAt(self, mai_SectorVisited, {kSeen, i}, 1);
            SetMapBits(MapBits() | Mask(self, i, kSeen));
            AI_Map_QueueVideo(i, 0);
        }
    }
}

} // namespace scripts::MenuInGame
