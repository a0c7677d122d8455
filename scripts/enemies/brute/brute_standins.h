// stand-in: the Brute's rodeo behaviour and its effects are not built yet. Their procedures log their calls
// in the player stand-ins' log (talvan_calllog.h) while a test records.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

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
