// The title screen: the title scene and its fade on real time, the main page kept up, the pages'
// commands, the console save list's page, a saved game loaded back and started, a failed load, and the
// reset that keeps the options, the world requests and the managers' presence.
#include "engine/ai/aiglobals.h"
#include "engine/ai/aiinstrec.h"
#include "engine/ai/airesolve.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aigui.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/airecord.h"
#include "engine/ai/natives/aisave.h"
#include "engine/ai/natives/aiview.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/base/engclock.h"
#include "engine/display/camera.h"
#include "engine/display/displaycontext.h"
#include "engine/gfx/effectscript.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/world.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_model.h"
#include "scripts/camera/mainmenu_model.h"
#include "scripts/camera/menuingame.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/coordination/gameinterfacemanager_model.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/vars.h"
#include "tests/support/menu_shell.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

using namespace scripts;

namespace mainmenu_test
{
// The effect script the menu holds the screen black with; the tests read its floats 25001 and
// 25002.
constexpr std::int32_t kBlack = 1023;
// The clock counts microseconds: SetUp's 100 * kSecond is read back by the fade test as a start
// time of 100.0.
constexpr std::int64_t kSecond = 1000000;

// Finds a universe variable's offset by its name, comparing the text and not the pointers. An
// unknown name fails the test but does not stop it: the handle returned then points at offset 0,
// so later reads under that name mean nothing.
Var<std::int32_t> UniverseVar(const char* name)
{
    for (const VarRow& row : Universe::kVars)
    {
        if (std::string_view(row.name) == name)
        {
            return Var<std::int32_t>{row.offset};
        }
    }
    ADD_FAILURE() << name;
    return Var<std::int32_t>{0};
}

class MainMenuTest : public ScriptTest
{
protected:
    // The menu's actor is created last because its start already uses the rest: the universe
    // instance, the mapped objects, global object 0, the shell and the clock. Anything a test
    // needs at that start has to be set up here, above it.
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene(
            {&MainMenu::kModel, &Universe::kModel, &GameInterfaceManager::kModel, &MenuInGame::kModel, &Global::kModel},
            {MenuInGame::kObjectKey, GameInterfaceManager::kObjectKey, Global::kObjectKey, Camera::kObjectKey});
        WOR_CurrentWorld = World();
        universe = AI_InstanceOfObject(QuietActor(Universe::kModel));
        ENG_UniverseInstance = universe;
        interface = QuietActor(GameInterfaceManager::kModel);
        MapObject(GameInterfaceManager::kObjectKey, interface);
        global = QuietActor(Global::kModel);
        MapObject(Global::kObjectKey, global);
        inGameMenu = QuietActor(MenuInGame::kModel);
        MapObject(MenuInGame::kObjectKey, inGameMenu);
        camera = Plain();
        MapObject(Camera::kObjectKey, camera);
        actor = Receiver();
        AI_Glob_SetObject(actor, 0);
        // The shell must exist before the menu does, since it also counts the call the menu makes
        // at its own start; the reset test expects that one in its total.
        m_shell.emplace();
        TIM_Clock.now = 100 * kSecond;
        menu = Actor(MainMenu::kModel);
        self = AI_InstanceOfObject(menu);
    }
    // These globals outlive a test. They are cleared before the base class tears the scene down,
    // so that none is left pointing at an object of a finished test.
    void TearDown() override
    {
        m_shell.reset();
        AI_Glob_SetObject(nullptr, 0);
        AI_Wor_ClearPendingObject();
        AI_Gui_SetPauseMenuAllowed(1);
        ENG_UniverseInstance = nullptr;
        WOR_CurrentWorld = nullptr;
        ScriptTest::TearDown();
    }
    // A track holds a function address and a script names its functions by key, so the key is
    // resolved first and the two are compared as 32-bit addresses. A stopped track has a null
    // function.
    bool TrackRuns(const AI_Instance* instance, int track, std::uint32_t key) const
    {
        return ADDR32_FromPtr(instance->tracks[track].function) == AI_ResolveKey(type::Function, key);
    }
    // Sends the menu a page's command as message 50, with the command in i1 and its argument in
    // i2, then runs one frame so that the messages track can act on it before the caller checks
    // the result.
    void Command(std::int32_t command, std::int32_t argument)
    {
        AI_Message message{};
        message.id = 50;
        message.i1 = command;
        message.i2 = argument;
        AI_Msg_Send(menu, &message);
        Frame();
    }
    // Past the opening fade: the main page is up.
    void ToIdle()
    {
        // The fade takes its start time in the second frame, so the clock may move only after
        // both. One second is more than the half second of the fade, and the next frame then goes
        // on to the main page.
        Frames(2);
        TIM_Clock.now += kSecond;
        Frame();
        ASSERT_TRUE(TrackRuns(self, 2, MainMenu::kIdleKey));
    }
    std::int32_t U(const char* name) const { return Get(universe, UniverseVar(name)); }
    void SetU(const char* name, std::int32_t value) { Set(universe, UniverseVar(name), value); }

