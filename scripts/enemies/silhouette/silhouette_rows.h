// The variables of the Silhouette's block that its copies of the enemies' navigation procedures reach, at
// the offsets its data gives them, while the model is not described: one source for every offset, checked
// against the model's description once it exists.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/coordination/modelkeys.h"
#include "scripts/kit/description.h"
#include "scripts/kit/procedure.h"

namespace scripts::Silhouette
{

// The sensing functions open their Procedure with this key, and the slide, fall and reaction
// helpers receive it, so they all address the same model's block.
inline constexpr ModelKey kModelKey{model_keys::kSilhouette};

// Each row gives a name, a type and a byte offset into the block; array rows add their storage and
// element count. VarOf finds a row by its name string, so renaming one means changing the strings
// at its uses too. Rows stand in ascending offset order, which lets neighbours be checked by size:
// a Vector takes 12 bytes, so mv_Nav_Position at 1320 ends where mv_Target_SmoothedOffsetToMe
// begins, at 1332, and that one ends at 1344, where mb_Grid_CellHeld starts. Likewise the 10
// vectors from 2252 need at least 120 bytes, which stays below the next row at 2404.
inline constexpr VarRow kStatedRows[] = {
    {"mo_LOS_Object", type::Object, 152},
    {"mv_Nav_Destination", type::Vector, 236},
    {"mf_TurnWindow", type::Float, 276},
    {"mf_LOS_RetryDelay", type::Float, 292},
    {"mb_LOS_Request", type::Int, 376},
    {"mo_Target", type::Object, 388},
    {"mb_Soul_NearCamera", type::Int, 408},
    {"mf_TurnSpeed", type::Float, 452},
    {"mb_Grid_Active", type::Int, 476},
    {"mf_LOS_ClearTimer", type::Float, 480},
    {"mb_LOS_Clear", type::Int, 596},
    {"mb_AttackRangeFull", type::Int, 604},
    {"mb_AttackFlag", type::Int, 608},
    {"mv_Nav_WantedDir", type::Vector, 644},
    {"mi_Attack_CompanionB", type::Int, 748},
    {"mi_Nav_PathIndex", type::Int, 800},
    {"mv_Target_Position", type::Vector, 824},
    {"mi_ActorMode", type::Int, 956},
    {"mv_Target_Sight", type::Vector, 1084},
    {"mv_Target_SmoothedSpeed", type::Vector, 1100},
    {"mi_Nav_PathCell", type::Int, 1112},
    {"mi_Nav_State", type::Int, 1116},
    {"mf_Nav_CheckDelay", type::Float, 1168},
    {"mv_Target_DirXY", type::Vector, 1240},
    {"mv_Nav_Position", type::Vector, 1320},
    {"mv_Target_SmoothedOffsetToMe", type::Vector, 1332},
    {"mb_Grid_CellHeld", type::Int, 1344},
    {"mb_Debug", type::Int, 1408},
    {"mo_Now_Me", type::Object, 1416},
    {"mi_AlliedType", type::Int, 1552},
    {"mav_Nav_Path", type::Vector, 1560, Storage::AiArray, 30},
    {"mb_Nav_PathFailed", type::Int, 2124},
    {"mo_Target_Reported", type::Object, 2248},
    {"mav_Target_SpeedSamples", type::Vector, 2252, Storage::AiArray, 10},
    {"mv_Target_Dir", type::Vector, 2404},
    {"mv_Nav_SmoothedSpeed", type::Vector, 2420},
    {"mi_Nav_Cell", type::Int, 2436},
    {"mi_Grid_HeldCellValue", type::Int, 2532},
    {"mi_Nav_CellFront", type::Int, 2536},
    {"mi_Nav_CellBack", type::Int, 2540},
    {"mi_Nav_CellLeft", type::Int, 2544},
    {"mv_Target_Offset", type::Vector, 2744},
    {"mf_Nav_PathDelay", type::Float, 2756},
    {"mo_DuplicateChannel30", type::Object, 2780},
    {"mav_Nav_SpeedSamples", type::Vector, 2916, Storage::AiArray, 6},
    {"mi_Nav_CellRight", type::Int, 3056},
    {"mo_Duplicate", type::Object, 3096},
    {"mv_Nav_Sight", type::Vector, 3184},
    {"mv_Target_DirToMeXY", type::Vector, 3196},
    {"mv_Grid_HeldCell", type::Vector, 3216},
    {"mo_Channel30", type::Object, 3380},
    {"mv_Target_OffsetToMe", type::Vector, 3388},
    {"mv_Target_DirToMe", type::Vector, 3400},
};

} // namespace scripts::Silhouette
