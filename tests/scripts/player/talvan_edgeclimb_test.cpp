// The edge climb on track 2 in the probe room, from a low hang edge 2.8 above the floor along x at y = 1:
// the hands kept on the edge, the let-go without an edge to hold, the jump backwards that waits for the
// climb's first item, and the stick that turns the climb or returns to hanging.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/world/gameobject.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_hangtype.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_proberoom.h"

#include <gtest/gtest.h>

#include <memory>

using namespace scripts;

namespace talvan_edgeclimb_test
{
// Runs the climb for a frame or two against one real edge in a collision room and reads the
// outcome from the function on track 2, the action and the player's position. The fixture caches
// the functions of the behaviours the climb can hand over to, so the tests compare pointers. A
// test builds the room first, then calls Climb to put the behaviour, action and items in place,
// then writes the input fields, and only then runs a frame. The items do not move on by themselves
// in the tests: the item index is set by hand.
constexpr float kFrame = 1.0f / 32.0f;

class TalvanEdgeClimbTest : public TalvanProbeTest
{
protected:
    // gtest runs the constructor before SetUp, so the base's SetUp already finds these flags.
    TalvanEdgeClimbTest() { m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED; }
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        // The order of the rows is the index Function takes below, 0 for the climb up to 3 for the
        // take-off, so a new key belongs at the end.
        KeyCache<4> keys({{type::Function, Talvan::kEdgeClimbKey},
                          {type::Function, Talvan::kAirKey},
                          {type::Function, Talvan::kHangKey},
                          {type::Function, Talvan::kJumpTakeOffKey}});
        keys.Refresh();
        m_climb = keys.Function(0);
        m_air = keys.Function(1);
        m_hang = keys.Function(2);
        m_takeOff = keys.Function(3);
        // A failure here skips the rest of SetUp and the test body, but TearDown still runs; m_kit
        // is then empty and resetting it does nothing.
        ASSERT_NE(m_climb, nullptr);
        m_kit = std::make_unique<TestActionKit>(m_player);
        RealFrame(4.0f);
        Talvan::fn_SetupHangType(m_ref, 1);
        AI_Obj_SetPosition(m_player, {0.3f, 0.4f, 1.3f});
    }
    void TearDown() override
    {
        // The kit is tied to m_player, so it goes before the base's TearDown, the reverse of the
        // order in SetUp.
        m_kit.reset();
        TalvanProbeTest::TearDown();
    }
    void Edge(std::uint32_t flags)
    {
        NewRoom();
        // The qualified name is needed because this class's own Edge hides the base's helper. The
        // edge is 4 long and faces -y, toward the player at y = 0.4.
        AddEdges({TalvanProbeTest::Edge({-2.0f, 1.0f, 2.8f}, {2.0f, 1.0f, 2.8f}, {0.0f, -1.0f, 0.0f}, flags)});
    }
    // The climb on track 2 playing the action at the item, its items given by their flags.
    void Climb(std::int32_t action, const std::vector<std::uint8_t>& flags, std::uint8_t item)
    {
        Talvan::fn_SwitchBehaviour(m_ref, m_climb);
        Talvan::fn_SetAction(m_ref, action);
        std::vector<std::pair<std::uint8_t, std::uint16_t>> items;
        for (std::uint8_t f : flags)
        {
            items.push_back({f, 0});
        }
        // The items are laid down after fn_SetAction has set the action, and mi_CurrentAction is
        // then written to name the same action. The jump test repeats just these two steps to move
        // to the next item without switching the behaviour again.
        m_kit->Play(items, item);
        Set(m_instance, Talvan::mi_CurrentAction, action);
    }
    AI_Function* Track2() const { return m_instance->tracks[2].function; }

    AI_Function* m_climb = nullptr;
    AI_Function* m_air = nullptr;
    AI_Function* m_hang = nullptr;
    AI_Function* m_takeOff = nullptr;
    std::unique_ptr<TestActionKit> m_kit;
};

