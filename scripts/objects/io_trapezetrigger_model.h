// The description of the trapeze: a bar the player hangs from, that fires once when an actor takes hold of
// it (or a message asks), playing its event tracks and telling its targets and the GPs.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_TrapezeTrigger
{

inline constexpr std::uint32_t kMessagesKey = 0x080015A8;
inline constexpr std::uint32_t kInitKey = 0x080015A9;
inline constexpr std::uint32_t kWatchKey = 0x080015AA;
inline constexpr std::uint32_t kRemoveKey = 0x3200115C;
inline constexpr std::uint32_t kSaveKey = 0x13019194;

// Also fixes the size of the first-delay mask, of which the saved value keeps ten bits. With a
// larger count, targets from index 10 on would lose their bit in the record and get their first
// delay again after a load.
inline constexpr std::uint32_t kTargets = 10;
// The length of both the start and the end run. An entry is a track number plus one: 0 is empty, 3
// means track 2.
inline constexpr std::uint32_t kTracks = 4;

// The numbers are byte offsets into the instance's block. The script looks its variables up by
// these names, so a row and its use must be renamed together.
inline constexpr VarRow kVars[] = {
    {"mb_ResetCycle", type::Int, 0},
    {"mb_MessageFire", type::Int, 4},
    {"mb_SwitchedOff", type::Int, 8},
    {"mi_SentMask", type::Int, 12},
    {"mo_Activator", type::Object, 16},
    {"mb_Fired", type::Int, 20},
    {"mb_Enabled", type::Int, 24},
    {"mb_SavedFlag", type::Int, 28},
    {"mi_State", type::Int, 32},
    {"mao_Targets", type::Object, 44, Storage::PlainRun, kTargets},
    {"mai_TargetSkipOnMessage", type::Int, 92, Storage::PlainRun, kTargets},
    {"maf_TargetFirstDelay", type::Float, 132, Storage::PlainRun, kTargets},
    {"mi_IOId", type::Int, 176, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mai_EndTracks", type::Int, 192, Storage::PlainRun, kTracks},
    {"mai_TargetKind", type::Int, 212, Storage::PlainRun, kTargets},
    {"mk_owner", type::Int, 264, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mb_AlwaysAsk", type::Int, 268},
    {"maf_TargetDelay", type::Float, 272, Storage::PlainRun, kTargets},
    {"mb_LimitRewind", type::Int, 316},
    {"mb_ResetPlayerFlag", type::Int, 320},
    {"mai_StartTracks", type::Int, 328, Storage::PlainRun, kTracks},
};
// The last run starts at 328 and holds 4 entries of 4 bytes: 328 + 16 = 344.
inline constexpr std::uint32_t kBlockSize = 344;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "switches on and off, saves (track 0)"},
    {kInitKey, "registers, restores and hands its track to the watch (event 5 then track 2)"},
    {kWatchKey, "fires when an actor hangs from it, then its reset cycle (track 2)"},
    {kRemoveKey, "leaves the manager's lists and saves (event 6)"},
    {kSaveKey, "saves (event 8)"},
};

// Only init is given a track here, at position 2. At run time it puts the message function on
// track 0 and the watch on its own track. Event positions 6 and 8 hold remove and save.
inline constexpr ModelDescription kModel = {
    .name = "IO_TrapezeTrigger",
    .key = kOwnKeyFirst + 0xC4,
    .variablesKey = kOwnVariablesFirst + 0xC4,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {0, 0, kInitKey}, .events = {0, 0, 0, 0, 0, 0, kRemoveKey, 0, kSaveKey}},
};

} // namespace scripts::IO_TrapezeTrigger
