// The in-game menu's block. Five offsets are fixed by the interface models that read them (the sector
// tables at 76 and 284, the recorder flag at 416, the saved time scale at 484, the map periods at 500);
// the others keep their order around them, and the bytes between stay unused.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::MenuInGame
{

// The in-game menu's object.
inline constexpr std::uint32_t kObjectKey = 0x0e0001f6;
inline constexpr std::uint32_t kMapIndexes = 15;

inline constexpr VarRow kVars[] = {
    {"mi_CurrentSector", type::Int, 0},
    {"mas_NavMapVideo", type::String, 4, Storage::AiArray, kMapIndexes},
    {"mb_MapLocked", type::Int, 68},
    {"mb_BackdropOn", type::Int, 72},
    {.name = "mai_SectorMask", .type = type::Int, .offset = 76, .storage = Storage::AiArray, .count = 30,
     .dims = {kMapIndexes, 2, 0}},
    {"mb_Trace", type::Int, 204},
    {"mf_AllowDelayStart", type::Float, 208},
    {"mb_StorageReady", type::Int, 212},
    {"mi_DeclineBoxLevel", type::Int, 216},
    {"mb_GameOver", type::Int, 220},
    {"mi_BackdropEffect", type::Int, 224},
    {"mi_SaveState", type::Int, 228},
    {.name = "mai_SectorVisited", .type = type::Int, .offset = 284, .storage = Storage::AiArray, .count = 30,
     .dims = {2, kMapIndexes, 0}},
    {"mb_AllowPending", type::Int, 412},
    {"mb_RewindWasRecording", type::Int, 416},
    {"mf_AllowRequestTime", type::Float, 420},
    {"mb_PauseAllowed", type::Int, 424},
    {"mb_OptionsChanged", type::Int, 428},
    {"mb_MenuOpen", type::Int, 432},
    {"mi_ButtonDelay", type::Int, 436},
    {"mf_SavedTimeScale", type::Float, 484, Storage::Scalar, 1, 0, 0x3F800000u},
    {"mai_NavMapPeriod", type::Int, 500, Storage::PlainRun, kMapIndexes},
    {"mi_SaveLocation", type::Int, 560},
    {"mi_SaveBoxState", type::Int, 564},
    {"mb_AllowDone", type::Int, 568},
};
inline constexpr std::uint32_t kBlockSize = 572;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr ModelDescription kModel = {
    .name = "MenuInGame",
    .key = kOwnKeyFirst + 0x2C5,
    .variablesKey = kOwnVariablesFirst + 0x2C5,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = {},
    .data = {},
};

inline constexpr auto mb_OptionsChanged = VarOf<std::int32_t>(kVars, "mb_OptionsChanged");

} // namespace scripts::MenuInGame
