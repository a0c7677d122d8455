// The pole on track 2 in the probe room, with the player holding a vertical pole along z at y = 1: the
// placement round the pole at its radius (a radius outside 0.1..0.4 reported), the slide's animation
// frequency by the control mode and the stick, the quarter turn that turns the strand's reference, and the
// jump off along the snapped direction, straight away from the sight with the stick pushed at the pole, and
// the landing when the feet touch the floor, fast above 8 m/s.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/reports.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_climbvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_proberoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace scripts;

namespace talvan_pole_test
{
constexpr float kFrame = 1.0f / 32.0f;
constexpr std::uint32_t kPole = 0x20;

int Nothing()
{
    return 1000;
}

void Collect(void* context, const char* text, const float*, int)
{
    static_cast<std::vector<std::string>*>(context)->push_back(text);
}

class TalvanPoleTest : public TalvanProbeTest
{
protected:
    TalvanPoleTest() { m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED; }
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        KeyCache<1> keys({{type::Function, Talvan::kPoleKey}});
        keys.Refresh();
        m_pole = keys.Function(0);
        ASSERT_NE(m_pole, nullptr);
        m_kit = std::make_unique<TestActionKit>(m_player);
        m_kit->EndAction(); // gives the player its animation player, which Play then sets running
        List(m_player);
        RealFrame(4.0f); // the clock starts past 0, where a stamp counts as never made
        for (const int track : {0, 3})
        {
            m_instance->tracks[track].function = Compiled(Nothing);
            m_instance->tracks[track].cursor = AI_Flow_StartCursor(m_instance->tracks[track].function);
        }
        m_instance->tracks[2].function = m_pole;
        m_instance->tracks[2].cursor = AI_Flow_StartCursor(m_pole);
        Set(m_instance, Talvan::mi_ColumnSurface, 1);
        Set(m_instance, Talvan::mi_PoleSlideSound, -2);
        Set(m_instance, Talvan::mi_PoleTurnActionA, 271);
        Set(m_instance, Talvan::mi_PoleTurnActionB, 272);
        Diag_SetObserver(Collect, &m_diagnostics);
    }
    void TearDown() override
    {
        Diag_SetObserver(nullptr, nullptr);
        m_kit.reset();
        TalvanProbeTest::TearDown();
    }
    // A pole from z = -1 to 6 at y = 1, in an object of the scale (its radius).
    void Pole(float scale)
    {
        AddEdges(
            {Edge({0.0f, 1.0f / scale, -1.0f / scale}, {0.0f, 1.0f / scale, 6.0f / scale}, {0.0f, -1.0f, 0.0f}, kPole)},
            scale);
    }
    // One frame with the stick's axes as a new stick event, at the strength.
    void Stick(float x, float y)
    {
        Set(m_instance, Talvan::mv_Stick, MATH_Vector{x, y, 0.0f});
        Set(m_instance, Talvan::mf_StickStrength, std::sqrt(x * x + y * y));
        Set(m_instance, Talvan::mi_StickWorldQuadrant, 1);
        Set(m_instance, Talvan::mi_UsedWorldQuadrant, 0);
        m_kit->Play({{0, 0}}, 0);
        RealFrame(kFrame);
    }
    bool Reported() const
    {
        for (const std::string& text : m_diagnostics)
        {
            if (text.find("pole radius") != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<TestActionKit> m_kit;
    AI_Function* m_pole = nullptr;
    std::vector<std::string> m_diagnostics;
};

TEST_F(TalvanPoleTest, ThePlayerWrapsRoundThePoleAtItsRadiusAndAWideOneIsReported)
{
    struct Case
    {
        float radius;
        bool reported;
    };
    for (const Case& c : {Case{0.25f, false}, Case{0.5f, true}})
    {
        SCOPED_TRACE(c.radius);
        NewRoom();
        m_diagnostics.clear();
        Pole(c.radius);
        AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});
        AI_Obj_SetUpAndSight(m_player, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stick(0.0f, 0.0f);
        EXPECT_EQ(Reported(), c.reported);
        EXPECT_NEAR(Get(m_instance, Talvan::mf_PoleRadius), c.radius, 1e-5f);
        EXPECT_NEAR(Position().y, 1.0f - (c.radius + 0.5f), 1e-4f) << "the body its radius and 0.5 off the axis";
        EXPECT_NEAR(Position().z, 0.0f, 1e-4f);
        EXPECT_EQ(m_instance->tracks[2].function, m_pole);
    }
}

TEST_F(TalvanPoleTest, TheSlideRunsAtFifteenOrInModeTwoByTheStick)
{
    struct Case
    {
        std::int32_t mode;
        float ratio;
        float frequency;
    };
    for (const Case& c : {Case{2, 0.6f, 5.0f}, Case{2, 0.8f, 7.5f}, Case{2, 1.0f, 15.0f}, Case{1, 0.6f, 15.0f}})
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " stick " << c.ratio);
        NewRoom();
        Pole(0.25f);
        AI_Obj_SetPosition(m_player, {0.0f, 0.25f, 2.0f});
        Set(m_instance, Talvan::mi_PoleControlMode, c.mode);
        Set(m_instance, Talvan::mi_PoleSlideAction, 249);
        Stick(0.0f, c.ratio);
        EXPECT_EQ(AI_Act_GetAction(m_player), 249);
        EXPECT_NEAR(AI_Ani_GetSpeed(m_player, 0), c.frequency, 1e-3f);
    }
}

