// The two rays the player's probes cast: the plain one from the player, and the filtered one through the
// level's ray object with the player's zone mask B, the player skipped. Both give the object hit or null;
// the hit point and material are the world's last ray hit.
#pragma once

#include "engine/base/mathtypes.h"

struct OBJ_GameObject;

namespace scripts::Talvan
{

OBJ_GameObject* PlainRay(OBJ_GameObject* player, const MATH_Vector& start, const MATH_Vector& ray);
OBJ_GameObject* FilteredRay(OBJ_GameObject* player, const MATH_Vector& start, const MATH_Vector& ray);

} // namespace scripts::Talvan
