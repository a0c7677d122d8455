// The glue over the real sound library: its start and shutdown, the channels, the history of character
// plays and the time-scale blend.
#include "engine/sound/soundglue.h"

#include "Extern/Kelm/private/engine/common/src/project/sndbinary.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndmicrophone3d.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndobjecttype.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndsound3d.h"
#include "engine/ai/aiglobals.h"
#include "engine/ai/airesolve.h"
#include "engine/base/engclock.h"
#include "engine/base/vec3.h"
#include "engine/sound/musicmanager.h"
#include "engine/world/objsoundslots.h"
#include "engine/world/voicemessages.h"
#include "platform/addr32.h"
#include "platform/sound_control.h"
#include "tests/engine/soundglue/soundglue_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace soundglue_test
{
// The library's type indices: 0 its own, then music, voice, the fourth type and character in the order the
// start registers them.
constexpr std::int32_t kFourthType = 3;

TEST_F(SoundGlueTest, SilentModeKeepsTheLibraryDownAndPlaysAnswerMinusOne)
{
    // The project is written first, so the silence can only come from the switch. Even a forced
    // play is refused.
    WriteProject();
    SNDG_SilentMode = 1;
    SNDG_Init(nullptr, nullptr);
    EXPECT_FALSE(SND_IsSound3DInitialised());
    EXPECT_FALSE(SNDG_IsSoundActive());
    EXPECT_EQ(SNDG_PlayEvent(nullptr, 2, kLoop, 1), -1);
    SNDG_SilentMode = 0;
}

// The library started but no project was found: sound stays off, and the shutdown still stops the library
// (before, its mixing thread and timer outlived the engine).
TEST_F(SoundGlueTest, WithoutAProjectSoundIsOffAndTheShutdownStopsTheLibrary)
{
    // Start is not used here: SetUp alone leaves no project, so the library comes up while the
    // glue stays off.
    SNDG_Init(nullptr, nullptr);
    EXPECT_FALSE(SNDG_IsSoundActive());
    EXPECT_TRUE(SND_IsSound3DInitialised());
    EXPECT_EQ(SNDG_PlayEventById(nullptr, 1, kLoop, 1), -1);
    EXPECT_EQ(MUS_GetManager(), nullptr);
    SNDG_Shutdown();
    EXPECT_FALSE(SND_IsSound3DInitialised());
}

TEST_F(SoundGlueTest, TheStartMakesWhatTheShutdownFreesOnce)
{
    Start();
    // The library's own type and the four that the start registers; registering them again would
    // show as more than five.
    EXPECT_EQ(SND_SoundObjectTypeCount(), 5);
    EXPECT_EQ(SND_GetMicrophoneHandle3D(), 1);
    EXPECT_NE(MUS_GetManager(), nullptr);
    EXPECT_NE(SNDG_GetObjectSoundSlots(), nullptr);
    EXPECT_NE(SNDG_GetVoiceMessages(), nullptr);
    EXPECT_EQ(SNDG_EditorIdMode, 1);
    SNDG_Init(nullptr, nullptr);
    EXPECT_EQ(SND_SoundObjectTypeCount(), 5) << "a second start does nothing";
    SNDG_Shutdown();
    EXPECT_FALSE(SND_IsSound3DInitialised());
    EXPECT_FALSE(SNDG_IsSoundActive());
    EXPECT_EQ(MUS_GetManager(), nullptr);
    EXPECT_EQ(SNDG_GetObjectSoundSlots(), nullptr);
    EXPECT_EQ(SNDG_GetVoiceMessages(), nullptr);
    // A repeated shutdown has to do nothing, since TearDown calls it once more.
    SNDG_Shutdown();
}

TEST_F(SoundGlueTest, PlaysConvertIdsAndRespectThePlaySwitch)
{
    Start();
    OBJ_GameObject* actor = At(1.0f, 0.0f, 0.0f);
    struct Row
    {
        const char* name;
        std::uint32_t event;
        std::uint8_t allowed;
        int force;
        bool plays;
    };
    const Row rows[] = {
        {"a known id", kLoop, 1, 0, true},
        {"an unknown id", 0x999, 1, 0, false},
        {"rewind playback without force", kLoop, 0, 0, false},
        {"rewind playback with force", kLoop, 0, 1, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        SNDG_PlaysAllowed = row.allowed;
        // Start leaves editor id mode on, so the event word is an id here. A refused play gives
        // -1, and the two calls below are handed that -1 as well.
        const std::int32_t handle = SNDG_PlayEvent(actor, 2, row.event, row.force);
        EXPECT_EQ(handle != -1, row.plays);
        EXPECT_EQ(SNDG_IsSoundPlaying(handle) != 0, row.plays);
        SNDG_StopSound(handle);
    }
    SNDG_PlaysAllowed = 1;
    EXPECT_EQ(SNDG_IsSoundPlaying(-1), 0);
    // Out of id mode the event word is the record's address.
    SNDG_EditorIdMode = 0;
    const std::uint32_t record = ADDR32_FromPtr(SND_fn_hGetSoundEventHandleFromEditorId(kShot));
    EXPECT_NE(SNDG_PlayEvent(actor, 1, record, 0), -1);
    EXPECT_NE(SNDG_PlayEventById(actor, 1, kShot, 0), -1) << "the id form converts whatever the mode";
    // The key carries the id in its low bits: 0xF0000102 for kShot.
    EXPECT_EQ(AI_ResolveKey(47, 0xF0000000u | kShot), record) << "a script's sound key resolves to the record";
    // A key the project lacks resolves to itself, which is no address: nothing plays.
    const std::uint32_t missing = AI_ResolveKey(47, 0xF0000999u);
    EXPECT_EQ(missing, 0xF0000999u);
    // Id mode is still off, so this word stands where a record's address is expected and must be
    // turned down, with force as well.
    EXPECT_EQ(SNDG_PlayEvent(actor, 1, missing, 0), -1);
    EXPECT_EQ(SNDG_PlayEvent(actor, 2, missing, 1), -1);
}

TEST_F(SoundGlueTest, ChannelThreeSetsEveryFaderAndStopAllLeavesTheFourthType)
{
    Start();
    SNDG_SetChannelFader(3, -6.0f);
    for (int channel : {0, 1, 2, 7})
    {
        EXPECT_FLOAT_EQ(SNDG_GetChannelFader(channel), -6.0f) << channel;
    }
    // Channel 5 drives the fader that channel 2 reads: 2 goes to -12 while 0 keeps the -6 set
    // through channel 3.
    SNDG_SetChannelFader(5, -12.0f);
    EXPECT_FLOAT_EQ(SNDG_GetChannelFader(2), -12.0f);
    EXPECT_FLOAT_EQ(SNDG_GetChannelFader(0), -6.0f);

    OBJ_GameObject* actor = At(0.0f, 0.0f, 0.0f);
    const std::int32_t music = SNDG_PlayEvent(actor, 0, kLoop, 0);
    const std::int32_t voice = SNDG_PlayEvent(actor, 1, kLoop, 0);
    const std::int32_t character = SNDG_PlayEvent(actor, 2, kLoop, 0);
    // Started through the library by its type index, to show that SNDG_StopAllChannels passes over
    // this type.
    const std::int32_t fourth = SND_fn_lPlayEvent3D(SND_kNoObject, kFourthType,
                                                    SND_fn_hGetSoundEventHandleFromEditorId(kLoop), 0, 0.0f, 0, 4095);
    ASSERT_NE(fourth, -1);
    // A frame runs before the stop, so that it meets sounds under way, and another after it, so
    // that the stops are worked off before the handles are asked.
    Frame(20);
    SNDG_StopAllChannels();
    Frame(20);
    for (std::int32_t handle : {music, voice, character})
    {
        EXPECT_EQ(SNDG_IsSoundPlaying(handle), 0);
    }
    EXPECT_EQ(SNDG_IsSoundPlaying(fourth), 1);
    // Stopping does not clear the channel's last event, which is kept as the editor id.
    EXPECT_EQ(SNDG_GetChannelLastEvent(2), static_cast<std::int32_t>(kLoop));
}

// Character plays start at 1, 3 and 4 s and the clock goes back to 2 s, so those of 3 and 4 s stop
// and the one of 1 s goes on. The voice and the forced play also start at 3 s, so that only their
// kind can spare them.
TEST_F(SoundGlueTest, ARewindStopsTheCharacterPlaysOfTheTimeTakenBack)
{
    Start();
    OBJ_GameObject* actor = At(0.0f, 0.0f, 0.0f);
    AtTime(1.0);
    const std::int32_t old = SNDG_PlayEvent(actor, 2, kLoop, 0);
    AtTime(3.0);
    const std::int32_t recent = SNDG_PlayEvent(actor, 2, kLoop, 0);
    const std::int32_t voice = SNDG_PlayEvent(actor, 1, kLoop, 0);
    const std::int32_t forced = SNDG_PlayEvent(actor, 2, kLoop, 1);
    AtTime(4.0);
    const std::int32_t newest = SNDG_PlayEvent(actor, 2, kLoop, 0);
    AtTime(2.0);
    SNDG_StopPlaysAfterRewind();
    Frame(20);
    EXPECT_EQ(SNDG_IsSoundPlaying(old), 1);
    EXPECT_EQ(SNDG_IsSoundPlaying(recent), 0);
    EXPECT_EQ(SNDG_IsSoundPlaying(newest), 0);
    EXPECT_EQ(SNDG_IsSoundPlaying(voice), 1) << "only the character channel is remembered";
    EXPECT_EQ(SNDG_IsSoundPlaying(forced), 1) << "forced plays are not remembered";
}

// With one slot kept free the ring holds 499 plays: 498 earlier entries leave room for this one,
// 499 do not. A play that was not remembered survives the rewind.
TEST_F(SoundGlueTest, TheHistoryKeepsOneSlotFreeAndForgetsAfterSevenSeconds)
{
    struct Row
    {
        const char* name;
        int earlier;      // entries remembered before the play
        bool forgetFirst; // the frame's forgetting at 10 s drops those entries
        bool stoppedByRewind;
    };
    const Row rows[] = {
        {"498 before: remembered", 498, false, true},
        {"499 before: the ring is full", 499, false, false},
        {"499 forgotten: room again", 499, true, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Start();
        OBJ_GameObject* actor = At(0.0f, 0.0f, 0.0f);
        AtTime(1.0);
        for (int i = 0; i < row.earlier; ++i)
        {
            // Fills the ring directly with distinct numbers, without starting a sound for each.
            SNDG_RememberPlay(0, 100000 + i);
        }
        if (row.forgetFirst)
        {
            // At 10 s the entries of 1 s are 9 s old, past the seven seconds. In the second row,
            // without this call, they still fill the ring at 12 s.
            AtTime(10.0);
            SNDG_ForgetOldPlays();
        }
        AtTime(12.0);
        const std::int32_t handle = SNDG_PlayEvent(actor, 2, kLoop, 0);
        AtTime(11.0);
        SNDG_StopPlaysAfterRewind();
        Frame(20);
        EXPECT_EQ(SNDG_IsSoundPlaying(handle) == 0, row.stoppedByRewind);
        // A rewind to the start empties the ring for the next row.
        AtTime(0.0);
        SNDG_StopPlaysAfterRewind();
        // SNDG_Init does nothing while the glue is up, so the next row's Start needs it shut down.
        SNDG_Shutdown();
    }
}

TEST_F(SoundGlueTest, TheTimeScaleBlendsOverItsDurationAndSettlesAtOnceWithoutOne)
{
    TIM_Clock.frameTime = 0.25f;
    SNDG_SetSoundTimeScale(0.5f, 0.0f);
    EXPECT_FLOAT_EQ(SNDG_GetSoundTimeScale(), 1.0f) << "until the next frame";
    SNDG_UpdateSoundTimeScale();
    EXPECT_FLOAT_EQ(SNDG_GetSoundTimeScale(), 0.5f);
    SNDG_SetSoundTimeScale(1.0f, 1.0f);
    // From 0.5 to 1.0 over 1 s, a frame of 0.25 s adds 0.5 * 0.25 = 0.125. The fourth frame
    // arrives and the fifth must not overshoot.
    const float expected[] = {0.625f, 0.75f, 0.875f, 1.0f, 1.0f};
    for (float value : expected)
    {
        SNDG_UpdateSoundTimeScale();
        EXPECT_FLOAT_EQ(SNDG_GetSoundTimeScale(), value);
    }
}

// Ending the blend takes its target at once, in the middle of a blend and before its first frame.
TEST_F(SoundGlueTest, AnEndedTimeScaleBlendHoldsItsTarget)
{
    TIM_Clock.frameTime = 0.25f;
    SNDG_SetSoundTimeScale(0.5f, 1.0f);
    SNDG_UpdateSoundTimeScale();
    // One frame covers a quarter of the way from 1.0 to 0.5: 1.0 - 0.125.
    ASSERT_FLOAT_EQ(SNDG_GetSoundTimeScale(), 0.875f);
    SNDG_EndSoundTimeScaleBlend();
    EXPECT_FLOAT_EQ(SNDG_GetSoundTimeScale(), 0.5f);
    SNDG_UpdateSoundTimeScale();
    EXPECT_FLOAT_EQ(SNDG_GetSoundTimeScale(), 0.5f);
    // This also leaves the scale at 1.0, the value from which both time-scale tests start.
    SNDG_SetSoundTimeScale(1.0f, 0.0f);
    SNDG_EndSoundTimeScaleBlend();
    EXPECT_FLOAT_EQ(SNDG_GetSoundTimeScale(), 1.0f) << "no frame needed";
}

// Sums of absolute sample values for each ear. Only the ratio of the two is used, so they need no
// averaging.
struct Levels
{
    double left = 0.0;
    double right = 0.0;
};

TEST_F(SoundGlueTest, ASourceCrossingTheListenerMovesFromOneEarToTheOther)
{
    // The listener follows the main actor, turned as its matrix is: a source along -row 0 is on one side.
    OBJ_GameObject* ears = At(0.0f, 0.0f, 0.0f);
    AI_GlobalObjects[0] = ears;
    Start();
    OBJ_GameObject* source = At(-20.0f, 0.0f, 5.0f);
    ASSERT_NE(SNDG_PlayEvent(source, 2, kLoop3D, 0), -1);
    // Moves the source to x, lets ten frames of 20 ms pass and measures the 100 ms after them, so
    // that sound from the former place has time to fade.
    const auto hear = [&](float x)
    {
        const MATH_Vector p{x, 0.0f, 5.0f};
        MATH_SetTranslation(source->matrices, &p);
        for (int i = 0; i < 10; ++i)
        {
            Frame(20);
        }
        PLAT_SoundCaptureBegin();
        for (int i = 0; i < 5; ++i)
        {
            Frame(20);
        }
        const std::vector<std::int16_t> stereo = PLAT_SoundCaptured();
        PLAT_SoundCaptureEnd();
        Levels levels;
        // Samples alternate left and right; the bound on i + 1 drops a last sample without a
        // partner.
        for (std::size_t i = 0; i + 1 < stereo.size(); i += 2)
        {
            levels.left += std::abs(static_cast<double>(stereo[i]));
            levels.right += std::abs(static_cast<double>(stereo[i + 1]));
        }
        return levels;
    };
    const Levels first = hear(-20.0f);
    const Levels second = hear(20.0f);
    // Silence in both ears would make the ratio 0/0.
    ASSERT_GT(first.left + first.right, 0.0);
    ASSERT_GT(second.left + second.right, 0.0);
    const double before = first.left / first.right;
    const double after = second.left / second.right;
    // Which ear comes first is left open; the louder one has to change.
    EXPECT_NE(before > 1.0, after > 1.0) << before << " then " << after;
    // The two ratios must also differ by more than a factor of 2: 1.5 and 1/1.5 give 2.25 and
    // pass.
    EXPECT_GT(std::max(before, after) / std::min(before, after), 2.0) << before << " then " << after;
}

} // namespace soundglue_test
