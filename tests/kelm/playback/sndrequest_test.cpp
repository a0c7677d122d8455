/*
 * Tests the list that shares a limited number of voices among sound requests. Requests are kept in
 * rank order; those at the top get voices, and the rest wait or die, depending on what a callback
 * answers. The voice callbacks here make no sound: they log each call with the name of the sound
 * behind the user word, so a test can compare the exact order of starts, silences and ends. The
 * fixture attaches the callbacks before any request is added, and stops what is left before it
 * frees the list.
 */
#include "Extern/Kelm/private/engine/common/src/playback/sndrequest.h"

#include "Extern/Kelm/private/engine/common/src/resources/snddescriptor.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sndrequest_test
{
// The sound a request plays, as the voice callbacks see it through the user word.
struct Sound
{
    std::string name;
    bool looping = false;
    // Makes the start callback answer SND_C_VOICE_FAILED in place of a voice.
    bool startFails = false;
    bool updateFails = false;
};

std::vector<std::string> g_calls;
// The number keeps rising from test to test, so no test may count on a given voice number.
SndVoice g_nextVoice = 100;
// Off while the fixture ends the requests whose sounds the test body has already let go.
bool g_recording = true;

std::string NameOf(void* user)
{
    // The user word has to point to a Sound that is still alive, since its name is read at each
    // logged call.
    return static_cast<Sound*>(user)->name;
}

// The entries go by position. The eighth tells whether a request that gets no voice is kept
// waiting, 1, or dropped, 0; the fixture answers 1 for looping sounds. The ninth may be null.
const SndVoiceCallbacks kCallbacks = {
    [](void* user, SndResource*, const SndPar*, std::int32_t, std::int32_t) -> SndVoice
    {
        g_calls.push_back("start " + NameOf(user));
        return static_cast<Sound*>(user)->startFails ? SND_C_VOICE_FAILED : g_nextVoice++;
    },
    [](SndVoice, void* user, std::int32_t dead)
    {
        if (g_recording)
        {
            // A nonzero last argument means that the request is over; zero means that it only goes
            // without a voice.
            g_calls.push_back((dead ? "end " : "silence ") + NameOf(user));
        }
    },
    [](SndVoice, void* user, const SndPar*) -> std::int32_t
    {
        g_calls.push_back("update " + NameOf(user));
        return static_cast<Sound*>(user)->updateFails ? 0 : 1;
    },
    [](SndVoice, void* user) { g_calls.push_back("pause " + NameOf(user)); },
    [](SndVoice, void* user) { g_calls.push_back("resume " + NameOf(user)); },
    [](SndVoice voice, void*) -> SndReal { return static_cast<SndReal>(voice); },
    [](SndVoice, void*) -> std::int32_t { return 1; },
    [](void* user, SndResource*) -> std::int32_t { return static_cast<Sound*>(user)->looping ? 1 : 0; },
    nullptr,
};

SndPar Par2D()
{
    SndPar par{};
    par.pitch = SND_C_ONE;
    par.flags = SND_C_PAR_2D;
    par.pan = 64;
    return par;
}

class SndRequestListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_calls.clear();
        g_recording = true;
        list.Clear();
        // The group limit of 16 is well above the three voices, so only the voice limit counts in
        // these tests.
        const std::uint32_t groupLimit = 16;
        ASSERT_TRUE(list.Attach(&kCallbacks, 3, &groupLimit, 1));
    }
    void TearDown() override
    {
        g_recording = false;
        // Stopping a request takes it off the list at once, so the head moves on until the list is
        // empty.
        while (list.head)
        {
            list.Stop(list.head);
        }
        list.Free();
    }

    SndRequest* Add(Sound& sound, std::int32_t priority, SndResource* resource = nullptr)
    {
        // The last argument is the flag that lets a quiet request lose its voice; it is off here.
        return list.Add(resource ? resource : &sample, &sound, Par2D(), priority, 0);
    }

    std::vector<std::string> Order() const
    {
        std::vector<std::string> names;
        // The head has the highest rank, so the names come out from best to worst.
        for (const SndRequest* r = list.head; r; r = r->next)
        {
            names.push_back(NameOf(r->user));
        }
        return names;
    }

    SndRequestList list;
    SndResource sample{1, SND_C_RES_SAMPLE, 0, 1};
    SndResource silence{2, SND_C_RES_SILENCE, 0, 1};
};

