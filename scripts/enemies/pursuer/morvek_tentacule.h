// The Morvek's tentacles: their tracks, the attacks their owner orders, their modes and their hits. Every
// procedure takes the tentacle first.
#pragma once

#include "scripts/enemies/pursuer/morvek_tentacule_model.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"

#include <cstdint>

namespace scripts::Morvek_Tentacule
{

inline constexpr auto mi_ActorMode = VarOf<std::int32_t>(kVars, "mi_ActorMode", 0);
inline constexpr auto mb_Active = VarOf<std::int32_t>(kVars, "mb_Active", 10);
inline constexpr auto mb_Hit = VarOf<std::int32_t>(kVars, "mb_Hit", 11);
inline constexpr auto mi_AttackType = VarOf<std::int32_t>(kVars, "mi_AttackType", 12);
inline constexpr auto mai_Segment_State = RunOf<std::int32_t>(kVars, "mai_Segment_State", 1);
inline constexpr auto mi_Attack_State = VarOf<std::int32_t>(kVars, "mi_Attack_State", 13);
inline constexpr auto mi_ActorModeCopy = VarOf<std::int32_t>(kVars, "mi_ActorModeCopy", 2);
inline constexpr auto mao_Hit_History = RunOf<std::uint32_t>(kVars, "mao_Hit_History", 3);
inline constexpr auto mi_Hurt_Param = VarOf<std::int32_t>(kVars, "mi_Hurt_Param", 16);
inline constexpr auto mo_Bone_Root = VarOf<std::uint32_t>(kVars, "mo_Bone_Root", 5);
inline constexpr auto mao_Segments = RunOf<std::uint32_t>(kVars, "mao_Segments", 6);
inline constexpr auto mi_TentaculeID = VarOf<std::int32_t>(kVars, "mi_TentaculeID", 19);
inline constexpr auto mo_Owner = VarOf<std::uint32_t>(kVars, "mo_Owner", 24);
// The segment boxes 1 to 4 and their templates.
inline constexpr Var<std::uint32_t> kSegments[] = {
    VarOf<std::uint32_t>(kVars, "mo_Segment_1", 18), VarOf<std::uint32_t>(kVars, "mo_Segment_2", 15),
    VarOf<std::uint32_t>(kVars, "mo_Segment_3", 17), VarOf<std::uint32_t>(kVars, "mo_Segment_4", 14)};
inline constexpr Var<std::uint32_t> kSegmentTemplates[] = {
    VarOf<std::uint32_t>(kVars, "mo_Template_Segment_1", 21), VarOf<std::uint32_t>(kVars, "mo_Template_Segment_2", 22),
    VarOf<std::uint32_t>(kVars, "mo_Template_Segment_3", 20), VarOf<std::uint32_t>(kVars, "mo_Template_Segment_4", 23)};

int bhv_Init();
int bhv_Offline();
int bhv_Destroy();
int bhv_Attack();
int bhv_PlaceSegments();
int bhv_HitTest();

// The owner and the ID (1 to 8: 1 to 4 rise from the ground, 5 to 8 grow on the body).
void fn_SetOwner(ObjRef tentacle, ObjRef owner, std::int32_t id);
// The attacks; a type outside 1 to 5, or a switch other than 1, is reported and does nothing.
void fn_ToggleAttack(ObjRef tentacle, std::int32_t type);
void fn_ToggleCloseKillAttack(ObjRef tentacle);
void fn_ToggleFarKillAttack(ObjRef tentacle, std::int32_t on);
void fn_ToggleBossFightAttack(ObjRef tentacle, std::int32_t type);
void fn_ToggleBossFightFarKillAttack(ObjRef tentacle, std::int32_t on);

void fn_Setup_Online(ObjRef tentacle);
void fn_Deactivate(ObjRef tentacle);
void fn_Destroy(ObjRef tentacle);
// The segment's hits off (index 0 to 3; -1 all).
void fn_Segments_Disable(ObjRef tentacle, std::int32_t index);
void fn_Segment_HitTest(ObjRef tentacle, std::int32_t* touched, ObjRef segment);
void fn_Hit_Send(ObjRef tentacle, ObjRef target);
void fni_GetDammageByAttackType(ObjRef tentacle, std::int32_t* out, std::int32_t kind);

} // namespace scripts::Morvek_Tentacule
