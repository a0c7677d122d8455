// Kind 16, the minimap panel: the objects it tracks. Entry 0 is the main object; the others show as icons.
#pragma once

#include <cstdint>

struct GFX_EffectList;
struct GFX_MinimapPanel;
struct OBJ_GameObject;

inline constexpr int GFX_KIND_MINIMAP = 16;
inline constexpr std::int32_t GFX_MINIMAP_TRACKED = 16;

// Mode 0 sets the main object (entry 0), mode 1 appends while fewer than 16 are tracked, mode -1 removes the
// object's entry by moving the last one into its place. The panel, or null when the id names no kind-16
// effect of the list.
GFX_MinimapPanel* GFX_SetMinimapObject(GFX_EffectList* list, std::int32_t id, OBJ_GameObject* object,
                                       std::int32_t mode, std::int32_t value);
// A removed main object leaves entry 0 null (the panel draws nothing); any other leaves the list as mode -1.
void GFX_ForgetMinimapObject(void* data, const OBJ_GameObject* object);
