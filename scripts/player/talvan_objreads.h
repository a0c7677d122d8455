// The small reads every player behaviour makes: an object's position and sight, the zero-vector test, the
// real time now and a button pressed within a window on the player's pad.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Instance;
struct OBJ_GameObject;

namespace scripts::Talvan
{

MATH_Vector PositionOf(OBJ_GameObject* object);
MATH_Vector SightOf(OBJ_GameObject* object);
bool IsZero(const MATH_Vector& v);
// The unscaled clock's time, in seconds.
float RealNow(ObjRef actor);
// Whether the button was pressed within the window on the pad of the player's instance (`mi_PadIndex`).
bool PressedWithin(ObjRef actor, const AI_Instance* instance, std::int32_t button, float window);

} // namespace scripts::Talvan
