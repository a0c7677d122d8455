// The climb onto a low obstacle in the probe room, the player at the origin facing +y: the turn toward the
// obstacle only with one of its flags, the vault's slide that stops after 0.2 s, and what the end of the
// climb action leads to (the far-side hang, the drop, the wall run or movement).
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/base/engclock.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_proberoom.h"

#include <gtest/gtest.h>

#include <memory>

using namespace scripts;

namespace talvan_obstacleclimb_test
{
constexpr float kFrame = 1.0f / 32.0f;
constexpr std::uint32_t kFallingFlag = 0x40000000;

class TalvanObstacleClimbTest : public TalvanProbeTest
{
protected:
    TalvanObstacleClimbTest() { m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED; }
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        m_kit = std::make_unique<TestActionKit>(m_player);
        RealFrame(4.0f);
    }
    void TearDown() override
    {
        m_kit.reset();
        TalvanProbeTest::TearDown();
    }
    // A climb started now, turning toward the face -x (mv_TurnStart is minus the face direction).
    void Climb(bool vault, bool wallRun, bool faceTurn)
    {
        AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});
        AI_Obj_SetUpAndSight(m_player, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        m_kit->Play({{0, 0}}, 0);
        setVar<std::int32_t>(m_player, "mb_ClimbVaultOver", vault ? 1 : 0);
        setVar<std::int32_t>(m_player, "mb_ClimbToWallRun", wallRun ? 1 : 0);
        setVar<std::int32_t>(m_player, "mb_ClimbFaceTurn", faceTurn ? 1 : 0);
        setVar<MATH_Vector>(m_player, "mv_ClimbVaultPoint", MATH_Vector{0.0f, 1.0f, 1.2f});
        Set(m_instance, Talvan::mv_TurnStart, MATH_Vector{1.0f, 0.0f, 0.0f});
        Set(m_instance, Talvan::mi_State, 3);
        setVar<float>(m_player, "mf_ClimbStartTime", TIM_Clock.realTimeSeconds);
    }
    void Run(float seconds = kFrame)
    {
        RealFrame(seconds);
        AI_CurObject = m_player;
        AI_CurInstance = m_instance;
        EXPECT_EQ(Talvan::bhv_ClimbOntoObstacle(), 1000);
    }

    std::unique_ptr<TestActionKit> m_kit;
};

TEST_F(TalvanObstacleClimbTest, OnlyAClimbWithAFlagTurnsThePlayer)
{
    for (const bool flagged : {false, true})
    {
        SCOPED_TRACE(flagged);
        Climb(false, false, flagged);
        Run();
        EXPECT_EQ(Sight().x < -0.01f, flagged);
        EXPECT_EQ(Get(m_instance, Talvan::mi_CommPositionParam), 4);
    }
}

TEST_F(TalvanObstacleClimbTest, TheVaultSlideStopsAfterAFifthOfASecond)
{
    Climb(true, false, false);
    Run();
    const float slid = Position().y;
    EXPECT_GT(slid, 0.0f);
    EXPECT_NEAR(Position().z, 0.0f, 1e-6f) << "across at the player's own height";
    Run(0.25f);
    EXPECT_FLOAT_EQ(Position().y, slid) << "the point is still ahead, the slide is over";
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 3) << "the climb action plays on";
}

TEST_F(TalvanObstacleClimbTest, TheEndOfAVaultHangsOnlyOverNothing)
{
    struct Case
    {
        const char* what;
        float groundTop; // of the ground round the player (he turns to face -x); 0 for no ground
        bool hangs;
    };
    const Case cases[] = {
        {"ground 1.0 below: the drop", -1.0f, false},
        {"flat ground 2.5 below: the drop all the same", -2.5f, false},
        {"nothing within 3.5: the far-side hang", 0.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewRoom();
        if (c.groundTop != 0.0f)
        {
            AddFloor({-3.0f, -3.0f, c.groundTop - 1.0f}, {3.0f, 3.0f, c.groundTop});
        }
        Climb(true, false, false);
        Run(0.3f); // past the slide, so that the player stays at the origin
        m_kit->EndAction();
        Run();
        EXPECT_EQ(var<std::int32_t>(m_player, "mb_ClimbVaultOver"), 0);
        EXPECT_EQ(AI_Act_GetAction(m_player), c.hangs ? 398 : 44);
        EXPECT_EQ(Get(m_instance, Talvan::mi_State), c.hangs ? 7 : 4);
        if (c.hangs)
        {
            EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1073);
            EXPECT_NEAR(Position().z, 1.2f, 1e-5f) << "at the vault point's height";
        }
    }
}

TEST_F(TalvanObstacleClimbTest, TheEndOfAClimbRunsTheWallOrGoesBackToMovement)
{
    Climb(false, true, false);
    AI_Dyn_SetFlags(m_player, 0, kFallingFlag);
    m_kit->EndAction();
    Run();
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_ClimbToWallRun"), 0);
    EXPECT_NE(AI_Dyn_SetFlags(m_player, 0, 0) & kFallingFlag, 0u);

    Climb(false, false, false);
    Set(m_instance, Talvan::mf_StickStrength, 1.0f);
    Set(m_instance, Talvan::mf_StickAngle, 2.5f); // pushed away from the front: no movement asked
    m_kit->EndAction();
    Run();
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 3);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1031);
    EXPECT_EQ(Get(m_instance, Talvan::mi_Movement), 0);
    EXPECT_FLOAT_EQ(var<float>(m_player, "mf_ArmedMoveDelay"), 4.0f);
}

} // namespace talvan_obstacleclimb_test
