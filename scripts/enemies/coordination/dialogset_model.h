// The description of a dialog set: the level's table of one-liners in the dialog manager's bank layout
// (actor id, dialog type, variant), the bank it goes into, its id and the upload's loop positions.
#pragma once

#include "scripts/enemies/coordination/dialogmanager_model.h"
#include "scripts/kit/description.h"

namespace scripts::DialogSet
{

inline constexpr std::uint32_t kUploadKey = 0x130133EF;
// Absent from the track table below, because bhv_Upload installs it at run time.
inline constexpr std::uint32_t kWatchKey = 0x28000EAF;

// Offsets are literal: the table spans bytes 8 to 2419, so a change of the manager's three
// dimensions also shifts the upload positions and kBlockSize.
inline constexpr VarRow kVars[] = {
    {"mi_DialogSetId", type::Int, 0},
    {"mi_DialogSetBank", type::Int, 4},
    {.name = "mas_DialogSet",
     .type = type::SoundEvent,
     .offset = 8,
     .storage = Storage::AiArray,
     .count = DialogManager::kActors * DialogManager::kTypes * DialogManager::kVariants,
     .dims = {DialogManager::kActors, DialogManager::kTypes, DialogManager::kVariants}},
    {"mi_UploadActor", type::Int, 2420},
    {"mi_UploadVariant", type::Int, 2424},
    {"mi_UploadType", type::Int, 2428},
};
inline constexpr std::uint32_t kBlockSize = 2432;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kUploadKey, "waits for the dialog manager and uploads (track 2)"},
    {kWatchKey, "uploads again when the manager lost its sounds (track 2)"},
};

// The third track entry is track 2, the one bhv_Upload later switches to the watch.
inline constexpr ModelDescription kModel = {
    .name = "DialogSet",
    .key = kOwnKeyFirst + 0x34,
    .variablesKey = kOwnVariablesFirst + 0x34,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {0, 0, kUploadKey}},
};

// The last argument is the row's position in kVars, so inserting or moving a row means renumbering
// these.
inline constexpr auto mi_DialogSetId = VarOf<std::int32_t>(kVars, "mi_DialogSetId", 0);
inline constexpr auto mi_DialogSetBank = VarOf<std::int32_t>(kVars, "mi_DialogSetBank", 1);
inline constexpr auto mas_DialogSet = Array3Of<std::uint32_t>(kVars, "mas_DialogSet", 2);
inline constexpr auto mi_UploadActor = VarOf<std::int32_t>(kVars, "mi_UploadActor", 3);
// The variant's row comes before the type's, unlike the nesting of the loops in fn_Upload, which
// run actor, type, variant.
inline constexpr auto mi_UploadVariant = VarOf<std::int32_t>(kVars, "mi_UploadVariant", 4);
inline constexpr auto mi_UploadType = VarOf<std::int32_t>(kVars, "mi_UploadType", 5);

} // namespace scripts::DialogSet
