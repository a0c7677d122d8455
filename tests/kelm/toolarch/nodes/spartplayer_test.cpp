/*
 * Drives a part player one 10 ms block at a time from fake sources and checks the status of each
 * read together with the notices it raises. The Player fixture connects the node's four callbacks
 * to a Journal, which stamps each notice with the number of the read in progress. The tests can
 * therefore compare both the order and the timing of notices as plain strings. They cover
 * immediate mode, a latency countdown, a change of part during that countdown, a position watch
 * and a pause.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/spartplayer.h"

#include "tests/kelm/toolarch/nodes/fake_source.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace spartplayer_test
{
constexpr std::uint32_t kRate = 44100;
constexpr std::uint32_t kBlock = 441;

// The notices in the order they came, with the read they came in.
struct Journal
{
    std::vector<std::string> notices;
    int read = 0;

    // The node calls back through a plain function and a user pointer, so these are static and get
    // the journal back from the pointer.
    static void EndOfPart(void* user) { static_cast<Journal*>(user)->Note("end"); }
    static void NearEnd(void* user) { static_cast<Journal*>(user)->Note("near"); }
    static void Elapsed(void* user) { static_cast<Journal*>(user)->Note("elapsed"); }
    static void Position(void* user, std::int32_t value)
    {
        static_cast<Journal*>(user)->Note("position " + std::to_string(value));
    }
    void Note(const std::string& what) { notices.push_back(what + " @" + std::to_string(read)); }
};

// Owns the node and the journal it reports to. The callbacks hold the journal's address, so a
// Player has to stay where it was built: after a move they would still point at the old journal.
struct Player
{
    explicit Player(bool immediate, SndReal latency)
    {
        SSource* node = nullptr;
        // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_EQ(SND_CreatePartPlayer(&node, {1, 16, 1, kRate}), 0);
        player.reset(static_cast<SPartPlayer*>(node));
        player->immediate = immediate;
        player->latency = latency;
        player->SetEndOfPartCallback(&Journal::EndOfPart, &journal);
        player->SetNearEndCallback(&Journal::NearEnd, &journal);
        player->SetLatencyElapsedCallback(&Journal::Elapsed, &journal);
        player->SetPositionCallback(&Journal::Position, &journal);
    }

    int Read(std::uint32_t& produced)
    {
        // Raised before the read, so notices sent from inside ReadFrames carry this read's number,
        // starting from 1.
        ++journal.read;
        std::vector<std::int16_t> out(kBlock);
        SndReadRequest request{kBlock, out.data()};
        produced = 0;
        return player->ReadFrames(request, produced, nullptr);
    }

    std::unique_ptr<SPartPlayer> player;
    Journal journal;
};

TEST(SPartPlayer, RefusesInputsOfAnotherFormat)
{
    Player p(true, 0);
    FakeSource stereo(2, kRate, {});
    FakeSource slower(1, 22050, {});
    FakeSource same(1, kRate, {});
    EXPECT_EQ(p.player->AddInput(nullptr), -1);
    EXPECT_EQ(p.player->AddInput(&stereo), -1);
    EXPECT_EQ(p.player->AddInput(&slower), -1);
    EXPECT_EQ(p.player->AddInput(&same), 0);
    // Replacing is refused even with an input of the right format; a change of input goes through
    // RemoveInput and AddInput.
    EXPECT_FALSE(p.player->ReplaceInput(&same, 0));
    EXPECT_TRUE(p.player->RemoveInput(0));
    EXPECT_FALSE(p.player->RemoveInput(0));
}

TEST(SPartPlayer, ImmediateModeNotifiesAtOnceAndHasNoPosition)
{
    // 6554 is 0.1 in 16.16. The latency is set here to show that immediate mode ignores it:
    // "elapsed" comes in the same read as "end".
    Player p(true, 6554);
    FakeSource input(1, kRate, Constant(2 * kBlock, 5));
    p.player->AddInput(&input);
    EXPECT_EQ(p.player->GetPosition(), SND_kPositionUnknown);
    std::uint32_t produced = 0;
    EXPECT_EQ(p.Read(produced), SND_kReadMore);
    EXPECT_EQ(p.Read(produced), SND_kReadEndNow);
    EXPECT_EQ(produced, kBlock);
    EXPECT_EQ(p.journal.notices, (std::vector<std::string>{"near @2", "end @2", "elapsed @2"}));
    EXPECT_EQ(p.Read(produced), SND_kReadEnded);
    EXPECT_EQ(produced, 0u);
    EXPECT_TRUE(p.player->IsFinished());
}

// 0.1 s at 44100 Hz is 4410 frames: ten blocks counting the one that ends the part, answering 6 while
// the ended input's sound is still in the output.
TEST(SPartPlayer, TheLatencyElapsesAfterThePartEnds)
{
    Player p(false, 6554);
    FakeSource input(1, kRate, Constant(20 * kBlock, 5));
    p.player->AddInput(&input);
    std::uint32_t produced = 0;
    for (int i = 1; i < 20; ++i)
    {
        ASSERT_EQ(p.Read(produced), SND_kReadMore);
    }
    EXPECT_EQ(p.Read(produced), SND_kReadEndNow);
    // 20 * 441 = 8820 frames have been read, and 4410 of them are still in the output, so the
    // position is 4410 frames, or 0.1 s.
    EXPECT_EQ(p.player->GetPosition(), SND_fn_rDivRealRealSnd(20 * kBlock - 4410, kRate));
    for (int i = 21; i < 29; ++i)
    {
        ASSERT_EQ(p.Read(produced), SND_kReadNotReady) << i;
        EXPECT_EQ(produced, 0u);
    }
    EXPECT_EQ(p.Read(produced), SND_kReadEnded);
    EXPECT_EQ(p.journal.notices, (std::vector<std::string>{"near @20", "end @20", "elapsed @29"}));
    EXPECT_TRUE(p.player->IsFinished());
}

// The next part's near-end notice, arriving while the last part's sound is still in the output, is held
// until the countdown ends.
TEST(SPartPlayer, ANearEndNoticeDuringTheCountdownComesAtItsEnd)
{
    Player p(false, 6554);
    FakeSource first(1, kRate, Constant(20 * kBlock, 5));
    FakeSource second(1, kRate, Constant(100 * kBlock, 6));
    // Forces the near-end answer on every read of the second part, the first of which falls inside
    // the countdown.
    second.forced = SND_kReadNearEnd;
    struct Swap
    {
        SPartPlayer* player;
        FakeSource* next;
        Journal* journal;
    } swap{p.player.get(), &second, &p.journal};
    // Replaces the journal's own end callback; the other three stay. The change of input happens
    // inside the notice, while read 20 is still running, and the countdown outlives the Reset:
    // "elapsed" still comes at read 29.
    p.player->SetEndOfPartCallback(
        [](void* user)
        {
            auto* s = static_cast<Swap*>(user);
            s->journal->Note("end");
            s->player->RemoveInput(0);
            s->player->Reset();
            s->player->AddInput(s->next);
        },
        &swap);
    p.player->AddInput(&first);
    std::uint32_t produced = 0;
    for (int i = 1; i <= 20; ++i)
    {
        p.Read(produced);
    }
    for (int i = 21; i <= 29; ++i)
    {
        // The second part's frames flow during the countdown, so the answer is "more" and not "not
        // ready", and its near-end status is kept back from the caller too.
        EXPECT_EQ(p.Read(produced), SND_kReadMore) << i;
    }
    EXPECT_EQ(p.journal.notices, (std::vector<std::string>{"near @20", "end @20", "elapsed @29", "near @29"}));
    EXPECT_FALSE(p.player->IsFinished());
}

TEST(SPartPlayer, APositionWatchFiresAfterItsDuration)
{
    Player p(true, 0);
    FakeSource input(1, kRate, Constant(100 * kBlock, 5));
    p.player->AddInput(&input);
    // Three blocks are 1323 frames, or 0.03 s. Two reads cover 882 frames and raise nothing, the
    // third reaches the mark, and reads 4 and 5 show that the watch fires once.
    p.player->WatchPosition(SND_fn_rDivRealRealSnd(3 * kBlock, kRate), 42);
    std::uint32_t produced = 0;
    p.Read(produced);
    p.Read(produced);
    EXPECT_TRUE(p.journal.notices.empty());
    for (int i = 0; i < 3; ++i)
    {
        p.Read(produced);
    }
    EXPECT_EQ(p.journal.notices, (std::vector<std::string>{"position 42 @3"}));
}

TEST(SPartPlayer, PausedAndEndedPlayersReadNothing)
{
    Player p(true, 0);
    FakeSource input(1, kRate, Constant(10 * kBlock, 5));
    p.player->AddInput(&input);
    p.player->Pause();
    std::uint32_t produced = 7;
    EXPECT_EQ(p.Read(produced), SND_kReadPaused);
    EXPECT_EQ(produced, 0u);
    // The source counts its reads, so zero shows that the pause is answered before the input is
    // touched and none of its frames are used up.
    EXPECT_EQ(input.reads, 0);
}

} // namespace spartplayer_test