    MenuShell& shell() { return *m_shell; }
    AI_Instance* universe = nullptr;
    OBJ_GameObject* interface = nullptr;
    OBJ_GameObject* global = nullptr;
    OBJ_GameObject* inGameMenu = nullptr;
    OBJ_GameObject* camera = nullptr;
    OBJ_GameObject* actor = nullptr;
    OBJ_GameObject* menu = nullptr;
    AI_Instance* self = nullptr;

private:
    // Optional so that SetUp can build it once the scene is open and TearDown can drop it before
    // the scene goes.
    std::optional<MenuShell> m_shell;
};

TEST_F(MainMenuTest, TheTitleSceneFadesInOverHalfASecondOfRealTimeAndOpensTheMainPage)
{
    ASSERT_GT(World()->viewCount, 0u);
    // The view's display, which the field of view goes to; the current display comes back after it.
    DISP_DisplayContext* const savedDisplay = DISP_CurrentContext;
    DISP_DisplayContext display{};
    DISP_Camera_Init(&display.camera);
    // Starts away from the expected 1.3, so the later check passes only if the title scene has set
    // it.
    display.camera.fieldOfView = 1.0f;
    World()->views[0].context = &display;
    OBJ_GameObject* target = Plain();
    const MATH_Vector at{3.0f, -4.0f, 5.0f};
    OBJ_SetMatrixTranslation(target, &at);
    Set(self, MainMenu::mo_CameraTarget, RefOf(target));
    SetU("Univ_BackToMainMenu", 1);
    Frame();
    MATH_Vector placed{};
    AI_Obj_GetPosition(camera, &placed);
    EXPECT_FLOAT_EQ(placed.x, 3.0f);
    EXPECT_FLOAT_EQ(placed.y, -4.0f);
    EXPECT_FLOAT_EQ(placed.z, 5.0f);
    EXPECT_FLOAT_EQ(AI_View_GetFieldOfView(0), 1.3f);
    // The display is a local of this test, so the view must let go of it before the test ends.
    World()->views[0].context = nullptr;
    DISP_CurrentContext = savedDisplay;
    EXPECT_EQ(Get(AI_InstanceOfObject(interface), GameInterfaceManager::mi_DeactivateCount), 1);
    EXPECT_EQ(TakeNewest(inGameMenu).id, 111) << "the in-game menu stops reacting";
    EXPECT_FLOAT_EQ(GFX_GetEffectFloat(menu, kBlack, 25001), 1000000.0f) << "held black";
    EXPECT_TRUE(TrackRuns(self, 2, MainMenu::kFadeInKey));
    EXPECT_TRUE(TrackRuns(self, 0, MainMenu::kMessagesKey));

    Frame();
    ASSERT_FALSE(Received().empty());
    EXPECT_EQ(Received().back().message.id, 2) << "the main actor is told of the title scene";
    EXPECT_EQ(Received().back().message.i1, 234);
    EXPECT_FLOAT_EQ(Get(self, MainMenu::mf_FadeStart), 100.0f);
    EXPECT_FLOAT_EQ(GFX_GetEffectFloat(menu, kBlack, 25001), 0.0f);
    EXPECT_FLOAT_EQ(GFX_GetEffectFloat(menu, kBlack, 25002), 0.5f) << "fades out the black";
    // The clock stands still during these frames, so a fade counted in game time would finish here
    // and fail the next check.
    Frames(60);
    EXPECT_TRUE(TrackRuns(self, 2, MainMenu::kFadeInKey)) << "a second of game time is no real time";
    // The fade is at 0.4 of its 0.5 seconds after this step, and at 0.6 after the next one.
    TIM_Clock.now += 400000;
    Frame();
    EXPECT_TRUE(TrackRuns(self, 2, MainMenu::kFadeInKey));
    TIM_Clock.now += 200000;
    Frame();
    EXPECT_TRUE(TrackRuns(self, 2, MainMenu::kIdleKey));
    EXPECT_EQ(GFX_FindEffectInList(GFX_ScriptList(kBlack), kBlack), nullptr);
    EXPECT_FLOAT_EQ(Get(self, MainMenu::mf_FadeStart), -1.0f);
    EXPECT_EQ(U("Univ_BackToMainMenu"), 0);
    EXPECT_EQ(shell().count(4), 0);
    Frames(3);
    EXPECT_EQ(shell().count(4), 1) << "the main page, once";
    PlayInput({InputFrame{.buttons = 1u << 3}});
    Frame();
    EXPECT_EQ(Get(self, MainMenu::mb_InputSeen), 1);
    Frame();
    EXPECT_EQ(Get(self, MainMenu::mb_InputSeen), 0);
    // Two frames of input are queued: 0.2 on the move stick is too little to count, while 0.3 on
    // the camera stick in the frame after it is enough.
    PlayInput({InputFrame{.move = {0.2f, 0.0f}}, InputFrame{.camera = {0.0f, 0.3f}}});
    Frame();
    EXPECT_EQ(Get(self, MainMenu::mb_InputSeen), 0) << "a stick under 0.25";
    Frame();
    EXPECT_EQ(Get(self, MainMenu::mb_InputSeen), 1);
}

