// The description of the portal: triggered, it switches sectors, grants a one-time upgrade or runs its whole
// sequence, which carries the main actor to its destination and into the world of the chosen slot.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_Portal
{

// bhv_Start and bhv_Messages look up kMessagesKey and kSequenceKey to switch tracks; the start,
// init and remove keys are tied to events in kModel.
inline constexpr std::uint32_t kInitKey = 0x3300bc0d;
inline constexpr std::uint32_t kStartKey = 0x3300bc0e;
inline constexpr std::uint32_t kMessagesKey = 0x3300bc0a;
inline constexpr std::uint32_t kSequenceKey = 0x3300bc10;
inline constexpr std::uint32_t kRemoveKey = 0x3300bc0f;

// Sizes mak_SlotWorlds and also sets the range that fn_SelectSlot and bhv_Sequence accept, 0 to 8.
inline constexpr std::uint32_t kSlots = 9;
inline constexpr std::uint32_t kSectorPairs = 2;
// Written out in full because entries left out would become 0 instead of 0xFFFFFFFF. Raising
// kSlots needs more values here.
inline constexpr std::uint32_t kNoSlotWorld[kSlots] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                                                       0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};

// The offsets leave gaps: mak_SlotWorlds takes nine 4-byte entries from 152 to 187, and
// mao_SectorsOffB begins at 192.
inline constexpr VarRow kVars[] = {
    {"mo_FollowUp", type::Object, 80},
    {"mi_SequenceStarted", type::Int, 84},
    {"mo_Sequence", type::Object, 88},
    {"mo_SlotTarget", type::Object, 92},
    {.name = "mi_IOId", .type = type::Int, .offset = 96, .init = 0xFFFFFFFFu},
    {"mao_SectorsOn", type::Object, 104, Storage::PlainRun, kSectorPairs},
    {"mo_Destination", type::Object, 112},
    {"mi_SequenceSeen", type::Int, 116},
    {"mi_Slot", type::Int, 124},
    {"mi_SequenceDone", type::Int, 128},
    {"mao_SectorsOffA", type::Object, 136, Storage::PlainRun, kSectorPairs},
    {.name = "mak_SlotWorlds",
     .type = type::Int,
     .offset = 152,
     .storage = Storage::PlainRun,
     .count = kSlots,
     .words = kNoSlotWorld},
    {"mao_SectorsOffB", type::Object, 192, Storage::PlainRun, kSectorPairs},
    {.name = "mi_Variant", .type = type::Int, .offset = 200, .init = 0xFFFFFFFFu},
    {"mi_Arrived", type::Int, 208},
};
// mi_Arrived at 208 plus its 4 bytes gives 212.
inline constexpr std::uint32_t kBlockSize = 212;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kInitKey, "receives, clears the sequence's progress (event 5)"},
    {kStartKey, "registers, the message loop, announces (event 4)"},
    {kMessagesKey, "triggers and slot choices (track 0)"},
    {kSequenceKey, "waits for the sequence, carries the main actor over (track 2)"},
    {kRemoveKey, "leaves the manager (event 6)"},
};

// No track is filled at the start, because bhv_Start sets track 0 and a trigger sets track 2. The
// place in the event list is the event number, so the four leading zeros put kStartKey at 4,
// kInitKey at 5 and kRemoveKey at 6.
inline constexpr ModelDescription kModel = {
    .name = "IO_Portal",
    .key = kOwnKeyFirst + 0xD4,
    .variablesKey = kOwnVariablesFirst + 0xD4,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kStartKey, kInitKey, kRemoveKey}},
};

} // namespace scripts::IO_Portal
