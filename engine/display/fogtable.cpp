/*
 * Keeps fog records in a fixed array filled from the front, with a count and the camera's index as
 * shared state. Clearing resets only those two numbers; old records stay out of reach until
 * overwritten.
 */
#include "engine/display/fogtable.h"

#include "engine/display/displaycontext.h"

namespace
{
constexpr std::uint8_t kFogOn = 0x1;
// The fog reaches its full strength at the end distance.
constexpr float kFullDensity = 1.0f;

DISP_FogRecord g_entries[DISP_FOG_TABLE_ENTRIES];
int g_count = 0;
int g_viewIndex = -1;
} // namespace

void DISP_FogTable_Clear()
{
    g_count = 0;
    g_viewIndex = -1;
}

int DISP_FogTable_Add(std::uint32_t colour, float start, float end)
{
    if (g_count >= DISP_FOG_TABLE_ENTRIES)
    {
        return -1;
    }
    g_entries[g_count] = {0, kFogOn, {0, 0}, start, end, colour, kFullDensity};
    return g_count++;
}

int DISP_FogTable_Count()
{
    return g_count;
}

DISP_FogRecord* DISP_ViewFogEntry(int index)
{
    return index >= 0 && index < g_count ? &g_entries[index] : nullptr;
}

int DISP_ViewFogIndex()
{
    return g_viewIndex;
}

void DISP_SetViewFogIndex(int index)
{
    // Checked against the current count, so an entry must be added before it is chosen.
    g_viewIndex = index >= 0 && index < g_count ? index : -1;
}
