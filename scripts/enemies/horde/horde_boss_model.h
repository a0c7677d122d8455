// The description of the Horde boss: a large Horde enemy fought in an arena in three phases, and of the
// body object that stands for it in the managers (its one word is the boss). Arrays are plain runs at the
// offsets given; the tuning table keeps its row fastest (row + 7 x phase).
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/coordination/modelkeys.h"
#include "scripts/kit/description.h"

namespace scripts::Horde_Boss
{

// The offset 0x7A1 is used again for the variables key; the body object's variables take 0x7A2 and
// the dormant messages 0x7A3, so a new key needs another number.
inline constexpr std::uint32_t kModelKey = kOwnKeyFirst + 0x7A1;

// Six of these behaviours have a fixed track or event in kModel. The other six, from the
// knock-back to the dormant wait, have no slot there and must be started by code.
inline constexpr std::uint32_t kSetupKey = 0x33000E0E;
inline constexpr std::uint32_t kKnockBackKey = 0x3B00847C;
inline constexpr std::uint32_t kOutOfReachKey = 0x0A00078F;
inline constexpr std::uint32_t kSinkKey = 0x3B007DFD;
inline constexpr std::uint32_t kStartKey = 0x33001170;
inline constexpr std::uint32_t kChargesKey = 0x3B007DF8;
inline constexpr std::uint32_t kGoToPostKey = 0x3B007DF1;
inline constexpr std::uint32_t kSensingKey = 0x3B007D00;
inline constexpr std::uint32_t kFightKey = 0x3B007CF4;
inline constexpr std::uint32_t kReleaseKey = 0x3B00B89C;
inline constexpr std::uint32_t kDormantWaitKey = 0x3B022FCE;
// The dormant function the model's data supplies: no compiled body.
inline constexpr std::uint32_t kDormantKey = 0x3B011142;
// Ours: a dormant boss is deactivated, so no track takes the 7/3 that wakes it; the message's arrival does.
inline constexpr std::uint32_t kDormantMessagesKey = kOwnKeyFirst + 0x7A3;

inline constexpr std::uint32_t kArenaKey = 0x3B0071C5;
inline constexpr std::uint32_t kPostAKey = 0x3B007DEE;
inline constexpr std::uint32_t kPostBKey = 0x3B007DEF;
inline constexpr std::uint32_t kActivationSoundKey = 0xF0140170;
inline constexpr std::uint32_t kPhase1SoundKey = 0xF0140172;
inline constexpr std::uint32_t kPhase2SoundKey = 0xF0140174;
inline constexpr std::uint32_t kDeathSoundKey = 0xF014016E;

// Length of seven runs in the block. A change moves every offset after the first run and the limit
// in ValidWeapon.
inline constexpr std::uint32_t kWeapons = 5;
// Row 2 in phase 1 is element 2 + 7 = 9, at byte 300 + 36 = 336.
inline constexpr std::uint32_t kTuningRows = 7;
// Phases count from 0 to 2; fni_Hurt asks for a change only in 0 and 1, so the last phase runs
// until death.
inline constexpr std::uint32_t kPhases = 3;

// The order of the rows matters as well as the offsets, because the accessors below name a row by
// its position: mi_HitLanded is row 20. The offsets leave gaps, such as bytes 108 to 111 before
// mai_SweepChannelA and 384 to 403 after the tuning.
inline constexpr VarRow kVars[] = {
    {"mf_LeanTarget", type::Float, 0},
    {"mi_ChargesLeft", type::Int, 4},
    {"mv_SweepStart", type::Vector, 8},
    {"mi_Phase", type::Int, 20},
    {"mf_NextAttack12", type::Float, 24},
    {"mv_SweepEnd", type::Vector, 28},
    {"mf_OutOfReach", type::Float, 40},
    {"mf_HitPoints", type::Float, 44},
    {"mf_CloseTime", type::Float, 48},
    {"mf_NextAttack11", type::Float, 52},
    {"mf_AnimSpeed", type::Float, 56},
    {"mf_ChargeSpeed", type::Float, 60},
    {"mf_TurnTime", type::Float, 64},
    {"mf_EngageTime", type::Float, 68},
    {"mi_PhaseChange", type::Int, 72},
    {"mv_Destination", type::Vector, 76},
    {"mi_PostFlags", type::Int, 88},
    {"mf_NextAction14", type::Float, 92},
    {"mf_Lean", type::Float, 96},
    {"mo_SegmentEnd", type::Object, 100},
    {"mi_HitLanded", type::Int, 104},
    {"mai_SweepChannelA", type::Int, 112, Storage::PlainRun, kWeapons},
    {"mai_PartEffect", type::Int, 136, Storage::PlainRun, kWeapons},
    {"mf_TargetDistSq", type::Float, 156},
    {"mv_Sight", type::Vector, 160},
    {"mi_ItemFlags", type::Int, 172},
    {"mo_SegmentStart", type::Object, 176},
    {"mi_HitPointsMax", type::Int, 180},
    {"mi_Leaning", type::Int, 184},
    {"mo_DeathListener", type::Object, 188},
    {"mo_Body", type::Object, 192},
    {"mi_AlliedType", type::Int, 196},
    {"mo_Target", type::Object, 200},
    {"mo_Head", type::Object, 204},
    {"mv_Post", type::Vector, 208},
    {"mai_TrailChannelA", type::Int, 224, Storage::PlainRun, kWeapons},
    {"mv_AxisX", type::Vector, 244},
    {"mai_TrailChannelB", type::Int, 260, Storage::PlainRun, kWeapons},
    {"mv_TargetPos", type::Vector, 280},
    {"mo_DropTemplate", type::Object, 292},
    {"mf_TargetAhead", type::Float, 296},
    {"maf_Tuning", type::Float, 300, Storage::PlainRun, kTuningRows* kPhases},
    {"mf_Now", type::Float, 404},
    {"mo_EffectBone", type::Object, 408},
    {"mai_WeaponDamage", type::Int, 416, Storage::PlainRun, kWeapons},
    {"mao_Part", type::Object, 440, Storage::PlainRun, kWeapons},
    {"mv_LastGoodPos", type::Vector, 460},
    {"mv_Position", type::Vector, 472},
    {"mf_FrameTime", type::Float, 484},
    {"mi_SweepWeapon", type::Int, 488},
    {"mai_SweepChannelB", type::Int, 496, Storage::PlainRun, kWeapons},
};
// End of the last run: 496 plus five words of 4 bytes.
inline constexpr std::uint32_t kBlockSize = 516;
// Checks the table while compiling, so an unsound layout stops the build instead of corrupting
// variables at run time.
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kSetupKey, "receipt, dynamics and zones, the channel objects, the tuning and the hit points (event 5)"},
    {kKnockBackKey, "the knock-back: slides toward its destination, then dies, changes phase or goes back"},
    {kOutOfReachKey, "places the body and counts the time the target is out of reach (track 4)"},
    {kSinkKey, "sinks 300 units, stops and destroys itself"},
    {kStartKey, "head modifiers and trails off, the main actor its target, then dormant (event 4)"},
    {kChargesKey, "the six charge runs along the arena's axis"},
    {kGoToPostKey, "walks to the post, then fights"},
    {kSensingKey, "senses, takes its messages, tests the sweep and regrows hit points (track 0)"},
    {kFightKey, "closes in, steers and chooses attacks"},
    {kReleaseKey, "leaves the managers and empties global slot 1 (event 6)"},
    {kDormantWaitKey, "hands track 2 to the dormant function and hides the boss"},
    {kDormantMessagesKey, "while dormant, takes the messages as they arrive (event 9)"},
};

