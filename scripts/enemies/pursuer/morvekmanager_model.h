// The description of the object that runs one pursuit of the Morvek over a network of navigation nodes.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::MorvekManager
{

// Describes the manager's variables, its procedures' keys and where they are attached. The handles
// in morvekmanager.h pair a name with its row number in kVars, so the order of the rows matters as
// much as their offsets.
inline constexpr std::uint32_t kMessagesKey = 0x1A006799;
inline constexpr std::uint32_t kInitKey = 0x1A00679C;
inline constexpr std::uint32_t kAutoActivateKey = 0x1A00679D;
inline constexpr std::uint32_t kTrackTargetKey = 0x1A0067A5;

// A new row belongs at the end: one put in the middle would shift the numbers 0 to 14 that the
// handles give.
inline constexpr VarRow kVars[] = {
    {"mo_ACT_Morvek_Target", type::Object, 0},
    {"mo_ACT_Morvek", type::Object, 4},
    {"mo_Network_Root", type::Object, 8},
    {"mi_Network_LastLink", type::Int, 12, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mv_Search_Target", type::Vector, 16},
    {"mo_Network_JumpManager", type::Object, 28},
    {"mo_Network_NextNode", type::Object, 32},
    {"mi_Manager_Flags", type::Int, 36, Storage::Scalar, 1, 0, 1},
    {"mi_Search_Count", type::Int, 40},
    {"mo_Network_CurrentNode", type::Object, 44},
    {"mi_Msg_Activate", type::Int, 48},
    {"mb_Debug", type::Int, 52},
    {"mi_Msg_DeActivate", type::Int, 56},
    {"mb_AutoActivate", type::Int, 60},
    {"mi_Key", type::Int, 64, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
};
// The last row starts at 64 and takes 4 bytes, which makes 68.
inline constexpr std::uint32_t kBlockSize = 68;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "activation, deactivation, root node, jump manager, stop (track 0)"},
    {kInitKey, "inactive, the set-up checks, no network yet (event 5)"},
    {kAutoActivateKey, "activates itself when the data asks (track 1)"},
    {kTrackTargetKey, "advances the node the Morvek reached (track 2)"},
};

// kInitKey follows five zeros and so sits at index 5, its event number. kTrackTargetKey has a row
// in kKeys but isn't among the tracks listed here.
inline constexpr ModelDescription kModel = {
    .name = "MorvekManager",
    .key = kOwnKeyFirst + 0xAA2,
    .variablesKey = kOwnVariablesFirst + 0xAA2,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kMessagesKey, kAutoActivateKey}, .events = {0, 0, 0, 0, 0, kInitKey}},
};

} // namespace scripts::MorvekManager
