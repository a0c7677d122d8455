// The title screen's block: the command arguments its data gives, the opening fade, the last input, the
// console save list's page and the two tables of start points (world, start point, name), 66 rows each.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::MainMenu
{

// The main-menu object: the shell's pages send their commands to it.
inline constexpr std::uint32_t kObjectKey = 0x0B0044CA;
// Sizes the arrays in the block, the two source tables and the range check of the chapter command,
// so these change together.
inline constexpr std::uint32_t kRows = 66;

// Names the function the model starts on track 2. The next five keys are the ones FunctionOf looks
// up for track switches.
inline constexpr std::uint32_t kStartKey = 0x0B0044DC;
inline constexpr std::uint32_t kFadeInKey = 0x0B004509;
inline constexpr std::uint32_t kIdleKey = 0x0B0044E2;
inline constexpr std::uint32_t kMessagesKey = 0x0B0044D6;
inline constexpr std::uint32_t kShowSaveListKey = 0x0B004F85;
inline constexpr std::uint32_t kLoadGameKey = 0x0B004F87;
inline constexpr std::uint32_t kResetKey = 0x0B0044D9;
inline constexpr std::uint32_t kFillLevelTableKey = 0x090002CE;
inline constexpr std::uint32_t kFillChapterTableKey = 0x3300C8EC;
inline constexpr std::uint32_t kHideActorKey = 0x0B0044DA;
inline constexpr std::uint32_t kShowActorKey = 0x0B0044DB;

// The command arguments of the instance data.
inline constexpr std::int32_t kListStep = 1;
// These three are starting values only. ListCommand compares against the instance's variables,
// which begin with them.
inline constexpr std::int32_t kCmdStopList = 1;
inline constexpr std::int32_t kCmdTrace = 2;
inline constexpr std::int32_t kCmdShowMainPage = 3;
// The bit pattern of -1.0f in IEEE 754, since a row's initial value is given as raw bits. It marks
// both stored times as not yet set.
inline constexpr std::uint32_t kMinusOneFloat = 0xBF800000u;

// The accessors below name each row by its index, so a row put in the middle shifts the index of
// all later ones. An array of 66 four-byte elements takes 268 bytes here, 264 for the elements and
// 4 more: maw_ChapterWorld starts at 12 and the next variable at 280.
inline constexpr VarRow kVars[] = {
    {"mi_Trace", type::Int, 0},
    {.name = "mi_CmdShowMainPage", .type = type::Int, .offset = 4, .init = kCmdShowMainPage},
    {.name = "mi_ListStep", .type = type::Int, .offset = 8, .init = kListStep},
    {"maw_ChapterWorld", type::Int, 12, Storage::AiArray, kRows},
    {.name = "mf_FadeStart", .type = type::Float, .offset = 280, .init = kMinusOneFloat},
    {"mas_LevelName", type::String, 284, Storage::AiArray, kRows},
    {"mo_CameraTarget", type::Object, 552},
    {.name = "mf_LastInputTime", .type = type::Float, .offset = 556, .init = kMinusOneFloat},
    {"maw_LevelStart", type::Int, 560, Storage::AiArray, kRows},
    {"maw_ChapterStart", type::Int, 828, Storage::AiArray, kRows},
    {.name = "mi_CmdStopList", .type = type::Int, .offset = 1096, .init = kCmdStopList},
    {"mi_ListPage", type::Int, 1100},
    {.name = "mi_CmdTrace", .type = type::Int, .offset = 1104, .init = kCmdTrace},
    {"maw_LevelWorld", type::Int, 1108, Storage::AiArray, kRows},
    {"mb_InputSeen", type::Int, 1376},
    {"mi_ListQuery", type::Int, 1380},
    {"mas_ChapterName", type::String, 1384, Storage::AiArray, kRows},
    {"mi_Trace2", type::Int, 1652},
};
// The last variable starts at 1652 and is four bytes long, which gives 1656.
inline constexpr std::uint32_t kBlockSize = 1656;
// Checks the offsets and the size while compiling, so a wrong edit of the rows stops the build.
static_assert(LayoutIsSound(kVars, kBlockSize));

// Pairs each function key with a short description. A behaviour that gets a new key needs a row
// here too.
inline constexpr KeyRow kKeys[] = {
    {kStartKey, "sets the title scene up (track 2 at start)"},
    {kFadeInKey, "the opening fade (track 2)"},
    {kIdleKey, "keeps the main page up and notes the input (track 2)"},
    {kMessagesKey, "the pages' commands (track 0)"},
    {kShowSaveListKey, "the console save list (track 3)"},
    {kLoadGameKey, "waits for a load and starts the loaded game (track 3)"},
    {kResetKey, "resets the game state and fills both tables (event 5)"},
    {kFillLevelTableKey, "fills the level table"},
    {kFillChapterTableKey, "fills the chapter table"},
    {kHideActorKey, "hides the main actor behind a black screen"},
    {kShowActorKey, "shows the main actor again"},
};

// The position in each list is the number of the track or event: kStartKey is third and so runs on
// track 2, kResetKey is sixth and answers event 5. A zero leaves the place empty.
inline constexpr ModelDescription kModel = {
    .name = "MainMenu",
    .key = kOwnKeyFirst + 0x760,
    .variablesKey = kOwnVariablesFirst + 0x760,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {0, 0, kStartKey}, .events = {0, 0, 0, 0, 0, kResetKey}},
};

