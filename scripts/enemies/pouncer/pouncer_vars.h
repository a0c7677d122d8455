// The handles of the Pouncer's variables.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/pouncer/pouncer_model.h"
#include "scripts/enemies/pouncer/pouncer_rows.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/statedrows.h"

#include <cstdint>

namespace scripts::Pouncer
{

// The rows the common copies were written against are the description's.
static_assert(RowsMatch(kStatedRows, kVars));

// The last argument counts rows, not bytes, and runs from 0 to 55 in the order below. mo_Shield is
// row 12 at offset 48, yet mo_Channel30 is row 25 at offset 108, because the vectors between them,
// such as mv_Sight, take twelve bytes where other rows take four. A row added in the middle shifts
// the numbers of those after it.
inline constexpr auto mf_SlowPhase = VarOf<float>(kVars, "mf_SlowPhase", 0);
// fn_Life_Toggle sets this to -1 before it switches to the death behaviour.
inline constexpr auto mf_StateTime = VarOf<float>(kVars, "mf_StateTime", 1);
inline constexpr auto mi_HP = VarOf<std::int32_t>(kVars, "mi_HP", 2);
inline constexpr auto mi_DialogId = VarOf<std::int32_t>(kVars, "mi_DialogId", 3);
inline constexpr auto mf_HoldOffTime = VarOf<float>(kVars, "mf_HoldOffTime", 4);
// The status word as wanted. Several procedures share it, so change single bits and keep the rest;
// fn_Flags_Apply acts on the difference from mi_FlagsApplied.
inline constexpr auto mi_Flags = VarOf<std::int32_t>(kVars, "mi_Flags", 5);
inline constexpr auto mi_BounceDamage = VarOf<std::int32_t>(kVars, "mi_BounceDamage", 6);
// Empty means that fn_Setup_Weapon makes no shield.
inline constexpr auto mo_ShieldTemplate = VarOf<ObjRef>(kVars, "mo_ShieldTemplate", 7);
inline constexpr auto mi_TargetHasAttackers = VarOf<std::int32_t>(kVars, "mi_TargetHasAttackers", 8);
inline constexpr auto mi_LinkAction = VarOf<std::int32_t>(kVars, "mi_LinkAction", 9);
inline constexpr auto mi_AttackVariant = VarOf<std::int32_t>(kVars, "mi_AttackVariant", 10);
inline constexpr auto mo_Location = VarOf<ObjRef>(kVars, "mo_Location", 11);
// While this is set no second shield is made; its strike modifiers follow kFlagShieldStrikes.
inline constexpr auto mo_Shield = VarOf<ObjRef>(kVars, "mo_Shield", 12);
inline constexpr auto mf_BackInteractChance = VarOf<float>(kVars, "mf_BackInteractChance", 13);
inline constexpr auto mo_DropTemplate = VarOf<ObjRef>(kVars, "mo_DropTemplate", 14);
inline constexpr auto mf_DodgeTime = VarOf<float>(kVars, "mf_DodgeTime", 15);
inline constexpr auto mv_Sight = VarOf<MATH_Vector>(kVars, "mv_Sight", 16);
// The kSenseRestored bit lets fn_Life_Toggle tell a rewind from a reactivation by the spawner.
inline constexpr auto mi_Sense = VarOf<std::int32_t>(kVars, "mi_Sense", 17);
// bhv_Setup overwrites this with the scaled value, so later readers see 18 where the data said 10
// at level 3.
inline constexpr auto mi_MaxHP = VarOf<std::int32_t>(kVars, "mi_MaxHP", 18);
inline constexpr auto mi_Damage = VarOf<std::int32_t>(kVars, "mi_Damage", 19);
// Scaled by the same factor as mi_MaxHP but rounded on its own, so the ratio of the two can shift
// slightly.
inline constexpr auto mi_WeakHP = VarOf<std::int32_t>(kVars, "mi_WeakHP", 20);
inline constexpr auto mi_LandingDamage = VarOf<std::int32_t>(kVars, "mi_LandingDamage", 21);
// Any value but 0 counts as armour; without it the modifiers of the channel 30 objects and the
// weak option are left alone.
inline constexpr auto mi_HasArmour = VarOf<std::int32_t>(kVars, "mi_HasArmour", 22);
inline constexpr auto mo_BodyTemplate = VarOf<ObjRef>(kVars, "mo_BodyTemplate", 23);
inline constexpr auto mo_RemainsTemplate = VarOf<ObjRef>(kVars, "mo_RemainsTemplate", 24);
inline constexpr auto mo_Channel30 = VarOf<ObjRef>(kVars, "mo_Channel30", 25);
inline constexpr auto mv_Cell = VarOf<MATH_Vector>(kVars, "mv_Cell", 26);
// bhv_Start points this at the main actor.
inline constexpr auto mo_Target = VarOf<ObjRef>(kVars, "mo_Target", 27);
// Switched together with mo_Channel30 when the Pouncer goes or comes back, and disabled alone when
// the body double's bit falls.
inline constexpr auto mo_BodyChannel30 = VarOf<ObjRef>(kVars, "mo_BodyChannel30", 28);
inline constexpr auto mi_InteractDamage = VarOf<std::int32_t>(kVars, "mi_InteractDamage", 29);
inline constexpr auto mf_DodgeChance = VarOf<float>(kVars, "mf_DodgeChance", 30);
inline constexpr auto mi_AlliedType = VarOf<std::int32_t>(kVars, "mi_AlliedType", 31);
inline constexpr auto mi_Mode = VarOf<std::int32_t>(kVars, "mi_Mode", 32);
inline constexpr auto mf_InteractDodgeChance = VarOf<float>(kVars, "mf_InteractDodgeChance", 33);
inline constexpr auto mo_BodyChannel3 = VarOf<ObjRef>(kVars, "mo_BodyChannel3", 34);
inline constexpr auto mv_TargetPos = VarOf<MATH_Vector>(kVars, "mv_TargetPos", 35);
// The status word as the last fn_Flags_Apply left it. Writing it elsewhere would hide a change or
// repeat one.
inline constexpr auto mi_FlagsApplied = VarOf<std::int32_t>(kVars, "mi_FlagsApplied", 36);
inline constexpr auto mo_LinkSource = VarOf<ObjRef>(kVars, "mo_LinkSource", 37);
inline constexpr auto mf_DodgeChanceCrowd = VarOf<float>(kVars, "mf_DodgeChanceCrowd", 38);
inline constexpr auto mo_BodyDouble = VarOf<ObjRef>(kVars, "mo_BodyDouble", 39);
inline constexpr auto mf_TargetDistSq = VarOf<float>(kVars, "mf_TargetDistSq", 40);
inline constexpr auto mf_CloseAttackSpeed = VarOf<float>(kVars, "mf_CloseAttackSpeed", 41);
// A run of references, not a single one: it starts at offset 192 and ends where mo_Channel3 begins
// at 216, which gives it 24 bytes.
inline constexpr auto mao_HitList = RunOf<ObjRef>(kVars, "mao_HitList", 42);
// The shape that shows the hurt and weak looks, kept at set-up and resolved to an object again at
// each use.
inline constexpr auto mo_Channel3 = VarOf<ObjRef>(kVars, "mo_Channel3", 43);
inline constexpr auto mo_RemainsDouble = VarOf<ObjRef>(kVars, "mo_RemainsDouble", 44);
inline constexpr auto mv_Destination = VarOf<MATH_Vector>(kVars, "mv_Destination", 45);
inline constexpr auto mf_AttackTime = VarOf<float>(kVars, "mf_AttackTime", 46);
inline constexpr auto mi_HitCount = VarOf<std::int32_t>(kVars, "mi_HitCount", 47);
inline constexpr auto mf_Now = VarOf<float>(kVars, "mf_Now", 48);
inline constexpr auto mf_CloseAttackSpeedCrowd = VarOf<float>(kVars, "mf_CloseAttackSpeedCrowd", 49);
inline constexpr auto mo_Weapon = VarOf<ObjRef>(kVars, "mo_Weapon", 50);
inline constexpr auto mo_Spawner = VarOf<ObjRef>(kVars, "mo_Spawner", 51);
// Starts as the actor's position at set-up.
inline constexpr auto mv_GroundPoint = VarOf<MATH_Vector>(kVars, "mv_GroundPoint", 52);
inline constexpr auto mv_TargetSight = VarOf<MATH_Vector>(kVars, "mv_TargetSight", 53);
inline constexpr auto mi_SetupFlags = VarOf<std::int32_t>(kVars, "mi_SetupFlags", 54);
inline constexpr auto mv_Pos = VarOf<MATH_Vector>(kVars, "mv_Pos", 55);

} // namespace scripts::Pouncer
