// The variables of the CrowMaster's block that its copies of the enemies' navigation procedures reach, at
// the offsets its data gives them, while the model is not described: one source for every offset, checked
// against the model's description once it exists.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/coordination/modelkeys.h"
#include "scripts/kit/description.h"
#include "scripts/kit/procedure.h"

namespace scripts::CrowMaster
{

// The key a procedure of this model gives its frame when it is opened without the full model:
// fn_Soul_SetTimeFactor builds its Procedure from it, and the slow motion's Family hands it to the
// shared template through Model(). The set-up passes kModel instead. Being constexpr, it needs no
// start-up order between the files that include it.
inline constexpr ModelKey kModelKey{model_keys::kCrowMaster};

// A row is name, type and byte offset in the block, and for an array also its storage kind and
// element count. Code finds a row by its name string, as VarOf does with "mi_State" (604), so a
// renamed row must be renamed at its lookups too. Rows stand in rising offset order, which makes
// an overlap easy to spot. A vector takes 12 bytes: mv_Hurt_Position at 712 ends where
// mi_Hurt_Direction starts, at 724. A PlainRun is its elements alone: mao_Attack_Hits at 836 with
// 10 references of 4 bytes ends at 876, where mi_Hurt_Bits14 starts.
inline constexpr VarRow kStatedRows[] = {
    {"mi_Hurt_Sub", type::Int, 100},
    {"mi_Body_Particles", type::Int, 128},
    {"mo_Player", type::Object, 152},
    {"mo_LastTarget", type::Object, 156},
    {"mi_Hurt_Type", type::Int, 172},
    {"mf_Hurt_Damage", type::Float, 176},
    {"mb_Sight_TurnActive", type::Int, 220},
    {"mv_Nav_Destination", type::Vector, 240},
    {"mi_Hurt_Bits44_21", type::Int, 392},
    {"mf_Sight_TurnHold", type::Float, 408},
    {"mv_Hurt_Direction", type::Vector, 416},
    {"mi_Hurt_Strength", type::Int, 480},
    {"mo_Target", type::Object, 508},
    {"mi_HP", type::Int, 512},
    {"mb_Soul_NearCamera", type::Int, 516},
    {"mi_Hurt_Flags", type::Int, 552},
    {"mi_Hurt_Kind", type::Int, 556},
    {"mf_Sight_TurnRate", type::Float, 564},
    {"mb_Grid_Active", type::Int, 568},
    {"mi_State", type::Int, 604},
    {"mo_Hurt_Object", type::Object, 656},
    {"mo_Hurt_Attacker", type::Object, 660},
    {"mb_Started", type::Int, 672},
    {"mi_Hurt_Word680", type::Int, 680},
    {"mb_Counter_Ready", type::Int, 688},
    {"mo_Player_Start", type::Object, 700},
    {"mi_Start_Flag", type::Int, 704},
    {"mv_Hurt_Position", type::Vector, 712},
    {"mi_Hurt_Direction", type::Int, 724},
    {"mv_Nav_WantedDir", type::Vector, 732},
    {"mi_ActorModeCopy", type::Int, 760},
    {"mi_Hurt_Bits44_19", type::Int, 816},
    {"mi_Hurt_Bits19", type::Int, 820},
    {"mao_Attack_Hits", type::Object, 836, Storage::PlainRun, 10},
    {"mi_Hurt_Bits14", type::Int, 876},
    {"mv_Target_Position", type::Vector, 888},
    {"mi_ActorMode", type::Int, 1020},
    {"mv_Target_Sight", type::Vector, 1052},
    {"mfn_Bhv_Navigation", type::Function, 1064},
    {"mv_Target_SmoothedSpeed", type::Vector, 1068},
    {"maf_Sight_TurnRateMax", type::Float, 1096, Storage::AiArray, 5},
    {"maf_Sight_TurnAccel", type::Float, 1132, Storage::AiArray, 5},
    {"mv_Target_DirXY", type::Vector, 1172},
    {"mv_Nav_Position", type::Vector, 1228},
    {"mv_Target_SmoothedOffsetToMe", type::Vector, 1240},
    {"mb_Grid_Marking", type::Int, 1256},
    {"mb_Debug", type::Int, 1264},
    {"mo_Now_Me", type::Object, 1280},
    {"mfn_Bhv_Approach", type::Function, 1284},
    {"mi_AlliedType", type::Int, 1316},
    {"mfn_Bhv_Combat", type::Function, 1728},
    {"mo_Target_Reported", type::Object, 1924},
    {"mav_Target_SpeedSamples", type::Vector, 1928, Storage::AiArray, 10},
    {"mv_Target_Dir", type::Vector, 2100},
    {"mv_Nav_SmoothedSpeed", type::Vector, 2112},
    {"mi_GridCell", type::Int, 2132},
    {"mi_Grid_HeldCellValue", type::Int, 2196},
    {"mi_Nav_CellFront", type::Int, 2200},
    {"mi_Nav_CellBack", type::Int, 2204},
    {"mi_Nav_CellRight", type::Int, 2208},
    {"mv_Target_Offset", type::Vector, 2260},
    {"mai_Action_History", type::Int, 2316, Storage::PlainRun, 30},
    {"mo_Soul_Head", type::Object, 2456},
    {"mav_Nav_SpeedSamples", type::Vector, 2468, Storage::AiArray, 6},
    {"mi_Nav_CellLeft", type::Int, 2552},
    {"mo_Soul", type::Object, 2616},
    {"mv_Nav_Sight", type::Vector, 2688},
    {"mv_Target_DirToMeXY", type::Vector, 2700},
    {"mv_StartPosition", type::Vector, 2724},
    {"mv_Target_OffsetToMe", type::Vector, 2788},
    {"mv_Target_DirToMe", type::Vector, 2800},
};

} // namespace scripts::CrowMaster
