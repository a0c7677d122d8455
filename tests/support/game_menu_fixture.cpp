/*
 * Builds and tears down the menu globals a test needs: system, in-memory file system, manager,
 * transition state and clock. Start must come before the other calls and Stop after them, since
 * the globals are shared by later tests in the same program. Documents go into the file map as
 * written packages, and frames then run the game's own menu update over them.
 */
#include "tests/support/game_menu_fixture.h"

#include "engine/base/engclock.h"
#include "engine/base/stopwatch.h"
#include "menu/game/gamemenusystem.h"
#include "menu/game/menutransition.h"
#include "menu/game/messageboxes.h"
#include "menu/menupage.h"
#include "pc/app/menumanager.h"
#include "tests/support/clock_measure.h"
#include "tests/support/menu_fixture.h"
#include "tools/menu/menuwriter.h"

const char* const kMessageBoxPageDescription = R"(area PAGE P_MessageBox 10
layer IMAGE BlackRectangle
keyframe 0 None
value LEFT 0
value RIGHT 10
value TOP 0
value BOTTOM 10
layer TEXT Text
keyframe 0 None
value LEFT 250
value RIGHT 390
value TOP 200
value BOTTOM 230
layer IMAGE Yes
keyframe 0 None
value LEFT 270
value RIGHT 370
value TOP 300
value BOTTOM 320
layer IMAGE OK
keyframe 0 None
value LEFT 270
value RIGHT 370
value TOP 300
value BOTTOM 320
layer IMAGE No
keyframe 0 None
value LEFT 270
value RIGHT 370
value TOP 300
value BOTTOM 320
layer IMAGE Legend
keyframe 0 None
value LEFT 0
value RIGHT 640
value TOP 440
value BOTTOM 470
)";

void GameMenuWorld::Start()
{
    // A box opened reads the engine's clock: the first read measures its rate, which on the real counter
    // a busy machine skews for every later test of the program that freezes the clock.
    MeasureClockExactly();
    system = new GameMenuSystem();
    MENU_SetSystem(system);
    MENU_SetFileSystem(new MemoryFileSystem(files));
    manager = new ZelMenu_Manager;
    g_ZelMenuManager = manager;
    APP_MenuTransition = {};
    APP_MessageBoxCount = 0;
    TIM_Clock.frameTime = 0.1f;
}

void GameMenuWorld::Stop()
{
    // Cleared before the delete so that the global never points at a freed manager.
    g_ZelMenuManager = nullptr;
    delete manager;
    MENU_ReleaseSystem();
    APP_MenuTransition = {};
    APP_MessageBoxCount = 0;
    TIM_Clock = {};
    // Turns the fake clock off if the test used it; otherwise there is nothing to reset.
    clock.reset();
}

void GameMenuWorld::Document(const std::string& name, const std::string& description)
{
    files["Menu\\" + name] = tvm_tools::WriteMenuDocument(description);
}

std::string GameMenuWorld::Stack() const
{
    std::string names;
    for (const auto& entry : system->PageStack().Entries())
        names += entry.page->name + " ";
    // Stacked pages A and then B give "A B ", trailing blank included.
    return names;
}

MenuPage* GameMenuWorld::TopPage() const
{
    return system->PageStack().GetTopPage(false);
}

void GameMenuWorld::Frames(int count)
{
    for (int i = 0; i < count; ++i)
        APP_UpdateMenus();
}

void GameMenuWorld::UseFakeClock()
{
    // Call this once per Start: a second call would build the new scope before destroying the old
    // one, whose destructor switches the fake clock off.
    clock = std::make_unique<FakeClockScope>();
    cvn::g_GlobalStopwatch.Start();
}

void GameMenuWorld::Advance(float seconds)
{
    // Needs UseFakeClock first, as the clock is null until then. 0.5 s becomes 500000000 ns.
    clock->Advance(static_cast<ULONGLONG>(seconds * 1e9));
}
