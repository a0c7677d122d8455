// The in-game menu: the pause button's pause and resume as one pair with the backdrop between, the
// closing from inside the pages, the game-over page, the menu's messages, the save-point sequence and the
// navigation map's sectors and videos.
#include "engine/ai/aiglobals.h"
#include "engine/ai/aiinstrec.h"
#include "engine/ai/airesolve.h"
#include "engine/ai/aisaveblock.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aigui.h"
#include "engine/ai/natives/airecord.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/gfx/effectscript.h"
#include "engine/world/engglobals.h"
#include "engine/world/objlists.h"
#include "engine/world/transitionzones.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"
#include "scripts/camera/global.h"
#include "scripts/camera/menuingame.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/coordination/gameinterfacemanager_model.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_model.h"
#include "scripts/player/talvan_vars.h"
#include "tests/support/menu_shell.h"
#include "tests/support/recorder_scope.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace scripts;

namespace menuingame_test
{
// Runs the in-game menu as a live actor, frame by frame, against a shell that records what the
// menu asks of it. A test presses a button, sends a message or calls a menu function, then
// compares the menu's variables with the engine's pause count, the backdrop effect and the objects
// of two extra worlds. Messages are handled by one of the menu's tracks, so a frame has to run
// between sending and checking. The pause count, time scale and pause permission are engine
// globals, which the fixture resets for the next test.
constexpr std::uint32_t kPauseButton = 1u << 9;
constexpr std::uint32_t kMapButton = 1u << 8;
// Serves both as the effect's id and as the number its script list is found by.
constexpr std::int32_t kBackdrop = 93;
// Objects the data keeps running while the game is paused.
constexpr std::uint32_t kKeptActive = 0x8000000;

// Holds the scene, the recording shell and two further loaded worlds with one active object each,
// so that a pause can be seen to reach beyond the menu's own world.
class MenuInGameTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&MenuInGame::kModel, &Universe::kModel, &GameInterfaceManager::kModel, &Talvan::kModel},
                  {MenuInGame::kObjectKey, GameInterfaceManager::kObjectKey, Global::kObjectKey});
        WOR_CurrentWorld = World();
        universe = AI_InstanceOfObject(QuietActor(Universe::kModel));
        ENG_UniverseInstance = universe;
        interface = QuietActor(GameInterfaceManager::kModel);
        // Binds the key to this actor, so that a script which looks the interface manager up by
        // key gets the one whose count the tests read.
        MapObject(GameInterfaceManager::kObjectKey, interface);
        player = QuietActor(Talvan::kModel);
        player->world = World();
        // The sector comes from the world's name: this one is sector 2, while "Menu", used in the
        // last test, is sector 0.
        std::strcpy(World()->name, "70_Hall");
        AI_Glob_SetObject(player, 0);
        // The pause menu becomes allowed only with the player's input on, so the fixture starts
        // with it on.
        Set(AI_InstanceOfObject(player), Talvan::mb_InputOn, 1);
        menu = Actor(MenuInGame::kModel);
        // A pause deactivates objects, but the menu has to go on running to fade its backdrop and
        // to take the press that resumes the game.
        menu->secondFlags |= kKeptActive;
        MapObject(MenuInGame::kObjectKey, menu);
        self = AI_InstanceOfObject(menu);
        MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 1.0f);
        for (int i = 0; i < 2; ++i)
        {
            WOR_World* world = WOR_World_New();
            WOR_World_Init(world, 8, true);
            // The loaded-worlds list is filled through the object list's push, hence the cast; its
            // entries are worlds and must be read back as such.
            LST_PushObject(&ENG_LoadedWorlds, reinterpret_cast<OBJ_GameObject*>(world));
            OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA);
            object->world = world;
            WOR_Table_Push(&world->allObjects, object);
            // The flag and the world's active table have to agree, so the object is marked and
            // also entered in the table.
            object->secondFlags |= OBJ_SF_ACTIVE;
            WOR_Table_Push(&world->active, object);
            m_worlds.push_back(world);
            others.push_back(object);
        }
        // Made before the first frame, so that the menu's start already runs against the recording
        // shell.
        m_shell.emplace();
        Frame(); // the start: the backdrop, the map tables, tracks 2 and 0
    }
    void TearDown() override
    {
        // The list goes first, so it does not hold worlds that the loop below destroys.
        MEM_PairArray_Free(&ENG_LoadedWorlds);
        // A world's close removes its objects.
        for (WOR_World* world : m_worlds)
        {
            WOR_FreeItems(world);
            WOR_World_Destroy(world);
        }
        m_shell.reset();
        AI_Glob_SetObject(nullptr, 0);
        // Tests leave the clock paused or scaled, some of them on purpose at their end.
        AI_Time_Reset();
        AI_Gui_SetPauseMenuAllowed(1);
        ENG_UniverseInstance = nullptr;
        WOR_CurrentWorld = nullptr;
        ScriptTest::TearDown();
    }
    // Holds the buttons for one frame and runs it, so a press itself counts as one frame in the
    // waits below.
    void Press(std::uint32_t buttons)
    {
        PlayInput({InputFrame{.buttons = buttons}});
        Frame();
    }
    float Opacity() const { return GFX_GetEffectFloat(menu, kBackdrop, 23005); }
    // Visibility is bit 0 of the effect's flags and separate from the opacity; a missing backdrop
    // counts as not drawn.
    bool Drawn() const
    {
        const GFX_Effect* backdrop = GFX_FindEffectInList(GFX_ScriptList(kBackdrop), kBackdrop);
        return backdrop && (backdrop->flags & 1u) != 0;
    }
    bool OthersActive() const
    {
        for (const OBJ_GameObject* object : others)
        {
            if (!(object->secondFlags & OBJ_SF_ACTIVE))
            {
                return false;
            }
        }
        return true;
    }
    // Not the opposite of OthersActive: with one object active and one inactive both return false,
    // so a pause that reaches only one world fails either check.
    bool OthersInactive() const
    {
        for (const OBJ_GameObject* object : others)
        {
            if (object->secondFlags & OBJ_SF_ACTIVE)
            {
                return false;
            }
        }
        return true;
    }
    // A count rather than a flag: a pause adds one and its resume takes one away, so a doubled
    // pause would read 2.
    std::int32_t InterfaceCount() const
    {
        return Get(AI_InstanceOfObject(interface), GameInterfaceManager::mi_DeactivateCount);
    }
    // Tracks hold a function address, so the key is resolved to its address before the two are
    // compared.
    bool TrackRuns(int track, std::uint32_t key) const
    {
        return ADDR32_FromPtr(self->tracks[track].function) == AI_ResolveKey(type::Function, key);
    }
    // The two parameters travel in i1 and i2; for message 50, i1 is the command and i2 its
    // argument.
    void Send(std::int32_t id, std::int32_t parameter = 0, std::int32_t second = 0)
    {
        AI_Message message{};
        message.id = id;
        message.i1 = parameter;
        message.i2 = second;
        AI_Msg_Send(menu, &message);
    }
    // Frames until the save-point state leaves the value (at most the count).
    void FramesWhileState(std::int32_t state, int most = 120)
    {
        // Runs no frame if the state is already another one. The limit keeps a stuck sequence from
        // hanging the test; the check after the call then fails instead.
        for (int i = 0; i < most && Get(self, MenuInGame::mi_SaveState) == state; ++i)
        {
            Frame();
        }
    }

    MenuShell& shell() { return *m_shell; }
    AI_Instance* universe = nullptr;
    OBJ_GameObject* interface = nullptr;
    OBJ_GameObject* player = nullptr;
    OBJ_GameObject* menu = nullptr;
    AI_Instance* self = nullptr;
    std::vector<OBJ_GameObject*> others;

