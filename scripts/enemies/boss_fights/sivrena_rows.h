// The variables of the boss model's block that its copies of the enemies' navigation procedures reach,
// at the offsets its data gives them, while the model is not described: one source for every offset,
// checked against the model's description once it exists.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/coordination/modelkeys.h"
#include "scripts/kit/description.h"
#include "scripts/kit/procedure.h"

namespace scripts::Sivrena
{

// The key under which the set-up and slide procedures open a Procedure frame on an actor, and
// which the slide and push descriptions carry for the shared code. The set-up procedures return at
// once when the frame yields no instance, so a new procedure that writes variables needs the same
// test.
inline constexpr ModelKey kModelKey{model_keys::kSivrena};

// Each row holds a name, a type and a byte offset, and an array row adds its storage and element
// count. VarOf finds a row by its text, so a renamed row must be renamed at its users too, and the
// type must fit the one asked for there. Rows stand in rising offset order, which makes an overlap
// easy to spot: a vector takes 12 bytes, so mv_Target_Dir at 2624 ends where mv_Nav_SmoothedSpeed
// begins, at 2636, and that ends at 2648, where mi_Nav_Cell begins. The mb_ rows are whole Ints,
// to be read as 32-bit values and not as bool.
inline constexpr VarRow kStatedRows[] = {
    {"mi_Hurt_Sub", type::Int, 96},
    {"mo_Focus", type::Object, 160},
    {"mi_Hurt_Type", type::Int, 168},
    {"mf_Hurt_Damage", type::Float, 172},
    {"mv_Nav_Destination", type::Vector, 248},
    {"mi_Hurt_Bits44_21", type::Int, 296},
    {"mf_Turn_Hold", type::Float, 300},
    {"mv_HurtDirection", type::Vector, 324},
    {"mi_Hurt_Strength", type::Int, 388},
    {"mo_Target", type::Object, 396},
    {"mi_Hurt_Flags", type::Int, 456},
    {"mi_Hurt_Kind", type::Int, 460},
    {"mf_TurnRate", type::Float, 464},
    {"mb_Grid_Active", type::Int, 500},
    {"mo_HurtObject", type::Object, 596},
    {"mo_Attacker", type::Object, 600},
    {"mi_Cry_FlagB", type::Int, 616},
    {"mi_Hurt_Word624", type::Int, 624},
    {"mi_Attack_Pending", type::Int, 640},
    {"mi_Attack_Requested", type::Int, 644},
    {"mo_LookAt_Target", type::Object, 652},
    {"mi_Cry_FlagA", type::Int, 656},
    {"mv_AttackerPosition", type::Vector, 660},
    {"mi_Hurt_Direction", type::Int, 672},
    {"mv_Nav_WantedDir", type::Vector, 676},
    {"mf_Event_Delay", type::Float, 772},
    {"mi_Attack_Companion", type::Int, 780},
    {"mi_Hurt_Bits44_19", type::Int, 784},
    {"mi_Hurt_Bits19", type::Int, 788},
    {"mi_Nav_PathIndex", type::Int, 840},
    {"mi_Hurt_Bits14", type::Int, 848},
    {"mv_Target_Position", type::Vector, 872},
    {"mi_Mode", type::Int, 948},
    {"mv_Target_Sight", type::Vector, 1060},
    {"mv_Target_SmoothedSpeed", type::Vector, 1080},
    {"mi_Nav_PathCell", type::Int, 1092},
    {"mi_Nav_State", type::Int, 1096},
    {"mb_Nav_BlockedAhead", type::Int, 1140},
    {"mf_Nav_CheckDelay", type::Float, 1144},
    {"mv_Target_DirXY", type::Vector, 1604},
    {"mv_Nav_Position", type::Vector, 1692},
    {"mv_Target_SmoothedOffsetToMe", type::Vector, 1704},
    {"mb_Grid_CellHeld", type::Int, 1720},
    {"mb_Debug", type::Int, 1736},
    {"mo_Now_Me", type::Object, 1744},
    {"mi_AlliedType", type::Int, 1820},
    {"mav_Nav_Path", type::Vector, 1824, Storage::AiArray, 30},
    {"mb_Nav_PathFailed", type::Int, 2280},
    {"mo_Target_Reported", type::Object, 2480},
    {"mav_Target_SpeedSamples", type::Vector, 2484, Storage::AiArray, 10},
    {"mv_Target_Dir", type::Vector, 2624},
    {"mv_Nav_SmoothedSpeed", type::Vector, 2636},
    {"mi_Nav_Cell", type::Int, 2648},
    {"mi_Grid_HeldCellValue", type::Int, 2800},
    {"mi_Nav_CellFront", type::Int, 2804},
    {"mi_Nav_CellBack", type::Int, 2808},
    {"mi_Nav_CellLeft", type::Int, 2812},
    {"mv_Target_Offset", type::Vector, 2996},
    {"mf_Nav_PathDelay", type::Float, 3008},
    {"mav_Nav_SpeedSamples", type::Vector, 3176, Storage::AiArray, 6},
    {"mi_Nav_CellRight", type::Int, 3312},
    {"mv_Nav_Sight", type::Vector, 3664},
    {"mv_Target_DirToMeXY", type::Vector, 3676},
    {"mv_Grid_HeldCell", type::Vector, 3700},
    {"mo_LookAt_Channel", type::Object, 4140},
    {"mv_Target_OffsetToMe", type::Vector, 4148},
    {"mv_Target_DirToMe", type::Vector, 4160},
};

} // namespace scripts::Sivrena
