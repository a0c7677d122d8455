/*
 * Posts messages to a music manager whose sound layer only records, then checks the plays that
 * come out and the cues left on each channel's stack. A message is a table row with a sound event,
 * or a row alone, which falls back on what the manager remembers or acts on the channels. Update
 * supplies the rest: it notices ended sounds, runs fades and follows game time, backwards as well.
 * The fixture drives all this through global switches and the global clock, so it puts them back
 * after each test.
 */
#include "engine/sound/musicmanager.h"

#include "engine/base/engclock.h"
#include "engine/sound/musictables.h"
#include "tests/support/sound_glue_double/sound_glue_double.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace musicmanager_test
{
// The manager over the glue's recording: plays answer handles and are recorded as
// "PlayEventOnPart part object channel event forced fade"; a sound plays until it is stopped.
class MusicManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SNDG_SoundOn = 1;
        SNDG_SilentMode = 0;
        SNDG_PlaysAllowed = 1;
        // Sounds and recorded calls from before are cleared first, so the manager starts on silent
        // channels and an empty recording.
        SNDG_StopAllChannels();
        SNDG_TakeGlueCalls();
        TIM_Clock.gameTime = 0;
        manager_ = std::make_unique<MusicManager>();
        MUS_SetManager(manager_.get());
    }
    void TearDown() override
    {
        // The global pointer is dropped before the manager it refers to is destroyed with the
        // fixture.
        MUS_SetManager(nullptr);
        SNDG_StopAllChannels();
        SNDG_TakeGlueCalls();
        SNDG_SoundOn = 0;
        SNDG_PlaysAllowed = 1;
        TIM_Clock.gameTime = 0;
    }
    static std::vector<std::string> Plays()
    {
        std::vector<std::string> plays;
        // Taking the calls empties the recording, so each use sees only what was played since the
        // last one. Tests call it without using the result to discard the plays of their setup.
        for (const std::string& call : SNDG_TakeGlueCalls())
        {
            if (call.rfind("PlayEventOnPart", 0) == 0)
            {
                plays.push_back(call);
            }
        }
        return plays;
    }
    std::vector<std::int32_t> Cues(int channel) const
    {
        const MusicChannel& c = manager_->Channel(channel);
        std::vector<std::int32_t> cues;
        // Bottom to top: the last entry is the cue on top of the stack, and those before it wait
        // underneath.
        for (int i = 0; i < c.length; ++i)
        {
            cues.push_back(c.stack[i].cue);
        }
        return cues;
    }
    std::int32_t TopHandle(int channel) const
    {
        const MusicChannel& c = manager_->Channel(channel);
        // The channel must hold at least one cue, since the index is its length minus one.
        return c.stack[c.length - 1].handle;
    }
    // A frame of 16 ms at the given game time.
    void FrameAt(std::int64_t microseconds)
    {
        // Game time is set outright and may jump or go back, while the step given to Update stays
        // 16 ms. Fades therefore advance with the number of frames and the history with the time
        // passed in.
        TIM_Clock.gameTime = microseconds;
        manager_->Update(0.016f);
    }

    std::unique_ptr<MusicManager> manager_;
};

TEST_F(MusicManagerTest, TheTablesAreTheDesignedOnes)
{
    // Spot checks of the typed tables against the cases the design names.
    EXPECT_EQ(MUS_TransitionTable[2][4], MUS_kIgnore);
    // The first index is the cue on top and the second the one arriving: [3][5] is cue 5 posted
    // over cue 3.
    EXPECT_EQ(MUS_TransitionTable[3][5], MUS_kDropAndReplace);
    EXPECT_EQ(MUS_TransitionTable[6][3], MUS_kQueue);
    EXPECT_EQ(MUS_TransitionTable[3][7], MUS_kRefuse);
    EXPECT_EQ(MUS_TransitionTable[10][9], MUS_kDropAndReplace);
    EXPECT_EQ(MUS_TransitionTable[9][10], MUS_kRefuse);
    int groupFive = 0;
    for (const MusicCue& cue : MUS_CueTable)
    {
        groupFive += cue.group == MUS_kOneShotGroup;
    }
    EXPECT_EQ(groupFive, 2);
    EXPECT_TRUE(MUS_MessageTable[26].duringPlayback);
    EXPECT_EQ(MUS_MessageTable[27].type, MUS_kQueryPlayTime);
}

