// The sound natives over the recording sound glue: inactive and silent sound, the channel mapping, the
// voice sound of the shell, the music requests and the cut of the voice-line ring.
#include "engine/ai/aishellhooks.h"
#include "engine/ai/natives/aisound.h"
#include "engine/base/engclock.h"
#include "engine/world/soundlistener.h"
#include "engine/world/voicemessages.h"
#include "tests/support/ai_fixture.h"
#include "tests/support/music_recorder.h"
#include "tests/support/sound_glue_double/sound_glue_double.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace aisound_test
{
// Handles given to the setCurrentVoiceSound hook, in call order. It is global because the hook's
// lambda captures nothing.
std::vector<std::int32_t> g_voiceSounds;

class SoundNativesTest : public AiTest
{
protected:
    MusicRecorderScope music_;
    void SetUp() override
    {
        AiTest::SetUp();
        SetSound(1, 0);
        SNDG_CreateListener(nullptr);
        SNDG_CreateVoiceMessages();
        // Taking the calls also empties the record, so what the set-up itself caused does not show
        // up in a test's expected list.
        SNDG_TakeGlueCalls();
        g_voiceSounds.clear();
        AI_ShellHooks hooks{};
        hooks.setCurrentVoiceSound = [](std::int32_t handle) { g_voiceSounds.push_back(handle); };
        AI_SetShellHooks(hooks);
    }
    void TearDown() override
    {
        // Channels are stopped while the listener and the voice messages still exist and sound is
        // still on; the calls this records are thrown away further down.
        SNDG_StopAllChannels();
        SNDG_FreeVoiceMessages();
        SNDG_FreeListener();
        SetSound(0, 0);
        SNDG_TakeGlueCalls();
        music_.Journal().clear();
        AI_SetShellHooks({});
        AiTest::TearDown();
    }
    // Sound counts as active only with on = 1 and silent = 0. Both (0, 0) and (1, 1) are inactive.
    static void SetSound(std::uint8_t on, std::uint8_t silent)
    {
        SNDG_SoundOn = on;
        SNDG_SilentMode = silent;
    }
    // Pushes the arguments (ints, or a float where given) and calls the native.
    void Call(std::uint32_t id, std::initializer_list<std::int32_t> ints, float last = -1.0f)
    {
        // Starts from empty stacks, so the top entry a test reads afterwards cannot be left over
        // from an earlier call.
        AI_ClearStacks();
        for (std::int32_t value : ints)
        {
            AI_Stack_PushInt(value);
        }
        // A negative value means that there is no float argument, so 0.0f can be passed but a
        // negative float cannot.
        if (last >= 0.0f)
        {
            AI_Stack_PushFloat(last);
        }
        CallNative(id);
    }
    // Queues lines at ring positions 0.. with the handles; play position 0.
    void Ring(std::initializer_list<std::int32_t> handles)
    {
        VoiceMessageManager& voices = *SNDG_GetVoiceMessages();
        int i = 0;
        for (std::int32_t handle : handles)
        {
            voices.lines[i++] = {0x100u + i, nullptr, handle, 0, 0, 0};
        }
        voices.readPosition = voices.playPosition = 0;
        // The write position is one past the last queued line; when it equals the play position
        // the ring is empty.
        voices.writePosition = i;
    }
};

TEST_F(SoundNativesTest, WithoutActiveSoundPlayingGivesMinusOneAndGettersNothing)
{
    struct Mode
    {
        std::uint8_t on, silent;
    };
    for (const Mode m : {Mode{0, 0}, Mode{1, 1}})
    {
        SCOPED_TRACE(std::to_string(m.on) + " " + std::to_string(m.silent));
        SetSound(m.on, m.silent);
        Call(15828, {1, 0x2000});
        EXPECT_EQ(TopInt(), -1);
        Call(15807, {0});
        EXPECT_EQ(TopFloat(), 0.0f);
        Call(15811, {2});
        EXPECT_EQ(TopFloat(), 0.0f);
        Call(15819, {1});
        EXPECT_EQ(TopInt(), -1);
        Call(15803, {});
        // Unlike the other natives here, 15803 answers 1 without active sound, so a blanket zero
        // for inactive sound would be wrong.
        EXPECT_EQ(TopInt(), 1);
        Call(15817, {5});
        EXPECT_EQ(Top().type, AI_kTypeBool);
        EXPECT_EQ(TopInt(), 0);
        Call(15800, {0, 0x2000});
        Call(15818, {1});
        // One check covers every call of this pass, including 15800 and 15818, whose effect could
        // only be seen in the glue's record.
        EXPECT_TRUE(SNDG_TakeGlueCalls().empty());
        // Row 3 is within the accepted range, so the 0 comes from the inactive sound and not from
        // the row.
        EXPECT_EQ(AI_Snd_MusicRequest(nullptr, 3, 0x2000), 0);
    }
}

TEST_F(SoundNativesTest, TheTrackedPlayOnTheVoiceChannelBecomesTheShellsVoiceSound)
{
    Call(15828, {1, 0x2001});
    // The handle is copied now because the next Call clears the value stack.
    const std::int32_t handle = TopInt();
    EXPECT_NE(handle, -1);
    EXPECT_EQ(SNDG_IsSoundPlaying(handle), 1);
    EXPECT_EQ(g_voiceSounds, std::vector<std::int32_t>{handle});
    Call(15828, {0, 0x2002});
    EXPECT_NE(TopInt(), -1);
    EXPECT_EQ(g_voiceSounds.size(), 1u) << "channel 0 leaves the shell's record";
    EXPECT_EQ(SNDG_TakeGlueCalls(),
              (std::vector<std::string>{"PlayEvent global 1 0x2001 0", "PlayEvent global 0 0x2002 0"}));
}

TEST_F(SoundNativesTest, ChannelCodesMapAsTheGlueMapsThem)
{
    struct Case
    {
        std::uint32_t id;
        std::int32_t channel;
        const char* call;
    };
    // Codes 0 and 1 name their own channels, while the others tried here (-1, 5, 7 and 9) all end
    // up at channel 2.
    for (const Case c : {Case{15818, 5, "StopChannel 2"}, Case{15818, -1, "StopChannel 2"},
                         Case{15818, 1, "StopChannel 1"}, Case{15822, 7, "PauseChannel 2"},
                         Case{15825, 0, "ResumeAllButChannel 0"}, Case{15820, 9, "ResetObjectVolume global 2"}})
    {
        Call(c.id, {c.channel});
        EXPECT_EQ(SNDG_TakeGlueCalls(), std::vector<std::string>{c.call}) << c.id << " " << c.channel;
    }
    Call(15812, {3}, 0.5f);
    for (int channel : {0, 1, 2})
    {
        Call(15811, {channel});
        EXPECT_EQ(TopFloat(), 0.5f) << "channel 3 sets all three: " << channel;
    }
    // Code 5 reaches channel 2 alone: it drops to 0.25 while channel 0 keeps the 0.5 set through
    // code 3.
    Call(15812, {5}, 0.25f);
    Call(15811, {2});
    EXPECT_EQ(TopFloat(), 0.25f);
    Call(15811, {0});
    EXPECT_EQ(TopFloat(), 0.5f);
    // Puts all three channels back to full volume, as TearDown does not reset volumes.
    Call(15812, {3}, 1.0f);
}

TEST_F(SoundNativesTest, MusicRequestsTakeRowsZeroToTwentyNineWithModeTwo)
{
    EXPECT_EQ(AI_Snd_MusicRequest(nullptr, 29, 0x2003), 1);
    EXPECT_EQ(AI_Snd_MusicRequest(nullptr, 30, 0x2003), 0);
    EXPECT_EQ(AI_Snd_MusicRequest(nullptr, -1, 0x2003), 0);
    // The two refused rows leave no trace in the journal, so its single entry is row 29.
    EXPECT_EQ(music_.Journal(), std::vector<std::string>{"29 0x2003 2"});
}

TEST_F(SoundNativesTest, FadingAnEventFadesEveryChannelWithTheValueAsCurve)
{
    AI_Snd_FadeOutEvent(0.5f, 0x2004);
    // 8196 is 0x2004 in decimal: the second argument arrives unchanged as the last value of the
    // glue call.
    EXPECT_EQ(SNDG_TakeGlueCalls(), (std::vector<std::string>{"FadeOutAllChannels 0.5 8196"}));
}

TEST_F(SoundNativesTest, FadingTheChannelsFadesOneTwoAndZeroOverTheTime)
{
    AI_Snd_FadeChannels(0.5f);
    // The list is compared in order, so the sequence 1, 2, 0 is part of what is required.
    EXPECT_EQ(SNDG_TakeGlueCalls(),
              (std::vector<std::string>{"FadeOutChannel 1 0.5 0", "FadeOutChannel 2 0.5 0", "FadeOutChannel 0 0.5 0"}));
}

TEST_F(SoundNativesTest, AdvanceSequenceCutsTheRingAfterItsCurrentLine)
{
    const std::int32_t playing = SNDG_PlayEvent(nullptr, 1, 0x2005, 0);
    VoiceMessageManager& voices = *SNDG_GetVoiceMessages();
    // Handle -1 marks a line that has not started. The line at play position 0 is playing, so the
    // cut falls right behind it and the write position becomes 1.
    Ring({playing, -1, -1});
    Call(15851, {});
    EXPECT_EQ(SNDG_IsSoundPlaying(playing), 0) << "faded out";
    EXPECT_EQ(voices.playPosition, 0);
    EXPECT_EQ(voices.writePosition, 1) << "the two lines behind it are dropped";

    Ring({-1, -1, -1});
    Call(15851, {});
    EXPECT_EQ(voices.writePosition, 0) << "a line not started goes with the lines behind it";

    // Position 4 instead of 0 tells an untouched ring from one that was reset to its start.
    voices.playPosition = voices.writePosition = 4;
    Call(15851, {});
    EXPECT_EQ(voices.writePosition, 4) << "an empty ring stays";

    // The sound has to start before silent mode is switched on. With active sound this ring would
    // be cut to 1.
    Ring({SNDG_PlayEvent(nullptr, 1, 0x2006, 0), -1});
    SetSound(1, 1);
    Call(15851, {});
    EXPECT_EQ(voices.writePosition, 2) << "silent: nothing";
}

TEST_F(SoundNativesTest, StopVoiceLineFadesThePlayingLineAndClearsItsHandle)
{
    VoiceMessageManager& voices = *SNDG_GetVoiceMessages();
    // No line has been queued yet: the write position is still -1, and the native must cope with
    // that and leave it alone.
    Call(15854, {});
    EXPECT_EQ(voices.writePosition, -1);
    const std::int32_t playing = SNDG_PlayEvent(nullptr, 1, 0x2007, 0);
    Ring({playing, -1});
    Call(15854, {});
    EXPECT_EQ(SNDG_IsSoundPlaying(playing), 0);
    EXPECT_EQ(voices.lines[0].handle, -1);
    EXPECT_EQ(voices.writePosition, 2) << "the ring keeps its lines";
    // A second call finds handle -1 at the play position and has nothing left to fade.
    Call(15854, {});
    EXPECT_EQ(voices.lines[0].handle, -1);
}

TEST_F(SoundNativesTest, ResetForcedTimeClearsBothForcedTimes)
{
    // Both values start out non-zero, so each zero below proves its own reset.
    TIM_Clock.forcedTime = 0.5f;
    TIM_Clock.previousForcedTime = 0.25f;
    Call(15857, {});
    EXPECT_EQ(TIM_Clock.forcedTime, 0.0f);
    EXPECT_EQ(TIM_Clock.previousForcedTime, 0.0f);
}

TEST_F(SoundNativesTest, TheListenerFollowsOnlyWhileSoundIsActive)
{
    // A made-up address that serves only for comparison; nothing on the paths tested here may read
    // through it.
    OBJ_GameObject* actor = reinterpret_cast<OBJ_GameObject*>(0x1000);
    SetSound(0, 0);
    AI_Snd_SetListenerActor(actor, 1.0f, 2.0f);
    EXPECT_EQ(SNDG_GetListener()->GetActor(), nullptr);
    SetSound(1, 0);
    AI_Snd_SetListenerActor(actor, 1.0f, 2.0f);
    AI_Snd_SetListenerActorSwitch(1);
    EXPECT_EQ(AI_Snd_GetListenerActor(), actor);
    // Takes the made-up actor out again before TearDown, so that no later listener code can follow
    // it.
    AI_Snd_SetListenerActor(nullptr, 0.0f, 0.0f);
    AI_Snd_SetListenerActorSwitch(0);
}

} // namespace aisound_test
