/*
 * Checks the voice message manager through the sound glue double: banks of messages that load and
 * unload, and a ring of queued lines that play one after another. The tests set the game clock by
 * hand and then call Update, because loading, starting, finishing and dropping lines are all seen
 * only after that call. Sound state and clock are globals, so the fixture resets both around each
 * test.
 */
#include "engine/base/engclock.h"
#include "engine/world/voicemessages.h"
#include "tests/support/sound_glue_double/sound_glue_double.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace voicemessages_test
{
class VoiceMessages : public testing::Test
{
protected:
    void SetUp() override
    {
        SNDG_SoundOn = 1;
        TIM_Clock = TIM_EngineClock{};
    }
    void TearDown() override
    {
        SNDG_StopAllChannels();
        SNDG_SoundOn = 0;
        TIM_Clock = TIM_EngineClock{};
    }
    static void At(std::int64_t micro) { TIM_Clock.gameTime = micro; }

    VoiceMessageManager manager;
};

TEST_F(VoiceMessages, BanksLoadAndUnloadOneMessageAtATime)
{
    for (int id = 1; id <= 20; ++id)
    {
        // Ids run from 1 to 20 and the last is turned away, so id 20 can never become ready
        // further down.
        manager.Add(nullptr, id, 0, nullptr, 0);
    }
    EXPECT_EQ(manager.messageCount, VMM_MAX_MESSAGES); // the 20th is ignored
    EXPECT_FALSE(manager.IsReady(3));
    manager.SelectBank(3);
    // Selecting a bank is only a request; the message becomes ready in the next Update.
    EXPECT_FALSE(manager.IsReady(3));
    manager.Update();
    EXPECT_TRUE(manager.IsReady(3));
    manager.SelectBank(5);
    manager.Update();
    EXPECT_TRUE(manager.IsReady(5));
    EXPECT_FALSE(manager.IsReady(3)); // unloaded
    EXPECT_FALSE(manager.IsReady(20));
    manager.Reset();
    EXPECT_EQ(manager.messageCount, 0);
}

// Lines play in order on the voice channel: the next starts its delay after the one before ends.
TEST_F(VoiceMessages, LinesPlayInOrder)
{
    ASSERT_TRUE(manager.QueueLine(0x11, nullptr, 0));
    ASSERT_TRUE(manager.QueueLine(0x22, nullptr, 200000));
    manager.Update();
    const std::int32_t first = manager.lines[0].handle;
    ASSERT_NE(first, -1);
    std::uint32_t event;
    const void* object;
    int channel;
    ASSERT_TRUE(SNDG_FindPlayingSound(first, &event, &object, &channel));
    EXPECT_EQ(event, 0x11u);
    EXPECT_EQ(channel, 1);
    manager.Update();
    EXPECT_EQ(manager.lines[1].handle, -1); // the first still plays
    At(1000000);
    SNDG_FadeOutSound(first, 0.0f);
    manager.Update();
    EXPECT_EQ(manager.playPosition, 1);
    // The first line is seen to end at 1000000, and the second carries a delay of 200000, so it is
    // due at 1200000 and has no handle until then.
    EXPECT_EQ(manager.lines[1].startTime, 1200000);
    EXPECT_EQ(manager.lines[1].handle, -1);
    At(1200000);
    manager.Update();
    EXPECT_NE(manager.lines[1].handle, -1);
    // While paused nothing moves on.
    SNDG_FadeOutSound(manager.lines[1].handle, 0.0f);
    // The second line has already ended here, so only the pause can hold the play position at 1.
    manager.paused = true;
    manager.Update();
    EXPECT_EQ(manager.playPosition, 1);
    manager.paused = false;
    manager.Update();
    EXPECT_EQ(manager.playPosition, 2);
    // Long past lines leave; an empty ring goes back to no positions.
    At(20000000);
    manager.Update();
    EXPECT_EQ(manager.writePosition, -1);
}

TEST_F(VoiceMessages, AFullRingRefusesAndRemovalForgetsTheObject)
{
    // The test needs just a distinct non-null pointer to match on, so the manager's own address
    // will do.
    auto* object = reinterpret_cast<OBJ_GameObject*>(&manager);
    // The ring takes one line fewer than VMM_RING; the next is refused and not written over an
    // older one.
    for (int i = 0; i < VMM_RING - 1; ++i)
    {
        EXPECT_TRUE(manager.QueueLine(1, object, 0)) << i;
    }
    EXPECT_FALSE(manager.QueueLine(1, object, 0));
    manager.Add(object, 4, 0, nullptr, 0);
    manager.Remove(object);
    EXPECT_EQ(manager.messageCount, 0);
    // Removal also clears the pointer held by a queued line, which would otherwise outlive the
    // object.
    EXPECT_EQ(manager.lines[0].object, nullptr);
}

} // namespace voicemessages_test