TEST_F(SndRequestListTest, AttachNeedsTheFirstEightCallbacksAndLimitsChangeOnlyWhenEmpty)
{
    SndRequestList other{};
    SndVoiceCallbacks missing = kCallbacks;
    // This is the eighth callback, the last of those that are required.
    missing.keepWhenDropped = nullptr;
    EXPECT_FALSE(other.Attach(&missing, 3, nullptr, 0));
    EXPECT_EQ(other.ready, 0);

    Sound a{"a"};
    SndRequest* request = Add(a, 1);
    ASSERT_NE(request, nullptr);
    const std::uint32_t limit = 1;
    // A request is still listed, so the new limits are refused and the old voice limit of 3 stays.
    EXPECT_FALSE(list.SetLimits(8, &limit, 1));
    EXPECT_EQ(list.voiceLimit, 3u);
    list.Stop(request);
    EXPECT_TRUE(list.SetLimits(8, &limit, 1));
    EXPECT_EQ(list.voiceLimit, 8u);
}

// With three voices, five requests: the three of highest priority sound; ending one gives its voice to
// the best waiting request.
TEST_F(SndRequestListTest, TheHighestRankedRequestsTakeTheVoices)
{
    Sound sounds[5] = {{"p1", true}, {"p5", true}, {"p3", true}, {"p4", true}, {"p2", true}};
    const std::int32_t priorities[5] = {1, 5, 3, 4, 2};
    SndRequest* requests[5];
    for (int i = 0; i < 5; ++i)
    {
        requests[i] = Add(sounds[i], priorities[i]);
        ASSERT_NE(requests[i], nullptr);
    }
    EXPECT_EQ(Order(), (std::vector<std::string>{"p5", "p4", "p3", "p2", "p1"}));
    EXPECT_EQ(requests[1]->state, SND_C_REQUEST_PLAYING);
    EXPECT_EQ(requests[3]->state, SND_C_REQUEST_PLAYING);
    EXPECT_EQ(requests[2]->state, SND_C_REQUEST_PLAYING);
    EXPECT_EQ(requests[4]->state, SND_C_REQUEST_WAITING);
    EXPECT_EQ(requests[0]->state, SND_C_REQUEST_WAITING);
    // The first three requests find free voices. p4 outranks p1 and takes its voice, so p1 is
    // silenced first. p2 ranks below the three that sound and never starts, but it is still told
    // to be silent as it goes to waiting.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"start p1", "start p5", "start p3", "silence p1", "start p4", "silence p2"}));
    g_calls.clear();
    // p4 gives up its voice, and the arbitration hands it to p2, which ranks above p1.
    list.Stop(requests[3]);
    list.Arbitrate();
    EXPECT_EQ(requests[4]->state, SND_C_REQUEST_PLAYING);
    EXPECT_EQ(requests[0]->state, SND_C_REQUEST_WAITING);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"end p4", "start p2"}));
}

TEST_F(SndRequestListTest, EqualRankGoesToTheNewer)
{
    // The list is still empty here, so the limit can be lowered to one voice.
    list.SetLimits(1, nullptr, 0);
    Sound older{"older", true};
    Sound newer{"newer", true};
    SndRequest* a = Add(older, 2);
    SndRequest* b = Add(newer, 2);
    // With equal priority the newer request is placed in front, so it takes the only voice and the
    // older one waits.
    EXPECT_EQ(Order(), (std::vector<std::string>{"newer", "older"}));
    EXPECT_EQ(b->state, SND_C_REQUEST_PLAYING);
    EXPECT_EQ(a->state, SND_C_REQUEST_WAITING);
}

TEST_F(SndRequestListTest, AtTheLimitALoopWaitsAndAOneShotIsDead)
{
    Sound high[3] = {{"h1"}, {"h2"}, {"h3"}};
    for (Sound& s : high)
    {
        Add(s, 9);
    }
    Sound loop{"loop", true};
    Sound once{"once", false};
    SndRequest* waiting = Add(loop, 1);
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->state, SND_C_REQUEST_WAITING);
    // A waiting loop still counts as playing, since it can get a voice later.
    EXPECT_TRUE(list.IsPlaying(waiting));
    SndRequest* dead = Add(once, 1);
    // A dropped one-shot still returns a request, which stays in the count: three sounding, one
    // waiting and one dead make 5. The next IsPlaying call frees it, and the pointer must not be
    // used after that.
    ASSERT_NE(dead, nullptr);
    EXPECT_EQ(dead->state, SND_C_REQUEST_DEAD);
    EXPECT_EQ(list.count, 5);
    EXPECT_FALSE(list.IsPlaying(dead)); // freed now
    EXPECT_EQ(list.count, 4);

    // Updating a waiting request stores its parameters and calls no voice.
    g_calls.clear();
    SndPar louder = Par2D();
    louder.volume = 0x10000;
    EXPECT_TRUE(list.Update(waiting, louder));
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(waiting->parameters.volume, 0x10000);

    // The head is one of the three sounding requests, so stopping it leaves a voice for the
    // waiting loop.
    list.Stop(list.head);
    list.Arbitrate();
    EXPECT_EQ(waiting->state, SND_C_REQUEST_PLAYING);
}

