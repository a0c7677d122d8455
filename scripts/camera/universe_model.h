// The description of the universe: the game-state instance that outlives the worlds. The variables other
// models state a byte for keep it; the universe's own follow from byte 240 in its block order.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Universe
{

// Registered function: the main track, which loads the requested world lists.
inline constexpr std::uint32_t kMainKey = 0xCC000089;

// The world list loaded at the first turn, and the main menu's.
inline constexpr std::int32_t kStartWorldList = 0x0B015CEA;
inline constexpr std::int32_t kMainMenuWorldList = 0x0E00016C;

inline constexpr std::uint32_t kMinusOne = 0xFFFFFFFFu;
inline constexpr std::uint32_t kNoVariants[7] = {kMinusOne, kMinusOne, kMinusOne, kMinusOne,
                                                 kMinusOne, kMinusOne, kMinusOne};

inline constexpr VarRow kVars[] = {
    {.name = "Univ_EntryWorld", .type = type::Int, .offset = 0, .flags = kVarSaved, .init = kMinusOne},
    {"mi_PlayerShapeFlag", type::Int, 12},
    {"mi_EventMessagesOn", type::Int, 16},
    {"Univ_WeaponTemplateKey", type::Int, 24},
    {"mi_OnceFlags", type::Int, 28},
    {.name = "Univ_CheckpointWorld", .type = type::Int, .offset = 36, .flags = kVarSaved, .init = kMinusOne},
    {"Univ_FightManagerReady", type::Int, 44},
    {"mi_HintSteps_A", type::Int, 52},
    {"mi_HintSteps_B", type::Int, 56},
    {"mi_HintSteps_C", type::Int, 60},
    {"mi_HintCount13", type::Int, 64},
    {"mi_HintCount28", type::Int, 68},
    {"mi_HintCount21", type::Int, 72},
    // Which checkpoint sector took the restore is decided anew in each load: a world change clears them.
    {.name = "mi_RestoreTaken", .type = type::Int, .offset = 116, .flags = kVarReinit},
    {.name = "mi_RestoreDone", .type = type::Int, .offset = 120, .flags = kVarReinit},
    {"mi_CheckpointValue", type::Int, 124},
    {.name = "Univ_GameStateBits", .type = type::Int, .offset = 132, .flags = kVarSaved},
    {"mb_InterfaceEnabled", type::Int, 136},
    {"mi_HintsOn", type::Int, 140},
    {"mi_HintSwitchEnabled", type::Int, 144},
    {"Univ_DialogManagerReady", type::Int, 148},
    {"Univ_DialogSetInUse", type::Int, 152},
    {"Univ_Option2008", type::Int, 156},
    {"Univ_KeptPlayerWord", type::Int, 168},
    {"mk_FirstMap", type::Int, 172},
    {"Univ_LevelManagerPresent", type::Int, 188},
    {.name = "Univ_Difficulty", .type = type::Int, .offset = 196, .flags = kVarSaved},
    {.name = "Univ_ChangeMapWorld", .type = type::Int, .offset = 200, .flags = kVarSaved, .init = kMinusOne},
    {"Univ_IOManagerPresent", type::Int, 208},
    {"Univ_ActorManagerPresent", type::Int, 216},
    {"Univ_LoadedWorld", type::Int, 220},
    {"Univ_CombatManagerPresent", type::Int, 224},
    {.name = "Univ_NavMapBits", .type = type::Int, .offset = 232, .flags = kVarSaved},
    {"Univ_CamManagerPresent", type::Int, 236},
    {"Univ_VcrManagerPresent", type::Int, 240},
    {"Univ_ProfileBits", type::Int, 244},
    {"Univ_AshWraightActive", type::Int, 248},
    {"Univ_GlobalPresent", type::Int, 252},
    {"mb_FXManagerPresent", type::Int, 256},
    {.name = "Univ_CheckpointObject", .type = type::Int, .offset = 260, .flags = kVarSaved, .init = kMinusOne},
    {"Univ_TitleAreaWord", type::Int, 264},
    {"Univ_Inverse_Rotation", type::Int, 268},
    {"Univ_Option2005", type::Int, 272},
    {"Univ_BackToMainMenu", type::Int, 276},
    {.name = "Univ_WorldVariants",
     .type = type::Int,
     .offset = 280,
     .storage = Storage::AiArray,
     .count = 7,
     .flags = kVarSaved,
     .words = kNoVariants},
    {"Univ_LoadDone", type::Int, 312},
    {.name = "Univ_CompletionFlags", .type = type::Int, .offset = 316, .flags = kVarSaved},
    {"Univ_Option2006", type::Int, 320},
    {"Univ_Option2003", type::Int, 324},
    {"Univ_PlatformFlag", type::Int, 328},
    {.name = "Univ_WorldAlternative", .type = type::Int, .offset = 332, .flags = kVarSaved},
    {"Univ_RequestedWorld", type::Int, 336},
    {"Univ_Inverse_FreeLook", type::Int, 340},
    {.name = "Univ_OptionsWord", .type = type::Int, .offset = 344, .flags = kVarSaved},
    {"Univ_LoadDelay", type::Int, 348},
    {.name = "Univ_LoadCinematic", .type = type::Int, .offset = 352, .init = kMinusOne},
    {"Univ_ReinitRequest", type::Int, 356},
    {"Univ_CameraInsertFrequency", type::Int, 360},
    {"Univ_MainMenuFlag2007", type::Int, 364},
};
inline constexpr std::uint32_t kBlockSize = 368;
static_assert(LayoutIsSound(kVars, kBlockSize));

// A saved game keeps 100 bytes of the universe (headers included): the progress a load takes back, the
// checkpoint and map change it starts from, the world variants and the packed options. The presence
// flags, the load requests and the options' own words describe the running game, not its progress.
inline constexpr std::uint32_t kSavedBytes = 100;
constexpr std::uint32_t SavedExtent(std::span<const VarRow> vars)
{
    std::uint32_t bytes = 0;
    for (const VarRow& v : vars)
    {
        bytes += (v.flags & kVarSaved) != 0 ? VarExtent(v) : 0;
    }
    return bytes;
}
static_assert(SavedExtent(kVars) <= kSavedBytes);

inline constexpr KeyRow kKeys[] = {
    {kMainKey, "loads the requested world lists (track 0)"},
};

inline constexpr ModelDescription kModel = {
    .name = "Universe",
    .key = kOwnKeyFirst + 0x25,
    .variablesKey = kOwnVariablesFirst + 0x25,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kMainKey}},
};

