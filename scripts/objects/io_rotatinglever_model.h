// The description of the simpler turnable lever: a lever the player grabs and turns about the vertical
// axis, which reports its angle to the gates at every step.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_RotatingLever
{

inline constexpr std::uint32_t kModelKey = 0x0a000691;
inline constexpr std::uint32_t kInitKey = 0x0a00068f;
inline constexpr std::uint32_t kStartKey = 0x0a000697;
inline constexpr std::uint32_t kMessagesKey = 0x0a000694;
inline constexpr std::uint32_t kWatchKey = 0x33000b5b;
inline constexpr std::uint32_t kActivationKey = 0x70005db1;
inline constexpr std::uint32_t kRemovalKey = 0x0a000698;
inline constexpr std::uint32_t kSaveKey = 0x13019193;
// All bits set, which reads as -1 in the Int variables. It stands for "no id" or "no owner", so 0
// remains an ordinary value.
inline constexpr std::uint32_t kNone = 0xFFFFFFFFu;
// Shared by the six list variables. Their entries take 4 bytes, so each list fills 40:
// mai_ActionAtMax runs from 136 to 176, where mi_SoundGroup begins. Raising this number would make
// lists overlap their neighbours unless the offsets move too.
inline constexpr std::uint32_t kListSize = 10;

// Each row gives a name, a type and a byte offset in the instance block. Code finds variables by
// these names, so a rename must be made in both places. The offsets are not contiguous:
// maf_EventDelays ends at 68 and the next row starts at 72, so a new offset cannot be worked out
// from the row before.
inline constexpr VarRow kVars[] = {
    {"mf_MaxAngle", type::Float, 0},
    {"mf_Delta", type::Float, 4},
    {"mf_MinAngle", type::Float, 8},
    {"mf_TargetAngle", type::Float, 12},
    {"mf_LastStopAngle", type::Float, 16},
    {"mi_Flags", type::Int, 20},
    {"mf_Angle", type::Float, 24},
    {"maf_EventDelays", type::Float, 28, Storage::PlainRun, kListSize},
    {"ms_LeaveMax", type::SoundEvent, 72},
    {"ms_ReachMin", type::SoundEvent, 76},
    {"mi_Interactive", type::Int, 84},
    {"ms_ReachMax", type::SoundEvent, 88},
    {"ms_Stop", type::SoundEvent, 92},
    {"mi_IOId", type::Int, 96, Storage::Scalar, 1, 0, kNone},
    {"mi_LimitMessagesOn", type::Int, 100},
    {"mi_EventObjectCount", type::Int, 104},
    {"mi_LeverType", type::Int, 108},
    {"mi_AnnounceOnLoad", type::Int, 112},
    {"mi_ActivationMessagesOn", type::Int, 116},
    {"mv_RestSight", type::Vector, 120},
    {"mai_ActionAtMax", type::Int, 136, Storage::PlainRun, kListSize},
    {"mi_SoundGroup", type::Int, 176},
    {"ms_LeaveMin", type::SoundEvent, 180},
    {"mi_SoundAsMusic", type::Int, 184},
    {"mf_SlaveFactor", type::Float, 192},
    {"mai_ActionAtStop", type::Int, 204, Storage::PlainRun, kListSize},
    {"mk_owner", type::Int, 244, Storage::Scalar, 1, 0, kNone},
    {"mao_Slaves", type::Object, 252, Storage::PlainRun, kListSize},
    {"mi_FreeRotation", type::Int, 292},
    {"mi_LockAtLimit", type::Int, 296},
    {"mao_EventObjects", type::Object, 304, Storage::PlainRun, kListSize},
    {"mf_ActivationTime", type::Float, 344},
    {"mi_QuarterMode", type::Int, 348},
    {"mi_SlaveCount", type::Int, 356},
    {"ms_StartPositive", type::SoundEvent, 360},
    {"ms_StartNegative", type::SoundEvent, 364},
    {"mai_ActionAtMin", type::Int, 372, Storage::PlainRun, kListSize},
    {"mi_StepValuesOn", type::Int, 412},
    {"mf_ActivationDelay", type::Float, 416},
    {"mi_StopIOId", type::Int, 420, Storage::Scalar, 1, 0, kNone},
};
// The last variable, mi_StopIOId, starts at 420 and takes 4 bytes, which gives 424.
inline constexpr std::uint32_t kBlockSize = 424;
// A table that fails the layout check stops the build instead of corrupting an instance at run
// time.
static_assert(LayoutIsSound(kVars, kBlockSize));

// The model's own key is not listed here, only those of its functions.
inline constexpr KeyRow kKeys[] = {
    {kInitKey, "checks the set-up, converts the limits, keeps the rest sight, counts the lists, sets the limit "
               "flags and the orientation (event 5)"},
    {kStartKey, "registers and restores (event 4)"},
    {kMessagesKey, "takes every waiting message (track 0)"},
    {kWatchKey, "ends a movement in the first frame nobody turned the lever (track 2)"},
    {kActivationKey, "sends the delayed activation value (track 3)"},
    {kRemovalKey, "leaves the manager and saves (event 6 listener)"},
    {kSaveKey, "saves the state (event 8)"},
};

// The position in events is the event number: start at 4, init at 5, save at 8, with 0 for an
// event that has no function. Only the message reader is named as a track; the watch, the delayed
// activation and the removal are reached through the key cache in the lever's source.
inline constexpr ModelDescription kModel = {
    .name = "IO_RotatingLever",
    .key = kModelKey,
    .variablesKey = kOwnVariablesFirst + 0xAE,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kMessagesKey}, .events = {0, 0, 0, 0, kStartKey, kInitKey, 0, 0, kSaveKey}},
};

} // namespace scripts::IO_RotatingLever
