// The column climb on track 2 in the probe room, with the player holding a column of height 6 whose foot
// stands 0.55 ahead of it: the climb steps by the stick (none for a stick event already used, the hold
// under an obstacle, over the top near the end), the snap of a climb step onto the half-metre grid, the
// dust of a slide on a rough column at most every 0.1 s, and the way back to the ground after the top.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/gameobject.h"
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

using namespace scripts;

namespace talvan_columnclimb_test
{
constexpr float kFrame = 1.0f / 32.0f;
constexpr std::uint8_t kHandA = 0x40;
constexpr std::uint8_t kSlideItem = 0x10;

int Nothing()
{
    return 1000;
}

class TalvanColumnTest : public TalvanProbeTest
{
protected:
    TalvanColumnTest() { m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED; }
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        KeyCache<1> keys({{type::Function, Talvan::kColumnClimbKey}});
        keys.Refresh();
        m_climb = keys.Function(0);
        ASSERT_NE(m_climb, nullptr);
        m_kit = std::make_unique<TestActionKit>(m_player);
        m_kit->EndAction(); // gives the player its animation player, which Play then sets running
        List(m_player);
        RealFrame(4.0f); // the clock starts past 0, where a stamp counts as never made
        m_column = m_room->Add({}, Placement({0.0f, 0.55f, 0.0f}), 0.1f);
        for (const int track : {0, 3})
        {
            m_instance->tracks[track].function = Compiled(Nothing);
            m_instance->tracks[track].cursor = AI_Flow_StartCursor(m_instance->tracks[track].function);
        }
        m_instance->tracks[2].function = m_climb;
        m_instance->tracks[2].cursor = AI_Flow_StartCursor(m_climb);
        Set(m_instance, Talvan::mo_ContactObject, RefOf(m_column));
        Set(m_instance, Talvan::mf_ColumnHeight, 6.0f);
        Set(m_instance, Talvan::mi_ColumnSurface, 1);
        Talvan::fn_SetPlayerState(m_ref, 1093);
    }
    void TearDown() override
    {
        m_kit.reset();
        TalvanProbeTest::TearDown();
    }
    // The player at the point below the hands on the column, the stick's y at the strength (negative climbs) as a new
    // event or one already used, playing an action whose current item has the flags.
    void Hold(const MATH_Vector& at, float y, bool newEvent, std::int32_t action, std::uint8_t flags)
    {
        AI_Obj_SetPosition(m_player, at);
        Set(m_instance, Talvan::mv_Stick, MATH_Vector{0.0f, y, 0.0f});
        Set(m_instance, Talvan::mf_StickStrength, std::fabs(y));
        Set(m_instance, Talvan::mi_StickWorldQuadrant, 1);
        Set(m_instance, Talvan::mi_UsedWorldQuadrant, newEvent ? 0 : 1);
        m_kit->Play({{flags, 0}}, 0);
        Set(m_instance, Talvan::mi_CurrentAction, action);
        RealFrame(kFrame);
    }
    std::int32_t Action() const { return AI_Act_GetAction(m_player) & 0xFFFF; }

    std::unique_ptr<TestActionKit> m_kit;
    AI_Function* m_climb = nullptr;
    OBJ_GameObject* m_column = nullptr;
};

TEST_F(TalvanColumnTest, TheStickClimbsInStepsByTheHandUpUnlessUsedBlockedOrAtTheTop)
{
    // A second column at x = 5 with a slab 2.0 above the height the cases climb from.
    OBJ_GameObject* blocked = m_room->Add({}, Placement({5.0f, 0.55f, 0.0f}), 0.1f);
    AddFloor({4.0f, -1.0f, 3.0f}, {6.0f, 0.3f, 3.5f});
    AddFloor({-1.0f, 0.8f, 5.0f}, {1.0f, 2.0f, 6.0f}); // the landing beyond the first column's top
    struct Case
    {
        const char* name;
        OBJ_GameObject* column;
        float height;
        float y;
        bool newEvent;
        std::int32_t action;
        std::int32_t step;
    };
    const Case cases[] = {
        {"full stick: the long step", m_column, 1.0f, -1.0f, true, 305, 1093},
        {"slow stick: the short step", m_column, 1.0f, -0.6f, true, 303, 1093},
        {"a stick event already used moves nothing", m_column, 1.0f, -1.0f, false, 300, 1093},
        {"an obstacle within 2.5 above holds", blocked, 1.0f, -1.0f, true, 300, 1093},
        {"near the top: over it, through the transition of the hand up", m_column, 4.5f, -1.0f, true, 308, 1095},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Set(m_instance, Talvan::mo_ContactObject, RefOf(c.column));
        Talvan::fn_SetPlayerState(m_ref, 1093);
        const float x = c.column == blocked ? 5.0f : 0.0f;
        Hold({x, 0.0f, c.height}, c.y, c.newEvent, 301, kHandA);
        EXPECT_EQ(Action(), c.action);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), c.step);
        EXPECT_NEAR(Position().z, c.height, 1e-4f) << "kept at the climbed height";
        EXPECT_NEAR(Position().y, 0.0f, 1e-4f) << "the hands 0.55 ahead on the column";
    }
}

TEST_F(TalvanColumnTest, AClimbStepSnapsToTheHalfMetreBelowAfterASlideStart)
{
    struct Case
    {
        float height;
        std::int32_t previous;
        float target;
    };
    for (const Case& c : {Case{1.6f, 0, 1.5f}, Case{1.3f, 0, 1.0f}, Case{1.6f, 314, 1.0f}, Case{1.6f, 315, 1.0f}})
    {
        SCOPED_TRACE(testing::Message() << c.height << " after " << c.previous);
        Set(m_instance, Talvan::mi_PrevAction, c.previous);
        Hold({0.0f, 0.0f, c.height}, 0.0f, false, 317, 0x01);
        const float k = 10.0f * kFrame;
        EXPECT_NEAR(Position().z, c.height + (c.target - c.height) * k, 1e-4f);
    }
}

TEST_F(TalvanColumnTest, ASlideDownARoughColumnThrowsDustAtMostEveryTenthOfASecond)
{
    for (const std::int32_t surface : {2, 1})
    {
        SCOPED_TRACE(surface);
        Set(m_instance, Talvan::mi_ColumnSurface, surface);
        Set(m_instance, Talvan::mf_ColumnDustTime, 0.0f);
        int bursts = 0;
        float last = 0.0f;
        for (int i = 0; i < 16; ++i)
        {
            Hold({0.0f, 0.0f, 3.0f}, 1.0f, true, 316, 0);
            EXPECT_EQ(Action(), 316);
            const float stamp = Get(m_instance, Talvan::mf_ColumnDustTime);
            bursts += stamp != last;
            last = stamp;
        }
        EXPECT_EQ(bursts, surface == 2 ? 4 : 0) << "half a second of sliding";
    }
}

TEST_F(TalvanColumnTest, OverTheTopThePlayerWalksOnOnceTheActionEnds)
{
    Talvan::fn_SetPlayerState(m_ref, 1095);
    Hold({0.0f, 0.0f, 6.0f}, 0.0f, false, 310, 0);
    EXPECT_NE(Get(m_instance, Talvan::mi_State), 3) << "the climb over is still playing";
    EXPECT_EQ(Get(m_instance, Talvan::mo_ContactObject), kNoObject);
    m_kit->EndAction();
    RealFrame(kFrame);
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 3) << "movement along the sight";
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1031);
}

} // namespace talvan_columnclimb_test