// The new game, the chapters and the epilogue: each leaves through the Global's map change.
TEST_F(MainMenuTest, TheCommandsStartTheGameAtTheirWorldAndStart)
{
    struct Case
    {
        std::int32_t command;
        std::int32_t argument;
        std::int32_t difficulty;
        std::int32_t world;
        std::int32_t entry;
        bool pageClosed;
    };
    // Command 999 takes its argument as the difficulty, and 7 falls back to 0. Command 1001 takes
    // a chapter: 0 leads to the same world and start as a new game, while 66 and -1 are out of
    // range and change nothing. Command 32 sets a world but leaves the start at -1, and 9 does
    // nothing here.
    const Case cases[] = {
        {999, 2, 2, 0x4D07964B, 0x2B08277A, true},
        {999, 7, 0, 0x4D07964B, 0x2B08277A, true},
        {1001, 2, 3, 0x0812FEB0, 0x0812FF32, true},
        {1001, 0, 3, 0x4D07964B, 0x2B08277A, true},
        {1001, 66, 3, -1, -1, false},
        {1001, -1, 3, -1, -1, false},
        {32, 0, 3, 0x0B00A848, -1, true},
        {9, 5, 3, -1, -1, false},
    };
    ToIdle();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.command << " " << c.argument);
        // Every round starts from the same values, so a 3 or a -1 found afterwards means that the
        // command left the variable alone.
        SetU("Univ_Difficulty", 3);
        SetU("Univ_ChangeMapWorld", -1);
        SetU("Univ_EntryWorld", -1);
        SetU("Univ_CompletionFlags", 1);
        shell().clear();
        Command(c.command, c.argument);
        EXPECT_EQ(U("Univ_Difficulty"), c.difficulty);
        EXPECT_EQ(U("Univ_ChangeMapWorld"), c.world);
        EXPECT_EQ(U("Univ_EntryWorld"), c.entry);
        EXPECT_EQ(shell().closedPages().size(), c.pageClosed ? 1u : 0u);
        // Command 32 adds bit 28 to the flags and keeps what was there: 1 becomes 0x10000001.
        EXPECT_EQ(static_cast<std::uint32_t>(U("Univ_CompletionFlags")), c.command == 32 ? 0x10000001u : 1u);
    }
}

TEST_F(MainMenuTest, TheSaveListPagesStepWithinZeroToNine)
{
    ToIdle();
    struct Step
    {
        std::int32_t argument;
        std::int32_t page;
        bool shown;
    };
    // The page starts at 0. One step up and one down bring it back, and a further step down is
    // refused. The 2 is refused as well, although page 2 would be in range: the page stays at 0
    // and no box is shown.
    const Step steps[] = {{1, 1, true}, {-1, 0, true}, {-1, 0, false}, {2, 0, false}, {1, 1, true}};
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.argument);
        shell().clear();
        Command(2, s.argument);
        EXPECT_EQ(Get(self, MainMenu::mi_ListPage), s.page);
        EXPECT_EQ(shell().count(37), s.shown ? 1 : 0) << "the empty list's box";
        EXPECT_EQ(self->tracks[3].function, nullptr) << "the list track stops after its box";
    }
    Set(self, MainMenu::mi_ListPage, 9);
    shell().clear();
    Command(2, 1);
    EXPECT_EQ(Get(self, MainMenu::mi_ListPage), 9);
    EXPECT_EQ(shell().count(37), 0) << "no step past 9, and the list not shown again";
}

