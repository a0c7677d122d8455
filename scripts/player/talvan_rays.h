// The two rays the player's probes cast: the plain one from the player, and the filtered one through the
// level's ray object with the player's zone mask B, the player skipped. Both give the object hit or null;
// the hit point and material are the world's last ray hit. The filtered cast's kind is 2 unless given.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct OBJ_GameObject;

namespace scripts::Talvan
{

OBJ_GameObject* PlainRay(OBJ_GameObject* player, const MATH_Vector& start, const MATH_Vector& ray);
OBJ_GameObject* FilteredRay(OBJ_GameObject* player, const MATH_Vector& start, const MATH_Vector& ray,
                            std::int32_t kind = 2);

} // namespace scripts::Talvan
