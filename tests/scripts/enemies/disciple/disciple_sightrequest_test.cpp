// The Disciple's line-of-sight request gate and post.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include <gtest/gtest.h>

using namespace disciple_fixture;

namespace
{

class DiscipleSightRequestTest : public DiscipleTest
{
protected:
    void SetUp() override
    {
        DiscipleTest::SetUp();
        Init();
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
    D::fn_SightRequest_Post(disciple);
    EXPECT_TRUE(Reported(kTooMany));
    EXPECT_FLOAT_EQ(Get(Block(), D::f_SightRequest_Elapsed), 0.0f) << "accepted all the same";
}

TEST_F(DiscipleSightRequestTest, TheCooldownAndAnotherBehaviourCloseTheGate)
{
    Set(Block(), D::f_SightTest_Cooldown, 0.5f);
    EXPECT_FALSE(Allowed());
    Set(Block(), D::f_SightTest_Cooldown, 0.0f);
    EXPECT_TRUE(Allowed());
    RunOnTrack2(D::af_Bhv_Idle);
    EXPECT_FALSE(Allowed());
}

} // namespace
