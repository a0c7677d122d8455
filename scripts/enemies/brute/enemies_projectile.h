// The homing projectile: a copy of a visual template follows it and a particle trail runs behind it; it
// flies along its own Y axis with a sideways wobble, turns toward the main actor the faster the farther he
// is, hurts him while its zone 3 touches him (once an interval), and when its life runs out drops an impact
// object on the ground below it and removes itself 10.6 s later.
#pragma once

#include "scripts/enemies/brute/enemies_projectile_model.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Enemies_Projectile
{

inline constexpr float kRemoveAfter = -10.6f;
// The distances between which the turn rate runs from the near rate to the far one.
inline constexpr float kNear = 5.0f;
inline constexpr float kFar = 20.0f;

int bhv_DropMessage();
int bhv_Init();
int bhv_Launch();
int bhv_Release();
int bhv_Update();
int bhv_OnRewindEnd();

// The turn rate at the distance from the main actor.
float TurnRate(float distance, float nearRate, float farRate);

void fn_SetReferrer(ObjRef projectile, ObjRef object);
// The referrer forgotten when it is the object (1 and 2 compared as the global objects).
void fn_Referrer_Forget(ObjRef projectile, ObjRef object);
// The visual copy and its effect channel forgotten when the copy is the object.
void fn_Reference_Remove(ObjRef projectile, ObjRef object);
void fn_Trail_Remove(ObjRef projectile);
// The hurt to the target with the block's strength: the fields in the order bits 0-3, 4-7, 8-10, 14-15,
// 11-13, 16-18, 19-20 of word A and the rank; at once with a delay of 0.
void fn_Attack_SendHit(ObjRef projectile, ObjRef target, std::int32_t kind, std::int32_t source, std::int32_t power,
                       std::int32_t side, std::int32_t direction, std::int32_t category, std::int32_t reach,
                       std::int32_t rank, float delay);

} // namespace scripts::Enemies_Projectile
