// The effect carrier: attached to a target for a time, it fires one variant of three one-shot particle
// generators once and carries that variant's three continuous generators on the target, switched on by an
// attach made while idle and all off at the detach.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/brute/enemies_fxcarrier_model.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Enemies_FXCarrier
{

inline constexpr std::int32_t kNotStarted = 0;
inline constexpr std::int32_t kIdle = 1;
inline constexpr std::int32_t kAttached = 2;
// Follow bits: the continuous generators follow the position, the orientation.
inline constexpr std::int32_t kFollowPosition = 1;
inline constexpr std::int32_t kFollowOrientation = 2;

int bhv_Init();
int bhv_Start();
int bhv_Update();
int bhv_OnRelease();

// Nothing for a null target with a null offset. Otherwise the target, offset, referrer and follow bits are
// kept (a duration of 0 is the default duration); an attach made while idle also starts the timer, fires
// the variant's one-shots and switches its continuous generators on at the start placement. Without a
// target the offset is a world point.
void fn_Attach(ObjRef carrier, ObjRef referrer, ObjRef target, const MATH_Vector& offset, float duration,
               std::int32_t follow, std::int32_t variant);
void fn_Detach(ObjRef carrier);
// Target and referrer forgotten, and the carrier detached, when the object is either of them.
void fn_Reference_Remove(ObjRef carrier, ObjRef object);
// A weapon target and the referrer asked to drop their references to the carrier.
void fn_Release(ObjRef carrier);

} // namespace scripts::Enemies_FXCarrier
