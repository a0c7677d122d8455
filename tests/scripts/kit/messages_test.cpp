#include "scripts/kit/messages.h"
#include "scripts/kit/trackend.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace
{
int g_taken = 0;
std::vector<int> g_points;

// Every message it takes makes another arrive: only the cap ends the loop.
int EchoingTrack()
{
    OBJ_GameObject* self = AI_CurObject;
    ForEachMessage(self,
                   [&](const AI_Message& message)
                   {
                       ++g_taken;
                       AI_Message again = message;
                       AI_Msg_Send(self, &again);
                   });
    return kGoOn;
}

// Waits half a second at its first run, then resumes at point 3 and ends.
int WaitingTrack()
{
    const int point = ResumePoint();
    g_points.push_back(point);
    return point < 0 ? Wait(3, 0.5f) : kGoOn;
}

class KitTrackTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        g_taken = 0;
        g_points.clear();
    }
};

TEST_F(KitTrackTest, AMessageLoopStopsAtItsCapWithOneDiagnostic)
{
    OBJ_GameObject* echo = Object(Tracks({Compiled(EchoingTrack)}));
    AI_Msg_EnableReceive(echo);
    List(echo);
    Frame();
    EXPECT_EQ(g_taken, 0) << "an empty queue runs the loop zero times";
    Send(echo, echo, 8);
    Frame();
    EXPECT_EQ(g_taken, kMessagesPerRun);
    EXPECT_EQ(m_diagnostics, std::vector<std::string>{"message loop: too many messages in one run"});
}

TEST_F(KitTrackTest, AWaitResumesAtItsPointAndTheNextRunStartsAgain)
{
    OBJ_GameObject* waiter = Object(Tracks({Compiled(WaitingTrack)}));
    List(waiter);
    Frames(4, 0.25f);
    EXPECT_EQ(g_points, (std::vector<int>{-1, 3, -1})) << "asleep for the second frame only";
}

} // namespace
