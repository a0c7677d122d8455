// What a Horde actor runs into: the crash test of jumps and throws, the message a material-53 floor
// sends, the orientation along a wall, the look direction, the impact particles and the floor probe.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Horde
{

// 0 no contact for the mask (or the given object, or an actor, was met); 1 crashed and hurt; 2 handled
// without damage (material 53, or too few hit points left to be hurt unless always).
void fni_Wall_CheckCrash(ObjRef actor, std::int32_t* out, ObjRef object, float damage, std::int32_t mask,
                         std::int32_t always);
void fn_Msg_Material53(ObjRef actor);
// The contact's normal turned by the angle about the vertical, blended from the actor's forward by the
// factor, becomes the look direction.
void fn_Wall_Orient(ObjRef actor, std::int32_t mask, float angle, float factor);
// The look direction; with keepNear a direction within 0.01 of the current one on every axis is ignored.
void fn_LookDir_Set(ObjRef actor, const MATH_Vector& direction, std::int32_t keepNear);
// Environment particles at the channel's object, the contact or the actor, more the stronger the impact.
void fn_FX_Impact(ObjRef actor, std::int32_t channel, std::int32_t mask, float strength, float spread);
// Whether something lies in the box ahead of the actor's feet.
void fni_Ground_HasFloorAhead(ObjRef actor, std::int32_t* out);

} // namespace scripts::Horde