private:
    std::vector<WOR_World*> m_worlds;
    // Optional so that SetUp and TearDown decide when the shell begins and ends, rather than the
    // fixture's construction.
    std::optional<MenuShell> m_shell;
};

TEST_F(MenuInGameTest, TheStartMakesTheHiddenBackdropAndHandsTracks2And0On)
{
    // SetUp's single frame has already run the start, so the results are checked without any
    // further step.
    EXPECT_TRUE(TrackRuns(2, MenuInGame::kUpdateKey));
    EXPECT_TRUE(TrackRuns(0, MenuInGame::kMessagesKey));
    const GFX_Effect* backdrop = GFX_FindEffectInList(GFX_ScriptList(kBackdrop), kBackdrop);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->kind, 23);
    EXPECT_EQ(Get(self, MenuInGame::mi_BackdropEffect), kBackdrop);
    EXPECT_FLOAT_EQ(GFX_GetEffectFloat(menu, kBackdrop, 23002), 1.0f);
    EXPECT_FLOAT_EQ(GFX_GetEffectFloat(menu, kBackdrop, 23003), 1.0f);
    EXPECT_EQ(GFX_GetEffectInt(menu, kBackdrop, 23100), 4);
    EXPECT_EQ(GFX_GetEffectInt(menu, kBackdrop, 23101), -2);
    EXPECT_FLOAT_EQ(Opacity(), 0.0f);
    EXPECT_FALSE(Drawn());
}

