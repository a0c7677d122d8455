#include "scripts/kit/trackend.h"
#include "tests/support/script_fixture.h"

#include "engine/ai/natives/aiflow.h"
#include "engine/world/eventtracks.h"
#include "engine/world/typedrecords.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace scripts;

namespace trackend_test
{
int g_frame = 0;
// (track function's stretch or resume point, frame) in the order they ran.
std::vector<std::pair<int, int>> g_runs;
AI_Function* g_fresh = nullptr;

// Waits half a second at its first run, then resumes at point 3 and ends.
int WaitingTrack()
{
    const int point = ResumePoint();
    g_runs.emplace_back(point, g_frame);
    return point < 0 ? Wait(3, 0.5f) : kGoOn;
}

// Three stretches with two half-second waits between them, then asleep for good.
int ThreeStretches()
{
    const int point = ResumePoint();
    const int stretch = point < 0 ? 0 : point;
    g_runs.emplace_back(stretch, g_frame);
    return Wait(stretch + 1, stretch < 2 ? 0.5f : 1000.0f);
}

// At its second run switches track 0 to the fresh function, then sleeps for good.
int Switcher()
{
    if (ResumePoint() < 0 && g_frame == 1)
    {
        AI_Flow_SwitchTrack(0, g_fresh);
        return Wait(0, 1000.0f);
    }
    return kGoOn;
}

// Records where it starts: its top is point -1.
int Fresh()
{
    g_runs.emplace_back(100 + ResumePoint(), g_frame);
    return kGoOn;
}

// Ends its first run as the case says, then goes on.
int (*g_ending)() = nullptr;
int EndingTrack()
{
    const int point = ResumePoint();
    const bool first = g_runs.empty();
    g_runs.emplace_back(point, g_frame);
    return first ? g_ending() : kGoOn;
}

class KitTrackTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        g_frame = 0;
        g_runs.clear();
    }

    // Frames of an eighth of a second (exact in binary, so the waits end on known frames).
    void RunFrames(int count, float seconds)
    {
        for (g_frame = 0; g_frame < count; ++g_frame)
        {
            Frame(seconds);
        }
    }
};

TEST_F(KitTrackTest, AWaitResumesAtItsPointAndTheNextRunStartsAgain)
{
    List(Object(Tracks({Compiled(WaitingTrack)})));
    RunFrames(4, 0.25f);
    const std::vector<std::pair<int, int>> expected{{-1, 0}, {3, 2}, {-1, 3}};
    EXPECT_EQ(g_runs, expected) << "asleep for the second frame only";
}

// A wait keeps any point up to the last; a stop, and a point that cannot be kept, start the next run at the
// top at once, without sleeping.
TEST_F(KitTrackTest, EachEndingGivesTheNextRunItsPoint)
{
    using Runs = std::vector<std::pair<int, int>>;
    struct Case
    {
        const char* name;
        int (*ending)();
        Runs expected;
    };
    const Runs atTheTop{{-1, 0}, {-1, 1}, {-1, 2}, {-1, 3}};
    const Case cases[] = {
        {"a wait at the last point",
         [] { return Wait(kMaxResumePoint, 0.5f); },
         {{-1, 0}, {kMaxResumePoint, 2}, {-1, 3}}},
        {"a stop", StopTrack, atTheTop},
        {"a wait at a negative point", [] { return Wait(-1, 0.5f); }, atTheTop},
        {"a wait past the last point", [] { return Wait(kMaxResumePoint + 1, 0.5f); }, atTheTop},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_runs.clear();
        g_ending = c.ending;
        OBJ_GameObject* object = Object(Tracks({Compiled(EndingTrack)}));
        List(object);
        RunFrames(4, 0.25f);
        EXPECT_EQ(g_runs, c.expected);
        AI_InstanceOfObject(object)->tracks[0].function = nullptr;
    }
}

TEST_F(KitTrackTest, TwoWaitsRunThreeStretchesAtTheirFrames)
{
    List(Object(Tracks({Compiled(ThreeStretches)})));
    RunFrames(12, 0.125f);
    const std::vector<std::pair<int, int>> expected{{0, 0}, {1, 4}, {2, 8}};
    EXPECT_EQ(g_runs, expected);
}

TEST_F(KitTrackTest, ASwitchDuringAWaitStartsTheNewFunctionAtItsTop)
{
    g_fresh = Compiled(Fresh);
    List(Object(Tracks({Compiled(WaitingTrack), Compiled(Switcher)})));
    RunFrames(8, 0.125f);
    ASSERT_GE(g_runs.size(), 2u);
    EXPECT_EQ(g_runs[0], std::make_pair(-1, 0)) << "the waiting track's first stretch";
    for (std::size_t i = 1; i < g_runs.size(); ++i)
    {
        EXPECT_EQ(g_runs[i].first, 99) << "frame " << g_runs[i].second << ": the fresh function starts at its top";
    }
}

// The rewind recorder's AI record keeps a waiting compiled track's cursor word as it is: put back, the
// track resumes at the point it held when captured.
TEST_F(KitTrackTest, ARewoundWaitResumesAtTheRecordedPoint)
{
    OBJ_GameObject* object = Object(Tracks({Compiled(ThreeStretches)}));
    List(object);
    EVE_TrackSet* set = EVE_CreateRecordingTracks(1, 1, 0, 0);
    EVE_Track* track = &set->list->tracks[0];
    EVE_InitTrackEvents(track, track->events, EVE_KIND_TYPED, EVE_REC_AI, object);
    auto* record = reinterpret_cast<EVE_AIRecord*>(EVE_GetRecord(&track->events[0]));
    for (g_frame = 0; g_frame < 10; ++g_frame)
    {
        Frame(0.125f);
        if (g_frame == 0)
        {
            EVE_CaptureAI(record, object, nullptr, 0.0f); // waiting to resume at stretch 1
        }
        if (g_frame == 4)
        {
            // Applied as the recorder's track plays the record back on its object, in the process's event
            // context, which is put back as it was.
            EVE_Context saved;
            EVE_SaveContext(&saved);
            EVE_Context* context = EVE_GetContext();
            *context = {};
            context->owner = context->target = object;
            context->track = track;
            context->runState = &set->runStates[0];
            context->event = &track->events[0];
            EVE_ApplyTypedEvent(&track->events[0]); // back from stretch 2's point to stretch 1's
            EVE_RestoreContext(&saved);
        }
    }
    EVE_FreeRecordingTracks(set);
    const std::vector<std::pair<int, int>> expected{{0, 0}, {1, 4}, {1, 8}};
    EXPECT_EQ(g_runs, expected);
}

} // namespace trackend_test
