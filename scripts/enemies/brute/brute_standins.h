// stand-in: the Brute family's hit-effect model, its rodeo behaviour and its effects are not built yet.
// Their procedures log their calls in the player stand-ins' log (talvan_calllog.h) while a test records;
// the placement answers the effect given.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::brute
{

// Attaches the hit effect to the object at the offset for its owner; out = the effect.
void fn_HitEffect_Place(ObjRef effect, ObjRef* out, ObjRef owner, ObjRef attach, const MATH_Vector& offset,
                        float size, std::int32_t value, std::int32_t column);
// The effect forgets its holder when the object holds it.
void fn_HitEffect_Release(ObjRef effect, ObjRef object);
void fn_HitEffect_Stop(ObjRef effect);

} // namespace scripts::brute

namespace scripts::Brute
{

int bhv_Rodeo();

void fn_FX_PelvisDeath(ObjRef brute, ObjRef pelvis, std::int32_t on);
void fn_FX_Visual_Scars_ShowMeterials(ObjRef brute, ObjRef pelvis, std::int32_t group, std::int32_t count);
void fn_SlowMotion_Update(ObjRef brute);

} // namespace scripts::Brute

namespace scripts::Brute_FX
{

void fn_FootStep(ObjRef brute, std::int32_t part, std::int32_t parameter);
void fn_FX_HandHitGround(ObjRef brute, std::int32_t parameter);
void fn_FX_LeftHand(ObjRef brute);

} // namespace scripts::Brute_FX