// A save written from play holds the universe's progress: the main menu's load takes it back with the
// world variants and the checkpoint, and starts the game where the save was taken.
TEST_F(MainMenuTest, ASavedGameLoadsBackWithItsUniverseVariantsAndCheckpoint)
{
    constexpr std::int32_t kVariant = 0x660;
    ToIdle();
    SetU("Univ_CheckpointObject", 0x33001234);
    SetU("Univ_CheckpointWorld", 0x33005678);
    SetU("Univ_ChangeMapWorld", 0x4D079720);
    SetU("Univ_EntryWorld", 0x2B082930);
    SetU("Univ_Difficulty", 2);
    SetU("Univ_NavMapBits", static_cast<std::int32_t>(0xC0010000u));
    SetU("Univ_CompletionFlags", 5);
    SetU("Univ_GameStateBits", 6);
    SetU("Univ_LoadDelay", 3);
    SetU("Univ_CamManagerPresent", 1);
    AI_Game_SetVariant(kVariant, 2);
    AI_Gui_SetTitleTextIndex(1);
    AI_Game_SetProgressStage(4);
    // The in-game menu has to gather the save data before the game is written, and the options
    // word is read for the write after that.
    MenuInGame::fn_PrepareSaveData(RefOf(inGameMenu));
    AI_Save_WriteGame(0, 50, U("Univ_OptionsWord"));
    ASSERT_EQ(shell().saves().size(), 1u);
    const std::int32_t options = U("Univ_OptionsWord");
    EXPECT_NE(static_cast<std::uint32_t>(options) & (1u << 28), 0u) << "the title index is in the word";

    // Everything saved is wiped or changed before the load, so a value that matches afterwards can
    // only have come from the save.
    AI_ResetUniverse();
    AI_Game_SetVariant(kVariant, 0);
    AI_Gui_SetTitleTextIndex(0);
    AI_Game_SetProgressStage(0);
    // The save was written with 3 here. Finding 1 after the load shows that the running game's
    // value wins over the saved one.
    SetU("Univ_LoadDelay", 1);
    Command(21, 0);
    EXPECT_EQ(shell().loads(), std::vector<int>{0});
    EXPECT_TRUE(TrackRuns(self, 3, MainMenu::kLoadGameKey));
    Frame();
    EXPECT_EQ(U("Univ_CheckpointObject"), 0x33001234);
    EXPECT_EQ(U("Univ_CheckpointWorld"), 0x33005678);
    EXPECT_EQ(U("Univ_Difficulty"), 2);
    EXPECT_EQ(static_cast<std::uint32_t>(U("Univ_NavMapBits")), 0xC0010000u);
    EXPECT_EQ(U("Univ_CompletionFlags"), 5);
    EXPECT_EQ(U("Univ_GameStateBits"), 6);
    EXPECT_EQ(U("Univ_OptionsWord"), options);
    EXPECT_EQ(U("Univ_LoadDelay"), 1) << "the load request is the running game's";
    EXPECT_EQ(U("Univ_CamManagerPresent"), 0) << "so is a manager's presence";
    EXPECT_EQ(AI_Game_GetVariant(kVariant), 2) << "the world variants";
    EXPECT_EQ(AI_Gui_GetTitleTextIndex(), 1);
    EXPECT_EQ(U("Univ_TitleAreaWord"), 1 | 2 * 4);
    EXPECT_EQ(AI_Wor_GetPendingObject(), 0x33001234u) << "the checkpoint starts the next load";
    EXPECT_EQ(shell().closedPages().size(), 1u);
    EXPECT_EQ(shell().count(80), 0) << "the sounds fade for half a second first";
    // Sixty frames make a second of game time, so 40 are about 0.67 seconds, enough for the
    // half-second fade to end and the map change to start.
    Frames(40);
    EXPECT_EQ(shell().count(80), 1);
    EXPECT_EQ(U("Univ_ChangeMapWorld"), 0x4D079720);
    EXPECT_EQ(U("Univ_EntryWorld"), 0x2B082930);
    EXPECT_TRUE(TrackRuns(AI_InstanceOfObject(global), 2, Global::kWaitMapChangeKey)) << "the map change runs";
    EXPECT_EQ(self->tracks[3].function, nullptr);
}

TEST_F(MainMenuTest, AFailedLoadShowsItsBoxAndLeavesTheMainMenuRunning)
{
    ToIdle();
    // An answer of 0 keeps the failure box open, and the load track must wait on it frame after
    // frame. The 1 given later closes the box and lets the track stop.
    shell().setLoadMessageAnswer(0);
    Command(21, 3);
    Frames(3);
    EXPECT_GE(shell().loadMessages(), 1);
    EXPECT_TRUE(TrackRuns(self, 3, MainMenu::kLoadGameKey)) << "until the box is closed";
    shell().setLoadMessageAnswer(1);
    Frame();
    EXPECT_EQ(self->tracks[3].function, nullptr);
    EXPECT_TRUE(TrackRuns(self, 2, MainMenu::kIdleKey));
    EXPECT_EQ(U("Univ_ChangeMapWorld"), -1) << "no map change";
}

