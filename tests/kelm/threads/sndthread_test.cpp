/*
 * Checks the library's two mutexes, one for sound and one for the tools, with real threads: taken
 * too early, waited for, left behind by a thread that ended, and closed at shutdown. Each test
 * starts with no error reports and then reads those filed and the trace of the last takers. The
 * start leaves both mutexes owned by its thread, so enters and quits must balance or a later join
 * can hang.
 */
#include "Extern/Kelm/private/engine/common/src/threads/sndthread.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace sndthread_test
{
class SndThreadTest : public testing::Test
{
protected:
    void SetUp() override { SND_ClearErrorReports(); }
    // The start releases both mutexes after creating them (it owns them).
    static void Start()
    {
        SND_fn_vInitThreadSnd();
        QuitCriticalSectionTool();
        SND_fn_vQuitCriticalSectionThreadSnd();
    }
};

TEST_F(SndThreadTest, TakingBeforeStartReportsAndGoesOn)
{
    // A failed take files two reports. This one fills 0 and 1, the tool mutex's fills 2 and 3,
    // which is why index 3 is read below.
    SND_fn_vEnterCriticalSectionThreadSnd_();
    ASSERT_EQ(SND_ErrorReportCount(), 2u);
    EXPECT_EQ(SND_ErrorReport(0).code, 4);
    EXPECT_EQ(SND_ErrorReport(0).text, "");
    EXPECT_EQ(SND_ErrorReport(1).code, 31);
    EXPECT_EQ(SND_ErrorReport(1).text, "g_hMutexSnd is NULL; maybe KELM is currenlty not initialized.");
    EnterCriticalSectionTool_();
    EXPECT_EQ(SND_ErrorReport(3).text, "g_hMutexTool is NULL; maybe KELM is currenlty not initialized.");
    QuitCriticalSectionTool();
    SND_fn_vQuitCriticalSectionThreadSnd();
}

TEST_F(SndThreadTest, TheStartingThreadOwnsBothAndOthersWait)
{
    SND_fn_vInitThreadSnd();
    SND_fn_vEnterCriticalSectionThreadSnd_();
    EnterCriticalSectionTool_();
    EXPECT_EQ(SND_ErrorReportCount(), 0u);

    std::atomic<bool> taken{false};
    std::thread other(
        [&]
        {
            SND_M_LOCK_SOUND();
            taken.store(true);
        });
    Sleep(30);
    EXPECT_FALSE(taken.load());
    // The start and the enter each count once for this thread, so each mutex needs two quits;
    // after one, the other thread would still wait and the join would hang.
    QuitCriticalSectionTool();
    QuitCriticalSectionTool();
    SND_fn_vQuitCriticalSectionThreadSnd();
    SND_fn_vQuitCriticalSectionThreadSnd();
    other.join();
    EXPECT_TRUE(taken.load());
    SND_fn_vDesInitThreadSnd();
}

TEST_F(SndThreadTest, AnAbandonedMutexIsReportedAndTakenOnce)
{
    Start();
    std::thread(
        []
        {
            SND_fn_vEnterCriticalSectionThreadSnd_();
            // Leaves a place in the trace, which the next taker's report quotes. The thread then
            // ends without a quit.
            SND_fn_vMouchardThreadsnd("ended.cpp", 12);
        })
        .join();

    SND_fn_vEnterCriticalSectionThreadSnd_();
    ASSERT_EQ(SND_ErrorReportCount(), 1u);
    EXPECT_EQ(SND_ErrorReport(0).code, 2);
    EXPECT_NE(SND_ErrorReport(0).text.find("(line 12 of ended.cpp)"), std::string::npos);
    // One quit must free the mutex again; had the abandoned take counted twice, the third thread
    // would wait forever.
    SND_fn_vQuitCriticalSectionThreadSnd();

    std::thread third([] { SND_M_LOCK_SOUND(); });
    third.join();
    SND_fn_vEnterCriticalSectionThreadSnd_();
    SND_fn_vDesInitThreadSnd();
}

TEST_F(SndThreadTest, ScopesRecordTheirCaller)
{
    Start();
    {
        // Keep these two locks on adjacent lines: the tool's line is expected to be the sound's
        // plus one.
        SND_M_LOCK_SOUND();
        SND_M_LOCK_TOOL();
    }
    const SndThreadTrace trace = SND_GetThreadTrace();
    EXPECT_NE(std::string(trace.soundFile).find("sndthread_test.cpp"), std::string::npos);
    EXPECT_EQ(trace.toolLine, trace.soundLine + 1);
    EXPECT_EQ(std::string(trace.toolText),
              std::string("Enter: ") + trace.soundFile + " Line " + std::to_string(trace.toolLine) + "\n");
    SND_fn_vMouchardThreadsnd(std::string(300, 'x').c_str(), 1);
    EXPECT_EQ(std::string(SND_GetThreadTrace().soundFile), std::string(127, 'x'));
    SND_fn_vEnterCriticalSectionThreadSnd_();
    SND_fn_vDesInitThreadSnd();
}

// A tick that waits for the sound mutex while the library shuts down gets it, leaves, and only then is the
// mutex closed under it.
TEST_F(SndThreadTest, ShutdownWaitsForATickInFlight)
{
    Start();
    SND_fn_vEnterCriticalSectionThreadSnd_();
    std::atomic<bool> inFlight{false};
    std::atomic<bool> left{false};
    std::thread tick(
        [&]
        {
            // Announced before the wait for the mutex, so that shutdown counts the tick while it
            // is still waiting.
            SND_BeginTickInFlight();
            inFlight.store(true);
            SND_fn_vEnterCriticalSectionThreadSnd_();
            Sleep(30);
            left.store(true);
            SND_fn_vQuitCriticalSectionThreadSnd();
            SND_EndTickInFlight();
        });
    while (!inFlight.load())
    {
        Sleep(1);
    }
    Sleep(20); // the tick is now waiting for the mutex
    // This thread still holds the mutex, so shutdown has to release it for the tick to go on, and
    // then wait for the tick's end. A return during the tick's 30 ms sleep would show as left
    // being false.
    SND_fn_vDesInitThreadSnd();
    EXPECT_TRUE(left.load());
    tick.join();
}

} // namespace sndthread_test
