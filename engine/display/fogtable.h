// The fog table of the view being drawn: one fog record per zone light (a fog-volume light) that the
// world's view pass filed, and the index of the one that holds the camera. Geometry drawing sends the
// entry of an object's own fog volume, or the camera's entry, with the fog request.
#pragma once

#include <cstdint>

struct DISP_FogRecord;

inline constexpr int DISP_FOG_TABLE_ENTRIES = 16;
// The fog index of a light that holds no entry.
inline constexpr std::uint8_t DISP_NO_FOG_INDEX = 0xFF;

// Empties the table; the view is not fogged until a camera entry is chosen.
void DISP_FogTable_Clear();
// A new entry (fog on) with the colour, from the start to the end distance; its index, or -1 when the
// table is full.
int DISP_FogTable_Add(std::uint32_t colour, float start, float end);
int DISP_FogTable_Count();
// The entry, null outside the filled part of the table.
DISP_FogRecord* DISP_ViewFogEntry(int index);
// The entry that holds the camera; -1 when the view's objects are not fogged.
int DISP_ViewFogIndex();
// An index outside the filled part of the table leaves the view unfogged (-1).
void DISP_SetViewFogIndex(int index);
