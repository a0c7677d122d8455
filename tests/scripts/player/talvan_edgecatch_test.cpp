// The edge catch in the air on small collision scenes: the player at the origin facing +y and edges
// across its way in front of or behind its body.
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_proberoom.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace talvan_edgecatch_test
{
// Sets up a falling player in front of or behind a single edge, tries the catch once and reads the
// answer, the start action in blend slot 0 and whether state 7 was entered. Falling writes the
// life, the fall height and the times the catch depends on and puts a marker in the slot; TryCatch
// then makes the call. The answer and the slot have to be read together, because a hard landing
// also answers 1 but sets up no step. Timer 39 is stopped in SetUp because no catch happens while
// it runs.
class TalvanEdgeCatchTest : public TalvanProbeTest
{
protected:
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        RealFrame(5.0f);
        AI_Time_StopTimer(39);
    }
    void TearDown() override { TalvanProbeTest::TearDown(); }
    void Falling(float fallHeight, float sinceTakeOff)
    {
        Set(m_instance, Talvan::mi_Life, 100);
        Set(m_instance, Talvan::mb_TakeOffFlag, fallHeight > 0.0f ? 1 : 0);
        Set(m_instance, Talvan::mf_TakeOffHeight, fallHeight);
        float now = 0.0f;
        Talvan::fn_GetRealTime(m_ref, &now);
        // The times are written relative to the present clock, so the time since the take-off
        // comes out the same whatever the clock has reached.
        Set(m_instance, Talvan::mf_FallStartTime, now - sinceTakeOff);
        Set(m_instance, Talvan::mf_LetGoTime, now - 10.0f);
        // The marker -2 stays in the slot unless the catch writes a step there, and the table uses
        // it to mean no step.
        SetAt(m_instance, Talvan::mai_BlendSlotActionA, 0, -2);
    }
    std::int32_t TryCatch()
    {
        // Starts at -1, which no test expects, so an answer of 0 was really written by the call.
        std::int32_t out = -1;
        Talvan::fn_TryCatchEdge(m_ref, &out);
        return out;
    }
    std::int32_t StartAction() const { return GetAt(m_instance, Talvan::mai_BlendSlotActionA, 0); }
};

TEST_F(TalvanEdgeCatchTest, TheCatchTable)
{
    struct Case
    {
        const char* what;
        float y;       // the edge across the way at this distance along the sight
        float z;       // its height above the feet
        float normalY; // its normal
        std::uint32_t flags;
        float fallHeight;   // 0: still rising before the apex
        float sinceTakeOff; // seconds
        std::int32_t caught;
        std::int32_t action; // the orient step's start action; -2 for none
    };
    // Neighbouring rows differ in little: the first and fourth only in the fall height, 0.5
    // against 7.5, and the two edges at the feet only in the time since the take-off, 1.0 against
    // 0.2 s.
    const Case cases[] = {
        {"a ledge ahead well above the feet: the hang", 0.4f, 2.0f, -1.0f, 0x4, 0.5f, 1.0f, 1, 193},
        {"a low ledge ahead", 0.4f, 2.0f, -1.0f, 0x1, 0.5f, 1.0f, 1, 192},
        {"a high hang edge of the large set", 0.4f, 2.0f, -1.0f, 0x8000, 0.5f, 1.0f, 1, 194},
        {"a ledge ahead after a fall of more than 7 m: the hard landing", 0.4f, 2.0f, -1.0f, 0x4, 7.5f, 1.0f, 1, -2},
        {"a ledge behind the body above the feet", -0.3f, 2.0f, 1.0f, 0x4, 0.5f, 1.0f, 0, -2},
        {"an edge behind at the feet is caught on its far side", -0.3f, 0.1f, 1.0f, 0x4, 0.5f, 1.0f, 1, 200},
        {"but not within 0.4 s of the take-off", -0.3f, 0.1f, 1.0f, 0x4, 0.5f, 0.2f, 0, -2},
        {"nothing in the box", 0.4f, 2.5f, -1.0f, 0x4, 0.5f, 1.0f, 0, -2},
        {"a column is no edge to hang from", 0.4f, 2.0f, -1.0f, 0x10, 0.5f, 1.0f, 0, -2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewRoom();
        AddEdges({Edge({-1.0f, c.y, c.z}, {1.0f, c.y, c.z}, {0.0f, c.normalY, 0.0f}, c.flags)});
        Falling(c.fallHeight, c.sinceTakeOff);
        setVar<std::int32_t>(m_player, "mi_State7Clear1", 99); // the state-7 entry clears it
        EXPECT_EQ(TryCatch(), c.caught);
        EXPECT_EQ(StartAction(), c.action);
        // Ties the two signs together: the variable is cleared exactly when a step was set up.
        // After the hard landing it still holds 99 although the answer is 1.
        EXPECT_EQ(var<std::int32_t>(m_player, "mi_State7Clear1") == 0, c.action != -2) << "state 7 entered";
    }
}

TEST_F(TalvanEdgeCatchTest, TheHangTargetIsTheEdgeLessTheHandOffsetFacingTheWall)
{
    AddEdges({Edge({-1.0f, 0.4f, 2.0f}, {1.0f, 0.4f, 2.0f}, {0.0f, -1.0f, 0.0f}, 0x1)});
    Falling(0.5f, 1.0f);
    ASSERT_EQ(TryCatch(), 1);
    const MATH_Vector target = GetAt(m_instance, Talvan::mav_BlendToPos, 0);
    EXPECT_NEAR(target.x, 0.0f, 1e-4f);
    // The edge at y 0.4 and z 2.0 gives a target at y -0.1 and z 0.6, below and in front of it.
    EXPECT_NEAR(target.y, 0.4f - 0.5f, 1e-4f) << "half a metre back from the edge";
    EXPECT_NEAR(target.z, 2.0f - 1.4f, 1e-4f);
    EXPECT_NEAR(GetAt(m_instance, Talvan::mav_BlendToSight, 0).y, 1.0f, 1e-4f);
    const MATH_Vector offset = Get(m_instance, Talvan::mv_HangOffset);
    // The offset leads from the edge to the target, along the edge's normal and so against the
    // sight.
    EXPECT_NEAR(offset.y, -0.5f, 1e-4f);
    EXPECT_NEAR(Get(m_instance, Talvan::mv_LedgeNormal).y, -1.0f, 1e-4f);
}

TEST_F(TalvanEdgeCatchTest, NothingWhileTheCatchTimerRunsOrWithoutLife)
{
    AddEdges({Edge({-1.0f, 0.4f, 2.0f}, {1.0f, 0.4f, 2.0f}, {0.0f, -1.0f, 0.0f}, 0x4)});
    Falling(0.5f, 1.0f);
    // The same edge and fall are caught in the first row of the table, so here only the timer can
    // be the cause of the refusal.
    AI_Time_StartRealTimer(39, 1.0f);
    EXPECT_EQ(TryCatch(), 0);
    // Stopped again, so that the second refusal comes from the missing life alone.
    AI_Time_StopTimer(39);
    Set(m_instance, Talvan::mi_Life, 0);
    EXPECT_EQ(TryCatch(), 0);
    // Nothing resets the marker between the two tries, so this one check covers both.
    EXPECT_EQ(StartAction(), -2);
}

} // namespace talvan_edgecatch_test
