// The Disciple's line-of-sight request gate and post, and the ray that answers a request.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/natives/aiobjlifecycle.h"
#include "tests/engine/collision/collision_world.h"

#include <gtest/gtest.h>

namespace disciple_sightrequest_test
{
using namespace disciple_fixture;

// Covers a request from gate to answer. The gate opens only with the combat behaviour on track 2,
// no cooldown left and no request pending. A post marks the request pending, and
// fn_TargetSight_Check later answers it with a ray, which records whether the target is seen,
// clears the request and starts a cooldown that closes the gate again.
class DiscipleSightRequestTest : public DiscipleTest
{
protected:
    void SetUp() override
    {
        DiscipleTest::SetUp();
        Init();
        // Without the combat behaviour on track 2 the gate stays closed, and the tests could not
        // tell the other conditions apart.
        RunOnTrack2(D::af_Bhv_Combat);
        m_diagnostics.clear();
    }
    bool Allowed()
    {
        std::int32_t out = -1;
        D::fnb_SightRequest_IsAllowed(disciple, &out);
        return out == 1;
    }
    static constexpr const char* kTooMany = "DISCIPLE:: Watch'it,  TOO many Line Of Sight Request are done";
};

TEST_F(DiscipleSightRequestTest, TheFirstPostIsSilentAndASecondInTheSameFrameIsReported)
{
    ASSERT_TRUE(Allowed());
    D::fn_SightRequest_Post(disciple);
    EXPECT_FALSE(Reported(kTooMany)) << "the elapsed time starts at 10 s";
    EXPECT_EQ(Get(Block(), D::mi_SightRequest_Pending), 1);
    EXPECT_FALSE(Allowed()) << "a request pending closes the gate";
    // No frame passes between the two posts, so the elapsed time has not grown. The message is
    // only a warning, as the post still goes through.
    D::fn_SightRequest_Post(disciple);
    EXPECT_TRUE(Reported(kTooMany));
    EXPECT_FLOAT_EQ(Get(Block(), D::f_SightRequest_Elapsed), 0.0f) << "accepted all the same";
}

TEST_F(DiscipleSightRequestTest, TheCooldownAndAnotherBehaviourCloseTheGate)
{
    Set(Block(), D::f_SightTest_Cooldown, 0.5f);
    EXPECT_FALSE(Allowed());
    // Reopens the gate first, so the refusal after the switch to idle can come only from the
    // behaviour.
    Set(Block(), D::f_SightTest_Cooldown, 0.0f);
    EXPECT_TRUE(Allowed());
    RunOnTrack2(D::af_Bhv_Idle);
    EXPECT_FALSE(Allowed());
}

} // namespace disciple_sightrequest_test

namespace disciple_sightrequest_test
{

TEST_F(DiscipleSightRequestTest, APendingRequestCastsOneRayPerSharedCountdownAndAWallHidesTheTarget)
{
    struct Case
    {
        const char* what;
        bool wall;
        float countdown;
        std::int32_t seen;
        std::int32_t pending;
    };
    // In the last case seen is 0 because no ray was cast, not because something hid the target;
    // the request still pending tells it apart from the wall case.
    const Case cases[] = {
        {"nothing in the way", false, 0.0f, 1, 0},
        {"a wall between", true, 0.0f, 0, 0},
        {"the countdown of another actor's ray runs", false, 0.5f, 0, 1},
    };
    AI_Instance* b = Block();
    D::fn_Target_Set(disciple, kMainActor);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The box covers x 0.9 to 1.1 and y -2 to 2. The line from the Disciple at (2, 0.5) to the
        // target at (0, 0) crosses x = 1 at y = 0.25, well inside it.
        OBJ_GameObject* wall =
            c.wall ? AddCollisionObject(WOR_CurrentWorld, {MakeBoxElement({-0.1f, -2.0f, -1.0f}, {0.1f, 2.0f, 3.0f})},
                                        Placement({1.0f, 0.0f, 0.0f}), 3.0f)
                   : nullptr;
        Set(b, D::v_Position, MATH_Vector{2.0f, 0.5f, 0.0f});
        // Position plus this vector gives the origin, the target's place. Both are written by hand
        // because no update runs to work them out.
        Set(b, D::v_ToTarget, MATH_Vector{-2.0f, -0.5f, 0.0f});
        Set(b, D::mi_Target_Seen, 0);
        Set(b, D::f_SightTest_Cooldown, 0.0f);
        Set(b, D::mi_SightRequest_Pending, 1);
        Set(Self(), mf_Countdown, c.countdown);
        D::fn_TargetSight_Check(disciple);
        EXPECT_EQ(Get(b, D::mi_Target_Seen), c.seen);
        EXPECT_EQ(Get(b, D::mi_SightRequest_Pending), c.pending);
        // An answered request starts a cooldown of 1.5; one still waiting for the shared countdown
        // leaves it at 0.
        EXPECT_FLOAT_EQ(Get(b, D::f_SightTest_Cooldown), c.pending == 0 ? 1.5f : 0.0f);
        if (wall)
        {
            // Removed so that the next case starts with a clear line.
            AI_Obj_Destroy(wall);
        }
    }
}

} // namespace disciple_sightrequest_test