TEST_F(MenuInGameTest, RemovalTakesTheBackdropAway)
{
    // The event is handled during the call: the backdrop is gone before another frame runs.
    AI_RaiseEvent(menu, kEventRemoval);
    EXPECT_EQ(GFX_FindEffectInList(GFX_ScriptList(kBackdrop), kBackdrop), nullptr);
    Frame();
}

// Every step of the pause is undone by the resume, once; the backdrop fades in six frames each way and
// the pause button is ignored for 15 frames after each open and close.
TEST_F(MenuInGameTest, ThePauseButtonPausesEverythingAndTheSecondPressResumesItOnceTheBackdropIsGone)
{
    // The recorder has to be recording, or the pause would have nothing to suspend.
    RecorderScope recorder(VCR_STATE_RECORDING);
    // A scale other than 1 shows both the switch to 1 during the pause and the return to 0.5 after
    // it.
    AI_Time_SetTimeScale(0.5f);
    Press(kPauseButton);
    EXPECT_EQ(Get(self, MenuInGame::mb_MenuOpen), 1);
    EXPECT_FLOAT_EQ(AI_Time_GetTimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Get(self, MenuInGame::mf_SavedTimeScale), 0.5f);
    EXPECT_EQ(AI_Time.pauseCount, 1);
    EXPECT_TRUE(OthersInactive()) << "the objects of every loaded world";
    EXPECT_EQ(InterfaceCount(), 1);
    EXPECT_EQ(Get(self, MenuInGame::mb_RewindWasRecording), 1) << "the recorder is paused";
    EXPECT_EQ(shell().messages(), std::vector<std::int32_t>{5}) << "the in-game page";
    // The fade starts in the very frame of the press, so one sixth is there already and five more
    // frames complete it.
    EXPECT_NEAR(Opacity(), 1.0f / 6.0f, 1e-5f);
    EXPECT_TRUE(Drawn());
    Frames(5);
    EXPECT_FLOAT_EQ(Opacity(), 1.0f) << "six frames";
    Press(kPauseButton);
    EXPECT_EQ(Get(self, MenuInGame::mb_MenuOpen), 1) << "within 15 frames of the open";
    EXPECT_EQ(shell().count(5), 1);
    EXPECT_TRUE(shell().closedPages().empty());
    // The opening press, five frames and the ignored press make seven; nine more make sixteen, so
    // the next press falls after the 15-frame wait.
    Frames(9);
    Press(kPauseButton);
    EXPECT_EQ(Get(self, MenuInGame::mb_MenuOpen), 0);
    EXPECT_EQ(shell().closedPages(), (std::vector<std::pair<int, int>>{{-1, 1}}));
    EXPECT_TRUE(TrackRuns(3, MenuInGame::kClosingKey));
    EXPECT_EQ(AI_Time.pauseCount, 1) << "still paused while the backdrop fades out";
    // The closing runs on track 3 until its function is cleared. The objects must still be
    // inactive before each of its frames, which ties their return to the end of the fade. The
    // limit of 10 leaves room for the six frames of fading.
    for (int i = 0; i < 10 && self->tracks[3].function; ++i)
    {
        EXPECT_TRUE(OthersInactive());
        Frame();
    }
    EXPECT_FLOAT_EQ(Opacity(), 0.0f);
    EXPECT_FALSE(Drawn());
    EXPECT_GE(shell().count(1), 1) << "the pages closed while it fades";
    EXPECT_EQ(AI_Time.pauseCount, 0);
    EXPECT_FLOAT_EQ(AI_Time_GetTimeScale(), 0.5f);
    // The saved scale goes back to 1 once it has been used.
    EXPECT_FLOAT_EQ(Get(self, MenuInGame::mf_SavedTimeScale), 1.0f);
    EXPECT_TRUE(OthersActive());
    EXPECT_EQ(InterfaceCount(), 0);
    // A second resume would take the pause count and the interface count past zero, so both are
    // checked again well after the close.
    Frames(30);
    EXPECT_EQ(AI_Time.pauseCount, 0) << "resumed once";
    EXPECT_EQ(InterfaceCount(), 0);
}

