// The description of the interactive-object manager: the IO table (id and object per entry, not packed),
// the typed list (type and object per entry, packed), the gate list and the last interaction search's
// result. Every level model reaches the manager's bytes only through its procedures.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_Manager
{

inline constexpr std::uint32_t kSetupKey = 0x330009e5;
inline constexpr std::uint32_t kMessagesKey = 0xb6002476;
inline constexpr std::uint32_t kEndKey = 0x32002f9a;
// The manager's object: one per level.
inline constexpr std::uint32_t kObjectKey = 0xb60024a9;

inline constexpr std::uint32_t kEntries = 100;
inline constexpr std::uint32_t kGPs = 12;

inline constexpr VarRow kVars[] = {
    {"mi_IO_Id", type::Int, 4, Storage::PlainRun, kEntries},
    {"mo_IO", type::Object, 408, Storage::PlainRun, kEntries},
    {"mi_TypedIO_Type", type::Int, 812, Storage::PlainRun, kEntries},
    {"mv_Interact_GrabPoint", type::Vector, 1216},
    {"mf_Interact_Width", type::Float, 1228},
    {"mv_Interact_Normal", type::Vector, 1232},
    {"mi_TypedIO_Count", type::Int, 1244},
    {"mo_TypedIO", type::Object, 1252, Storage::PlainRun, kEntries},
    {"mo_GP", type::Object, 1656, Storage::PlainRun, kGPs},
};
inline constexpr std::uint32_t kBlockSize = 1704;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kSetupKey, "set-up: listeners of events 9 and 6, clears the typed and gate lists (event 5)"},
    {kMessagesKey, "relays requests and reports to the gates (event 9 listener)"},
    {kEndKey, "drops the universe's ready flag (event 6 listener)"},
};

// The universe's ready flag, which every registering model tests, and the container's content, which the
// weapon search reads.
inline constexpr CrossRow kWrites[] = {
    {"IOManagerReady", "Universe", 208, type::Int, "IO_Manager::bhv_Setup"},
    {"ContentKind", "IO_BreakableContainer", 12, type::Int, "IO_Manager::fn_FindNearestIO"},
};

inline constexpr ModelDescription kModel = {
    .name = "IO_Manager",
    .key = kOwnKeyFirst + 0xA0,
    .variablesKey = kOwnVariablesFirst + 0xA0,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, 0, kSetupKey, 0}},
    .writes = kWrites,
};

} // namespace scripts::IO_Manager
