// The procedures of the Horde's animation and message events: weapon hit windows and trails, slides,
// bump and avoid points, the kill, the hit points, the float stop and the turn speed.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Horde
{

// The five entries of the history of actors struck in the window become empty.
void fn_HitHistory_Clear(ObjRef actor);
// Index 5: the body's window; -1: every slot with a weapon window; another: that slot's, when it has one.
// A weapon's window opens only during an attack (states 200 to 299).
void fni_HitWindow_Open(ObjRef actor, std::int32_t index);
void fn_HitWindow_Close(ObjRef actor, std::int32_t index);
// For index -1 every slot with a window, else the one: its trail on or fading.
void fn_WeaponTrail_Update(ObjRef actor, std::int32_t index, std::int32_t on);
// kind 1 shows the trail of the slot (-1: of every slot with a window), 2 fades it.
void fn_WeaponTrail_Set(ObjRef actor, std::int32_t first, std::int32_t kind);
void fn_Weapon_HideAll(ObjRef actor);
// A slide along the actor's forward, or towards its target during an attack.
void fn_Slide_Request(ObjRef actor, std::int32_t value, std::int32_t kind, float length, float accel, float decel);
// kind 1: towards the target; kind 2: along the direction.
void Reaction_Slide(ObjRef actor, std::int32_t value, std::int32_t kind, const MATH_Vector& direction, float length,
                    float accel, float decel);
// Unless a side-step from a bump is under way: the bump point, its timer (2.5 s) and the request.
void fn_Bump_SetPoint(ObjRef actor, const MATH_Vector& point);
// Unless an avoidance is under way: the point, its timer (4 s) and the request.
void fn_Avoid_SetPoint(ObjRef actor, const MATH_Vector& point);
void fn_Kill(ObjRef actor, ObjRef killer);
// The hit points and their ratio to the maximum (IEEE division: a maximum of 0 gives an infinite or NaN
// ratio).
void fn_HitPoints_Set(ObjRef actor, std::int32_t value);
// Timed float 4 removed, the gravity zero.
void fn_Float_Stop(ObjRef actor);
void fn_TurnSpeed_Set(ObjRef actor, float value);

} // namespace scripts::Horde
