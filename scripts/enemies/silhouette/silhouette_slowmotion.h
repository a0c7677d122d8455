// The Silhouette's own time in steps: the player's time power, the global slow motion and its hits ease
// its time factor, which the duplicate of its body follows.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Silhouette
{

void fn_SlowMotion_Clear(ObjRef actor);
void fn_SlowMotion_Arm(ObjRef actor);
void fn_SlowMotion_AddStep(ObjRef actor, float duration, float speed);
void fn_SlowMotion_SetStep(ObjRef actor, std::int32_t index, float duration, float speed);
void fn_SlowMotion_Rescale(ObjRef actor, std::int32_t first, float speed);
void fn_SlowMotion_ResetTimeFactor(ObjRef actor);
void fn_SlowMotion_PresetEnter(ObjRef actor);
void fn_SlowMotion_PresetRelease(ObjRef actor);
void fn_SlowMotion_HitReaction(ObjRef actor, float duration);
void fn_SlowMotion_HitBoost(ObjRef actor, float duration);
void fn_SlowMotion_Update(ObjRef actor);
// With a flag other than 0 the soul figure, when there is one, takes the Silhouette's last factor.
void fn_Soul_SetTimeFactor(ObjRef actor, ObjRef flag);

} // namespace scripts::Silhouette
