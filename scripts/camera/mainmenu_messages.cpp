// The main-menu pages' commands (message 50: the command in the first integer, its argument in the second):
// a new game by difficulty, a chapter, a saved game loaded and started, the option commands handed to the
// in-game menu, and two map changes; the console save list, which holds nothing here.
#include "scripts/camera/mainmenu.h"

#include "engine/ai/natives/aicinema.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigui.h"
#include "engine/ai/natives/airecord.h"
#include "engine/ai/natives/aisave.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/base/engclock.h"
#include "engine/world/scriptmenuhooks.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/global.h"
#include "scripts/camera/menuingame.h"
#include "scripts/camera/menuingame_options.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::MainMenu
{
namespace
{
constexpr auto Univ_OptionsWord = VarOf<std::int32_t>(Universe::kVars, "Univ_OptionsWord");
constexpr auto Univ_CheckpointObject = VarOf<std::int32_t>(Universe::kVars, "Univ_CheckpointObject");
constexpr auto Univ_WorldAlternative = VarOf<std::int32_t>(Universe::kVars, "Univ_WorldAlternative");
// The same universe variable that bhv_Reset writes, so both places must pack it in the same way.
constexpr auto MainmenuMessagesUniv_TitleAreaWord = VarOf<std::int32_t>(Universe::kVars, "Univ_TitleAreaWord");
constexpr auto Univ_CompletionFlags = VarOf<std::int32_t>(Universe::kVars, "Univ_CompletionFlags");
constexpr auto Univ_MainMenuFlag2007 = VarOf<std::int32_t>(Universe::kVars, "Univ_MainMenuFlag2007");

constexpr std::int32_t kCommand = 50;
constexpr std::int32_t kMainmenuMessagesMainPage = 4;
constexpr std::int32_t kSaveListBox = 37;
constexpr std::int32_t kGameStarts = 80;
constexpr std::int32_t kNewGameWorld = 0x4D07964B;
constexpr std::int32_t kNewGameStart = 0x2B08277A;
constexpr std::int32_t kEpilogueWorld = 0x0B00A848;
// One bit of the completion flags. Those flags are in the kept list of bhv_Reset, so the bit
// outlives a return to the title.
constexpr std::uint32_t kEpilogueSeen = 0x10000000u;
// Stepping keeps the page within 0 to 9.
constexpr std::int32_t kLastListPage = 9;
constexpr std::int32_t kShowListArgument = 3001;
// The list and the load wait share this track, so starting one replaces the other.
constexpr int kSaveListTrack = 3;
constexpr int kLoadStatus = 3;
constexpr std::uint32_t kLoadRunning = 0;
constexpr std::uint32_t kLoaded = 1;
constexpr std::uint32_t kLoadFailed = 2;
// The resume point that tells bhv_LoadGame its wait is over and the loaded game can start.
constexpr int kStartLoaded = 1;
// Used for the sound fade and for the wait after it, so the map change comes when the sound is
// gone.
constexpr float kSoundFade = 0.5f;
constexpr std::uint32_t kTitleIndexBit = 28;

ObjRef GlobalRef()
{
    return camera::Resolved(camera::Key::GlobalObject);
}

ObjRef InGameMenu()
{
    return camera::Resolved(camera::Key::MenuInGameObject);
}

void CloseTopPage()
{
    ENG_CloseScriptPage(-1, 1);
}

void ShowSaveList()
{
    AI_Flow_SwitchTrack(kSaveListTrack, FunctionOf(Function::ShowSaveList));
}

// The argument is the step itself, with its sign as the direction. With a step of 1, argument -1
// on page 3 gives page 2, while argument 1 on page 9 changes nothing and the list is not shown
// again.
void StepListPage(AI_Instance* self, std::int32_t argument)
{
    const std::int32_t step = Get(self, mi_ListStep);
    const std::int32_t page = Get(self, mi_ListPage);
    std::int32_t next = page;
    if (argument == step && page < kLastListPage)
    {
        next = page + 1;
    }
    else if (argument == -step && page > 0)
    {
        next = page - 1;
    }
    if (next != page)
    {
        Set(self, mi_ListPage, next);
        ShowSaveList();
    }
}

// Compares with values from the instance's data, not with the constants, so the data can renumber
// the commands. If two values were equal the first test would win, and an unknown argument does
// nothing.
void ListCommand(AI_Instance* self, std::int32_t argument)
{
    if (argument == Get(self, mi_CmdStopList))
    {
        AI_Flow_StopTrack(kSaveListTrack);
    }
    else if (argument == Get(self, mi_CmdTrace))
    {
        Diag_Hook("MainMenu : trace",
                  {static_cast<float>(Get(self, mi_Trace2)), static_cast<float>(Get(self, mi_Trace))});
    }
    else if (argument == Get(self, mi_CmdShowMainPage))
    {
        Set(self, mb_InputSeen, 0);
        // A time that is not negative also keeps bhv_Idle from sending the main page a second
        // time.
        Set(self, mf_LastInputTime, AI_Time_GetCurrent());
        AI_Gui_SendMenuMessage(kMainmenuMessagesMainPage, 0);
    }
}

// The row counts in table A, not in the chapter order of table B: argument 2 starts Level 02,
// while Chapter 02 is level row 3. The table must have been filled before, as bhv_Reset does.
void StartChapter(AI_Instance* self, std::int32_t row)
{
    // Checked before the tables are read, so rows run from 0 to 65 and 66 is refused with a trace.
    if (row < 0 || row >= static_cast<std::int32_t>(kRows))
    {
        Diag_Hook("MainMenu : no such chapter", {static_cast<float>(row)});
        return;
    }
    MenuInGame::fn_ApplyOptions(InGameMenu());
    CloseTopPage();
    Global::fn_GotoMapAt(GlobalRef(), GetAt(self, maw_LevelWorld, row), GetAt(self, maw_LevelStart, row));
    TIM_ResetPlayTime();
}

void Command(AI_Instance* self, const AI_Message& message)
{
    const std::int32_t argument = message.i2;
    switch (message.i1)
    {
    case 2:
        StepListPage(self, argument);
        return;
    case 3:
        if (argument == kShowListArgument)
        {
            AI_Instance* menu = InstanceOf(InGameMenu());
            // The model is checked first because the variable's offset only has a meaning inside a
            // block of that model.
            if (IsOfModel(menu, MenuInGame::kModel) && Get(menu, MenuInGame::mb_StorageReady) != 0)
            {
                ShowSaveList();
            }
        }
        return;
    case 7:
        ListCommand(self, argument);
        return;
    // Listed so that they end here; otherwise they would fall to the default case and reach the
    // option handler.
    case 9:
    case 10:
    case 1004:
        return;
    // The read is requested before the track is switched, because bhv_LoadGame does no more than
    // poll its status.
    case 21:
        Set(self, mi_ListPage, argument);
        AI_Save_ReadGame(argument);
        // The console's storage query: no list of saves on this platform.
        Set(self, mi_ListQuery, 0);
        AI_Flow_SwitchTrack(kSaveListTrack, FunctionOf(Function::LoadGame));
        return;
    case 32:
    {
        CloseTopPage();
        AI_Instance* state = camera::GameState();
        // The bit is set in unsigned arithmetic and the other completion flags stay as they were.
        Set(state, Univ_CompletionFlags,
            static_cast<std::int32_t>(static_cast<std::uint32_t>(Get(state, Univ_CompletionFlags)) | kEpilogueSeen));
        Global::fn_GotoMapAt(GlobalRef(), kEpilogueWorld, -1);
        TIM_ResetPlayTime();
        return;
    }
    case 999:
        // Difficulties 1 to 3 pass unchanged and everything else becomes 0, so both 4 and -1 give
        // 0.
        Global::fn_SetDifficulty(GlobalRef(), argument >= 1 && argument <= 3 ? argument : 0);
        // The same world and start point as row 0 of the level table.
        Global::fn_GotoMapAt(GlobalRef(), kNewGameWorld, kNewGameStart);
        CloseTopPage();
        return;
    case 1001:
        StartChapter(self, argument);
        return;
    case 2007:
        MenuInGame::fn_ApplyOptions(InGameMenu());
        Set(camera::GameState(), Univ_MainMenuFlag2007, 1);
        MenuInGame::fn_CloseMenu(InGameMenu());
        Global::fn_GotoMap(GlobalRef(), kEpilogueWorld);
        return;
    // Numbers not handled above go on as the whole message, since the option handler needs the
    // command as well as its argument.
    default:
        MenuInGame::fn_OptionMessage(InGameMenu(), message);
        return;
    }
}

// The saved game is in the universe: its variants, its title and area, its checkpoint as the next load's
// pending object and its world alternative.
void TakeLoadedGame()
{
    // Comes first: the reads below expect the loaded values in the universe.
    AI_Save_ApplyBuffer();
    Global::fn_RestoreWorldVariants(GlobalRef());
    AI_Instance* state = camera::GameState();
    const auto options = static_cast<std::uint32_t>(Get(state, Univ_OptionsWord));
    // The shift binds tighter than the mask, so this is bit 28 alone: an options word of
    // 0x10000000 gives title 1.
    const std::int32_t title = static_cast<std::int32_t>(options >> kTitleIndexBit & 1u);
    AI_Gui_SetTitleTextIndex(title);
    // Bit 0 holds the title and the bits above it the progress stage: title 1 at stage 3 gives 1 |
    // 6 = 7.
    Set(state, MainmenuMessagesUniv_TitleAreaWord, title | 2 * AI_Game_GetProgressStage());
    // -1 stands for no checkpoint, and then no pending object is set.
    if (const std::int32_t checkpoint = Get(state, Univ_CheckpointObject); checkpoint != -1)
    {
        AI_Wor_SetPendingObject(static_cast<std::uint32_t>(checkpoint));
    }
    if (const std::int32_t alternative = Get(state, Univ_WorldAlternative); alternative != -1)
    {
        Global::fn_SetWorldAlternative(GlobalRef(), alternative);
    }
    CloseTopPage();
    AI_Snd_FadeChannels(kSoundFade);
}

// Called after the wait that follows TakeLoadedGame, so the universe already holds the saved
// values read here.
void StartLoadedGame()
{
    MenuInGame::fn_ApplyOptions(InGameMenu());
    AI_Instance* state = camera::GameState();
    if (const std::int32_t world = Get(state, Universe::kCheckpointWorld); world != -1)
    {
        // A negative index means the world was not found, and the current index is then left
        // alone.
        if (const std::int32_t index = AI_Wor_FindKeyIndex(world); index >= 0)
        {
            AI_Wor_SetCurrentIndex(static_cast<std::uint32_t>(index));
        }
    }
    AI_Gui_SendMenuMessage(kGameStarts, 0);
    Global::fn_GotoMapAt(GlobalRef(), Get(state, Universe::kChangeMapWorld), Get(state, Universe::kEntryWorld));
}
} // namespace

// Goes through the object's messages on each run and passes on only those with the command id.
int bhv_Messages()
{
    AI_Instance* self = AI_CurInstance;
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       if (message.id == kCommand)
                       {
                           Command(self, message);
                       }
                   });
    return kGoOn;
}