TEST_F(TalvanPoleTest, AQuarterTurnTurnsTheStrandsReferenceByTheStickSide)
{
    struct Case
    {
        float x;
        float turnedY;
        std::int32_t action;
    };
    for (const Case& c : {Case{1.0f, -1.0f, 271}, Case{-1.0f, 1.0f, 272}})
    {
        SCOPED_TRACE(c.x);
        NewRoom();
        Pole(0.25f);
        AI_Obj_SetPosition(m_player, {0.0f, 0.25f, 2.0f});
        Set(m_instance, Talvan::mi_PoleControlMode, 2);
        Set(m_instance, Talvan::mv_CatchSight, MATH_Vector{1.0f, 0.0f, 0.0f});
        Stick(c.x, 0.0f);
        EXPECT_EQ(AI_Act_GetAction(m_player) & 0xFFFF, c.action);
        const MATH_Vector turned = Get(m_instance, Talvan::mv_CatchSight);
        EXPECT_NEAR(turned.x, 0.0f, 1e-5f);
        EXPECT_NEAR(turned.y, c.turnedY, 1e-5f) << "a quarter turn of the reference";
    }
}

TEST_F(TalvanPoleTest, AJumpOffGoesAlongTheSnappedDirectionAwayFromTheStick)
{
    struct Case
    {
        const char* name;
        float y;
        float alongSight;
    };
    const Case cases[] = {
        {"no stick: along the sight", 0.0f, 1.0f},
        {"the stick pushed at the pole: straight away from the sight", 1.0f, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewRoom();
        Pole(0.25f);
        AI_Obj_SetPosition(m_player, {0.0f, 0.25f, 2.0f});
        AI_Obj_SetUpAndSight(m_player, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        m_instance->tracks[2].function = m_pole;
        Set(m_instance, Talvan::mi_PoleControlMode, 1);
        SetAt(m_instance, Talvan::maf_ButtonPressTime, 0, static_cast<float>(AI_Time_GetRealTime()));
        Stick(0.0f, c.y);
        SetAt(m_instance, Talvan::maf_ButtonPressTime, 0, 0.0f);
        EXPECT_EQ(Get(m_instance, Talvan::mi_State), 4) << "off the pole into the air";
        EXPECT_EQ(AI_Act_GetAction(m_player) & 0xFFFF, 265) << "the jump-off action";
        const MATH_Vector jump = GetAt(m_instance, Talvan::mav_BlendToSight, 0);
        EXPECT_NEAR(jump.y, c.alongSight, 1e-4f);
        EXPECT_EQ(Get(m_instance, Talvan::mo_ContactObject), kNoObject);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1043);
    }
}

// Slid down to the floor: the collision pass reports the ground under the feet, and the player lands off
// the pole, the landing action (the fast one above 8 m/s down) played into the movement on foot, facing away
// from the pole. One player per case: a landing leaves its transition in force.
struct Landing
{
    float down;
    std::int32_t action;
};
class TalvanPoleLandingTest : public TalvanPoleTest, public testing::WithParamInterface<Landing>
{
};

TEST_P(TalvanPoleLandingTest, FeetOnTheFloorLandOffThePoleFastAboveEightMetresASecond)
{
    const Landing c = GetParam();
    Pole(0.25f);
    AI_Obj_SetPosition(m_player, {0.0f, 0.25f, 0.0f});
    AI_Obj_SetUpAndSight(m_player, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    Set(m_instance, Talvan::mi_PoleLandAction, 280);
    Set(m_instance, Talvan::mi_PoleLandFastAction, 281);
    Set(m_instance, Talvan::mo_ContactObject, RefOf(Plain()));
    const MATH_Vector speed{0.0f, 0.0f, -c.down};
    AI_Dyn_SetSpeed(m_player, &speed);
    OnGround();
    Stick(0.0f, 0.0f);
    m_room->world->reportCount = 0;
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 3) << "back to movement on foot";
    EXPECT_EQ(Get(m_instance, Talvan::mi_Movement), 0) << "movement by the stick (released: the wait)";
    EXPECT_NE(m_instance->tracks[2].function, m_pole);
    EXPECT_EQ(AI_Act_GetAction(m_player) & 0xFFFF, c.action) << "the landing plays first";
    EXPECT_EQ(Get(m_instance, Talvan::mo_ContactObject), kNoObject);
    EXPECT_EQ(Get(m_instance, Talvan::mo_StrandObject), kNoObject);
    const MATH_Vector away = Get(m_instance, Talvan::mv_TurnStart);
    EXPECT_NEAR(away.y, -1.0f, 1e-4f) << "facing away from the pole";
}

INSTANTIATE_TEST_SUITE_P(DownwardSpeeds, TalvanPoleLandingTest,
                         testing::Values(Landing{3.0f, 280}, Landing{8.0f, 280}, Landing{9.0f, 281}));

} // namespace talvan_pole_test
