// The variables of Morvek's block that its copies of the enemies' navigation procedures reach, at the
// offsets its data gives them, while the model is not described: one source for every offset, checked
// against the model's description once it exists.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/coordination/modelkeys.h"
#include "scripts/kit/description.h"
#include "scripts/kit/procedure.h"

namespace scripts::Morvek
{

inline constexpr ModelKey kModelKey{model_keys::kMorvek};

inline constexpr VarRow kStatedRows[] = {
    {"mi_Flags36", type::Int, 36},
    {"mi_ActorMode", type::Int, 56},
    {"mi_Nav_State", type::Int, 88},
    {"mi_Nav_PathCell", type::Int, 92},
    {"mi_Interact_Block", type::Int, 136},
    {"mf_Nav_PathDelay", type::Float, 148},
    {"mo_Nav_Target", type::Object, 152},
    {"mai_Attachment_Mode", type::Int, 164, Storage::PlainRun, 2},
    {"mb_Nav_PathUnderway", type::Int, 224},
    {"mv_Nav_Destination", type::Vector, 276},
    {"mv_Nav_Position", type::Vector, 416},
    {"mo_Nav_SearchObject", type::Object, 528},
    {"mav_Nav_Path", type::Vector, 532, Storage::AiArray, 30},
    {"maf_Attachment_FadeTime", type::Float, 896, Storage::AiArray, 2},
    {"mo_Target", type::Object, 924},
    {"mi_HP", type::Int, 944},
    {"mb_Nav_PathFailed", type::Int, 960},
    {"mai_Hit_State", type::Int, 1004, Storage::PlainRun, 3},
    {"mi_State", type::Int, 1032},
    {"mf_Nav_CheckDelay", type::Float, 1156},
    {"mi_Hurt_Direction", type::Int, 1180},
    {"mv_Nav_WantedDir", type::Vector, 1204},
    {"mv_Nav_Sight", type::Vector, 1308},
    {"mi_Nav_PathIndex", type::Int, 1332},
    {"mao_Attack_Hits", type::Object, 1340, Storage::PlainRun, 5},
    {"mi_HeadHP", type::Int, 1372},
    {"mv_Target_Position", type::Vector, 1380},
    {"mi_Cinematic_Action", type::Int, 1392},
    {"mo_FX_Step_1424", type::Object, 1424},
    {"mo_FX_Step_1428", type::Object, 1428},
    {"mo_Location", type::Object, 1436},
    {"mo_Bone_Pelvis", type::Object, 1444},
    {"mo_Bhv_AfterApproach", type::Function, 1460},
    {"mv_Target_SmoothedSpeed", type::Vector, 1464},
    {"mao_Attachment", type::Object, 1532, Storage::PlainRun, 2},
    {"mo_Cinematic_Link", type::Object, 1564},
    {"mo_FX_Step_1588", type::Object, 1588},
    {"mi_HPMax", type::Int, 1596},
    {"mo_FX_Step_1656", type::Object, 1656},
    {"mb_Grid_CellHeld", type::Int, 1728},
    {"mb_Debug", type::Int, 1732},
    {"mo_FX_Step_1740", type::Object, 1740},
    {"mo_FX_Step_1744", type::Object, 1744},
    {"mi_Info_ActorMode", type::Int, 1756},
    {"mo_Now_Me", type::Object, 1760},
    {"mfn_Bhv_Fallback", type::Function, 1764},
    {"mi_AlliedType", type::Int, 1792},
    {"mo_Bone_FootA", type::Object, 1796},
    {"mao_Hit_Object", type::Object, 1804, Storage::PlainRun, 3},
    {"mo_FX_Step_1824", type::Object, 1824},
    {"mo_Interact_Requester", type::Object, 1960},
    {"mav_Target_SpeedSamples", type::Vector, 1972, Storage::AiArray, 10},
    {"mi_HeadHPMax", type::Int, 2104},
    {"mv_Nav_SmoothedSpeed", type::Vector, 2156},
    {"mo_Bone_FootB", type::Object, 2228},
    {"mi_Grid_HeldCellValue", type::Int, 2244},
    {"mf_Aim_Length", type::Float, 2248},
    {"mo_Cinematic_ActionSource", type::Object, 2252},
    {"mo_FX_Step_2256", type::Object, 2256},
    {"mo_FX_Step_2416", type::Object, 2416},
    {"mav_Nav_SpeedSamples", type::Vector, 2428, Storage::AiArray, 6},
    {"mo_FX_Step_2508", type::Object, 2508},
    {"mo_FX_Step_2512", type::Object, 2512},
    {"mi_ActorType", type::Int, 2540},
    {"mi_Cinematic_Immediate", type::Int, 2564},
    {"mo_FX_Step_2572", type::Object, 2572},
    {"mo_FX_Step_2576", type::Object, 2576},
    {"mo_Spawner", type::Object, 2588},
    {"mv_Grid_HeldCell", type::Vector, 2620},
};

} // namespace scripts::Morvek