// Sends one message and stops its own track, so every new showing needs another switch to this
// function.
int bhv_ShowSaveList()
{
    AI_Gui_SendMenuMessage(kSaveListBox, 0);
    AI_Flow_StopCurrentTrack();
    return kGoOn;
}

// Works in two phases on one track. It polls until the save is loaded, takes it over and waits
// half a second, then comes in again at resume point kStartLoaded and starts the game.
int bhv_LoadGame()
{
    // Tested before the status; otherwise a run after the wait could find the load still marked as
    // done and take the save over a second time.
    if (ResumePoint() == kStartLoaded)
    {
        StartLoadedGame();
        AI_Flow_StopCurrentTrack();
        return kGoOn;
    }
    switch (AI_Save_GetStatus(kLoadStatus))
    {
    case kLoadRunning:
        return kGoOn;
    case kLoadFailed:
        // Asked again on each run until it answers 1, and only then does the track stop.
        if (AI_Cine_RequestLoadMessage() == 1)
        {
            AI_Flow_StopCurrentTrack();
        }
        return kGoOn;
    case kLoaded:
        TakeLoadedGame();
        return Wait(kStartLoaded, kSoundFade);
    // A status outside the three known ones keeps the track polling.
    default:
        return kGoOn;
    }
}

} // namespace scripts::MainMenu
