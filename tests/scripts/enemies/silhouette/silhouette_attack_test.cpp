// The Silhouette's watch and attack: the choice by distance, the two attack actions and the throws.
#include "tests/scripts/enemies/silhouette/silhouette_fixture.h"

#include "engine/ai/natives/aimath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace silhouette_attack_test
{
using namespace silhouette_fixture;

class SilhouetteAttackTest : public SilhouetteTest
{
protected:
    void SetUp() override
    {
        SilhouetteTest::SetUp();
        Start();
        S::fn_SetActorMode(me, S::kModeFighting);
        Set(Block(), S::mi_WaitFlags, 0);
    }
    // The target at the point, the Silhouette facing the sight.
    void TargetAt(const MATH_Vector& at, const MATH_Vector& sight)
    {
        AI_Obj_SetPosition(Puppet(), at);
        Sight(sight);
        Set(Block(), S::mv_Nav_Position, PositionOf(me));
        S::fn_SetTarget(me, kMainActor);
    }
    template <class Track> void Run(Track track)
    {
        scripts::Procedure frame(me);
        track();
    }
    // The slots that hold no weapon (thrown ones are released from theirs).
    std::vector<std::int32_t> ReleasedSlots() const
    {
        std::vector<std::int32_t> slots;
        for (std::int32_t slot = 0; slot < 2; ++slot)
        {
            if (GetAt(Block(), S::mao_Attachment, slot) == kNoObject)
            {
                slots.push_back(slot);
            }
        }
        return slots;
    }
};

TEST_F(SilhouetteAttackTest, OnlyTheTwoAttackActionsAreChosen)
{
    std::set<std::int32_t> seen;
    for (int i = 0; i < 64; ++i)
    {
        std::int32_t action = 0;
        S::fn_Attack_ChooseRandom(me, &action);
        seen.insert(action);
        EXPECT_EQ(Get(Block(), S::mi_AttackAction), action);
    }
    EXPECT_EQ(seen, (std::set<std::int32_t>{51, 52}));
}

// Near and far both hold: the near rule wins and the actor turns to attack.
TEST_F(SilhouetteAttackTest, NearWinsOverFarInTheWatch)
{
    Set(Block(), S::mi_NearDistance, 8);
    Set(Block(), S::mi_FarDistance, 2);
    Set(Block(), S::mf_LastAttackEnd, -100.0f);
    Set(Block(), S::mf_NextTauntTime, -100.0f);
    RunOnTrack2(Behaviour(S::mfn_Bhv_Watch));
    TargetAt({5.0f, 0.5f, 0.0f}, {-1.0f, 0.0f, 0.0f});
    Set(Block(), S::mi_State, 51);
    Run(S::bhv_Watch);
    EXPECT_TRUE(Runs(2, S::bhv_TurnInPlace));
    EXPECT_EQ(Get(Block(), S::mi_TurnNextState), 7);
    EXPECT_EQ(Get(Block(), S::mfn_TurnNextBehaviour), Get(Block(), S::mfn_Bhv_Attack));
}

// A far target that can be seen is taunted at; one out of sight is leapt to.
TEST_F(SilhouetteAttackTest, AFarTargetIsTauntedAtOrLeaptTo)
{
    Set(Block(), S::mf_NextTauntTime, -100.0f);
    RunOnTrack2(Behaviour(S::mfn_Bhv_Watch));
    TargetAt({0.0f, 0.5f, 0.0f}, {-1.0f, 0.0f, 0.0f});
    Set(Block(), S::mi_State, 51);
    Run(S::bhv_Watch);
    const bool turned = Runs(2, S::bhv_TurnInPlace);
    EXPECT_TRUE(turned || Runs(2, S::bhv_Leap));
    EXPECT_EQ(Get(Block(), turned ? S::mi_TurnNextState : S::mi_State), turned ? 361 : 15);
}

// A throw state outside the cone throws nothing; its closing even state throws straight ahead, then the
// attack is over.
TEST_F(SilhouetteAttackTest, AThrowOutsideTheConeWaitsForTheClosingStateWhichThrowsAlongTheSight)
{
    SetAt(Block(), S::mao_Attachment, 0, RefOf(Plain()));
    SetAt(Block(), S::mao_Attachment, 1, RefOf(Plain()));
    RunOnTrack2(Behaviour(S::mfn_Bhv_Attack));
    Set(Block(), S::mi_NearDistance, 20);
    TargetAt({6.0f, 0.5f, 0.0f}, {1.0f, 0.0f, 0.0f});
    Set(Block(), S::mi_State, 65);
    Run(S::bhv_Attack);
    EXPECT_TRUE(ReleasedSlots().empty()) << "the target is behind";
    EXPECT_EQ(Get(Block(), S::mb_Thrown), 0);
    Set(Block(), S::mi_State, 64);
    Run(S::bhv_Attack);
    EXPECT_EQ(ReleasedSlots(), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(Get(Block(), S::mi_State), 68);
}

TEST_F(SilhouetteAttackTest, AThrowInsideTheConeThrowsOnceAtTheTarget)
{
    SetAt(Block(), S::mao_Attachment, 0, RefOf(Plain()));
    SetAt(Block(), S::mao_Attachment, 1, RefOf(Plain()));
    RunOnTrack2(Behaviour(S::mfn_Bhv_Attack));
    Set(Block(), S::mi_NearDistance, 20);
    TargetAt({6.0f, 0.5f, 0.0f}, {-1.0f, 0.0f, 0.0f});
    Set(Block(), S::mi_State, 61);
    Run(S::bhv_Attack);
    EXPECT_EQ(ReleasedSlots(), (std::vector<std::int32_t>{0}));
    EXPECT_EQ(Get(Block(), S::mb_Thrown), 1);
    Set(Block(), S::mi_State, 60);
    Run(S::bhv_Attack);
    EXPECT_EQ(ReleasedSlots(), (std::vector<std::int32_t>{0})) << "thrown already";
    EXPECT_EQ(Get(Block(), S::mb_Thrown), 0);
}

// The aim's error grows with the distance over the near distance; without a near distance there is none.
TEST_F(SilhouetteAttackTest, TheAimHasNoErrorWithoutANearDistance)
{
    const MATH_Vector toTarget{3.0f, 4.0f, 0.0f};
    Set(Block(), S::mi_NearDistance, 0);
    MATH_Vector aim{};
    S::fnv_ThrowAimDirection(me, &aim, toTarget, 5.0f);
    EXPECT_FLOAT_EQ(aim.x, 0.6f);
    EXPECT_FLOAT_EQ(aim.y, 0.8f);
    EXPECT_FLOAT_EQ(aim.z, 0.0f);
    Set(Block(), S::mi_NearDistance, 1);
    S::fnv_ThrowAimDirection(me, &aim, toTarget, 5.0f);
    EXPECT_NEAR(std::sqrt(aim.x * aim.x + aim.y * aim.y + aim.z * aim.z), 1.0f, 1e-5f);
}

TEST_F(SilhouetteAttackTest, AnAttackWithoutTheFlagIsReportedAndNotPlayed)
{
    Playing(41, false);
    Set(Block(), S::mb_AttackFlag, 0);
    S::fn_Attack_Play(me, 51, 4.0f);
    EXPECT_EQ(Action(), 41);
    EXPECT_TRUE(Reported("AI Error: Actor Does NOT have the attack flag"));
    Set(Block(), S::mb_AttackFlag, 1);
    S::fn_Attack_Play(me, 51, 4.0f);
    EXPECT_EQ(Action(), 51);
}

} // namespace silhouette_attack_test
