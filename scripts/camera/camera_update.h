// The camera's collision companions and the zone masks that its camera type selects.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

// Camera types (mi_CameraType).
inline constexpr std::int32_t kTypeRest = 0;
inline constexpr std::int32_t kTypeTransition = 1;
inline constexpr std::int32_t kTypeFreeMove = 2;
inline constexpr std::int32_t kTypeNoCollision = 3;
inline constexpr std::int32_t kTypeLook = 4;
inline constexpr std::int32_t kTypeCinematic = 5;

// Moves both collision spheres to the position; with a jump (or an instant placement) their collision
// zones too.
void fn_PlaceCompanions(ObjRef camera, MATH_Vector position, std::int32_t jump);
// The masks of a moving camera (a type other than 0) and of one at rest.
void fn_SetCollisionMasks_Moving(ObjRef camera);
void fn_SetCollisionMasks_Rest(ObjRef camera);

} // namespace scripts::Camera