// The behaviours take no arguments. Those that need their object or instance read AI_CurObject and
// AI_CurInstance, so these must be set before a call.
int bhv_Start();
int bhv_FadeIn();
int bhv_Idle();
int bhv_Messages();
int bhv_ShowSaveList();
int bhv_LoadGame();
int bhv_Reset();
int bhv_FillLevelTable();
int bhv_FillChapterTable();
int bhv_HideActor();
int bhv_ShowActor();

// The last argument is the row's index in kVars, counted from 0, and has to match the name beside
// it.
inline constexpr auto mi_Trace = VarOf<std::int32_t>(kVars, "mi_Trace", 0);
inline constexpr auto mi_CmdShowMainPage = VarOf<std::int32_t>(kVars, "mi_CmdShowMainPage", 1);
inline constexpr auto mi_ListStep = VarOf<std::int32_t>(kVars, "mi_ListStep", 2);
inline constexpr auto maw_ChapterWorld = ArrayOf<std::int32_t>(kVars, "maw_ChapterWorld", 3);
// Negative while no fade is running; bhv_FadeIn sets it and puts it back to -1.
inline constexpr auto mf_FadeStart = VarOf<float>(kVars, "mf_FadeStart", 4);
// Each element is the 32-bit address of a name, not the text itself.
inline constexpr auto mas_LevelName = ArrayOf<std::uint32_t>(kVars, "mas_LevelName", 5);
inline constexpr auto mo_CameraTarget = VarOf<std::uint32_t>(kVars, "mo_CameraTarget", 6);
// Negative until bhv_Idle has sent the main page for the first time.
inline constexpr auto mf_LastInputTime = VarOf<float>(kVars, "mf_LastInputTime", 7);
inline constexpr auto maw_LevelStart = ArrayOf<std::int32_t>(kVars, "maw_LevelStart", 8);
inline constexpr auto maw_ChapterStart = ArrayOf<std::int32_t>(kVars, "maw_ChapterStart", 9);
inline constexpr auto mi_CmdStopList = VarOf<std::int32_t>(kVars, "mi_CmdStopList", 10);
// Set by command 21 from its argument and moved by one page at a time in StepListPage.
inline constexpr auto mi_ListPage = VarOf<std::int32_t>(kVars, "mi_ListPage", 11);
inline constexpr auto mi_CmdTrace = VarOf<std::int32_t>(kVars, "mi_CmdTrace", 12);
inline constexpr auto maw_LevelWorld = ArrayOf<std::int32_t>(kVars, "maw_LevelWorld", 13);
// Rewritten on every idle run, so it tells about the latest run only.
inline constexpr auto mb_InputSeen = VarOf<std::int32_t>(kVars, "mb_InputSeen", 14);
inline constexpr auto mi_ListQuery = VarOf<std::int32_t>(kVars, "mi_ListQuery", 15);
inline constexpr auto mas_ChapterName = ArrayOf<std::uint32_t>(kVars, "mas_ChapterName", 16);
inline constexpr auto mi_Trace2 = VarOf<std::int32_t>(kVars, "mi_Trace2", 17);

} // namespace scripts::MainMenu
