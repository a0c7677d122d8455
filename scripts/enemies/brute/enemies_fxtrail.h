// The effect trail: three particle generators carried on a target for a time, switched on by an attach
// made while idle and off again at the detach.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/brute/enemies_fxtrail_model.h"
#include "scripts/kit/objref.h"

namespace scripts::Enemies_FXTrail
{

inline constexpr std::int32_t kNotStarted = 0;
inline constexpr std::int32_t kIdle = 1;
inline constexpr std::int32_t kAttached = 2;

int bhv_Init();
int bhv_Start();
int bhv_Update();
int bhv_OnRelease();

// Nothing for a null target with a null offset; otherwise the values kept, and the generators switched on
// when the trail was idle.
void fn_Attach(ObjRef trail, ObjRef referrer, ObjRef target, const MATH_Vector& offset, float duration);
void fn_Detach(ObjRef trail);
// The referrer asked, through the combat manager, to drop its reference to the trail.
void fn_Referrer_Release(ObjRef trail);
// Detached, its offset nulled, when the object is its target or its referrer.
void fn_ReleaseFrom(ObjRef trail, ObjRef object);

} // namespace scripts::Enemies_FXTrail
