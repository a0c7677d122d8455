// The description of the hazard zone: while switched on, the actors of the actor manager's lists inside
// its bounding volume get its hurt message; its on state is kept under its owner key.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_Hazard
{

inline constexpr std::uint32_t kMessagesKey = 0x32002496;
inline constexpr std::uint32_t kHurtKey = 0x32002497;
inline constexpr std::uint32_t kInitKey = 0x3200249A;
inline constexpr std::uint32_t kStartKey = 0x3200249B;
inline constexpr std::uint32_t kSaveKey = 0x3201C926;

// The third entry is the byte offset in the instance block. Offsets need not be contiguous: no row
// covers bytes 36 to 39, between mb_SkipMainActor and mi_HurtKind. The handles in the source file
// find their rows by name, so a rename has to be made in both places.
inline constexpr VarRow kVars[] = {
    {"mf_LastHurtTime", type::Float, 0},
    {"mb_On", type::Int, 4},
    {"mi_OnMessage", type::Int, 8},
    {"mb_CustomMessages", type::Int, 12},
    {"mf_Damage", type::Float, 16},
    {"mi_OffMessage", type::Int, 20},
    {"mf_Period", type::Float, 24},
    {"mi_HurtCode", type::Int, 28},
    {"mb_SkipMainActor", type::Int, 32},
    {"mi_HurtKind", type::Int, 40},
    {"mk_owner", type::Int, 44, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mi_HurtInfo", type::Int, 48},
    {"mb_SkipMisc1", type::Int, 52},
    {"mi_CellsX", type::Int, 56},
    {"mi_CellsY", type::Int, 60},
    {"mb_SkipMisc2", type::Int, 64},
};
// The last row starts at 64 and takes 4 bytes, which gives 68; a row added at the end must raise
// this.
inline constexpr std::uint32_t kBlockSize = 68;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "on, off, checkpoint (track 0)"},
    {kHurtKey, "hurts the actors inside while on (track 2)"},
    {kInitKey, "receives, the kind's info, checks (event 5)"},
    {kStartKey, "the default kind, its saved state, the tracks (event 4)"},
    {kSaveKey, "saves whether it is on (event 8)"},
};

// The position in the events list is the event number, so the zeros hold the unused places and
// keep start at 4, init at 5 and save at 8. No tracks are listed because bhv_Start and the switch
// messages start them.
inline constexpr ModelDescription kModel = {
    .name = "IO_Hazard",
    .key = kOwnKeyFirst + 0xDB,
    .variablesKey = kOwnVariablesFirst + 0xDB,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kStartKey, kInitKey, 0, 0, kSaveKey}},
};

} // namespace scripts::IO_Hazard
