// The landing particles by fall height, the rate-limited sound and the contact object's sounds.
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_model.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scripts;

namespace talvan_effects_test
{
// A movable object's block with its three sounds.
constexpr VarRow kMovableVars[] = {{"stop", type::Int, 204}, {"start", type::Int, 224}, {"loop", type::Int, 364}};
// The block is just large enough for its last variable: "loop" sits at 364 and takes four bytes,
// which gives 368. A variable placed further on needs a larger size.
constexpr ModelDescription kMovable = {.name = "Movable",
                                       .key = kOwnKeyFirst + 0x7A,
                                       .variablesKey = kOwnVariablesFirst + 0x7A,
                                       .blockSize = 368,
                                       .vars = kMovableVars,
                                       .keys = {},
                                       .data = {}};
// A block of one word ends long before offset 204, so it has none of the three sounds and the
// getters must answer 0 for it.
constexpr ModelDescription kSmall = OneWordModel("Small", kOwnKeyFirst + 0x7B, kOwnVariablesFirst + 0x7B);

class TalvanEffectsTest : public TalvanTest
{
protected:
    TalvanEffectsTest() { m_otherModels = {&kMovable, &kSmall, &Global::kModel}; }
    void SetUp() override
    {
        // ScriptTest's SetUp is called directly, past TalvanTest, because the scene is opened here
        // with Global's object in it.
        ScriptTest::SetUp();
        OpenPlayerScene({Global::kObjectKey});
        ParticleGlobal();
        RealFrame(1.0f);
    }
    void TearDown() override
    {
        // The sound test leaves timer 30 running, and it expects -10 from a timer not yet started,
        // so a run must not carry over into another test.
        AI_Time_StopTimer(30);
        ScriptTest::TearDown();
    }
};

TEST_F(TalvanEffectsTest, ALandingPuffsMoreTheLongerTheFall)
{
    struct Case
    {
        std::int32_t material;
        float height;
        std::size_t puffs;
        float range;
    };
    // Both the count and the spread go up in steps whose lower bound belongs to them: nothing
    // below 2, two puffs within 0.4 from 2, four within 0.6 from 5, six within 0.8 from 8. Without
    // a ground material even a fall of 20 gives nothing.
    const Case cases[] = {{3, 1.9f, 0, 0.0f}, {3, 2.0f, 2, 0.4f}, {3, 4.99f, 2, 0.4f},
                          {3, 5.0f, 4, 0.6f}, {3, 8.0f, 6, 0.8f}, {-1, 20.0f, 0, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.height);
        Set(m_instance, Talvan::mi_GroundMaterial, c.material);
        Talvan::fn_LandingParticles(m_ref, {1.0f, 2.0f, 3.0f}, c.height);
        const std::vector<ParticleEntry> dust = TakeParticleEntries();
        if (c.material == -1)
        {
            EXPECT_TRUE(dust.empty());
            // The checks below call back(), which must not be reached with an empty vector.
            continue;
        }
        // The footstep's burst at the point, then its puffs around it, then the step's burst.
        ASSERT_EQ(dust.size(), 2 + c.puffs);
        EXPECT_EQ(dust.back().kind, 2);
        EXPECT_EQ(dust.back().index, 3) << "the foot material";
        EXPECT_EQ(dust.back().at.x, 1.0f);
        // The last entry was checked above and is left out. For a fall of 8 there are 8 entries:
        // index 0 must lie exactly on the point, 1 to 6 within 0.8 of it on x and y.
        for (std::size_t i = 0; i + 1 < dust.size(); ++i)
        {
            EXPECT_EQ(dust[i].kind, 0);
            EXPECT_EQ(dust[i].index, 3) << "the foot material";
            EXPECT_LE(std::fabs(dust[i].at.x - 1.0f), i == 0 ? 0.0f : c.range + 1e-6f);
            EXPECT_LE(std::fabs(dust[i].at.y - 2.0f), i == 0 ? 0.0f : c.range + 1e-6f);
            EXPECT_EQ(dust[i].at.z, 3.0f);
        }
    }
}

TEST_F(TalvanEffectsTest, AnySoundKindBlocksTheSoundForTwoSecondsButNotInTheSecondShape)
{
    Set(m_instance, Talvan::mi_Shape, 1);
    Talvan::fn_PlayRateLimitedSound(m_ref, 0);
    EXPECT_EQ(AI_Time_GetTimerLeft(30), -10.0f) << "the second shape leaves the timer alone";
    Set(m_instance, Talvan::mi_Shape, 0);
    Talvan::fn_PlayRateLimitedSound(m_ref, 0);
    EXPECT_FLOAT_EQ(AI_Time_GetTimerLeft(30), 2.0f) << "kind 0 plays nothing but blocks";
    // One of the two seconds passes, so the next call finds 1.0 left; had it restarted the timer,
    // the reading would be 2.0.
    Frame(1.0f);
    Talvan::fn_PlayRateLimitedSound(m_ref, 1);
    EXPECT_FLOAT_EQ(AI_Time_GetTimerLeft(30), 1.0f) << "blocked: not restarted";
    // More than the remaining second passes, so the timer has run out and the next call starts it
    // afresh.
    Frame(1.5f);
    Talvan::fn_PlayRateLimitedSound(m_ref, 1);
    EXPECT_FLOAT_EQ(AI_Time_GetTimerLeft(30), 2.0f);
}

TEST_F(TalvanEffectsTest, TheContactSoundsComeFromTheObjectsBlock)
{
    OBJ_GameObject* movable = Actor(kMovable, false);
    // Three different values, so a getter that reads another sound's variable is noticed.
    setVar<std::int32_t>(movable, "stop", 11);
    setVar<std::int32_t>(movable, "start", 22);
    setVar<std::int32_t>(movable, "loop", 33);
    OBJ_GameObject* small = Actor(kSmall, false);
    struct Case
    {
        ObjRef object;
        std::uint32_t start, loop, stop;
    };
    for (const Case& c : {Case{RefOf(movable), 22, 33, 11}, Case{RefOf(small), 0, 0, 0}, Case{kNoObject, 0, 0, 0}})
    {
        // The 9 shows that a getter writes 0 for an object without the sounds instead of leaving
        // the output alone.
        std::uint32_t start = 9, loop = 9, stop = 9;
        Talvan::fn_GetContactStartSound(c.object, &start);
        Talvan::fn_GetContactLoopSound(c.object, &loop);
        Talvan::fn_GetContactStopSound(c.object, &stop);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(loop, c.loop);
        EXPECT_EQ(stop, c.stop);
    }
}

} // namespace talvan_effects_test
