// The objects that a modifier names by index resolve in its group: the channel list an animated owner
// attached to its modifiers, else the owner's group.
#pragma once

#include <cstdint>

struct MDF_Modifier;
struct OBJ_GameObject;

// The object of index n in the modifier's group; null when there is none.
OBJ_GameObject* MDF_GetGroupObject(const MDF_Modifier* modifier, std::int32_t n);