TEST_F(MenuInGameTest, ThePauseSuspendsTheRecorderOnlyWhileItRecords)
{
    struct Case
    {
        int state;
        std::int32_t suspended;
        int after;
    };
    // A recorder with nothing recorded yet pauses into off; one that rewinds or is off is left alone.
    for (const Case& c : {Case{VCR_STATE_RECORDING, 1, VCR_STATE_IDLE},
                          Case{VCR_STATE_REWINDING, 0, VCR_STATE_REWINDING}, Case{VCR_STATE_IDLE, 0, VCR_STATE_IDLE}})
    {
        RecorderScope recorder(c.state);
        AI_Time_SetTimeScale(0.25f);
        MenuInGame::fn_PauseGame(RefOf(menu));
        // An empty recorder that was recording reads idle after the pause, just like one that was
        // off; this variable is what tells the two apart.
        EXPECT_EQ(Get(self, MenuInGame::mb_RewindWasRecording), c.suspended) << c.state;
        EXPECT_EQ(recorder.recorder().state, c.after) << c.state;
        EXPECT_FLOAT_EQ(Get(self, MenuInGame::mf_SavedTimeScale), 0.25f);
        EXPECT_FLOAT_EQ(AI_Time_GetTimeScale(), 1.0f);
        EXPECT_EQ(AI_Time.pauseCount, 1);
        // Undoes the pause by a direct call, so the next case starts from a pause count of 0
        // again.
        MenuInGame::fn_ResumeGame(RefOf(menu));
        EXPECT_EQ(AI_Time.pauseCount, 0);
    }
}

TEST_F(MenuInGameTest, PagesClosedFromInsideTheMenusCloseItOnTheNextFrame)
{
    Press(kPauseButton);
    // Lets the fade and the 15-frame wait pass, so what follows comes from the page closing alone.
    Frames(20);
    EXPECT_EQ(Get(self, MenuInGame::mb_MenuOpen), 1);
    // Stands for a page that closes itself: the menu gets no button and no message, and its update
    // has to notice that the shell's menu is shut.
    shell().setMenuOpen(false);
    Frame();
    EXPECT_EQ(Get(self, MenuInGame::mb_MenuOpen), 0);
    // Six frames of fading and one to spare; the resume comes at their end, as it does after the
    // button.
    Frames(7);
    EXPECT_EQ(AI_Time.pauseCount, 0);
    EXPECT_TRUE(OthersActive());
}

TEST_F(MenuInGameTest, AGameOverPausesOnceAndOpensItsPageOverABlackScreen)
{
    struct Case
    {
        const char* what;
        bool open;
    };
    for (const Case c : {Case{"the menu closed", false}, Case{"the menu open", true}})
    {
        SCOPED_TRACE(c.what);
        if (c.open)
        {
            Press(kPauseButton);
        }
        // Forgets what the opening press recorded, so the counts below belong to the game over.
        shell().clear();
        MenuInGame::fn_OpenGameOverPage(RefOf(menu));
        EXPECT_EQ(Get(self, MenuInGame::mb_GameOver), 1);
        EXPECT_EQ(AI_Time.pauseCount, 1) << "one pause";
        // With the menu closed, the call pauses the game at once but the page follows on the next
        // frame. With the menu open, the page is asked for inside the call and the pause already
        // held is reused.
        EXPECT_EQ(shell().count(6), c.open ? 1 : 0) << "at once when open";
        Frame();
        EXPECT_EQ(shell().count(6), 1);
        EXPECT_EQ(AI_Time.pauseCount, 1);
        EXPECT_EQ(InterfaceCount(), 1);
        const GFX_Effect* black = GFX_FindEffectInList(GFX_ScriptList(13), 13);
        // The black effect is made only when the menu was closed.
        EXPECT_EQ(black != nullptr, !c.open);
        if (black)
        {
            EXPECT_EQ(static_cast<std::uint32_t>(GFX_GetEffectInt(menu, 13, 25100)), 0xFF000000u);
            EXPECT_FLOAT_EQ(GFX_GetEffectFloat(menu, 13, 25001), 1000000.0f);
        }
        // Longer than the 15-frame wait, so the press below is ignored because of the game over
        // and not because it came too early.
        Frames(20);
        Press(kPauseButton);
        EXPECT_EQ(Get(self, MenuInGame::mb_MenuOpen), 1) << "the pause button is ignored after a game over";
        EXPECT_TRUE(shell().closedPages().empty());
        // The next case starts from a fresh menu state.
        MenuInGame::fn_ResumeGame(RefOf(menu));
        Set(self, MenuInGame::mb_MenuOpen, 0);
        Set(self, MenuInGame::mb_GameOver, 0);
        GFX_DeleteEffectById(menu, 13);
        shell().setMenuOpen(false);
        Frames(20);
    }
}