TEST_F(MainMenuTest, TheResetKeepsTheOptionsRequestsAndPresenceAndClearsTheRest)
{
    const char* const kept[] = {"Univ_ProfileBits",         "Univ_RequestedWorld",      "Univ_LoadedWorld",
                                "Univ_EntryWorld",          "Univ_ChangeMapWorld",      "Univ_CompletionFlags",
                                "Univ_Option2003",          "mb_InterfaceEnabled",      "Univ_Option2005",
                                "Univ_BackToMainMenu",      "Univ_VcrManagerPresent",   "mb_FXManagerPresent",
                                "Univ_CamManagerPresent",   "Univ_LevelManagerPresent", "Univ_IOManagerPresent",
                                "Univ_ActorManagerPresent", "Univ_CombatManagerPresent"};
    // The 17 names get the values 41 to 57, all different, so a variable restored from the wrong
    // place is caught as well as one that was lost. The check after the reset starts again from 40
    // and walks the list in the same order.
    std::int32_t value = 40;
    for (const char* name : kept)
    {
        SetU(name, ++value);
    }
    SetU("Univ_Difficulty", 2);
    SetU("Univ_CheckpointObject", 0x33001234);
    SetU("Univ_CheckpointWorld", 0x33005678);
    SetU("Univ_LoadCinematic", 12);
    SetU("Univ_NavMapBits", 7);
    AI_InstRecord* record = nullptr;
    // A committed record makes the count rise above zero; without one, the check for an empty
    // store after the reset would prove nothing.
    AI_InstRec_Lookup(0x12345678, &record, true, false);
    ASSERT_NE(record, nullptr);
    AI_InstRec_CommitRecord(record);
    ASSERT_GT(AI_InstRec_ShortCount(), 0u);
    {
        // The behaviour is called directly and not from a track, so the scope names the menu and
        // its instance as the running ones. The braces end it before the checks.
        const AI_ProcedureScope scope(menu, self);
        ASSERT_EQ(MainMenu::bhv_Reset(), 1000);
    }
    value = 40;
    for (const char* name : kept)
    {
        EXPECT_EQ(U(name), ++value) << name;
    }
    EXPECT_EQ(U("Univ_Difficulty"), 0);
    EXPECT_EQ(U("Univ_CheckpointObject"), -1) << "no checkpoint, as at the start";
    EXPECT_EQ(U("Univ_CheckpointWorld"), -1);
    EXPECT_EQ(U("Univ_LoadCinematic"), -1) << "back at its initial value";
    EXPECT_EQ(U("Univ_NavMapBits"), 0);
    EXPECT_EQ(U("Univ_TitleAreaWord"), 1);
    EXPECT_EQ(AI_Gui_GetTitleTextIndex(), 1);
    EXPECT_EQ(AI_Game_GetProgressStage(), 0);
    EXPECT_EQ(AI_InstRec_ShortCount(), 0u) << "every stored record cleared";
    EXPECT_EQ(shell().count(78), 2) << "at the actor's start (its event 5) and now";
    // The same world that command 1001 leads to for chapter 2.
    EXPECT_EQ(GetAt(self, MainMenu::maw_LevelWorld, 2), 0x0812FEB0);
    EXPECT_EQ(GetAt(self, MainMenu::maw_ChapterStart, 2), 0x3300C43D);
    // Chapter 65 is the last one that command 1001 can take, as 66 is refused; it lies in the
    // world of level 16.
    EXPECT_EQ(GetAt(self, MainMenu::maw_ChapterWorld, 65), GetAt(self, MainMenu::maw_LevelWorld, 16));
}

TEST_F(MainMenuTest, HidingTheActorBlacksTheScreenAndShowingBringsItBack)
{
    ToIdle();
    // One scope covers both calls, because hiding and showing are each run directly on the menu's
    // instance.
    const AI_ProcedureScope scope(menu, self);
    ASSERT_EQ(MainMenu::bhv_HideActor(), 1000);
    EXPECT_TRUE(actor->secondFlags & OBJ_SF_REMOVED) << "deactivated";
    EXPECT_FLOAT_EQ(GFX_GetEffectFloat(menu, kBlack, 25001), 1000000.0f);
    ASSERT_EQ(MainMenu::bhv_ShowActor(), 1000);
    EXPECT_FALSE(actor->secondFlags & OBJ_SF_REMOVED);
}

} // namespace mainmenu_test
