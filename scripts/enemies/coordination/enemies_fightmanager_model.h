// The description of the fight manager model: per registered actor its flags, attack state and timer,
// attack id, target, request count and four attackers; fifteen shared timers; the shared delay; and the
// free zones' variables, which sit in the same block.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/description.h"

#include <bit>

namespace scripts::Enemies_FightManager
{

// Keys of the five procedures. Each one appears in kKeys with its trigger and in kModel's data at
// the track or event that runs it, so a changed key must stay the same in both.
inline constexpr std::uint32_t kFlushMessagesKey = 0x3207CC6A;
inline constexpr std::uint32_t kInitKey = 0x3207CC6D;
inline constexpr std::uint32_t kRegisterMainActorKey = 0x3207CC6E;
inline constexpr std::uint32_t kStopKey = 0x3207CC6F;
inline constexpr std::uint32_t kFrameKey = 0x3207CC72;
// The fight manager's object.
inline constexpr std::uint32_t kObjectKey = 0x3207CC76;

// These counts size the arrays in kVars and bound the loops of the frame update. Raising one makes
// its arrays longer, so the offsets of the rows behind them and the block size have to move as
// well.
inline constexpr std::uint32_t kSlots = 15;
inline constexpr std::uint32_t kAttackers = 4;
inline constexpr std::uint32_t kTimers = 15;
inline constexpr std::uint32_t kZones = 10;

// Rows stand in offset order without holes. An AiArray takes 4 bytes per dimension beyond its
// elements: 15 ints at 0 need 60 + 4, so the next row starts at 64, and the 4 by 15 attackers at
// 1004 need 240 + 8, which leads to 1252. The handles below name rows by position, so a row added
// in the middle shifts the index of each later one.
inline constexpr VarRow kVars[] = {
    {"mai_ActorAttackId", type::Int, 0, Storage::AiArray, kSlots},
    {"maf_ZoneStartDelay", type::Float, 64, Storage::AiArray, kZones},
    {"mao_ActorTarget", type::Object, 108, Storage::AiArray, kSlots},
    {"mav_ZoneAxis", type::Vector, 172, Storage::AiArray, kZones},
    {"mai_ZoneType", type::Int, 296, Storage::AiArray, kZones},
    {"maf_Timers", type::Float, 340, Storage::AiArray, kTimers},
    {"mai_ActorState", type::Int, 404, Storage::AiArray, kSlots},
    {"mai_ActorFlags", type::Int, 468, Storage::AiArray, kSlots},
    {"mav_ZoneStart", type::Vector, 532, Storage::AiArray, kZones},
    {"maf_ZoneLifetime", type::Float, 656, Storage::AiArray, kZones},
    {"mao_ZoneIgnored", type::Object, 700, Storage::AiArray, kZones},
    {"maf_ZoneLeaveTime", type::Float, 744, Storage::AiArray, kZones},
    {"maf_ActorAttackTimer", type::Float, 788, Storage::AiArray, kSlots},
    {"maf_ZoneRadius", type::Float, 852, Storage::AiArray, kZones},
    {"mi_ZoneCount", type::Int, 896},
    {"mf_RequestResetTimer", type::Float, 900},
    {"mai_ZoneId", type::Int, 904, Storage::AiArray, kZones},
    {"mao_ZoneSource", type::Object, 948, Storage::AiArray, kZones},
    // Unused bytes between the pinned rows; the loader packs initial values in row order, so each gap is a
    // row of its own.
    {"mai_Spare_992", type::Int, 992, Storage::PlainRun, 2},
    {"mf_SharedDelay", type::Float, 1000},
    {.name = "mao_Attackers",
     .type = type::Object,
     .offset = 1004,
     .storage = Storage::AiArray,
     .count = kAttackers * kSlots,
     .dims = {kAttackers, kSlots}},
    {"mai_ActorRequestCount", type::Int, 1252, Storage::AiArray, kSlots},
    {"mo_ZoneDebugActor", type::Object, 1316},
    {"mai_Spare_1320", type::Int, 1320, Storage::PlainRun, 152},
    {"mao_Actors", type::Object, 1928, Storage::AiArray, kSlots},
    {"mi_Spare_1992", type::Int, 1992},
    {"mi_ZoneDebug", type::Int, 1996},
    {"mai_Spare_2000", type::Int, 2000, Storage::PlainRun, 3},
    {"mf_CoolDownDelay", type::Float, 2012, Storage::Scalar, 1, 0, std::bit_cast<std::uint32_t>(0.5f)},
};
// The last row starts at 2012 and takes 4 bytes, which gives 2016. The assertion checks the layout
// while compiling, so a wrong offset stops the build.
inline constexpr std::uint32_t kBlockSize = 2016;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kFlushMessagesKey, "drops every message (track 0)"},
    {kInitKey, "start-up (event 5)"},
    {kRegisterMainActorKey, "registers the main actor (event 4)"},
    {kStopKey, "lowers the ready flag (event 6)"},
    {kFrameKey, "the per-frame update (track 2)"},
};