TEST_F(MenuInGameTest, MessagesSwitchTheFrameUpdateAndLockTheMapButton)
{
    // Message 111 puts the disabled update on track 2 and 110 brings the normal one back. Messages
    // run on track 0, so the menu still hears the 110 while its update is disabled.
    Send(111);
    Frame();
    EXPECT_TRUE(TrackRuns(2, MenuInGame::kUpdateDisabledKey));
    Press(kPauseButton);
    EXPECT_EQ(Get(self, MenuInGame::mb_MenuOpen), 0) << "disabled, it ignores its buttons";
    Send(110);
    Frame();
    EXPECT_TRUE(TrackRuns(2, MenuInGame::kUpdateKey));

    // For message 7 the parameter chooses: 2 locks the map button and 3 frees it, and the shell is
    // told with 84 or 85.
    Send(7, 2);
    Frame();
    EXPECT_EQ(Get(self, MenuInGame::mb_MapLocked), 1);
    EXPECT_EQ(shell().count(84), 1);
    Press(kMapButton);
    EXPECT_FALSE(shell().mapOpen()) << "locked";
    Press(kPauseButton);
    EXPECT_EQ(Get(self, MenuInGame::mb_MenuOpen), 1) << "the pause button still works";
    // Sent while the menu is open, so this also shows that messages are handled during a pause.
    Send(7, 3);
    Frame();
    EXPECT_EQ(Get(self, MenuInGame::mb_MapLocked), 0);
    EXPECT_EQ(shell().count(85), 1);
}

// The quit leaves the menu's state closed for the world change: AI time runs again once, the page
// closes, the universe knows the main menu was asked for; a language the edition lacks changes nothing.
TEST_F(MenuInGameTest, TheQuitClosesTheMenusStateAndABadLanguageOnlyClosesThePage)
{
    // Command 1 asks for a language, here number 7; the page closes but nothing is paused or
    // resumed.
    Send(50, 1, 7);
    Frame();
    EXPECT_EQ(shell().closedPages(), (std::vector<std::pair<int, int>>{{-1, 0}})) << "no such language";
    Press(kPauseButton);
    ASSERT_EQ(AI_Time.pauseCount, 1);
    shell().clear();
    Send(50, 0);
    Frame();
    EXPECT_EQ(Get(universe, VarOf<std::int32_t>(Universe::kVars, "Univ_BackToMainMenu")), 1);
    EXPECT_EQ(Get(self, MenuInGame::mb_MenuOpen), 0);
    // The count is back to 0 after a single frame, so the quit does not wait for the six-frame
    // fade as a normal close does.
    EXPECT_EQ(AI_Time.pauseCount, 0);
    EXPECT_EQ(shell().closedPages().front(), (std::pair<int, int>{-1, 1}));
}

TEST_F(MenuInGameTest, ThePauseMenuIsAllowedOnceAiTimeReachesTwoAndAHalfSecondsWithTheInputOn)
{
    // The engine's permission and the menu's own record of it are both cleared, so the menu has to
    // grant it anew.
    AI_Gui_SetPauseMenuAllowed(0);
    Set(self, MenuInGame::mb_PauseAllowed, 0);
    Set(AI_InstanceOfObject(player), Talvan::mb_InputOn, 0);
    Frames(200);
    EXPECT_EQ(AI_Gui_IsPauseMenuAllowed(), 0) << "the input off";
    Set(AI_InstanceOfObject(player), Talvan::mb_InputOn, 1);
    // The 200 frames have already taken AI time past the limit, so one frame with the input on is
    // enough.
    Frame();
    EXPECT_EQ(AI_Gui_IsPauseMenuAllowed(), 1);
    EXPECT_EQ(Get(self, MenuInGame::mb_PauseAllowed), 1);
}

