// The description of a CrowMaster: the robed enemy that commands a crow flock, fights over three life
// levels and teleports between them. Its variables lie at the offsets the model's data gives them (other
// models and its copies of the common procedures read them there); words its procedures use without a
// name have names of ours. Fixed runs are plain runs; the speed samples and the sight tables are AI arrays.
#pragma once

#include "scripts/enemies/coordination/modelkeys.h"
#include "scripts/kit/description.h"

#include <bit>

namespace scripts::CrowMaster
{

// The three lifecycle keys among these constants, kInitKey, kStartKey and kRemoveKey, are used
// twice further down: kKeys gives each a text, and the event table in kModel binds each to an
// event number. A changed value reaches both places from here.
inline constexpr std::uint32_t kMessagesKey = 0x1A00445B;
// Bound to event 5, while kStartKey, the next number up, is bound to event 4. The numeric order of
// the keys therefore says nothing about the event order; the position in kModel's table alone
// decides it.
inline constexpr std::uint32_t kInitKey = 0x1A00445E;
inline constexpr std::uint32_t kStartKey = 0x1A00445F;
// Bound to event 6 in kModel; by its text in kKeys it takes the model to mode 5.
inline constexpr std::uint32_t kRemoveKey = 0x1A004460;
inline constexpr std::uint32_t kApproachKey = 0x1A00460D;
inline constexpr std::uint32_t kCombatKey = 0x1A004639;
inline constexpr std::uint32_t kCinematicEntryKey = 0x1A00463A;
inline constexpr std::uint32_t kDeathKey = 0x1A00463B;
inline constexpr std::uint32_t kNavigationKey = 0x1A00463C;
inline constexpr std::uint32_t kLookKey = 0x1A00463E;
inline constexpr std::uint32_t kFrameKey = 0x1A00463F;
inline constexpr std::uint32_t kModeWatchKey = 0x1A006102;
// The registry place the game fixes: the navigation behaviour.
inline constexpr std::uint32_t kNavigationPosition = 291;

// Length of mai_Action_History. With four-byte ints from offset 2316 the run ends at 2316 + 30 * 4
// = 2436, and the next variable, mo_Soul_Head, lies at 2456. At most 35 entries fit before the two
// would overlap.
inline constexpr std::uint32_t kHistoryEntries = 30;
// Length of mao_Cloth, the last run of the block: 12 references of four bytes from offset 2836 end
// at 2884, which is exactly kBlockSize. A larger count needs a larger block. The online setup
// fills the run in two stretches, entries 0 to 3 for any fight and 4 to 11 for the fight over
// levels, and the release walks the whole run.
inline constexpr std::uint32_t kClothPieces = 12;

// Initial values in the variable table are raw 32-bit words whatever the type of the row, so a
// float has to be given as its bit pattern. F(1.0f) yields 0x3F800000; writing a plain 1 there
// would read back as a tiny denormal instead of 1.0. In the same way 0xFFFFFFFFu in an Int row
// reads back as -1, the start value of mi_LayoutSlot, mi_Combo and mi_Nav_Node.
constexpr std::uint32_t F(float f)
{
    // bit_cast keeps the bits and works in a constant expression, which the constexpr tables and
    // the static_assert below need. A numeric cast would turn 1.5f into the integer 1 and lose the
    // value.
    return std::bit_cast<std::uint32_t>(f);
}
// Initial contents of maf_Sight_TurnRateMax, whose row states a count of 5, so the two must be
// changed together. The row starts at offset 1096 and the next variable, mb_Entered, at 1120,
// which leaves 24 bytes for the array and whatever its AI array storage needs besides the 20 bytes
// of floats.
inline constexpr std::uint32_t kTurnRatesMax[] = {F(1.5f), F(2.0f), F(2.0f), F(5.0f), F(6.0f)};
// Initial contents of maf_Sight_TurnAccel, again five entries for a row with count 5. The values
// do not rise steadily: the fourth, 160, is the largest and the fifth falls back to 90, so the
// table must not be treated as sorted. The array has the 24 bytes from offset 1132 up to
// mo_CinematicLink at 1156.
inline constexpr std::uint32_t kTurnAccels[] = {F(30.0f), F(60.0f), F(75.0f), F(160.0f), F(90.0f)};
// Combo numbers fni_SelectCombo draws from on life level 1. The order matters: the dash, combo 4,
// fills the last two entries, and the draw gets the bound 6 when a dash is possible but 4 when it
// is not, which cuts off exactly those two. The doubled entry also gives the dash two of the six
// places. The run ends at 2144 + 24 = 2168, where mi_Cinematic_State begins, so a seventh entry
// would overlap it.
inline constexpr std::uint32_t kCombosLevel1[] = {0, 1, 2, 3, 4, 4};
// Life level 2, built the same way: combo 8 is the dash and fills the last two places, so the
// bounds in fni_SelectCombo are 5 with a dash and 3 without. A combo that is no dash has to be
// inserted before the 8s, and both bounds raised with it.
inline constexpr std::uint32_t kCombosLevel2[] = {5, 6, 7, 8, 8};
// Life level 3: combo 14 is the dash, and the bounds are 7 and 5. The numbers run on across the
// three tables, 0 to 4, 5 to 8 and 9 to 14, so a combo number alone tells FirstAction and IsDash
// which combo is meant, without the life level.
inline constexpr std::uint32_t kCombosLevel3[] = {9, 10, 11, 12, 13, 14, 14};

// Scalars start at 0 unless the data gives another value; the data's values are the model's defaults.
inline constexpr VarRow kVars[] = {
    {"mf_Approach_Timer", type::Float, 8},
    {"mf_Stun_Timer", type::Float, 32},
    {"mf_TargetState_Timer", type::Float, 36},
    {"mi_Word40", type::Int, 40},
    {"mf_SlowMo_Factor", type::Float, 44, Storage::Scalar, 1, 0, F(1.0f)},
    {"mb_Teleporting", type::Int, 48},
    {"mi_LayoutSlot", type::Int, 52, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mf_Random_Countdown", type::Float, 56},
    {"mo_Teleport_Destination", type::Object, 80},
    {"mf_HurtCheck_Time", type::Float, 96},
    {"mi_Hurt_Sub", type::Int, 100},
    {"mv_Dash_Origin", type::Vector, 104},
    {"mi_DialogId", type::Int, 124},
    {"mi_Body_Particles", type::Int, 128},
    {"mf_Death_Elapsed", type::Float, 132},
    {"mv_Layout_Side", type::Vector, 136},
    {"mf_Layout_Dot", type::Float, 148},
    {"mo_Player", type::Object, 152},
    {"mo_LastTarget", type::Object, 156},
    {"mi_Weapon_Visual", type::Int, 168},
    {"mi_Hurt_Type", type::Int, 172},
    {"mf_Hurt_Damage", type::Float, 176},
    {"mf_Grab_Timer", type::Float, 180},
    {"mi_SlowMo_StepCount", type::Int, 212},
    {"mb_Sight_TurnActive", type::Int, 220},
    {"mb_Nav_BlockedAhead", type::Int, 224},
    {"mi_Dying", type::Int, 232},
    {"mv_Nav_Destination", type::Vector, 240},
    {"mb_Reappear_Now", type::Int, 268},
    {"mi_Hurt_Bits44_21", type::Int, 392},
    {"mf_Teleport_Timer", type::Float, 396},
    {"mb_Spawn_Remains", type::Int, 400, Storage::Scalar, 1, 0, 1},
    {"mf_Sight_TurnHold", type::Float, 408},
    {"mi_Combo", type::Int, 412, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mv_Hurt_Direction", type::Vector, 416},
    {"mf_Dash_Speed", type::Float, 428},
    {"mv_Combo_Point", type::Vector, 432},
    {"mi_TargetState_Flags", type::Int, 444},
    {"mf_Remove_Timer", type::Float, 456, Storage::Scalar, 1, 0, F(10.6f)},
    {"mf_Attack_Delay", type::Float, 464},
    {"maf_Weapon_FadeTimer", type::Float, 472, Storage::PlainRun, 1},
    {"mi_Hurt_Strength", type::Int, 480},
    {"mf_Hidden_Timer", type::Float, 488},
    {"mv_Dash_Vector", type::Vector, 492},
    {"mi_Word504", type::Int, 504},
    {"mo_Target", type::Object, 508},
    {"mi_HP", type::Int, 512},
    {"mb_Soul_NearCamera", type::Int, 516},
    {"mi_Hurt_Flags", type::Int, 552},
    {"mi_Hurt_Kind", type::Int, 556},
    {"mf_Sight_TurnRate", type::Float, 564},
    {"mb_Grid_Active", type::Int, 568, Storage::Scalar, 1, 0, 1},
    {"mai_Attachment_State", type::Int, 576, Storage::PlainRun, 1},
    {"mb_Combo_Step_Armed", type::Int, 580, Storage::Scalar, 1, 0, 1},
    {"mo_Weapon_Held", type::Object, 588},
    {"mb_Attack_Hit", type::Int, 592},
    {"mi_State", type::Int, 604},
    {"mo_Hurt_Object", type::Object, 656},
    {"mo_Hurt_Attacker", type::Object, 660},
    {"mi_WaitFlags", type::Int, 668},
    {"mb_Started", type::Int, 672},
    {"mi_Hurt_Word680", type::Int, 680},
    {"mf_Wait_Timer", type::Float, 684},
    {"mb_Counter_Ready", type::Int, 688},
    {"mi_Layout_Result", type::Int, 692},
    {"mo_Player_Start", type::Object, 700},
    {"mi_Start_Flag", type::Int, 704},
    {"mb_Interaction36_Sent", type::Int, 708},
    {"mv_Hurt_Position", type::Vector, 712},
    {"mi_Hurt_Direction", type::Int, 724},
    {"mv_Nav_WantedDir", type::Vector, 732},
    {"mi_Info_Life_Level", type::Int, 748, Storage::Scalar, 1, 0, 1},
    {"mi_Hit_Count", type::Int, 752},
    {"mi_Interaction50_State", type::Int, 756},
    {"mi_ActorModeCopy", type::Int, 760},
    {"mi_Hurt_Bits44_19", type::Int, 816},
    {"mi_Hurt_Bits19", type::Int, 820},
    {"mi_Word824", type::Int, 824},
    {"mi_Nav_Node", type::Int, 828, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mao_Attack_Hits", type::Object, 836, Storage::PlainRun, 10},
    {"mi_Hurt_Bits14", type::Int, 876},
    {"mo_Cloth_Root", type::Object, 884},
    {"mv_Target_Position", type::Vector, 888},
    {"mo_Teleport_Level2", type::Object, 900},
    {"mi_Cinematic_Action", type::Int, 904},
    {"mo_Soul_Template", type::Object, 908},
    {.name = "mai_Shape_Selections",
     .type = type::Int,
     .offset = 916,
     .storage = Storage::AiArray,
     .count = 24,
     .dims = {4, 6}},
    {"mi_ActorMode", type::Int, 1020},
    {"mo_Teleport_Level3", type::Object, 1028},
    {"mi_Cinematic_Param", type::Int, 1040},
    {"mo_Remains_Holder", type::Object, 1044},
    {"mo_Bone_Pelvis", type::Object, 1048},
    {"mv_Target_Sight", type::Vector, 1052},
    {"mfn_Bhv_Navigation", type::Function, 1064},
    {"mv_Target_SmoothedSpeed", type::Vector, 1068},
    {"mo_Grabbed", type::Object, 1084},
    {"maf_Sight_TurnRateMax", type::Float, 1096, Storage::AiArray, 5, 0, 0, false, {}, kTurnRatesMax},
    {"mb_Entered", type::Int, 1120},
    {"mi_Word1124", type::Int, 1124},
    {"maf_Sight_TurnAccel", type::Float, 1132, Storage::AiArray, 5, 0, 0, false, {}, kTurnAccels},
    {"mo_CinematicLink", type::Object, 1156},
    {"mo_Soul_Pelvis", type::Object, 1164},
    {"mi_HP_Max", type::Int, 1168, Storage::Scalar, 1, 0, 300},
    {"mv_Target_DirXY", type::Vector, 1172},
    {"mo_FX_Template_Robe_Smoke", type::Object, 1224},
    {"mv_Nav_Position", type::Vector, 1228},
    {"mv_Target_SmoothedOffsetToMe", type::Vector, 1240},
    {"mb_Grid_Marking", type::Int, 1256},
    {"mb_Debug", type::Int, 1264},
    {"mo_FX_Particles1", type::Object, 1268},
    {"mo_FX_RobeSmokeTrail", type::Object, 1272},
    {"mi_Attack_Power", type::Int, 1276},
    {"mo_Now_Me", type::Object, 1280},
    {"mfn_Bhv_Approach", type::Function, 1284},
    {"mi_Cinematic_Mode", type::Int, 1292},
    {"mf_Cinematic_Delay", type::Float, 1296},
    {"mi_Cinematic_EndAction", type::Int, 1300},
    {"mo_FX_Template_SoftBody10", type::Object, 1312},
    {"mi_AlliedType", type::Int, 1316},
    {"mfn_Bhv_Previous", type::Function, 1320},
    {"mao_Attachment", type::Object, 1328, Storage::PlainRun, 1},
    {"mo_HitFX_Template", type::Object, 1332},
    {"mo_FX_Template_RobeSmokeTrail", type::Object, 1712},
    {"mo_FX_Template_SoftBody11", type::Object, 1720},
    {"mfn_Bhv_Combat", type::Function, 1728},
    {"mo_Interaction_Sender", type::Object, 1856},
    {"mo_FX_Template_SoftBody1", type::Object, 1872},
    {"mo_FX_Template_SoftBody12", type::Object, 1876},
    {"mai_Visual_ExtraChannels", type::Int, 1884, Storage::PlainRun, 10},
    {"mo_Target_Reported", type::Object, 1924},
    {"mav_Target_SpeedSamples", type::Vector, 1928, Storage::AiArray, 10},
    {"mo_FX_RobeSmoke", type::Object, 2072},
    {"mo_FX_Template_SoftBody2", type::Object, 2080},
    {"mo_Remains_Template", type::Object, 2084},
    {"mi_HP_Event_Threshold", type::Int, 2088},
    {"mo_Weapon_SecondHolder", type::Object, 2092},
    {"mo_Clothing_Skirt_Template", type::Object, 2096},
    {"mv_Target_Dir", type::Vector, 2100},
    {"mv_Nav_SmoothedSpeed", type::Vector, 2112},
    {"mao_WeaponSlot", type::Object, 2128, Storage::PlainRun, 1},
    {"mi_GridCell", type::Int, 2132},
    {"mai_Combo_Level1", type::Int, 2144, Storage::PlainRun, 6, 0, 0, false, {}, kCombosLevel1},
    {"mi_Cinematic_State", type::Int, 2168},
    {"mo_FX_Template_SoftBody3", type::Object, 2184},
    {"mo_Weapon_Hand", type::Object, 2188},
    {"mi_Grid_HeldCellValue", type::Int, 2196},
    {"mi_Nav_CellFront", type::Int, 2200},
    {"mi_Nav_CellBack", type::Int, 2204},
    {"mi_Nav_CellRight", type::Int, 2208},
    {"mai_Combo_Level2", type::Int, 2216, Storage::PlainRun, 5, 0, 0, false, {}, kCombosLevel2},
    {"mo_Cinematic_ActionSource", type::Object, 2240},
    {"mo_FX_Particles3", type::Object, 2248},
    {"mo_FX_Template_SoftBody4", type::Object, 2252},
    {"mo_Clothing_Skirt", type::Object, 2256},
    {"mv_Target_Offset", type::Vector, 2260},
    {"mai_Combo_Level3", type::Int, 2280, Storage::PlainRun, 7, 0, 0, false, {}, kCombosLevel3},
    {"mai_Action_History", type::Int, 2316, Storage::PlainRun, kHistoryEntries},
    {"mo_Soul_Head", type::Object, 2456},
    {"mo_FX_Template_SoftBody5", type::Object, 2460},
    {"mav_Nav_SpeedSamples", type::Vector, 2468, Storage::AiArray, 6},
    {"mi_Word2548", type::Int, 2548},
    {"mi_Nav_CellLeft", type::Int, 2552},
    {"mv_LayoutSlotCentre", type::Vector, 2556},
    {"mo_FX_Particles2", type::Object, 2612},
    {"mo_Soul", type::Object, 2616},
    {"mo_FX_Template_SoftBody6", type::Object, 2620},
    {"mi_Info_FightMode", type::Int, 2624},
    {"mo_HitFX", type::Object, 2632},
    {"mi_Last_Move_Action", type::Int, 2636},
    {"mb_Cinematic_Linked", type::Int, 2644},
    {"mo_FX_Template_SoftBody7", type::Object, 2672},
    {"mo_Spawner", type::Object, 2676},
    {"mo_CrowManager", type::Object, 2680},
    {"mo_Channel_Neck", type::Object, 2684},
    {"mv_Nav_Sight", type::Vector, 2688},
    {"mv_Target_DirToMeXY", type::Vector, 2700},
    {"mfn_Bhv_Death", type::Function, 2712},
    {"mai_Attachment_Weapon", type::Int, 2720, Storage::PlainRun, 1},
    {"mv_StartPosition", type::Vector, 2724},
    {"mo_FX_Template_SoftBody8", type::Object, 2736},
    {"mai_Visual_SharedChannels", type::Int, 2744, Storage::PlainRun, 8},
    {"mi_Setup_Flags", type::Int, 2776},
    {"mo_Channel30", type::Object, 2780},
    {"mo_Channel_Robe", type::Object, 2784},
    {"mv_Target_OffsetToMe", type::Vector, 2788},
    {"mv_Target_DirToMe", type::Vector, 2800},
    {"mo_Teleport_Level1", type::Object, 2816},
    {"mo_Soul_Companion", type::Object, 2820},
    {"mo_FX_Template_SoftBody9", type::Object, 2828},
    {"mao_Cloth", type::Object, 2836, Storage::PlainRun, kClothPieces},
};
// Size of one CrowMaster's variable block in bytes. It is the end of the last run, mao_Cloth at
// 2836 plus 12 * 4, so there is no room behind it; a new variable must go into a gap between rows
// or the size must grow.
inline constexpr std::uint32_t kBlockSize = 2884;
// Evaluated while compiling: a row or block size that LayoutIsSound rejects stops the build, so an
// offset mistake it detects does not reach a running model. It reads the rows alone and cannot
// tell whether an offset agrees with the model's data.
static_assert(LayoutIsSound(kVars, kBlockSize));

// Texts for the three keys that kModel binds to events. The event number in each text repeats the
// key's position in that table, so moving a key there means changing its text here as well.
inline constexpr KeyRow kKeys[] = {
    {kInitKey, "dynamics, sight tables, initial values, then mode 1 (event 5)"},
    {kStartKey, "action 3, the main actor read, the approach (event 4)"},
    {kRemoveKey, "mode 5 (event 6)"},
};

// Ties the tables together for Procedure, which the functions of this model construct with the
// actor and kModel to get at their instance. In the event list the position is the event number:
// positions 0 to 3 hold 0, then come kStartKey at 4, kInitKey at 5 and kRemoveKey at 6. Dropping
// one of the leading zeros would shift all three keys to the wrong event.
inline constexpr ModelDescription kModel = {
    .name = "CrowMaster",
    .key = model_keys::kCrowMaster,
    .variablesKey = kOwnVariablesFirst + 0xAD1,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.events = {0, 0, 0, 0, kStartKey, kInitKey, kRemoveKey}},
};

} // namespace scripts::CrowMaster
