// The description of the animation jumper: each trigger moves the object's animation a number of frames
// on; a pending jump is kept under its owner key.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_AnimJumper
{

// kModel ties three of these five keys to events; kMessagesKey and kJumpKey appear in kKeys but
// sit on no track or event there.
inline constexpr std::uint32_t kMessagesKey = 0x3300a95e;
inline constexpr std::uint32_t kSetupKey = 0x3300a962;
inline constexpr std::uint32_t kStartKey = 0x3300a963;
inline constexpr std::uint32_t kJumpKey = 0x3300a965;
inline constexpr std::uint32_t kReconcileKey = 0x3300b670;

// A row holds a name, a type and a byte offset. The nine variables take 4 bytes each and lie end
// to end, so a new one would start at 36.
inline constexpr VarRow kVars[] = {
    {"mi_AtBase", type::Int, 0},      {"mi_Started", type::Int, 4},
    {"mf_JumpMin", type::Float, 8},   {"mf_Jump", type::Float, 12},
    {"mf_JumpMax", type::Float, 16},  {"mi_StartAtLoad", type::Int, 20},
    {"mi_RandomJump", type::Int, 24}, {"mk_owner", type::Int, 28, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mi_Jumped", type::Int, 32},
};
// The end of the last variable: mi_Jumped starts at 32 and takes 4 bytes. It has to grow with the
// rows.
inline constexpr std::uint32_t kBlockSize = 36;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "start, stop, checkpoint (track 0)"},
    {kSetupKey, "at its base frame, receipt on, the jump drawn (event 5)"},
    {kStartKey, "the saved pending jump, the message function, a start when asked (event 4)"},
    {kJumpKey, "the jump, once (track 4)"},
    {kReconcileKey, "undoes a jump a rewind took back (event 7)"},
};

// The position in events is the event number, counted from 0, so kReconcileKey in the eighth place
// answers event 7.
inline constexpr ModelDescription kModel = {
    .name = "IO_AnimJumper",
    .key = kOwnKeyFirst + 0x5A8,
    .variablesKey = kOwnVariablesFirst + 0x5A8,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kStartKey, kSetupKey, 0, kReconcileKey}},
};

} // namespace scripts::IO_AnimJumper