// The save point: command 1031 pauses, flashes white and asks; each answer ends as the table says.
TEST_F(MenuInGameTest, ASavePointFlashesAsksAndEndsByTheAnswer)
{
    // The shell answers a question with the level of its box, and the save state then holds that
    // level. Negative states are steps of the sequence and 0 means none is running. The two levels
    // differ so that the question and the decline box can be told apart.
    constexpr std::int32_t kQuestionLevel = 3;
    constexpr std::int32_t kDeclineLevel = 4;
    shell().answerMessage(40, kQuestionLevel);
    shell().answerMessage(41, kDeclineLevel);
    // Brings the sequence from the command to the open question: state -3, then -2, then the
    // question's level. The shell is cleared first, so the counts belong to this run.
    const auto reach = [&](std::int32_t location)
    {
        shell().clear();
        Send(50, 1031, location);
        Frame();
        EXPECT_EQ(Get(self, MenuInGame::mi_SaveState), -3);
        EXPECT_EQ(Get(self, MenuInGame::mi_SaveBoxState), 1);
        EXPECT_EQ(AI_Time.pauseCount, 1);
        EXPECT_NE(GFX_FindEffectInList(GFX_ScriptList(14), 14), nullptr) << "the white flash";
        FramesWhileState(-3);
        FramesWhileState(-2);
        EXPECT_EQ(Get(self, MenuInGame::mi_SaveState), kQuestionLevel);
        EXPECT_EQ(shell().count(40), 1);
        // The save point skips the six-frame fade that the pause button uses.
        EXPECT_FLOAT_EQ(Opacity(), 1.0f) << "the backdrop up at once";
    };
    // Follows the way out through states -5 and -6 to 0 and checks that the pause is fully undone.
    // The last 20 frames let the button's wait run out before the next block.
    const auto backToPlay = [&]
    {
        FramesWhileState(-5);
        FramesWhileState(-6);
        EXPECT_EQ(Get(self, MenuInGame::mi_SaveState), 0);
        EXPECT_EQ(Get(self, MenuInGame::mb_MenuOpen), 0);
        EXPECT_EQ(AI_Time.pauseCount, 0);
        EXPECT_TRUE(OthersActive());
        EXPECT_FLOAT_EQ(Opacity(), 0.0f);
        Frames(20);
    };

    {
        SCOPED_TRACE("answer 1: the save page, command 20, the result");
        reach(12);
        shell().answerBox(kQuestionLevel, 1);
        Frame();
        // The answer is taken back after one frame, or the box would still report it when the same
        // question is opened again.
        shell().answerBox(kQuestionLevel, 0);
        EXPECT_EQ(shell().count(7), 1) << "the save page";
        EXPECT_EQ(Get(self, MenuInGame::mb_MenuOpen), 1);
        Press(kPauseButton);
        EXPECT_EQ(Get(self, MenuInGame::mb_MenuOpen), 1) << "the pause button waits for the sequence";
        // Command 20 saves to slot 2. The location 12 came with command 1031 many frames earlier,
        // so the menu must have kept it until now.
        Send(50, 20, 2);
        Frame();
        EXPECT_EQ(shell().saves(), (std::vector<std::pair<int, int>>{{2, 12}}));
        EXPECT_EQ(shell().saveMessages(), std::vector<int>{1}) << "the result box";
        EXPECT_EQ(Get(self, MenuInGame::mi_SaveBoxState), 2);
        backToPlay();
    }
    {
        SCOPED_TRACE("answer 2 at location 52: the decline question, answered 2 then 1");
        reach(52);
        shell().answerBox(kQuestionLevel, 2);
        Frame();
        shell().answerBox(kQuestionLevel, 0);
        EXPECT_EQ(Get(self, MenuInGame::mi_DeclineBoxLevel), kDeclineLevel);
        // Answer 2 to the decline question returns to the first question, which is asked again and
        // counts as a second message 40; answer 1 further down confirms and ends without a save.
        shell().answerBox(kDeclineLevel, 2);
        Frame();
        shell().answerBox(kDeclineLevel, 0);
        EXPECT_EQ(Get(self, MenuInGame::mi_SaveState), kQuestionLevel) << "the question comes back";
        EXPECT_EQ(shell().count(40), 2);
        shell().answerBox(kQuestionLevel, 2);
        Frame();
        shell().answerBox(kQuestionLevel, 0);
        shell().answerBox(kDeclineLevel, 1);
        Frame();
        shell().answerBox(kDeclineLevel, 0);
        EXPECT_EQ(Get(self, MenuInGame::mi_SaveBoxState), 0);
        EXPECT_TRUE(shell().saves().empty());
        backToPlay();
    }
    {
        SCOPED_TRACE("answer 3: the location's video, then the question again");
        reach(12);
        shell().answerBox(kQuestionLevel, 3);
        Frame();
        shell().answerBox(kQuestionLevel, 0);
        // The video passes through states -1 and -4, then the sequence starts over with the flash
        // at -3 and asks once more.
        FramesWhileState(-1);
        FramesWhileState(-4);
        EXPECT_EQ(shell().videosByType(), (std::vector<std::pair<int, int>>{{0, 12}}));
        FramesWhileState(-3);
        FramesWhileState(-2);
        EXPECT_EQ(Get(self, MenuInGame::mi_SaveState), kQuestionLevel);
        EXPECT_EQ(shell().count(40), 2);
    }
}

