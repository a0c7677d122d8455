// The description of the pressure plate: a plate that sinks when something stands on it, tells its
// targets, waits to be free, and rises again when asked, keeping its pressed state across loads.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_FloorSwitch
{

// The message and plate functions appear in no track or event of kModel; bhv_Init puts them on
// tracks 0 and 2 through these keys.
inline constexpr std::uint32_t kMessagesKey = 0x08001388;
inline constexpr std::uint32_t kInitKey = 0x08001389;
inline constexpr std::uint32_t kRemoveKey = 0x640006E1;
inline constexpr std::uint32_t kPlateKey = 0x080013CD;
inline constexpr std::uint32_t kSaveKey = 0x320476D0;
inline constexpr std::uint32_t kKeepInPlaceKey = 0xCC000487;

// All bits set, which a signed int reads as -1: the value that ids, the owner key and the return
// report hold when they are not set.
inline constexpr std::uint32_t kNone = 0xFFFFFFFFu;
// Together 30 targets, each with its own bit in mi_PressMask: near ones use bits 0 to 4, far ones
// 5 to 29. More than 32 would not fit the int, and more than 5 near ones would not fit the saved
// record's five-bit masks.
inline constexpr std::uint32_t kNearTargets = 5;
inline constexpr std::uint32_t kFarTargets = 25;

// Near targets have four delay lists, two for the press and two for the return; far targets have
// only the press pair, because TellReturned does not reach them. In each pair the first delay is
// added once, on top of the regular one.
inline constexpr VarRow kVars[] = {
    {"mi_ReleaseMask", type::Int, 0},
    {"mi_TargetsTold", type::Int, 4},
    {"mi_Pressers", type::Int, 8},
    {"mi_PressMask", type::Int, 12},
    {"mb_Stopped", type::Int, 16},
    {"mb_ReturnRequested", type::Int, 20},
    {"mb_RebaseOnPress", type::Int, 24},
    {"mo_Presser", type::Object, 28},
    {"mi_PlateState", type::Int, 32},
    {"mf_MoveStart", type::Float, 36},
    {"maf_ReleaseFirstDelay", type::Float, 40, Storage::PlainRun, kNearTargets},
    {"maf_FarFirstDelay", type::Float, 64, Storage::PlainRun, kFarTargets},
    {"mb_WideQuery", type::Int, 168},
    {"maf_ReleaseDelay", type::Float, 200, Storage::PlainRun, kNearTargets},
    {"mi_IOId", type::Int, 224, Storage::Scalar, 1, 0, kNone},
    {"mb_StartActive", type::Int, 228},
    {"mb_KeepInPlace", type::Int, 232},
    {"mb_ForcedPress", type::Int, 260},
    {"maf_FarDelay", type::Float, 264, Storage::PlainRun, kFarTargets},
    {"mv_DownPosition", type::Vector, 368},
    {"mao_NearTargets", type::Object, 384, Storage::PlainRun, kNearTargets},
    {"maf_NearFirstDelay", type::Float, 404, Storage::PlainRun, kNearTargets},
    {"mk_owner", type::Int, 428, Storage::Scalar, 1, 0, kNone},
    {"mi_ReturnReport", type::Int, 432, Storage::Scalar, 1, 0, kNone},
    {"mao_FarTargets", type::Object, 440, Storage::PlainRun, kFarTargets},
    {"mv_UpPosition", type::Vector, 644},
    {"maf_NearDelay", type::Float, 656, Storage::PlainRun, kNearTargets},
    {"mv_ZoneTop", type::Vector, 680},
    {"mb_ProximityGate", type::Int, 696},
    {"mf_MoveTime", type::Float, 708},
};
// The last row, mf_MoveTime at 708, takes 4 bytes and ends the block at 712.
inline constexpr std::uint32_t kBlockSize = 712;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "takes every waiting message (track 0)"},
    {kInitKey, "sets the poses and the zone up, registers and restores, then runs the plate or stops (track 2)"},
    {kRemoveKey, "saves and leaves the manager (event 6)"},
    {kPlateKey, "detects what stands on the plate and runs its states (track 2)"},
    {kSaveKey, "saves the state (event 8)"},
    {kKeepInPlaceKey, "snaps the plate back when something pushed it away (track 1)"},
};

// The place in each list is the track or event number, so kInitKey starts on track 2 and
// kRemoveKey answers event 6. Moving an entry changes when its function runs.
inline constexpr ModelDescription kModel = {
    .name = "IO_FloorSwitch",
    .key = kOwnKeyFirst + 0xAF,
    .variablesKey = kOwnVariablesFirst + 0xAF,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {0, kKeepInPlaceKey, kInitKey}, .events = {0, 0, 0, 0, 0, 0, kRemoveKey, 0, kSaveKey}},
};

} // namespace scripts::IO_FloorSwitch
