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

inline constexpr auto mf_SlowPhase = VarOf<float>(kVars, "mf_SlowPhase");
inline constexpr auto mf_StateTime = VarOf<float>(kVars, "mf_StateTime");
inline constexpr auto mi_HP = VarOf<std::int32_t>(kVars, "mi_HP");
inline constexpr auto mi_DialogId = VarOf<std::int32_t>(kVars, "mi_DialogId");
inline constexpr auto mf_HoldOffTime = VarOf<float>(kVars, "mf_HoldOffTime");
inline constexpr auto mi_Flags = VarOf<std::int32_t>(kVars, "mi_Flags");
inline constexpr auto mi_BounceDamage = VarOf<std::int32_t>(kVars, "mi_BounceDamage");
inline constexpr auto mo_ShieldTemplate = VarOf<ObjRef>(kVars, "mo_ShieldTemplate");
inline constexpr auto mi_TargetHasAttackers = VarOf<std::int32_t>(kVars, "mi_TargetHasAttackers");
inline constexpr auto mi_LinkAction = VarOf<std::int32_t>(kVars, "mi_LinkAction");
inline constexpr auto mi_AttackVariant = VarOf<std::int32_t>(kVars, "mi_AttackVariant");
inline constexpr auto mo_Location = VarOf<ObjRef>(kVars, "mo_Location");
inline constexpr auto mo_Shield = VarOf<ObjRef>(kVars, "mo_Shield");
inline constexpr auto mf_BackInteractChance = VarOf<float>(kVars, "mf_BackInteractChance");
inline constexpr auto mo_DropTemplate = VarOf<ObjRef>(kVars, "mo_DropTemplate");
inline constexpr auto mf_DodgeTime = VarOf<float>(kVars, "mf_DodgeTime");
inline constexpr auto mv_Sight = VarOf<MATH_Vector>(kVars, "mv_Sight");
inline constexpr auto mi_Sense = VarOf<std::int32_t>(kVars, "mi_Sense");
inline constexpr auto mi_MaxHP = VarOf<std::int32_t>(kVars, "mi_MaxHP");
inline constexpr auto mi_Damage = VarOf<std::int32_t>(kVars, "mi_Damage");
inline constexpr auto mi_WeakHP = VarOf<std::int32_t>(kVars, "mi_WeakHP");
inline constexpr auto mi_LandingDamage = VarOf<std::int32_t>(kVars, "mi_LandingDamage");
inline constexpr auto mi_HasArmour = VarOf<std::int32_t>(kVars, "mi_HasArmour");
inline constexpr auto mo_BodyTemplate = VarOf<ObjRef>(kVars, "mo_BodyTemplate");
inline constexpr auto mo_RemainsTemplate = VarOf<ObjRef>(kVars, "mo_RemainsTemplate");
inline constexpr auto mo_Channel30 = VarOf<ObjRef>(kVars, "mo_Channel30");
inline constexpr auto mv_Cell = VarOf<MATH_Vector>(kVars, "mv_Cell");
inline constexpr auto mo_Target = VarOf<ObjRef>(kVars, "mo_Target");
inline constexpr auto mo_BodyChannel30 = VarOf<ObjRef>(kVars, "mo_BodyChannel30");
inline constexpr auto mi_InteractDamage = VarOf<std::int32_t>(kVars, "mi_InteractDamage");
inline constexpr auto mf_DodgeChance = VarOf<float>(kVars, "mf_DodgeChance");
inline constexpr auto mi_AlliedType = VarOf<std::int32_t>(kVars, "mi_AlliedType");
inline constexpr auto mi_Mode = VarOf<std::int32_t>(kVars, "mi_Mode");
inline constexpr auto mf_InteractDodgeChance = VarOf<float>(kVars, "mf_InteractDodgeChance");
inline constexpr auto mo_BodyChannel3 = VarOf<ObjRef>(kVars, "mo_BodyChannel3");
inline constexpr auto mv_TargetPos = VarOf<MATH_Vector>(kVars, "mv_TargetPos");
inline constexpr auto mi_FlagsApplied = VarOf<std::int32_t>(kVars, "mi_FlagsApplied");
inline constexpr auto mo_LinkSource = VarOf<ObjRef>(kVars, "mo_LinkSource");
inline constexpr auto mf_DodgeChanceCrowd = VarOf<float>(kVars, "mf_DodgeChanceCrowd");
inline constexpr auto mo_BodyDouble = VarOf<ObjRef>(kVars, "mo_BodyDouble");
inline constexpr auto mf_TargetDistSq = VarOf<float>(kVars, "mf_TargetDistSq");
inline constexpr auto mf_CloseAttackSpeed = VarOf<float>(kVars, "mf_CloseAttackSpeed");
inline constexpr auto mao_HitList = RunOf<ObjRef>(kVars, "mao_HitList");
inline constexpr auto mo_Channel3 = VarOf<ObjRef>(kVars, "mo_Channel3");
inline constexpr auto mo_RemainsDouble = VarOf<ObjRef>(kVars, "mo_RemainsDouble");
inline constexpr auto mv_Destination = VarOf<MATH_Vector>(kVars, "mv_Destination");
inline constexpr auto mf_AttackTime = VarOf<float>(kVars, "mf_AttackTime");
inline constexpr auto mi_HitCount = VarOf<std::int32_t>(kVars, "mi_HitCount");
inline constexpr auto mf_Now = VarOf<float>(kVars, "mf_Now");
inline constexpr auto mf_CloseAttackSpeedCrowd = VarOf<float>(kVars, "mf_CloseAttackSpeedCrowd");
inline constexpr auto mo_Weapon = VarOf<ObjRef>(kVars, "mo_Weapon");
inline constexpr auto mo_Spawner = VarOf<ObjRef>(kVars, "mo_Spawner");
inline constexpr auto mv_GroundPoint = VarOf<MATH_Vector>(kVars, "mv_GroundPoint");
inline constexpr auto mv_TargetSight = VarOf<MATH_Vector>(kVars, "mv_TargetSight");
inline constexpr auto mi_SetupFlags = VarOf<std::int32_t>(kVars, "mi_SetupFlags");
inline constexpr auto mv_Pos = VarOf<MATH_Vector>(kVars, "mv_Pos");

} // namespace scripts::Pouncer