// What the objects saved at the checkpoint (their live records, never committed by them) goes into the
// saved game, and stays theirs after it.
TEST_F(MenuInGameTest, ASaveKeepsTheRecordsTheObjectsSaved)
{
    // The table is emptied so that the one record made here takes the first slot of the saved
    // block, where the test looks for it.
    AI_InstRec_ClearAll();
    constexpr std::uint32_t kOwner = 0x0E004890;
    AI_InstRecord* record = nullptr;
    // With the third argument true a missing record is created, and 0 says that it was not there
    // before. The lookup after the save passes false and must return 1.
    ASSERT_EQ(AI_InstRec_Lookup(kOwner, &record, true, false), 0);
    ASSERT_NE(record, nullptr);
    AI_Rec_SetValue(record, 7);
    Send(50, 20, -1);
    Frame();
    // Asserted, because the reads below go straight into these bytes.
    ASSERT_EQ(shell().savedBytes().size(), AI_kSaveBlockSize);
    // Within the slot the key is at byte 0, the flags at byte 4 and the value at byte 8.
    const std::uint8_t* slot = shell().savedBytes().data() + AI_kSaveShortSlots;
    std::uint32_t key = 0;
    std::int32_t value = 0;
    std::memcpy(&key, slot, 4);
    std::memcpy(&value, slot + 8, 4);
    EXPECT_EQ(key, kOwner);
    EXPECT_TRUE(slot[4] & AI_kRecValueSet) << "the value reached the saved slot";
    EXPECT_EQ(value, 7);
    ASSERT_EQ(AI_InstRec_Lookup(kOwner, &record, false, false), 1);
    EXPECT_TRUE(record->flags & AI_kRecValueSet);
    EXPECT_EQ(record->value, 7);
    // The records are not part of the scene, so they are removed here for the next test.
    AI_InstRec_ClearAll();
}

TEST_F(MenuInGameTest, ASavePointWhileAPageIsOpenIsIgnored)
{
    // The shell reports an open page although the menu itself has not paused; the save point must
    // neither start its sequence nor pause.
    shell().setMenuOpen(true);
    Send(50, 1031, 12);
    Frame();
    EXPECT_EQ(Get(self, MenuInGame::mi_SaveState), 0);
    EXPECT_EQ(AI_Time.pauseCount, 0);
}

