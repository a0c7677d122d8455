// Whether there is something to fight: the target presence tests that make the player draw his main weapon,
// the sheathe test that puts it away after a quiet while (AI timer 3, on the real clock), and the small
// procedures beside them. In four locations, or with the model's own flag, a target always counts as
// present.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// 1 in the four forced locations; elsewhere the saved word as it is.
void fn_IsFightForced(ObjRef actor, std::int32_t* out);
// Out 1 when a target is present within the reach; 0 with the draw flag within 0.2 s of a draw.
void fn_IsTargetAvailable(ObjRef actor, std::int32_t* out, std::int32_t drawFlag, float reach);
// Out 1 for an Enemy269 or a crow around, or a target within 4.5.
void fn_IsTargetNear(ObjRef actor, std::int32_t* out);
// Out 1 when the drawn main weapon is to be put away now: nothing near (near mode) for 1 s, nothing within
// 30 for 2 s, nothing within 18 for 4 s.
void fn_ShouldSheatheWeapon(ObjRef actor, std::int32_t* out, std::int32_t nearMode);
void fn_StopSheatheTimer(ObjRef actor);
// The target is dropped when it is the actor, except in state 16.
void fn_ForgetTarget(ObjRef actor, ObjRef object);
// The object's saved word (byte 24 of its block); the script context is kept.
void fn_SetSavedWord(ObjRef object, std::int32_t value);
void fni_GetSavedWord(ObjRef object, std::int32_t* out);

} // namespace scripts::Talvan