// The game state's ready flag.
inline constexpr CrossRow kWrites[] = {
    {"FightManagerReady", "Universe", 44, type::Int, "Enemies_FightManager::bhv_Init"},
};

// The position in the lists decides when a procedure runs: the frame update is entry 2 of the
// tracks, and registration, start-up and stop are entries 4, 5 and 6 of the events. A 0 keeps an
// unused place, so removing one would move the procedures behind it.
inline constexpr ModelDescription kModel = {
    .name = "Enemies_FightManager",
    .key = kOwnKeyFirst + 0x11,
    .variablesKey = kOwnVariablesFirst + 0x11,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kFlushMessagesKey, 0, kFrameKey},
             .events = {0, 0, 0, 0, kRegisterMainActorKey, kInitKey, kStopKey}},
    .writes = kWrites,
};

// The last argument of each handle is the row's position in kVars, counted from 0 with the spare
// rows included; that is why mf_SharedDelay is 19, right after the spare row 18.
inline constexpr auto mai_ActorAttackId = ArrayOf<std::int32_t>(kVars, "mai_ActorAttackId", 0);
inline constexpr auto mao_ActorTarget = ArrayOf<std::uint32_t>(kVars, "mao_ActorTarget", 2);
// Shared by the whole manager, not one per actor, although there happen to be as many timers as
// slots.
inline constexpr auto maf_Timers = ArrayOf<float>(kVars, "maf_Timers", 5);
inline constexpr auto mai_ActorState = ArrayOf<std::int32_t>(kVars, "mai_ActorState", 6);
inline constexpr auto mai_ActorFlags = ArrayOf<std::int32_t>(kVars, "mai_ActorFlags", 7);
// Kept at the target's slot: while it is not 0 no attacker is granted, and when it runs out the
// state returns to free.
inline constexpr auto maf_ActorAttackTimer = ArrayOf<float>(kVars, "maf_ActorAttackTimer", 12);
inline constexpr auto mf_RequestResetTimer = VarOf<float>(kVars, "mf_RequestResetTimer", 15);
inline constexpr auto mf_SharedDelay = VarOf<float>(kVars, "mf_SharedDelay", 19);
// Indexed attacker first, then target slot: {2, 7} is the third attacker of the actor in slot 7.
inline constexpr auto mao_Attackers = Array2Of<std::uint32_t>(kVars, "mao_Attackers", 20);
// Spreads the turns between attackers, since a lower count is preferred once all candidates have
// more than 3.
inline constexpr auto mai_ActorRequestCount = ArrayOf<std::int32_t>(kVars, "mai_ActorRequestCount", 21);
inline constexpr auto mao_Actors = ArrayOf<std::uint32_t>(kVars, "mao_Actors", 24);
// Its row carries 0.5 as raw float bits, because the field for it holds a 32-bit word.
inline constexpr auto mf_CoolDownDelay = VarOf<float>(kVars, "mf_CoolDownDelay", 28);
inline constexpr auto maf_ZoneStartDelay = ArrayOf<float>(kVars, "maf_ZoneStartDelay", 1);
inline constexpr auto mav_ZoneAxis = ArrayOf<MATH_Vector>(kVars, "mav_ZoneAxis", 3);
inline constexpr auto mai_ZoneType = ArrayOf<std::int32_t>(kVars, "mai_ZoneType", 4);
inline constexpr auto mav_ZoneStart = ArrayOf<MATH_Vector>(kVars, "mav_ZoneStart", 8);
inline constexpr auto maf_ZoneLifetime = ArrayOf<float>(kVars, "maf_ZoneLifetime", 9);
inline constexpr auto mao_ZoneIgnored = ArrayOf<std::uint32_t>(kVars, "mao_ZoneIgnored", 10);
inline constexpr auto maf_ZoneLeaveTime = ArrayOf<float>(kVars, "maf_ZoneLeaveTime", 11);
inline constexpr auto maf_ZoneRadius = ArrayOf<float>(kVars, "maf_ZoneRadius", 13);
inline constexpr auto mi_ZoneCount = VarOf<std::int32_t>(kVars, "mi_ZoneCount", 14);
inline constexpr auto mai_ZoneId = ArrayOf<std::int32_t>(kVars, "mai_ZoneId", 16);
inline constexpr auto mao_ZoneSource = ArrayOf<std::uint32_t>(kVars, "mao_ZoneSource", 17);
inline constexpr auto mi_ZoneDebug = VarOf<std::int32_t>(kVars, "mi_ZoneDebug", 26);
inline constexpr auto mo_ZoneDebugActor = VarOf<std::uint32_t>(kVars, "mo_ZoneDebugActor", 22);
// Lies in the game state rather than in this block; bhv_Init raises it and bhv_Stop lowers it.
inline constexpr auto kUniverseReady = CrossOf<std::int32_t>(kWrites, "FightManagerReady");

} // namespace scripts::Enemies_FightManager