// The position in each list is the track or event number, and 0 leaves that slot empty. Track 2
// starts empty because the boss's changing behaviour, such as walk, fight or knock-back, is
// switched onto it.
inline constexpr ModelDescription kModel = {
    .name = "Horde_Boss",
    .key = kModelKey,
    .variablesKey = kOwnVariablesFirst + 0x7A1,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kSensingKey, 0, 0, 0, kOutOfReachKey},
             .events = {0, 0, 0, 0, kStartKey, kSetupKey, kReleaseKey, 0, 0, kDormantMessagesKey}},
};

// From -1 to 1. Ignored while kItemSteers is up, since fn_Steer then works out its own goal from
// the point.
inline constexpr auto mf_LeanTarget = VarOf<float>(kVars, "mf_LeanTarget", 0);
// Above 0 it holds back a phase change and makes a knock-back report the end of the charges.
inline constexpr auto mi_ChargesLeft = VarOf<std::int32_t>(kVars, "mi_ChargesLeft", 1);
// All zero means that no segment is stored yet; it must be cleared between sweeps, or the quad
// would reach back to the previous one.
inline constexpr auto mv_SweepStart = VarOf<MATH_Vector>(kVars, "mv_SweepStart", 2);
// Also chooses the column of the tuning table.
inline constexpr auto mi_Phase = VarOf<std::int32_t>(kVars, "mi_Phase", 3);
inline constexpr auto mf_NextAttack12 = VarOf<float>(kVars, "mf_NextAttack12", 4);
inline constexpr auto mv_SweepEnd = VarOf<MATH_Vector>(kVars, "mv_SweepEnd", 5);
// Above 2 it forces attack 12, ahead of the other choices.
inline constexpr auto mf_OutOfReach = VarOf<float>(kVars, "mf_OutOfReach", 6);
// Kept as a float and not clamped, so a heavy hit can leave it below 0; tests for death use at
// most 0, not equality.
inline constexpr auto mf_HitPoints = VarOf<float>(kVars, "mf_HitPoints", 7);
// Time the target has stayed within 5 units; above 10 the boss leaves for its post.
inline constexpr auto mf_CloseTime = VarOf<float>(kVars, "mf_CloseTime", 8);
inline constexpr auto mf_NextAttack11 = VarOf<float>(kVars, "mf_NextAttack11", 9);
// Carries the eased speed from frame to frame, so a change of aim shows gradually.
inline constexpr auto mf_AnimSpeed = VarOf<float>(kVars, "mf_AnimSpeed", 10);
inline constexpr auto mf_ChargeSpeed = VarOf<float>(kVars, "mf_ChargeSpeed", 11);
inline constexpr auto mf_TurnTime = VarOf<float>(kVars, "mf_TurnTime", 12);
// Moment from which the boss answers yes to are-you code 2; every attack begun through
// fn_Attack_Start moves it on.
inline constexpr auto mf_EngageTime = VarOf<float>(kVars, "mf_EngageTime", 13);
// A request raised by fni_Hurt, separate from mi_Phase, so the hit itself does not change the
// phase.
inline constexpr auto mi_PhaseChange = VarOf<std::int32_t>(kVars, "mi_PhaseChange", 14);
inline constexpr auto mv_Destination = VarOf<MATH_Vector>(kVars, "mv_Destination", 15);
inline constexpr auto mi_PostFlags = VarOf<std::int32_t>(kVars, "mi_PostFlags", 16);
inline constexpr auto mf_NextAction14 = VarOf<float>(kVars, "mf_NextAction14", 17);
// Current blend, which follows its target at one unit per unit of time: full lean from upright
// takes 1. Negative values weight layer 1, positive ones layer 2.
inline constexpr auto mf_Lean = VarOf<float>(kVars, "mf_Lean", 18);
inline constexpr auto mo_SegmentEnd = VarOf<std::uint32_t>(kVars, "mo_SegmentEnd", 19);
// One hit per attack: while it is set, sweeps are not tested and the body's collision is off.
inline constexpr auto mi_HitLanded = VarOf<std::int32_t>(kVars, "mi_HitLanded", 20);
// Paired by weapon index with mai_SweepChannelB; the two channels give the ends of the weapon's
// segment. If either is -1, that weapon cannot hit.
inline constexpr auto mai_SweepChannelA = RunOf<std::int32_t>(kVars, "mai_SweepChannelA", 21);
// Entry to activate when the part of the same index is the one hit.
inline constexpr auto mai_PartEffect = RunOf<std::int32_t>(kVars, "mai_PartEffect", 22);
// Squared, so limits are squares too: 25 for 5 units, 49 for 7.
inline constexpr auto mf_TargetDistSq = VarOf<float>(kVars, "mf_TargetDistSq", 23);
inline constexpr auto mv_Sight = VarOf<MATH_Vector>(kVars, "mv_Sight", 24);
inline constexpr auto mi_ItemFlags = VarOf<std::int32_t>(kVars, "mi_ItemFlags", 25);
inline constexpr auto mo_SegmentStart = VarOf<std::uint32_t>(kVars, "mo_SegmentStart", 26);
inline constexpr auto mi_HitPointsMax = VarOf<std::int32_t>(kVars, "mi_HitPointsMax", 27);
// Zero allows the straight and timed attacks, anything else the side attacks and turns.
inline constexpr auto mi_Leaning = VarOf<std::int32_t>(kVars, "mi_Leaning", 28);
inline constexpr auto mo_DeathListener = VarOf<std::uint32_t>(kVars, "mo_DeathListener", 29);
inline constexpr auto mo_Body = VarOf<std::uint32_t>(kVars, "mo_Body", 30);
inline constexpr auto mi_AlliedType = VarOf<std::int32_t>(kVars, "mi_AlliedType", 31);
inline constexpr auto mo_Target = VarOf<std::uint32_t>(kVars, "mo_Target", 32);
inline constexpr auto mo_Head = VarOf<std::uint32_t>(kVars, "mo_Head", 33);
// Besides the place to walk to, its height is the reference for sweeps and knock-backs.
inline constexpr auto mv_Post = VarOf<MATH_Vector>(kVars, "mv_Post", 34);
inline constexpr auto mai_TrailChannelA = RunOf<std::int32_t>(kVars, "mai_TrailChannelA", 35);
inline constexpr auto mv_AxisX = VarOf<MATH_Vector>(kVars, "mv_AxisX", 36);
inline constexpr auto mai_TrailChannelB = RunOf<std::int32_t>(kVars, "mai_TrailChannelB", 37);
inline constexpr auto mv_TargetPos = VarOf<MATH_Vector>(kVars, "mv_TargetPos", 38);
inline constexpr auto mo_DropTemplate = VarOf<std::uint32_t>(kVars, "mo_DropTemplate", 39);
inline constexpr auto mf_TargetAhead = VarOf<float>(kVars, "mf_TargetAhead", 40);
inline constexpr auto maf_Tuning = RunOf<float>(kVars, "maf_Tuning", 41);
inline constexpr auto mf_Now = VarOf<float>(kVars, "mf_Now", 42);
inline constexpr auto mo_EffectBone = VarOf<std::uint32_t>(kVars, "mo_EffectBone", 43);
// Whole numbers, turned into a float when the hurt message is filled; 0 sends no message.
inline constexpr auto mai_WeaponDamage = RunOf<std::int32_t>(kVars, "mai_WeaponDamage", 44);
inline constexpr auto mao_Part = RunOf<std::uint32_t>(kVars, "mao_Part", 45);
// Starting point for the slide along the grid; all zero counts as not set, so the origin itself
// cannot be stored as a good position.
inline constexpr auto mv_LastGoodPos = VarOf<MATH_Vector>(kVars, "mv_LastGoodPos", 46);
// A stored copy of the object's place; code that moves the object has to update it too, as
// fn_KeepOnGrid does.
inline constexpr auto mv_Position = VarOf<MATH_Vector>(kVars, "mv_Position", 47);
inline constexpr auto mf_FrameTime = VarOf<float>(kVars, "mf_FrameTime", 48);
inline constexpr auto mi_SweepWeapon = VarOf<std::int32_t>(kVars, "mi_SweepWeapon", 49);
inline constexpr auto mai_SweepChannelB = RunOf<std::int32_t>(kVars, "mai_SweepChannelB", 50);

} // namespace scripts::Horde_Boss

namespace scripts::HordeOwner
{

// The boss must stay the first word, because BossOfBody reads it from there.
inline constexpr VarRow kVars[] = {
    {"mo_Boss", type::Object, 0},
};
inline constexpr std::uint32_t kBlockSize = 4;
static_assert(LayoutIsSound(kVars, kBlockSize));

// No behaviours and no tracks: the body only carries its word, and the boss moves it through
// fn_Body_Place.
inline constexpr ModelDescription kModel = {
    .name = "HordeOwner",
    .key = model_keys::kHordeBossBody,
    .variablesKey = kOwnVariablesFirst + 0x7A2,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = {},
    .data = {},
};

inline constexpr auto mo_Boss = VarOf<std::uint32_t>(kVars, "mo_Boss", 0);

} // namespace scripts::HordeOwner
