// Kind 16, the minimap panel: its defaults, its opening, closing and modes, and the objects it tracks. Entry
// 0 is the main object; the others show as icons.
#pragma once

#include <cstdint>

struct GFX_Effect;
struct GFX_EffectList;
struct GFX_MinimapPanel;
struct MAT_Level;
struct OBJ_GameObject;

inline constexpr int GFX_KIND_MINIMAP = 16;
inline constexpr std::int32_t GFX_MINIMAP_TRACKED = 16;

// Panel flags.
inline constexpr std::uint32_t GFX_MINIMAP_CAPTURED = 0x1;
inline constexpr std::uint32_t GFX_MINIMAP_BLINK_PHASE = 0x2;
inline constexpr std::uint32_t GFX_MINIMAP_CLOSED = 0x4;
inline constexpr std::uint32_t GFX_MINIMAP_OPENING = 0x8;
inline constexpr std::uint32_t GFX_MINIMAP_CLOSING = 0x10;
inline constexpr std::uint32_t GFX_MINIMAP_VARIANT = 0x20;
inline constexpr std::uint32_t GFX_MINIMAP_FIXED = 0x40;

// Closed, variant set, every block in the third colour set, to be applied at the first render.
void* GFX_CreateMinimapPanel(OBJ_GameObject* owner);
// 16100 opens (1) or closes (0); 16101 switches the colour-set variant; 16102 leaves (1) or enters (0)
// fixed mode, entering also opens. Other numbers and values do nothing.
void GFX_MinimapPanel_SetInt(void* data, std::int32_t number, std::uint16_t low, std::int32_t value);

// Mode 0 sets the main object (entry 0), mode 1 appends while fewer than 16 are tracked, mode -1 removes the
// object's entry by moving the last one into its place. The panel, or null when the id names no kind-16
// effect of the list.
GFX_MinimapPanel* GFX_SetMinimapObject(GFX_EffectList* list, std::int32_t id, OBJ_GameObject* object, std::int32_t mode,
                                       std::int32_t value);
// A removed main object leaves entry 0 null (the panel draws nothing); any other leaves the list as mode -1.
void GFX_ForgetMinimapObject(void* data, const OBJ_GameObject* object);

// Draws the panel with the effect's material: its second level is the map (a palette texture whose
// blocks of 8 colours switch between colour sets), the levels after it the icons of the tracked objects.
// The first draw captures the map's first 24 colours and the icon levels' textures. Always answers 1.
int GFX_RenderMinimapPanel(GFX_Effect* effect, void* data);
// Rewrites the map palette's 31 blocks from the mask and the captured colour sets, pulses the flashing
// block, and asks the display to upload the palette again.
void GFX_MinimapPanel_UpdatePalette(GFX_MinimapPanel* panel, const MAT_Level* mapLevel);
// Gives the material back the captured colours and icon textures.
void GFX_FreeMinimapPanel(GFX_Effect* effect, void* data);