TEST_F(SndRequestListTest, AFailedStartFreesTheRequest)
{
    // Looping and failing to start: even a sound that could wait is freed when its start fails,
    // and Add returns null.
    Sound broken{"broken", true, true};
    EXPECT_EQ(Add(broken, 1), nullptr);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.head, nullptr);
}

TEST_F(SndRequestListTest, AFailedUpdateFreesTheRequest)
{
    Sound sound{"s", false, false, true};
    SndRequest* request = Add(sound, 1);
    // The failed update frees the request, so the pointer must not be used afterwards.
    EXPECT_FALSE(list.Update(request, Par2D()));
    EXPECT_EQ(list.count, 0);
}

// Quiet means at or below -48.0 dB with the flag set, voices free or not; cost-0 requests never count.
TEST_F(SndRequestListTest, QuietRequestsAreSilencedAndFreeRequestsNeverCount)
{
    Sound quiet{"quiet", true};
    SndRequest* request = list.Add(&sample, &quiet, Par2D(), 1, 1);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->state, SND_C_REQUEST_PLAYING);
    // Exactly at the limit still counts as quiet; one raw step above it, tried next, brings the
    // request back.
    request->loudness = SND_C_QUIET_LEVEL;
    list.Arbitrate();
    EXPECT_EQ(request->state, SND_C_REQUEST_WAITING);
    request->loudness = SND_C_QUIET_LEVEL + 1;
    list.Arbitrate();
    EXPECT_EQ(request->state, SND_C_REQUEST_PLAYING);

    Sound others[2] = {{"o1"}, {"o2"}};
    Add(others[0], 5);
    Add(others[1], 5);
    Sound free{"free", true};
    // The other three requests fill all three voices. A silence resource costs 0, so it plays
    // beside them and none of them has to give way.
    SndRequest* costless = Add(free, 9, &silence);
    EXPECT_EQ(costless->cost, 0u);
    EXPECT_EQ(costless->state, SND_C_REQUEST_PLAYING);
    EXPECT_EQ(request->state, SND_C_REQUEST_PLAYING);
    // Costing nothing does not exempt a request from the quiet rule, which silences this one too.
    costless->dropWhenQuiet = 1;
    costless->loudness = SND_C_QUIET_LEVEL;
    list.Arbitrate();
    EXPECT_EQ(costless->state, SND_C_REQUEST_WAITING);
}

TEST_F(SndRequestListTest, StampsShiftDownBeforeTheyOverflow)
{
    Sound a{"a", true};
    Sound b{"b", true};
    Sound c{"c", true};
    list.stampCounter = 5;
    SndRequest* first = Add(a, 1);
    // The next stamp would pass this value, so adding the third request first takes 0x08000000 off
    // the stamps and the counter. The first stamp, 5, is held at 0, the second falls to
    // 0x07FFFFFF, and the third gets 0x08000000. The order of age is kept.
    list.stampCounter = 0x0FFFFFFF;
    SndRequest* second = Add(b, 1);
    EXPECT_EQ(second->stamp, 0x0FFFFFFF);
    SndRequest* third = Add(c, 1);
    EXPECT_EQ(first->stamp, 0);
    EXPECT_EQ(second->stamp, 0x07FFFFFF);
    EXPECT_EQ(third->stamp, 0x08000000);
    EXPECT_EQ(list.stampCounter, 0x08000001);
}

TEST_F(SndRequestListTest, PauseKeepsAWaitingRequestFromStarting)
{
    list.SetLimits(1, nullptr, 0);
    Sound top{"top"};
    Sound loop{"loop", true};
    SndRequest* playing = Add(top, 5);
    SndRequest* waiting = Add(loop, 1);
    list.Pause(waiting);
    g_calls.clear();
    list.Stop(playing);
    list.Arbitrate();
    EXPECT_EQ(waiting->state, SND_C_REQUEST_WAITING);
    // This is -1.0 in 16.16, given for a request without a voice; the status callback is not what
    // answers here, as it would return a voice number.
    EXPECT_EQ(list.GetStatus(waiting), static_cast<SndReal>(0xFFFF0000));
    list.Resume(waiting);
    list.Arbitrate();
    EXPECT_EQ(waiting->state, SND_C_REQUEST_PLAYING);
    list.Pause(waiting);
    // Resuming the request while it had no voice called no callback; it only let the arbitration
    // start it. The pause is passed on because the request now has a voice.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"end top", "start loop", "pause loop"}));
}

} // namespace sndrequest_test
