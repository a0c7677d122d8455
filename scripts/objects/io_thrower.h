// The thrower: its registered functions and procedures.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_thrower_model.h"

#include <cstdint>

namespace scripts::IO_Thrower
{

// Event 110 activates it at the mount of +44; Event 111 with +44 1 stops it after the cycle, any other
// +44 at once.
int bhv_Messages();
int bhv_StartState();
int bhv_Setup();
int bhv_Idle();
int bhv_WindUp();
int bhv_Throw();
int bhv_Flight();
int bhv_Taunt();
int bhv_Reconcile();

void fn_Activate(ObjRef thrower);
void fn_Deactivate(ObjRef thrower);
void fn_GoToMount(ObjRef thrower, std::int32_t index);
void fn_StartIdle(ObjRef thrower);
void fn_StopIdle(ObjRef thrower);
void fn_StartWindUp(ObjRef thrower);
// The projectile at the launch frame, the player's place kept as the aim point.
void fn_LoadProjectile(ObjRef thrower);
void fn_StartThrow(ObjRef thrower);
// The two layers blended towards the player, up to 45 degrees to the side; none beyond 90.
void fn_Aim(ObjRef thrower);
// The curve through the apex 10 above the middle, its time at the projectile's speed, the flight.
void fn_Launch(ObjRef thrower);
void fn_EndThrow(ObjRef thrower);
void fn_StartTaunt(ObjRef thrower);

} // namespace scripts::IO_Thrower