inline constexpr auto kCamManagerPresent = VarOf<std::int32_t>(kVars, "Univ_CamManagerPresent", 33);
inline constexpr auto kEntryWorld = VarOf<std::int32_t>(kVars, "Univ_EntryWorld", 0);
inline constexpr auto kCheckpointWorld = VarOf<std::int32_t>(kVars, "Univ_CheckpointWorld", 5);
inline constexpr auto kChangeMapWorld = VarOf<std::int32_t>(kVars, "Univ_ChangeMapWorld", 27);
inline constexpr auto kLoadedWorld = VarOf<std::int32_t>(kVars, "Univ_LoadedWorld", 30);
inline constexpr auto kNavMapBits = VarOf<std::int32_t>(kVars, "Univ_NavMapBits", 32);
inline constexpr auto kAshWraightActive = VarOf<std::int32_t>(kVars, "Univ_AshWraightActive", 36);
inline constexpr auto kGlobalPresent = VarOf<std::int32_t>(kVars, "Univ_GlobalPresent", 37);
inline constexpr auto kVcrManagerPresent = VarOf<std::int32_t>(kVars, "Univ_VcrManagerPresent", 34);
inline constexpr auto kTitleAreaWord = VarOf<std::int32_t>(kVars, "Univ_TitleAreaWord", 40);
inline constexpr auto kOption2005 = VarOf<std::int32_t>(kVars, "Univ_Option2005", 42);
inline constexpr auto kLoadDone = VarOf<std::int32_t>(kVars, "Univ_LoadDone", 45);
inline constexpr auto kPlatformFlag = VarOf<std::int32_t>(kVars, "Univ_PlatformFlag", 49);
inline constexpr auto kRequestedWorld = VarOf<std::int32_t>(kVars, "Univ_RequestedWorld", 51);
inline constexpr auto kLoadDelay = VarOf<std::int32_t>(kVars, "Univ_LoadDelay", 54);
inline constexpr auto kLoadCinematic = VarOf<std::int32_t>(kVars, "Univ_LoadCinematic", 55);
inline constexpr auto kReinitRequest = VarOf<std::int32_t>(kVars, "Univ_ReinitRequest", 56);
inline constexpr auto kDifficulty = VarOf<std::int32_t>(kVars, "Univ_Difficulty", 26);
// Whether the on-screen event messages are shown.
inline constexpr auto kEventMessagesOn = VarOf<std::int32_t>(kVars, "mi_EventMessagesOn", 2);

} // namespace scripts::Universe
