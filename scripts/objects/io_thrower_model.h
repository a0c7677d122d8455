// The description of the thrower: a fixture at one of three mounts that, while active, waits a random time,
// aims at the player with two blended layers and lobs its projectile on a curve to where the player stood;
// where it lands an impact object is made.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_Thrower
{

// These keys tie the functions to the tables below and to the key list in io_thrower.cpp; a
// changed value must suit both uses.
inline constexpr std::uint32_t kMessagesKey = 0x3300e098;
inline constexpr std::uint32_t kStartStateKey = 0x3300e09b;
inline constexpr std::uint32_t kSetupKey = 0x3300e09c;
inline constexpr std::uint32_t kIdleKey = 0x3300e09e;
inline constexpr std::uint32_t kWindUpKey = 0x3300e0a2;
inline constexpr std::uint32_t kThrowKey = 0x3300e0a4;
inline constexpr std::uint32_t kFlightKey = 0x3300e0b3;
inline constexpr std::uint32_t kAfterThrowKey = 0x3300e0b5; // the data's own function, none compiled
inline constexpr std::uint32_t kTauntKey = 0x3300e0c2;
inline constexpr std::uint32_t kReconcileKey = 0x33013de1;

// Length of both object runs. At 4 bytes an entry, mao_LaunchPoints fills 60 to 71 and mao_Mounts
// 104 to 115, right up to the next variable, so a larger count would overlap it.
inline constexpr std::uint32_t kMountCount = 3;

// Each row gives name, type and byte offset; io_thrower.cpp finds its variables by these names. A
// vector takes 12 bytes, as from mv_CurveB at 116 to the float at 128. The offsets leave gaps,
// such as 36 to 43, so they cannot be worked out from the row order alone.
inline constexpr VarRow kVars[] = {
    {"mi_Thrown", type::Int, 0},
    {"mi_InFlight", type::Int, 4},
    {"mf_IdleStart", type::Float, 8},
    {"mi_Loaded", type::Int, 12},
    {"mi_InFlightApplied", type::Int, 16},
    {"mo_Impact", type::Object, 20},
    {"mv_FlightStart", type::Vector, 24},
    {"mv_FlightEnd", type::Vector, 44},
    {"mao_LaunchPoints", type::Object, 60, Storage::PlainRun, kMountCount},
    {"mi_Active", type::Int, 72},
    {"mi_StartActive", type::Int, 76},
    {"mo_Projectile", type::Object, 80},
    {"mo_ImpactTemplate", type::Object, 84},
    {"mv_CurveA", type::Vector, 88},
    {"mao_Mounts", type::Object, 104, Storage::PlainRun, kMountCount},
    {"mv_CurveB", type::Vector, 116},
    {"mf_ProjectileSpeed", type::Float, 128},
    {"mf_FlightStartTime", type::Float, 132},
    {"mi_LoadedApplied", type::Int, 136},
    {"mi_Thrown2", type::Int, 140},
    {"mi_StopPending", type::Int, 144},
    {"mf_IdleTime", type::Float, 148},
    {"mi_Mount", type::Int, 152},
    {"mf_FlightTime", type::Float, 156},
    {"mf_IdleMin", type::Float, 160},
    {"mv_Apex", type::Vector, 164},
    {"mv_AimPoint", type::Vector, 176},
    {"mf_IdleMax", type::Float, 188},
};
// The last variable starts at 188 and takes 4 bytes, which gives 192.
inline constexpr std::uint32_t kBlockSize = 192;
static_assert(LayoutIsSound(kVars, kBlockSize));

// A description for each key above except kAfterThrowKey, which bhv_Throw still puts on track 2.
inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "activation with its mount, stop, deactivation (track 0)"},
    {kStartStateKey, "active or inactive from the start (event 4)"},
    {kSetupKey, "receipt, the message track, the projectile hidden, mount 0 (event 5)"},
    {kIdleKey, "waits its random time (track 2)"},
    {kWindUpKey, "the wind-up action (track 2)"},
    {kThrowKey, "the throw action and the launch (track 2)"},
    {kFlightKey, "the projectile on its curve, the impact (track 3)"},
    {kTauntKey, "the taunt action (track 2)"},
    {kReconcileKey, "brings the tracks and the projectile in line with the state (event 7)"},
};

// The position in events is the event number: 4 sets the start state, 5 does the setup, 7
// reconciles. No track is given here, because bhv_Setup starts the message track itself.
inline constexpr ModelDescription kModel = {
    .name = "IO_Thrower",
    .key = kOwnKeyFirst + 0x2E5,
    .variablesKey = kOwnVariablesFirst + 0x2E5,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kStartStateKey, kSetupKey, 0, kReconcileKey}},
};

} // namespace scripts::IO_Thrower