TEST_F(MusicManagerTest, RowTwoPlaysCueTwoOnChannelZeroOnlyWithItsFadeIn)
{
    EXPECT_EQ(manager_->Post(2, 0x100), 1);
    EXPECT_EQ(Plays(), (std::vector<std::string>{"PlayEventOnPart -1 global 0 0x100 0 2.00"}));
    EXPECT_EQ(Cues(0), (std::vector<std::int32_t>{2}));
    for (int i = 1; i < MUS_kChannelCount; ++i)
    {
        EXPECT_TRUE(Cues(i).empty()) << i;
    }
    EXPECT_EQ(manager_->LastHandle(), TopHandle(0));
    // The repeat answers 0 and leaves the playing sound alone instead of starting it over.
    EXPECT_EQ(manager_->Post(2, 0x100), 0) << "nothing played";
    EXPECT_TRUE(Plays().empty()) << "the same event again while it plays";
}

TEST_F(MusicManagerTest, TransitionsIgnoreAndDropWithoutResuming)
{
    manager_->Post(2, 0x100);
    manager_->Post(7, 0x400); // cue 4 over cue 2: ignored
    EXPECT_EQ(Cues(0), (std::vector<std::int32_t>{2}));
    manager_->Post(5, 0x300); // cue 3 over cue 2: replaced on top
    EXPECT_EQ(Cues(0), (std::vector<std::int32_t>{2, 3}));
    Plays();
    manager_->Post(9, 0x500); // cue 5 over cue 3: cue 3 goes, cue 2 is not resumed
    EXPECT_EQ(Cues(0), (std::vector<std::int32_t>{2, 5}));
    EXPECT_EQ(Plays(), (std::vector<std::string>{"PlayEventOnPart -1 global 0 0x500 0 0.00"}));
}

TEST_F(MusicManagerTest, AQueuedCueStartsWhenTheTopEnds)
{
    manager_->Post(11, 0x600);
    manager_->Post(5, 0x300);
    // The arriving cue 3 is placed under the playing cue 6, and only cue 6 has been started.
    EXPECT_EQ(Cues(0), (std::vector<std::int32_t>{3, 6}));
    EXPECT_EQ(Plays(), (std::vector<std::string>{"PlayEventOnPart -1 global 0 0x600 0 0.00"}));
    // The sound is stopped behind the manager's back; the next Update finds it ended, takes cue 6
    // off and starts cue 3 with its 0.5 s fade-in.
    SNDG_StopSound(TopHandle(0)); // cue 6 ends
    FrameAt(16000);
    EXPECT_EQ(Cues(0), (std::vector<std::int32_t>{3}));
    EXPECT_EQ(Plays(), (std::vector<std::string>{"PlayEventOnPart -1 global 0 0x300 0 0.50"}));
}

TEST_F(MusicManagerTest, ARefusalAnswersZeroAndLeavesTheLaterChannels)
{
    manager_->Post(5, 0x300);
    Plays();
    EXPECT_EQ(manager_->Post(3, 0x700), 0); // cue 7 over cue 3 on channel 0: refused
    EXPECT_TRUE(Cues(1).empty());
    EXPECT_TRUE(Plays().empty());
    // Row 23 empties channel 0, so cue 3 is no longer there to refuse the message and end it
    // before channel 1.
    manager_->PostRow(23);
    EXPECT_EQ(manager_->Post(3, 0x700), 1); // on an empty channel 0 it reaches channel 1
    EXPECT_EQ(Cues(1), (std::vector<std::int32_t>{7}));
}

TEST_F(MusicManagerTest, MessagesWithoutAnEventUseOrForgetTheRemembered)
{
    EXPECT_EQ(manager_->PostRow(2), 0) << "nothing remembered for cue 2";
    EXPECT_EQ(manager_->PostRow(0), 0);
    EXPECT_EQ(manager_->PostRow(30), 0);
    EXPECT_EQ(manager_->PostRow(-1), 0);
    EXPECT_EQ(manager_->PostRow(27), -1) << "no cue 6 or 9 plays";
    manager_->Post(2, 0x100);
    manager_->PostRow(23);
    Plays();
    // Row 23 stopped cue 2 but did not forget its event, so the row alone plays 0x100 again.
    EXPECT_EQ(manager_->PostRow(2), 1);
    EXPECT_EQ(Plays(), (std::vector<std::string>{"PlayEventOnPart -1 global 0 0x100 0 2.00"}));
}

TEST_F(MusicManagerTest, RememberAndRestoreBringBackOnlyTrackedCues)
{
    manager_->Post(2, 0x100);  // cue 2, tracked, channel 0
    manager_->Post(21, 0x800); // cue 8, untracked, channel 1
    EXPECT_EQ(Cues(1), (std::vector<std::int32_t>{8}));
    Plays();
    // Row 24 remembers the tracked cues and clears the channels; row 25 starts the remembered ones
    // again, fade-in included. Cue 8 is not tracked and stays gone.
    manager_->PostRow(24);
    EXPECT_TRUE(Cues(0).empty());
    EXPECT_TRUE(Cues(1).empty());
    manager_->PostRow(25);
    EXPECT_EQ(Cues(0), (std::vector<std::int32_t>{2}));
    EXPECT_TRUE(Cues(1).empty());
    EXPECT_EQ(Plays(), (std::vector<std::string>{"PlayEventOnPart -1 global 0 0x100 0 2.00"}));
}

