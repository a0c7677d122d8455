// The description of the action copier: on its trigger it takes over the first three actions of another
// object and plays the first; after a rewind to before that it goes back to its initial action.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_ActionCopier
{

inline constexpr std::uint32_t kMessagesKey = 0x3300a151;
inline constexpr std::uint32_t kSetupKey = 0x3300a154;
inline constexpr std::uint32_t kStartKey = 0x3300a155;
inline constexpr std::uint32_t kReconcileKey = 0x3300b668;

inline constexpr VarRow kVars[] = {
    {"mi_Copied", type::Int, 0},
    {"mo_ActionSource", type::Object, 4},
    {"mi_AtInitAction", type::Int, 8},
};
inline constexpr std::uint32_t kBlockSize = 12;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "110 or Event 206 copies the actions (track 0)"},
    {kSetupKey, "receipt on, not copied, at the initial action (event 5)"},
    {kStartKey, "the message function (event 4)"},
    {kReconcileKey, "back to the initial action when neither copied nor there (event 7)"},
};

inline constexpr ModelDescription kModel = {
    .name = "IO_ActionCopier",
    .key = kOwnKeyFirst + 0x5A7,
    .variablesKey = kOwnVariablesFirst + 0x5A7,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kStartKey, kSetupKey, 0, kReconcileKey}},
};

} // namespace scripts::IO_ActionCopier
