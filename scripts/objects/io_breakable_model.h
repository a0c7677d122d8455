// The description of the breakable: an object a suitable attacker breaks in waves of debris, swapping its
// intact parts for broken ones, that stays broken under its owner key.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_Breakable
{

// Five of these seven keys are wired to events in kModel. The message and break keys are not, and
// their kKeys labels place them on tracks 0 and 2.
inline constexpr std::uint32_t kMessagesKey = 0x32002A3A;
inline constexpr std::uint32_t kInitKey = 0x32002A3B;
inline constexpr std::uint32_t kBreakKey = 0x32002A3D;
inline constexpr std::uint32_t kUnregisterKey = 0x32002A43;
inline constexpr std::uint32_t kRestoreKey = 0x3200E610;
inline constexpr std::uint32_t kRegisterKey = 0x32002A3C;
inline constexpr std::uint32_t kSaveKey = 0x13019195;

// These counts size the runs in kVars: ten debris slots in five arrays, three parts in two, four
// targets in three. Changing a count moves the offsets that follow it.
inline constexpr std::uint32_t kDebris = 10;
inline constexpr std::uint32_t kParts = 3;
inline constexpr std::uint32_t kNotified = 4;

// An AiArray takes one four-byte word more than its elements: ten floats from 0 reach 44, where
// mb_Broken starts. A PlainRun takes only its elements: ten ints from 60 end at 100, where
// maf_DebrisDelay starts.
inline constexpr VarRow kVars[] = {
    {"maf_DebrisTime", type::Float, 0, Storage::AiArray, kDebris},
    {"mb_Broken", type::Int, 44},
    {"mf_Health", type::Float, 48},
    {"mi_Stage", type::Int, 52},
    {"mai_DebrisSpawned", type::Int, 60, Storage::PlainRun, kDebris},
    {"maf_DebrisDelay", type::Float, 100, Storage::AiArray, kDebris},
    {"maf_NotifyDelay", type::Float, 144, Storage::AiArray, kNotified},
    {"mk_BreakSound", type::SoundEvent, 164},
    {"mi_IOId", type::Int, 172, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mao_BrokenParts", type::Object, 180, Storage::PlainRun, kParts},
    {"mi_ProgressFlag", type::Int, 192, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mao_DebrisEmitters", type::Object, 200, Storage::PlainRun, kDebris},
    {"mi_AttackerFilter", type::Int, 240},
    {"mao_Debris", type::Object, 248, Storage::PlainRun, kDebris},
    {"mao_IntactParts", type::Object, 292, Storage::PlainRun, kParts},
    {"mk_owner", type::Int, 304, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mk_FinalSound", type::SoundEvent, 308},
    {"mao_NotifyTargets", type::Object, 316, Storage::PlainRun, kNotified},
    {"mb_AnnounceAtStart", type::Int, 332},
    {"mai_NotifyId", type::Int, 344, Storage::PlainRun, kNotified},
    {"mi_ReportValue", type::Int, 360, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
};
// The last variable starts at 360 and takes four bytes, so the block ends at 364.
inline constexpr std::uint32_t kBlockSize = 364;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "hurts, switch-on, broken display, checkpoint (track 0)"},
    {kInitKey, "health, collision, saved state, then the message loop (event 5)"},
    {kBreakKey, "the staged break (track 2)"},
    {kUnregisterKey, "saves and leaves the manager's lists (event 6)"},
    {kRestoreKey, "collision and intact parts back unless broken (event 7)"},
    {kRegisterKey, "joins the manager's lists (event 4)"},
    {kSaveKey, "saves (event 8)"},
};

// The position in the events list is the event number: slots 0 to 3 stay zero, slot 4 registers, 5
// initialises, 6 unregisters, 7 restores and 8 saves.
inline constexpr ModelDescription kModel = {
    .name = "IO_Breakable",
    .key = kOwnKeyFirst + 0xC6,
    .variablesKey = kOwnVariablesFirst + 0xC6,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kRegisterKey, kInitKey, kUnregisterKey, kRestoreKey, kSaveKey}},
};

} // namespace scripts::IO_Breakable
