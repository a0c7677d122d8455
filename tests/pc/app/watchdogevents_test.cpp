/*
 * Exercises the watchdog's two named events, the main one and the one with _PAUSE added, through
 * the class and through plain Win32 handles. Child processes open the same names, so beats and
 * pauses are seen across a process boundary. RuntimeDirScope comes first in each test, before an
 * event is made.
 */
#include "pc/app/watchdogevents.h"
#include "platform/sync.h"
#include "tests/support/other_process.h"
#include "tests/support/runtime_dir.h"

#include <gtest/gtest.h>

#include <string>

// The game's own events are built by static initialisation in this program too; the tests use names of
// their own.
namespace watchdogevents_test
{
// The state of a named event as another process sees it: 1 signalled, 0 not, -1 nobody holds it.
int StateOf(const char* name)
{
    HANDLE event = OpenEventA(SYNCHRONIZE, FALSE, name);
    if (!event)
    {
        return -1;
    }
    // A zero timeout polls without blocking. A manual-reset event stays as it was after the wait.
    const int state = WaitForSingleObject(event, 0) == WAIT_OBJECT_0 ? 1 : 0;
    CloseHandle(event);
    return state;
}

TEST(WatchdogEvents, NewEventsStartWithTheMainEventSetAndThePauseClear)
{
    RuntimeDirScope runtime;
    WatchdogEvents events("Test_Watchdog");
    EXPECT_EQ(StateOf("Test_Watchdog"), 1);
    EXPECT_EQ(StateOf("Test_Watchdog_PAUSE"), 0);
    EXPECT_FALSE(events.IsPaused());
}

TEST(WatchdogEvents, AnotherProcessSeesBeatsAndPauses)
{
    RuntimeDirScope runtime;
    // Made here first, manual-reset and clear, and held open so that what a child sets is still
    // there once it has ended.
    HANDLE main = CreateEventA(nullptr, TRUE, FALSE, "Test_Watchdog");
    HANDLE pause = CreateEventA(nullptr, TRUE, FALSE, "Test_Watchdog_PAUSE");
    {
        // Opening existing events keeps their state.
        OtherProcess game([] {},
                          []
                          {
                              WatchdogEvents events("Test_Watchdog");
                              events.SetPaused();
                              // The child's exit code carries the verdict: 0 means the pause was
                              // seen.
                              return events.IsPaused() ? 0 : 1;
                          });
        EXPECT_EQ(WaitForSingleObject(main, 0), WAIT_TIMEOUT);
        EXPECT_EQ(WaitForSingleObject(pause, 0), WAIT_TIMEOUT);
        EXPECT_EQ(game.Join(), 0);
    }
    EXPECT_EQ(WaitForSingleObject(pause, 0), WAIT_OBJECT_0);
    OtherProcess beat([] {},
                      []
                      {
                          WatchdogEvents events("Test_Watchdog");
                          events.Beat();
                          events.ClearPaused();
                          return events.IsPaused() ? 1 : 0;
                      });
    EXPECT_EQ(beat.Join(), 0);
    EXPECT_EQ(WaitForSingleObject(main, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(pause, 0), WAIT_TIMEOUT);
    CloseHandle(main);
    CloseHandle(pause);
}

TEST(WatchdogEvents, ALongNameIsCutForThePauseEvent)
{
    RuntimeDirScope runtime;
    const std::string name(70, 'w');
    WatchdogEvents events(name.c_str());
    events.SetPaused();
    // 70 letters and _PAUSE make 76 characters; the cut to 63 leaves letters alone. The main event
    // keeps its 70-letter name, so the two names still differ.
    const std::string pauseName = (name + "_PAUSE").substr(0, 63);
    EXPECT_EQ(StateOf(pauseName.c_str()), 1);
    EXPECT_EQ(StateOf(name.c_str()), 1);
}

} // namespace watchdogevents_test