// Sector 2 (the hall's), period 1: the first entry is reported once; the map shows the highest known
// index of the period and queues each new video once.
TEST_F(MenuInGameTest, TheMapKnowsEachSectorOnceAndShowsTheHighestKnownIndexOfThePeriod)
{
    // Starts at -1, a value that is neither answer, so a result left unwritten would show.
    std::int32_t first = -1;
    MenuInGame::fn_CurrentSectorChange(RefOf(menu), &first, 0, 1);
    EXPECT_EQ(first, 1);
    // Index n is known by bit 31 - n, so index 2 sets bit 29, which is 0x20000000.
    EXPECT_EQ(Get(universe, Universe::kNavMapBits), 0x20000000);
    MenuInGame::fn_CurrentSectorChange(RefOf(menu), &first, 0, 1);
    EXPECT_EQ(first, 0) << "known now";
    // Adds index 1 (bit 30) and index 4 (bit 27) to the known index 2.
    Set(universe, Universe::kNavMapBits, Get(universe, Universe::kNavMapBits) | 0x40000000 | 0x08000000);

    struct Case
    {
        std::int32_t period;
        std::int32_t shown;
        std::vector<std::pair<std::string, int>> queued;
    };
    // The rows build on each other. Period 1 knows indices 1 and 2, so 2 is shown and both videos
    // are queued; the second row finds nothing new to queue. Period 0 knows index 4, and period -1
    // has no index and gives 0.
    const Case cases[] = {
        {1, 2, {{"navmap01.bik", 0}, {"navmap02.bik", 0}}},
        {1, 2, {}},
        {0, 4, {{"navmap11.bik", 0}}},
        {-1, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.period);
        shell().clear();
        std::int32_t index = -1;
        MenuInGame::fn_NavMap_MarkSeen(RefOf(menu), &index, c.period);
        EXPECT_EQ(index, c.shown);
        EXPECT_EQ(shell().mapVideos(), c.queued);
    }
    // A queued video is remembered in bit 16 - n: indices 1 and 2 give 0xC000 and index 4 gives
    // 0x1000, next to the three known bits.
    EXPECT_EQ(static_cast<std::uint32_t>(Get(universe, Universe::kNavMapBits)), 0x68000000u | 0xC000u | 0x1000u);

    // The title text index chooses the map's period and outlives the test, so it is saved here and
    // put back at the end.
    const std::int32_t period = AI_Gui_GetTitleTextIndex();
    AI_Gui_SetTitleTextIndex(0);
    shell().clear();
    Press(kMapButton);
    EXPECT_TRUE(shell().mapOpen());
    EXPECT_EQ(shell().mapVideos(), (std::vector<std::pair<std::string, int>>{{"navmap11.bik", 1}})) << "period 0";
    // Two frames between the presses are enough: the map button is not held back for 15 frames as
    // the pause button is.
    Frames(2);
    Press(kMapButton);
    EXPECT_FALSE(shell().mapOpen());
    AI_Gui_SetTitleTextIndex(period);
}

TEST_F(MenuInGameTest, TheTablesComeBackFromTheSavedBitsAndSectorZeroKeepsTheMapClosed)
{
    // Bit 28 marks index 3 as known and bit 13 marks its video as queued.
    Set(universe, Universe::kNavMapBits, static_cast<std::int32_t>(0x10000000u | 0x2000u));
    // The start has already filled the tables once; calling this again rebuilds them from the bits
    // just set.
    MenuInGame::fn_NavMap_Init(RefOf(menu));
    // In the table, row 0 holds what is known and row 1 whose video was queued. Index 0 counts as
    // known without a bit.
    EXPECT_EQ(GetAt(self, MenuInGame::mai_SectorVisited, {0, 0}), 1) << "index 0 always known";
    EXPECT_NE(GetAt(self, MenuInGame::mai_SectorVisited, {0, 3}), 0);
    EXPECT_NE(GetAt(self, MenuInGame::mai_SectorVisited, {1, 3}), 0);
    EXPECT_EQ(GetAt(self, MenuInGame::mai_SectorVisited, {0, 2}), 0);
    // The same rule at index 14: bit 31 - 14 = 17 for known and bit 16 - 14 = 2 for the video.
    EXPECT_EQ(GetAt(self, MenuInGame::mai_SectorMask, {14, 0}), 0x00020000);
    EXPECT_EQ(GetAt(self, MenuInGame::mai_SectorMask, {14, 1}), 0x00000004);
    EXPECT_STREQ(ADDR32_ToPtrAs<const char>(GetAt(self, MenuInGame::mas_NavMapVideo, 4)), "navmap11.bik");

    std::strcpy(World()->name, "Menu");
    std::int32_t first = -1;
    MenuInGame::fn_CurrentSectorChange(RefOf(menu), &first, 0, 1);
    EXPECT_EQ(first, 0) << "sector 0 is known from the start";
    // Sector 0 has no map to show, so the button does nothing although the map is not locked.
    Press(kMapButton);
    EXPECT_FALSE(shell().mapOpen());
}

} // namespace menuingame_test
