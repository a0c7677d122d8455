/*
 * Drives a message loop that feeds itself, to pin down how ForEachMessage ends when handling one
 * message queues another. EchoingTrack counts in g_taken and sends what it takes back to its own
 * object; the test steps frames and compares the count, the diagnostics and what is still queued.
 */
#include "scripts/kit/messages.h"
#include "scripts/kit/trackend.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace messages_test
{
int g_taken = 0;

// Every message it takes makes another arrive: only the cap ends the loop.
int EchoingTrack()
{
    OBJ_GameObject* self = AI_CurObject;
    ForEachMessage(self,
                   [&](const AI_Message& message)
                   {
                       ++g_taken;
                       // The parameter is const, so the send is given the address of a local copy.
                       AI_Message again = message;
                       AI_Msg_Send(self, &again);
                   });
    return kGoOn;
}

class KitMessageTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        g_taken = 0;
    }
};

TEST_F(KitMessageTest, AMessageLoopStopsAtItsCapWithOneDiagnostic)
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
    // Each take removes one message and adds one, so the single message sent leaves exactly one at
    // the cap.
    EXPECT_EQ(AI_Msg_GetCount(echo), 1u) << "what arrived past the cap waits for the next run";
    Frame();
    EXPECT_EQ(g_taken, 2 * kMessagesPerRun);
    EXPECT_EQ(m_diagnostics.size(), 2u) << "one diagnostic per capped run";
}

} // namespace messages_test
