// The description of the breakable container: a small object with content that a hurt, a message or a
// sweep smashes, giving its object, weapon or found item, and that stays broken under its owner key.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_BreakableContainer
{

// Four of these keys fill event slots in kModel; kMessagesKey and kBrokenKey stand in no slot
// there, so only the texts in kKeys tie them to tracks 0 and 2.
inline constexpr std::uint32_t kMessagesKey = 0x0800146A;
inline constexpr std::uint32_t kInitKey = 0x0800146B;
inline constexpr std::uint32_t kSyncKey = 0x3200C22C;
inline constexpr std::uint32_t kBrokenKey = 0x3300015F;
inline constexpr std::uint32_t kRemoveKey = 0x32001165;
inline constexpr std::uint32_t kSaveKey = 0x32034339;

// The offsets are not contiguous: with four-byte fields, bytes 24 to 27, 32 to 35, 56 to 67 and 72
// to 83 have no row. Keep the offsets as given when adding a row, rather than packing the rows
// together.
inline constexpr VarRow kVars[] = {
    {"mf_BreakTime", type::Float, 0},
    {"mb_ContentGiven", type::Int, 4},
    {"mi_ProgressFlag", type::Int, 8},
    {"mi_ContentKind", type::Int, 12},
    {"mf_Param16", type::Float, 16},
    {"mf_Weight", type::Float, 20},
    {"mo_DroppedWeapon", type::Object, 28},
    {"mi_SizeClass", type::Int, 36},
    {"mo_ContentObject", type::Object, 40},
    {"mo_ContentWeapon", type::Object, 44},
    {"mf_Param48", type::Float, 48},
    {"mb_CellBlocked", type::Int, 52},
    {"mk_owner", type::Int, 68, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mb_ContentSynced", type::Int, 84},
    {"mb_Sturdy", type::Int, 88},
    {"mk_BreakSound", type::SoundEvent, 92},
    {"mo_Replacement", type::Object, 96},
};
// The last row starts at 96 and takes four bytes, which gives 100; a row added after it needs a
// larger size.
inline constexpr std::uint32_t kBlockSize = 100;
static_assert(LayoutIsSound(kVars, kBlockSize));

// The track and event numbers in these texts are plain words, so a change to kModel.data has to be
// repeated here by hand.
inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "hurts, switch-on and checkpoint (track 0)"},
    {kInitKey, "size class, saved state, typed list and cell, then the message loop (event 5)"},
    {kSyncKey, "collision, cell and typed list follow the broken state; takes back the content (event 7)"},
    {kBrokenKey, "gives the content and shows the replacement (track 2)"},
    {kRemoveKey, "saves; an intact container leaves the typed list and frees its cell (event 6)"},
    {kSaveKey, "saves (event 8)"},
};

// The event list goes by position: the five leading zeros put kInitKey at index 5, followed by
// remove at 6, sync at 7 and save at 8.
inline constexpr ModelDescription kModel = {
    .name = "IO_BreakableContainer",
    .key = kOwnKeyFirst + 0xC8,
    .variablesKey = kOwnVariablesFirst + 0xC8,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, 0, kInitKey, kRemoveKey, kSyncKey, kSaveKey}},
};

} // namespace scripts::IO_BreakableContainer