TEST_F(MusicManagerTest, ARewindRestoresTheMusicOfThatMoment)
{
    TIM_Clock.gameTime = 1000000;
    manager_->Post(2, 0x100);
    FrameAt(1000000);
    TIM_Clock.gameTime = 4000000;
    manager_->Post(5, 0x300); // tracked cue 3 over cue 2
    FrameAt(4500000);
    EXPECT_EQ(Cues(0), (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(manager_->SnapshotCount(), 2);
    Plays();
    // At 1.5 s the music recorded around 4 s lies in the future, so that snapshot is dropped and
    // the one from 1 s applies. Cue 3 goes and cue 2 is started anew.
    FrameAt(1500000); // three seconds back
    EXPECT_EQ(Cues(0), (std::vector<std::int32_t>{2}));
    EXPECT_EQ(Plays(), (std::vector<std::string>{"PlayEventOnPart -1 global 0 0x100 0 2.00"}));
    EXPECT_EQ(manager_->SnapshotCount(), 1);
}

TEST_F(MusicManagerTest, OldSnapshotsAgeOutAndTheRingKeepsOneSlotFree)
{
    for (int i = 0; i < 12; ++i)
    {
        manager_->Post(i % 2 == 0 ? 9 : 5, 0x500 + i); // tracked cues 5 and 3 replace each other
        FrameAt(100000 * (i + 1));
    }
    EXPECT_EQ(manager_->SnapshotCount(), MUS_kHistorySlots - 1);
    // The posts end at 1.2 s, so by 20 s they are all older than 7 s. The count of 1 shows that
    // the history is not emptied by age alone.
    FrameAt(20000000);
    EXPECT_EQ(manager_->SnapshotCount(), 1) << "only the newest is younger than 7 s, or the only one left";
}

TEST_F(MusicManagerTest, DuringPlaybackOnlyRowTwentySixIsHandled)
{
    SNDG_PlaysAllowed = 0;
    for (const std::int32_t row : {2, 3, 5, 11, 23, 24, 25, 28})
    {
        EXPECT_EQ(manager_->Post(row, 0x100), 0) << row;
    }
    EXPECT_EQ(manager_->Post(26, 0x900), 1);
    EXPECT_EQ(Plays(), (std::vector<std::string>{"PlayEventOnPart -1 global 2 0x900 0 0.00"}));
    EXPECT_EQ(SNDG_PlaysAllowed, 0) << "forced on only while the message is handled";
}

TEST_F(MusicManagerTest, AFourthMusicSoundEvictsTheLowestPriorityTop)
{
    manager_->Post(2, 0x100);  // channel 0 cue 2 (priority 8)
    manager_->Post(3, 0x700);  // channel 1 cue 7 (1)
    manager_->Post(15, 0xA00); // channel 2 cue 10 (0)
    ASSERT_EQ(Cues(2), (std::vector<std::int32_t>{10}));
    // Three music sounds are the limit. The priorities are now 8, 1, 0 and 3, so the top cue with
    // 0 is taken off, even though it is on another channel than the new one.
    manager_->Post(17, 0xB00); // channel 3 cue 11 (3): cue 10 gives way
    EXPECT_EQ(Cues(3), (std::vector<std::int32_t>{11}));
    EXPECT_TRUE(Cues(2).empty());
    manager_->Post(13, 0x900); // cue 9 on channel 2: now cue 7 gives way
    EXPECT_EQ(Cues(2), (std::vector<std::int32_t>{9}));
    EXPECT_TRUE(Cues(1).empty());
    Plays();
    EXPECT_EQ(manager_->Post(21, 0x800), 0); // cue 8 would be the lowest itself: the push is undone
    EXPECT_TRUE(Cues(1).empty());
    EXPECT_TRUE(Plays().empty());
    EXPECT_EQ(Cues(0), (std::vector<std::int32_t>{2}));
}

TEST_F(MusicManagerTest, AReplacedCueFadesOutAndItsFadeCountsAsAMusicSound)
{
    manager_->Post(2, 0x100);
    manager_->Post(5, 0x300); // cue 2 (fade-out 2 s) under cue 3
    EXPECT_GT(manager_->Channel(0).fadeOutTimer, 0.0f);
    EXPECT_EQ(manager_->Channel(0).fading.cue, 2);
    // 130 frames of 16 ms make 2.08 s, just past the 2 s fade-out.
    for (int i = 0; i < 130; ++i)
    {
        FrameAt(16000 * (i + 1));
    }
    EXPECT_EQ(manager_->Channel(0).fadeOutTimer, 0.0f);
}

} // namespace musicmanager_test
