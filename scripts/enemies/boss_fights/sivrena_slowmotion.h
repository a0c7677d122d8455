// The boss's own time in steps, eased by the player's time power, the global slow motion and its hits
// (its per-frame step belongs to its update).
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Sivrena
{

void fn_SlowMotion_Clear(ObjRef actor);
void fn_SlowMotion_AddStep(ObjRef actor, float duration, float speed);
void fn_SlowMotion_SetStep(ObjRef actor, std::int32_t index, float duration, float speed);
void fn_SlowMotion_Rescale(ObjRef actor, std::int32_t first, float speed);
void fn_SlowMotion_ResetTimeFactor(ObjRef actor);
void fn_SlowMotion_PresetEnter(ObjRef actor);
void fn_SlowMotion_PresetRelease(ObjRef actor);
void fn_SlowMotion_HitReaction(ObjRef actor, float duration);
void fn_SlowMotion_HitBoost(ObjRef actor, float duration);
// Each frame: the owner check, then the global slow motion's speed or the next step of its list.
void fn_SlowMotion_Update(ObjRef actor);

} // namespace scripts::Sivrena
