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

// Bound to the shared constant in model_keys, so the key's number is written in one place and this
// header cannot drift from it.
inline constexpr ModelKey kModelKey{model_keys::kMorvek};

// Each row gives a name, a type and a byte offset into the block, and a run adds its storage kind
// and element count. Rows stand in ascending offset order, which makes a misplaced or overlapping
// entry easy to spot; keep it when adding one. Gaps between rows are parts of the block that this
// table does not describe, so they are not free space. A plain run must end before the next row:
// mao_Attack_Hits starts at 1340 and holds 5 references of 4 bytes, ending at 1360, below
// mi_HeadHP at 1372. Flags with the mb_ prefix are typed Int here.
inline constexpr VarRow kStatedRows[] = {
    {"mi_ActorMode", type::Int, 56},
    {"mi_Nav_State", type::Int, 88},
    {"mi_Nav_PathCell", type::Int, 92},
    {"mi_Word136", type::Int, 136},
    {"maf_LookAt_Weight", type::Float, 140},
    {"mf_Nav_PathDelay", type::Float, 148},
    {"mo_Nav_Target", type::Object, 152},
    {"mi_Word156", type::Int, 156},
    {"mai_LookAt_LastAction", type::Int, 212},
    {"mb_Nav_PathUnderway", type::Int, 224},
    {"mv_Nav_Destination", type::Vector, 276},
    {"mv_Nav_Position", type::Vector, 416},
    {"mo_Nav_SearchObject", type::Object, 528},
    {"mav_Nav_Path", type::Vector, 532, Storage::AiArray, 30},
    {"mo_Target", type::Object, 924},
    {"mi_HP", type::Int, 944},
    {"mb_Nav_PathFailed", type::Int, 960},
    {"mi_Hurt_Type", type::Int, 972},
    {"mav_LookAt_Wanted", type::Vector, 984},
    {"mi_State", type::Int, 1032},
    {"mi_WaitFlags", type::Int, 1104},
    {"mi_Hurt_Aux", type::Int, 1140},
    {"mf_Nav_CheckDelay", type::Float, 1156},
    {"mo_LookAt_Target", type::Object, 1160},
    {"mi_Hurt_Direction", type::Int, 1180},
    {"mv_Nav_WantedDir", type::Vector, 1204},
    {"mav_LookAt_Current", type::Vector, 1232},
    {"mv_Nav_Sight", type::Vector, 1308},
    {"mi_Nav_PathIndex", type::Int, 1332},
    {"mao_Attack_Hits", type::Object, 1340, Storage::PlainRun, 5},
    {"mi_HeadHP", type::Int, 1372},
    {"mv_Target_Position", type::Vector, 1380},
    {"mo_Bhv_AfterApproach", type::Function, 1460},
    {"mv_Target_SmoothedSpeed", type::Vector, 1464},
    {"mb_Grid_CellHeld", type::Int, 1728},
    {"mb_Debug", type::Int, 1732},
    {"mi_Info_ActorMode", type::Int, 1756},
    {"mo_Now_Me", type::Object, 1760},
    {"mfn_Bhv_Fallback", type::Function, 1764},
    {"mi_DialogId", type::Int, 1784},
    {"mo_Bhv_FinalFight", type::Function, 1832},
    {"mav_Target_SpeedSamples", type::Vector, 1972, Storage::AiArray, 10},
    {"mv_Nav_SmoothedSpeed", type::Vector, 2156},
    {"mao_WeaponSlot", type::Object, 2172, Storage::PlainRun, 3},
    {"mi_Grid_HeldCellValue", type::Int, 2244},
    {"mai_Action_History", type::Int, 2296, Storage::PlainRun, 30},
    {"mav_Nav_SpeedSamples", type::Vector, 2428, Storage::AiArray, 6},
    {"mo_Bhv_Death", type::Function, 2552},
    {"mi_Attack_Last", type::Int, 2556},
    {"mv_Grid_HeldCell", type::Vector, 2620},
    {"mo_Bone_Head", type::Object, 2648},
};

} // namespace scripts::Morvek
