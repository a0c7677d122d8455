// The start-up on the page builder's track: the held black screen, the storage waits and their failure
// path, the four start-up videos one a turn, and the main menu's world asked of the universe.
#include "engine/ai/airesolve.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/aishellhooks.h"
#include "engine/ai/natives/aigui.h"
#include "engine/gfx/effectscript.h"
#include "engine/world/engglobals.h"
#include "scripts/camera/menus_model.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/vars.h"
#include "tests/support/script_fixture.h"
#include "tests/support/video_requests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace scripts;

namespace menus_startup_test
{
// Steps the menus actor's start-up track a frame at a time while the test plays the storage
// system. The shell hook hands out pointers into this array, so a test can change an operation's
// state between frames; for operations 1 and 2, 0 is running, 1 is done and 2 is failed. Progress
// is read from the function on track 1, from the recorded video requests and from the universe's
// variables. The menus actor is made in the tests, after the status words are set.
std::uint32_t g_status[6] = {};

class MenusStartupTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&Menus::kModel, &Universe::kModel});
        WOR_CurrentWorld = World();
        universe = AI_InstanceOfObject(QuietActor(Universe::kModel));
        ENG_UniverseInstance = universe;
        Set(universe, Universe::kRequestedWorld, -1);
        // The array outlives a test, so it is refilled here. With 1 everywhere the start-up runs
        // through without waiting.
        std::fill(std::begin(g_status), std::end(g_status), 1u);
        AI_ShellHooks hooks = m_saved;
        hooks.statusWord = [](int i) { return i >= 0 && i < 6 ? &g_status[i] : nullptr; };
        AI_SetShellHooks(hooks);
    }
    void TearDown() override
    {
        AI_SetShellHooks(m_saved);
        // The finished start-up leaves the pause menu forbidden, and that setting is global; the
        // next test expects it allowed.
        AI_Gui_SetPauseMenuAllowed(1);
        ENG_UniverseInstance = nullptr;
        WOR_CurrentWorld = nullptr;
        ScriptTest::TearDown();
    }
    bool Runs(OBJ_GameObject* menus, std::uint32_t key)
    {
        // Both sides are 32-bit addresses: the track's function pointer is converted to the form
        // the key resolves to.
        return ADDR32_FromPtr(AI_InstanceOfObject(menus)->tracks[1].function) == AI_ResolveKey(type::Function, key);
    }

    AI_Instance* universe = nullptr;

private:
    const AI_ShellHooks m_saved = AI_GetShellHooks();
};

TEST_F(MenusStartupTest, TheBlackScreenTheVideosInOrderAndTheMainMenusWorld)
{
    const VideoRequests videos;
    OBJ_GameObject* menus = Actor(Menus::kModel);
    Frame();
    EXPECT_EQ(AI_Gui_IsPauseMenuAllowed(), 1);
    const GFX_Effect* black = GFX_FindEffectInList(GFX_ScriptList(1023), 1023);
    ASSERT_NE(black, nullptr) << "the black screen";
    EXPECT_EQ(static_cast<std::uint32_t>(GFX_GetEffectInt(menus, 1023, 25100)), 0xFF000000u);
    EXPECT_FLOAT_EQ(GFX_GetEffectFloat(menus, 1023, 25001), 10000000.0f);
    // Five frames have run by now without a video. Frames six to nine ask for one each, and the
    // tenth asks for the world.
    Frames(4);
    EXPECT_TRUE(videos.names().empty()) << "the storage checks and a turn of delay come first";
    Frames(4);
    EXPECT_EQ(videos.names(),
              (std::vector<std::string>{"LOGOCRED.BIK", "LoadIn0.bik", "LoadLop0.bik", "LoadOut0.bik"}));
    EXPECT_EQ(videos.skippable(), (std::vector<int>{0, 1, 1, 0})) << "the first and the last cannot be skipped";
    EXPECT_EQ(Get(universe, Universe::kRequestedWorld), -1);
    Frame();
    EXPECT_EQ(Get(universe, Universe::kRequestedWorld), 0x0E00016C);
    EXPECT_EQ(Get(universe, Universe::kChangeMapWorld), 0x0E00016C);
    EXPECT_EQ(Get(universe, Universe::kEntryWorld), -1);
    EXPECT_EQ(Get(universe, Universe::kLoadDelay), 3);
    EXPECT_EQ(AI_Gui_IsPauseMenuAllowed(), 0);
    EXPECT_EQ(AI_InstanceOfObject(menus)->tracks[1].function, nullptr) << "the track stops";
    // The stopped track must not ask for the videos again.
    Frames(3);
    EXPECT_EQ(videos.names().size(), 4u);
}

TEST_F(MenusStartupTest, TheStorageWaitsAndAFailedProfileCheckGoesBackToTheWait)
{
    g_status[2] = 0;
    OBJ_GameObject* menus = Actor(Menus::kModel);
    Frames(4);
    EXPECT_TRUE(Runs(menus, Menus::kWaitStorageKey)) << "operation 2 still running";
    g_status[2] = 2;
    // Set together with operation 2's end, so the track moves on one step and is held there.
    g_status[1] = 0;
    Frames(2);
    EXPECT_TRUE(Runs(menus, Menus::kCheckStorageResultKey)) << "a failed operation 2 is finished too";
    Frames(2);
    EXPECT_TRUE(Runs(menus, Menus::kCheckStorageResultKey)) << "waits for operation 1";
    g_status[1] = 2;
    // A single frame, since operation 2 is already finished and the restarted wait would soon move
    // on again.
    Frame();
    EXPECT_TRUE(Runs(menus, Menus::kWaitStorageKey)) << "a failed operation 1 restarts the wait";

    g_status[1] = 1;
    g_status[5] = 0;
    Frames(2);
    EXPECT_TRUE(Runs(menus, Menus::kStartupVideosKey)) << "operation 5 at 0 goes straight to the videos";
}

} // namespace menus_startup_test
