#include "scripts/player/talvan_roomsearch.h"

#include "engine/ai/natives/aitime.h"
#include "scripts/player/talvan_calllog.h"
#include "tests/scripts/player/talvan_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace scripts;

namespace
{
class RoomSearchTest : public TalvanTest
{
protected:
    void SetUp() override
    {
        TalvanTest::SetUp();
        Talvan::RecordStandIns(true);
    }
    void TearDown() override
    {
        Talvan::RecordStandIns(false);
        AI_Time_Reset();
        TalvanTest::TearDown();
    }
    // The searches called, each with the mode it was handed.
    std::vector<std::string> Searches()
    {
        std::vector<std::string> calls;
        for (const Talvan::StandInCall& call : Talvan::StandInLog())
        {
            calls.push_back(call.name + " " + std::to_string(static_cast<int>(call.values.at(0))));
        }
        return calls;
    }
};

// The column search runs on the edges (none here); the pole or rope search then gives the answer.
TEST_F(RoomSearchTest, WithoutAColumnThePoleOrRopeSearchGivesTheAnswer)
{
    const MATH_Vector point{1.0f, 2.0f, 3.0f};
    struct Case
    {
        const char* name;
        bool timerRuns;
        double pole;
        std::int32_t mode;
        std::int32_t out;
        std::vector<std::string> searches;
    };
    const Case cases[] = {
        {"timer 39 runs", true, 1, 0, 0, {}},
        {"the pole or rope answers", false, 5, 1, 5, {"fn_TryCatchPoleOrRope 1"}},
        {"nothing caught", false, 0, 1, 0, {"fn_TryCatchPoleOrRope 1"}},
        {"mode -2 gathers into slot 0 first", false, 0, -2, 0, {"fn_TryCatchPoleOrRope 0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Talvan::RecordStandIns(true);
        Talvan::SetStandInAnswer("fn_TryCatchPoleOrRope", c.pole);
        if (c.timerRuns)
        {
            AI_Time_StartTimer(39, 1.0f);
        }
        else
        {
            AI_Time_Reset(); // no timer
        }
        std::int32_t out = -7;
        Talvan::fnb_TryRoomSearchFar(m_ref, &out, c.mode, point);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(Searches(), c.searches);
        for (const Talvan::StandInCall& call : Talvan::StandInLog())
        {
            EXPECT_EQ(call.values, (std::vector<double>{call.values[0], 1.0, 2.0, 3.0})) << "the point goes on";
        }
    }
}

TEST_F(RoomSearchTest, TheNearSearchGathersFirst)
{
    std::int32_t out = -7;
    Talvan::fnb_TryRoomSearchNear(m_ref, &out, MATH_Vector{});
    EXPECT_EQ(out, 0);
    EXPECT_EQ(Searches(), (std::vector<std::string>{"fn_TryCatchPoleOrRope 0"}));
}

} // namespace
