// A loose weapon: its hold kinds, durability, registration with the interactive-object manager, drop,
// thrown flight and the hurt it sends, and the forgetting of its holders. Every procedure takes the weapon
// first; a weapon of another model reads zero and writes nowhere.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/weapon_model.h"
#include "scripts/kit/dispatch.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Weapon
{

// Behaviour states.
inline constexpr std::int32_t kIdle = 0;
inline constexpr std::int32_t kFallRequested = 1;
inline constexpr std::int32_t kFalling = 2;
inline constexpr std::int32_t kSettling = 6;
inline constexpr std::int32_t kOnGround = 10;
inline constexpr std::int32_t kFlying = 20;
inline constexpr std::int32_t kImpact = 22;
inline constexpr std::int32_t kResting = 23;
inline constexpr std::int32_t kToDestroy = 30;

// The interactive-object manager's type of a weapon lying on the ground.
inline constexpr std::int32_t kTypedIOWeapon = 16;

int bhv_Release();
int bhv_OnGround();
int bhv_Prepare();
int bhv_Init();
int bhv_ForgetHolders();
int bhv_FloatAndFall();
int bhv_ThrownFlight();
int bhv_RewindRestore();

void fn_Holder_Set(ObjRef weapon, ObjRef holder);
void fn_Holder_Clear(ObjRef weapon);
// The combat manager drops its holder's reference to the weapon.
void fn_Holder_Release(ObjRef weapon);
void fn_Register(ObjRef weapon);
void fn_UnRegister(ObjRef weapon);
// Frozen where it is, detached, its ground timers started.
void fn_Action_Activate(ObjRef weapon);
// Lies flat on the floor below, registered; above no floor within ten units it stays where it is.
void fn_Action_DropOnGround(ObjRef weapon);
void fn_Action_Throw(ObjRef weapon, const MATH_Vector& direction, std::int32_t strong, ObjRef thrower);
void fn_Fall_Start(ObjRef weapon, std::int32_t* out);
// Out 1 when the weapon is spent (its durability stops at 0).
void fni_Durability_Consume(ObjRef weapon, std::int32_t* out, std::int32_t amount);

// The four hold kinds. A clear keeps the holder unless told to forget it, so that a rewind can compare.
void fn_Grip_Set(ObjRef weapon, ObjRef holder);
void fn_Worn_Set(ObjRef weapon, ObjRef holder);
void fn_MainHold_Set(ObjRef weapon, ObjRef holder);
void fn_Spare_Set(ObjRef weapon, ObjRef holder, std::int32_t slot);
void fn_Grip_Clear(ObjRef weapon, std::int32_t forget);
void fn_Worn_Clear(ObjRef weapon, std::int32_t forget);
void fn_MainHold_Clear(ObjRef weapon, std::int32_t forget);
void fn_Spare_Clear(ObjRef weapon, std::int32_t forget);
void fn_SetHoldMode(ObjRef weapon, std::int32_t value);
void fn_SetThrowSpeed(ObjRef weapon, float value);
void fn_BlockSound_Play(ObjRef weapon);

// The hurt message packed from the codes, sent to the target through the combat manager; out is the
// target's answer. The damage is the message's float at byte 32.
void fn_Hurt(ObjRef weapon, std::int32_t* out, ObjRef target, std::int32_t a3, std::int32_t a4, std::int32_t a5,
             std::int32_t a6, std::int32_t a7, std::int32_t a8, std::int32_t a9, float damage, const MATH_Vector& v,
             const MATH_Vector& w);
// The actor's model forgets the weapon (the holder table); the weapon leaves its father either way.
void fn_Reference_UnregisterFromActor(ObjRef weapon, ObjRef actor);
void fn_Reference_Remove(ObjRef weapon, ObjRef actor);
void fn_CameraMessage_Send(ObjRef weapon, std::int32_t id);
void fnf_GetThrowHitDistance(ObjRef weapon, float* out);
void fnv_GetClosestBladePoint(ObjRef weapon, MATH_Vector* out, const MATH_Vector& point);
void fnv_GetTipPosition(ObjRef weapon, MATH_Vector* out);
// The flight's hit test: 0 nothing hit, 1 hit and damaged, 2 hit answered 7, 3 an object that takes no
// damage.
void fni_Throw_Damage(ObjRef weapon, std::int32_t* out, std::int32_t early);
void fn_ProfileFlag_Set(ObjRef weapon, std::int32_t skip);

void fni_GetMainHolder(ObjRef weapon, ObjRef* out);
void fni_GetMainValue(ObjRef weapon, std::int32_t* out);
void fni_GetGripValue(ObjRef weapon, std::int32_t* out);
void fni_GetDurability(ObjRef weapon, std::int32_t* out);
void fni_GetDurabilityMax(ObjRef weapon, std::int32_t* out);
void fni_GetWeaponType(ObjRef weapon, std::int32_t* out);
void fni_GetWeaponClass(ObjRef weapon, std::int32_t* out);
void fni_GetValue216(ObjRef weapon, std::int32_t* out);
void fni_GetValue220(ObjRef weapon, std::int32_t* out);
// The multiplier of the damage value (an int of the model's data).
void fni_GetValue240(ObjRef weapon, std::int32_t* out);
void fni_GetValue328(ObjRef weapon, std::int32_t* out);
// The durability at or below which the interface blinks the weapon's icon.
void fni_Weapon_GetWarningLevel(ObjRef weapon, std::int32_t* out);
void fnv_GetTipOffset(ObjRef weapon, MATH_Vector* out);
// The weapon's impact point in its own frame: where a hit's effect sits on it.
void fnv_GetImpactPoint(ObjRef weapon, MATH_Vector* out);
void fnv_GetThrowDirection(ObjRef weapon, MATH_Vector* out);

// The holders' models, each with the procedure that forgets the weapon; others add their rows.
DispatchTable<Combat_Manager::ReferenceFn>& HolderTable();

} // namespace scripts::Weapon
