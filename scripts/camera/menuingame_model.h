// The in-game menu's block. Five offsets are fixed by the interface models that read them (the sector
// tables at 76 and 284, the recorder flag at 416, the saved time scale at 484, the map periods at 500);
// the others keep their order around them, and the bytes between stay unused.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::MenuInGame
{

// The in-game menu's object.
inline constexpr std::uint32_t kObjectKey = 0x0e0001f6;
// The video list, the periods and both sector tables are sized by this. The sector tables hold 15
// * 2 = 30 cells, written out as a plain .count = 30 in kVars, so a new value here has to be
// carried into those two counts by hand.
inline constexpr std::uint32_t kMapIndexes = 15;

inline constexpr std::uint32_t kStartKey = 0x0E000142;
inline constexpr std::uint32_t kUpdateKey = 0x0E000144;
inline constexpr std::uint32_t kUpdateDisabledKey = 0x0B004309;
inline constexpr std::uint32_t kMessagesKey = 0x08000F2B;
inline constexpr std::uint32_t kClosingKey = 0x0B01D628;
inline constexpr std::uint32_t kOpeningKey = 0x0B01D62A;
inline constexpr std::uint32_t kOpeningGameOverKey = 0x0B01D62C;
inline constexpr std::uint32_t kRemoveBackdropKey = 0x0B004306;
inline constexpr std::uint32_t kRemoveElementsKey = 0x0B00432B;
inline constexpr std::uint32_t kWaitSaveDoneKey = 0x0B004F83;
inline constexpr std::uint32_t kBeginSavePageKey = 0x0B00B896;
inline constexpr std::uint32_t kOpenSavePageKey = 0x0B004F81;
inline constexpr std::uint32_t kWaitSavePageKey = 0x0B00B3A9;

// The two sector tables are laid out crosswise: mai_SectorMask is indexed by sector then column
// (15 by 2), mai_SectorVisited by column then sector (2 by 15), so their index pairs can't be
// swapped. The offsets leave one more word after a one-dimensional AiArray (4 + 60 + 4 = 68) and
// two more after a two-dimensional one (76 + 120 + 8 = 204), while the PlainRun has none (500 + 60
// = 560). 0x3F800000 is the bit pattern of 1.0f, given to the saved time scale.
inline constexpr VarRow kVars[] = {
    {"mi_CurrentSector", type::Int, 0},
    {"mas_NavMapVideo", type::String, 4, Storage::AiArray, kMapIndexes},
    {"mb_MapLocked", type::Int, 68},
    {"mb_BackdropOn", type::Int, 72},
    {.name = "mai_SectorMask",
     .type = type::Int,
     .offset = 76,
     .storage = Storage::AiArray,
     .count = 30,
     .dims = {kMapIndexes, 2, 0}},
    {"mb_Trace", type::Int, 204},
    {"mf_AllowDelayStart", type::Float, 208},
    {"mb_StorageReady", type::Int, 212},
    {"mi_DeclineBoxLevel", type::Int, 216},
    {"mb_GameOver", type::Int, 220},
    {"mi_BackdropEffect", type::Int, 224},
    {"mi_SaveState", type::Int, 228},
    {.name = "mai_SectorVisited",
     .type = type::Int,
     .offset = 284,
     .storage = Storage::AiArray,
     .count = 30,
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
// The last variable starts at 568 and takes 4 bytes, which gives 572; a variable added after it
// must raise this size as well.
inline constexpr std::uint32_t kBlockSize = 572;
// Checked while compiling, so a layout that breaks the rules of LayoutIsSound stops the build
// instead of reaching the models that read the block.
static_assert(LayoutIsSound(kVars, kBlockSize));

// One row for each key above, in the same order, with the track or event it runs on where that is
// fixed.
inline constexpr KeyRow kKeys[] = {
    {kStartKey, "start (track 2 at start)"},
    {kUpdateKey, "frame update while the menu is enabled (track 2)"},
    {kUpdateDisabledKey, "frame update while the menu is disabled (track 2)"},
    {kMessagesKey, "commands and the save-point sequence (track 0)"},
    {kClosingKey, "waits for the backdrop to fade out after a close (track 3)"},
    {kOpeningKey, "opens the in-game page after an open (track 3)"},
    {kOpeningGameOverKey, "blacks the screen and opens the game-over page (track 3)"},
    {kRemoveBackdropKey, "removes the backdrop and the menu elements (event 6)"},
    {kRemoveElementsKey, "removes the menu elements"},
    {kWaitSaveDoneKey, "waits for the save to be written (track 3)"},
    {kBeginSavePageKey, "starts the save page on its track"},
    {kOpenSavePageKey, "opens the save page"},
    {kWaitSavePageKey, "idles while the save page is used"},
};

// The place in .tracks and .events is the track or event number: kStartKey is third and so starts
// track 2, kRemoveBackdropKey is seventh and so answers event 6. The other places stay 0. Object
// key and variables key use the same step, 0x2C5, from their two bases.
inline constexpr ModelDescription kModel = {
    .name = "MenuInGame",
    .key = kOwnKeyFirst + 0x2C5,
    .variablesKey = kOwnVariablesFirst + 0x2C5,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {0, 0, kStartKey}, .events = {0, 0, 0, 0, 0, 0, kRemoveBackdropKey}},
};

// The procedures follow the order of the keys above, one for one: thirteen keys, thirteen
// procedures.
int bhv_Start();
int bhv_Update();
int bhv_UpdateDisabled();
int bhv_Messages();
int bhv_Closing();
int bhv_Opening();
int bhv_OpeningGameOver();
int bhv_RemoveBackdrop();
int bhv_RemoveElements();
int bhv_WaitSaveDone();
int bhv_BeginSavePage();
int bhv_OpenSavePage();
int bhv_WaitSavePage();

// The last argument is the row's position in kVars, counted from 0. A row put in or taken out
// anywhere but at the end shifts the rows behind it, and their numbers here must follow.
inline constexpr auto mi_CurrentSector = VarOf<std::int32_t>(kVars, "mi_CurrentSector", 0);
inline constexpr auto mas_NavMapVideo = ArrayOf<std::uint32_t>(kVars, "mas_NavMapVideo", 1);
inline constexpr auto mb_MapLocked = VarOf<std::int32_t>(kVars, "mb_MapLocked", 2);
inline constexpr auto mb_BackdropOn = VarOf<std::int32_t>(kVars, "mb_BackdropOn", 3);
// Read as {sector, column}, the column being the known or the video-seen mask.
inline constexpr auto mai_SectorMask = Array2Of<std::int32_t>(kVars, "mai_SectorMask", 4);
inline constexpr auto mb_Trace = VarOf<std::int32_t>(kVars, "mb_Trace", 5);
inline constexpr auto mf_AllowDelayStart = VarOf<float>(kVars, "mf_AllowDelayStart", 6);
inline constexpr auto mb_StorageReady = VarOf<std::int32_t>(kVars, "mb_StorageReady", 7);
inline constexpr auto mi_DeclineBoxLevel = VarOf<std::int32_t>(kVars, "mi_DeclineBoxLevel", 8);
inline constexpr auto mb_GameOver = VarOf<std::int32_t>(kVars, "mb_GameOver", 9);
inline constexpr auto mi_BackdropEffect = VarOf<std::int32_t>(kVars, "mi_BackdropEffect", 10);
inline constexpr auto mi_SaveState = VarOf<std::int32_t>(kVars, "mi_SaveState", 11);
// Read as {column, sector}, the other way round from mai_SectorMask.
inline constexpr auto mai_SectorVisited = Array2Of<std::int32_t>(kVars, "mai_SectorVisited", 12);
inline constexpr auto mb_AllowPending = VarOf<std::int32_t>(kVars, "mb_AllowPending", 13);
inline constexpr auto mb_RewindWasRecording = VarOf<std::int32_t>(kVars, "mb_RewindWasRecording", 14);
inline constexpr auto mf_AllowRequestTime = VarOf<float>(kVars, "mf_AllowRequestTime", 15);
inline constexpr auto mb_PauseAllowed = VarOf<std::int32_t>(kVars, "mb_PauseAllowed", 16);
inline constexpr auto mb_OptionsChanged = VarOf<std::int32_t>(kVars, "mb_OptionsChanged", 17);
inline constexpr auto mb_MenuOpen = VarOf<std::int32_t>(kVars, "mb_MenuOpen", 18);
inline constexpr auto mi_ButtonDelay = VarOf<std::int32_t>(kVars, "mi_ButtonDelay", 19);
inline constexpr auto mf_SavedTimeScale = VarOf<float>(kVars, "mf_SavedTimeScale", 20);
// Needs RunOf and not ArrayOf, because its row is stored as a PlainRun.
inline constexpr auto mai_NavMapPeriod = RunOf<std::int32_t>(kVars, "mai_NavMapPeriod", 21);
inline constexpr auto mi_SaveLocation = VarOf<std::int32_t>(kVars, "mi_SaveLocation", 22);
inline constexpr auto mi_SaveBoxState = VarOf<std::int32_t>(kVars, "mi_SaveBoxState", 23);
inline constexpr auto mb_AllowDone = VarOf<std::int32_t>(kVars, "mb_AllowDone", 24);

} // namespace scripts::MenuInGame