TEST_F(TalvanEdgeClimbTest, TheHandsStayOnTheEdgeOrLetGoWithoutOne)
{
    struct Case
    {
        const char* what;
        std::uint32_t flags; // 0: no edge at all
        bool holds;
    };
    // The column lies exactly where the hang edge of the first case lies, so only the flags can
    // make the difference between them.
    const Case cases[] = {
        {"a hang edge", 0x2, true},
        {"no edge", 0, false},
        {"only a column within reach", 0x10, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.flags)
        {
            Edge(c.flags);
        }
        else
        {
            NewRoom();
        }
        // Both y and z start 0.1 away from where the climb holds the player, so a hold shows as a
        // movement; the case before has also moved him.
        AI_Obj_SetPosition(m_player, {0.3f, 0.4f, 1.3f});
        AI_Obj_SetUpAndSight(m_player, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Climb(165, {0x01}, 0);
        // A let-go makes this positive. Without the reset the third case would still read the time
        // left by the second.
        setVar<float>(m_player, "mf_ReleaseTurnTime", -1.0f);
        RealFrame(kFrame);
        EXPECT_EQ(var<float>(m_player, "mf_ReleaseTurnTime") > 0.0f, !c.holds) << "the let-go's time";
        EXPECT_EQ(Track2(), c.holds ? m_climb : m_air);
        if (c.holds)
        {
            EXPECT_NEAR(Position().x, 0.3f, 1e-3f);
            // The body hangs 0.5 in front of the edge and 1.4 below it: from y 0.4 and z 1.3 to y
            // 0.5 and z 1.4, while x along the edge stays 0.3.
            EXPECT_NEAR(Position().y, 1.0f - 0.5f, 1e-3f);
            EXPECT_NEAR(Position().z, 2.8f - 1.4f, 1e-3f);
            EXPECT_EQ(Get(m_instance, Talvan::mi_EdgeFlags), 0x2);
            EXPECT_EQ(Get(m_instance, Talvan::mi_CameraMode), 2);
        }
    }
}

TEST_F(TalvanEdgeClimbTest, AJumpRequestedBeforeTheFirstItemFiresWhenTheItemChangesToIt)
{
    Edge(0x2);
    Climb(374, {0x05, 0x01, 0x01}, 0);
    // Button 0 is stamped with the present time, so the climb takes it as pressed just now.
    SetAt(m_instance, Talvan::maf_ButtonPressTime, 0, static_cast<float>(AI_Time_GetRealTime()));
    RealFrame(kFrame);
    EXPECT_EQ(Get(m_instance, Talvan::mi_EdgeJumpRequest), 1);
    EXPECT_EQ(Track2(), m_climb) << "still climbing in item 0";
    // The same three items again with only the index changed from 0 to 1, so the stored request
    // fires on the change of item and not on a new press.
    m_kit->Play({{0x05, 0}, {0x01, 0}, {0x01, 0}}, 1);
    Set(m_instance, Talvan::mi_CurrentAction, 374);
    RealFrame(kFrame);
    EXPECT_EQ(Track2(), m_takeOff);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1041);
    EXPECT_EQ(AI_Act_GetAction(m_player), 382) << "no landing behind within 4 m";
    SetAt(m_instance, Talvan::maf_ButtonPressTime, 0, 0.0f);
}

TEST_F(TalvanEdgeClimbTest, TheStickAcrossReturnsToHangingAndAlongTheEdgeChecksTheTurn)
{
    struct Case
    {
        float angle;
        bool hangs; // else action 380
    };
    // The angles are in radians. 1.0 and -2.0 are 0.57 and 0.43 away from a quarter turn to their
    // side and count as across; 0.5 and 2.5 are 1.07 and 0.93 away and count as along.
    for (const Case& c : {Case{0.5f, false}, Case{1.0f, true}, Case{-2.0f, true}, Case{2.5f, false}})
    {
        SCOPED_TRACE(c.angle);
        Edge(0x2);
        AI_Obj_SetPosition(m_player, {0.3f, 0.4f, 1.3f});
        Climb(165, {0x00}, 0);
        Set(m_instance, Talvan::mf_StickStrength, 1.0f);
        Set(m_instance, Talvan::mf_StickAngle, c.angle);
        setVar<std::int32_t>(m_player, "mi_State7Clear1", 99); // the state-7 entry clears it
        RealFrame(kFrame);
        EXPECT_EQ(Track2(), c.hangs ? m_hang : m_climb);
        EXPECT_EQ(var<std::int32_t>(m_player, "mi_State7Clear1") == 0, c.hangs) << "state 7 entered";
        EXPECT_EQ(AI_Act_GetAction(m_player), c.hangs ? 165 : 380);
    }
}

} // namespace talvan_edgeclimb_test
