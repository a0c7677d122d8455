// The player on foot in the probe room, driven by pad 0 through the input reading on track 0: standing,
// walking and running by the stick, the turn-round at a run and its guard, the ground lost under the feet,
// and the jump button's take-offs: the standing jump, the roll with nothing to jump to, and the jump at a
// ledge ahead; the walk from the ground through the air to the hang and back with the hang's hooks; the
// pole caught from the ground, climbed, slid down and jumped off; and the column walked into, caught, climbed
// step by step and climbed over at its top.
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colset.h"
#include "engine/collision/reports.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_climbvars.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weaponvars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_proberoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>

using namespace scripts;

namespace talvan_groundmove_test
{
constexpr float kFrame = 1.0f / 32.0f; // exact in binary

// Track 0's stand-in for the upkeep: the input reading, once a frame before the behaviour.
int ReadInput()
{
    Talvan::fn_ReadInput(RefOf(AI_CurObject));
    return 1000;
}

class TalvanGroundTest : public TalvanProbeTest
{
protected:
    TalvanGroundTest() { m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC; }
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        KeyCache<2> keys({{type::Function, Talvan::kGroundMoveKey}, {type::Function, Talvan::kJumpTakeOffKey}});
        keys.Refresh();
        m_ground = keys.Function(0);
        m_takeOff = keys.Function(1);
        ASSERT_NE(m_ground, nullptr);
        AddFloor({-10.0f, -10.0f, -1.0f}, {10.0f, 10.0f, 0.0f});
        List(m_player);
        RealFrame(4.0f); // the clock starts past 0, where a stamp counts as never made
        AI_Function* reader = Compiled(ReadInput);
        m_instance->tracks[0].function = reader;
        m_instance->tracks[0].cursor = AI_Flow_StartCursor(reader);
        m_instance->tracks[2].function = m_ground;
        m_instance->tracks[2].cursor = AI_Flow_StartCursor(m_ground);
        Talvan::fn_SetState(m_ref, 3);
        Talvan::fn_SetPlayerState(m_ref, 1031);
        Set(m_instance, Talvan::mi_Movement, 0);
        CameraAlongWorld();
    }
    void TearDown() override
    {
        m_room->world->reportCount = 0;
        TalvanProbeTest::TearDown();
    }
    // The player stands on the floor: a ground report every frame.
    void OnFloor()
    {
        WOR_World* world = m_room->world;
        world->reportCount = 1;
        COL_Report& r = world->reports[0];
        r = {};
        r.object = m_player;
        r.normal = {0.0f, 0.0f, 1.0f};
        r.flags = COL_RF_GROUND;
    }
    // A frame off the floor: the collision pass makes the reports afresh each frame and finds none here.
    void AirFrame()
    {
        m_room->world->reportCount = 0;
        RealFrame(kFrame);
    }
    // Frames of pad 0 with the stick pushed forward (toward the player's sight) by the amount.
    void Hold(float amount, float seconds, std::uint32_t buttons = 0, bool onFloor = true)
    {
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        std::vector<InputFrame> input(static_cast<std::size_t>(frames));
        for (InputFrame& in : input)
        {
            in.move[1] = -amount;
            in.buttons = buttons;
        }
        PlayInput(input);
        for (int i = 0; i < frames; ++i)
        {
            if (onFloor)
            {
                OnFloor();
                RealFrame(kFrame);
            }
            else
            {
                AirFrame();
            }
        }
    }
    void Press(std::uint32_t button)
    {
        InputFrame in;
        in.buttons = 1u << button;
        PlayInput({in});
        OnFloor();
        RealFrame(kFrame);
    }
    std::int32_t Step() const { return Get(m_instance, Talvan::mi_SubState); }
    AI_Function* Track2() const { return m_instance->tracks[2].function; }
    AI_Function* m_ground = nullptr;
    AI_Function* m_takeOff = nullptr;
};

TEST_F(TalvanGroundTest, TheStickWalksThenRunsAndReleasedTheWalkEndsStanding)
{
    Hold(0.0f, 0.25f);
    EXPECT_EQ(Step(), 1031);
    Hold(0.5f, 1.0f);
    EXPECT_EQ(Step(), 1032) << "half the stick walks";
    EXPECT_EQ(Get(m_instance, Talvan::mi_Movement), 1);
    EXPECT_EQ(Get(m_instance, Talvan::mi_WallRunPhase), 2);
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_MoveRamp), 1.0f) << "the ramp is full after half a second";
    const MATH_Vector wanted = Get(m_instance, Talvan::mv_TurnTarget);
    EXPECT_NEAR(wanted.y, 1.0f, 1e-4f) << "the stick asks for the sight";
    Hold(1.0f, 1.0f);
    EXPECT_EQ(Step(), 1033) << "the full stick runs";
    EXPECT_EQ(Get(m_instance, Talvan::mi_WallRunPhase), 3);
    Hold(0.0f, 1.0f);
    EXPECT_EQ(Step(), 1031) << "released, the player stands";
    EXPECT_EQ(Get(m_instance, Talvan::mi_Movement), 0);
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_WalkBlend), 0.0f);
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_IdleDelay), 4.0f);
}

TEST_F(TalvanGroundTest, AStickTurnedBackAtARunTurnsRoundOnceWithinHalfASecond)
{
    Hold(1.0f, 1.0f);
    ASSERT_EQ(Step(), 1033);
    Set(m_instance, Talvan::mf_GroundSpeed, 5.0f);
    // The stick turned back: the wanted direction is behind the facing.
    Set(m_instance, Talvan::mv_TurnStart, MATH_Vector{0.0f, 1.0f, 0.0f});
    Hold(-1.0f, kFrame);
    EXPECT_EQ(Get(m_instance, Talvan::mi_Movement), -2) << "the movement restarts";
    const float first = Get(m_instance, Talvan::mf_UTurnTime);
    EXPECT_GT(first, 0.0f);
    Set(m_instance, Talvan::mv_TurnStart, MATH_Vector{0.0f, 1.0f, 0.0f});
    Set(m_instance, Talvan::mf_GroundSpeed, 5.0f);
    Hold(-1.0f, kFrame);
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_UTurnTime), first) << "a second within 0.5 s plays nothing";
    EXPECT_EQ(Get(m_instance, Talvan::mi_Movement), -2) << "but still restarts the movement";
}

TEST_F(TalvanGroundTest, GroundLostUnderTheFeetStartsTheFall)
{
    AI_Obj_SetPosition(m_player, {20.0f, 0.0f, 0.0f}); // off the floor, no report
    RealFrame(kFrame);
    EXPECT_EQ(Step(), 1042) << "no wall or edge to take instead";
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 4);
}

TEST_F(TalvanGroundTest, TheJumpButtonTakesOffByWhatLiesAhead)
{
    Hold(0.0f, 0.25f);
    Press(0);
    EXPECT_EQ(Track2(), m_takeOff) << "standing: the standing jump";
    EXPECT_EQ(Step(), 1041);
    EXPECT_EQ(Get(m_instance, Talvan::mb_JumpHasTarget), 0);
}

TEST_F(TalvanGroundTest, MovingWithNothingToJumpToRollsForward)
{
    Hold(1.0f, 1.0f);
    Hold(1.0f, kFrame, 1u);
    EXPECT_EQ(Track2(), m_ground) << "the roll stays on foot";
    EXPECT_EQ(Get(m_instance, Talvan::mi_Movement), 2);
    EXPECT_EQ(Get(m_instance, Talvan::mi_MoveEntryMark3), -2);
    EXPECT_EQ(Get(m_instance, Talvan::mi_ZdeMode), 4);
}

// A button pressed on foot with the main weapon drawn (the second one held and drawn or not), and the
// action and state it starts.
struct ArmedButton
{
    const char* what;
    std::uint32_t button;
    bool second;
    std::int32_t action; // -2: not checked
    std::int32_t state;  // -1: not checked
};
void PrintTo(const ArmedButton& c, std::ostream* os)
{
    *os << c.what;
}

// On foot with the main weapon drawn, the actions read back from an empty action kit.
class TalvanArmedGroundTest : public TalvanGroundTest, public ::testing::WithParamInterface<ArmedButton>
{
protected:
    TalvanArmedGroundTest() { m_playerFlags |= OBJ_ID_ANIMATED; }
    void SetUp() override
    {
        TalvanGroundTest::SetUp();
        m_kit = std::make_unique<TestActionKit>(m_player);
    }
    void TearDown() override
    {
        m_kit.reset();
        TalvanGroundTest::TearDown();
    }
    std::unique_ptr<TestActionKit> m_kit;
};

TEST_P(TalvanArmedGroundTest, WithTheWeaponDrawnTheButtonStartsItsMove)
{
    const ArmedButton& c = GetParam();
    Set(m_instance, Talvan::mb_CanFight, 1);
    Set(m_instance, Talvan::mi_MainWeaponHandPos, 2);
    Set(m_instance, Talvan::mb_HasSecondWeapon, c.second ? 1 : 0);
    Set(m_instance, Talvan::mo_SecondWeapon, c.second ? RefOf(Plain()) : kNoObject);
    Set(m_instance, Talvan::mi_SecondWeaponHandPos, c.second ? 2 : 0);
    Hold(0.0f, 0.25f);
    ASSERT_EQ(Track2(), m_ground);
    Press(c.button);
    if (c.action != -2)
    {
        EXPECT_EQ(AI_Act_GetAction(m_player), c.action);
    }
    if (c.state != -1)
    {
        EXPECT_EQ(Step(), c.state);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, TalvanArmedGroundTest,
    ::testing::Values(ArmedButton{"button 5: the fight move", 5, false, 523, -1},
                      ArmedButton{"button 1 with the second weapon drawn: its attack", 1, true, 774, 1000},
                      ArmedButton{"button 3 with a second weapon: its combo move", 3, true, -2, 1113}),
    [](const ::testing::TestParamInfo<ArmedButton>& info) { return "Button" + std::to_string(info.param.button); });

// Standing with nothing pressed, the weapons follow what there is to fight: a target within reach draws the
// main weapon on one of the next five frames; the second weapon is put away while the main one is not drawn,
// and drawn beside it while it is and the quiet is not long enough to put it away.
class TalvanGroundWeaponsTest : public TalvanArmedGroundTest
{
};

TEST_F(TalvanGroundWeaponsTest, TheWeaponsFollowTheTargetsWithoutAButton)
{
    struct Case
    {
        const char* what;
        bool target;
        std::int32_t mainHand;
        std::int32_t secondHand;
        std::int32_t stance; // after five frames
        bool secondMoved;    // the second weapon left its hand position
    };
    const Case cases[] = {
        {"a target in reach draws the main weapon", true, 0, 0, 1, false},
        {"nothing in reach leaves it", false, 0, 0, 0, false},
        {"the second weapon drawn alone is put away", false, 0, 2, 0, true},
        {"beside the drawn main weapon the second is drawn", true, 2, 0, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(m_instance, Talvan::mb_ForceTargetPresent, c.target ? 1 : 0);
        Set(m_instance, Talvan::mb_HasMainWeapon, 1);
        Set(m_instance, Talvan::mo_MainWeapon, RefOf(Plain()));
        Set(m_instance, Talvan::mi_MainWeaponHandPos, c.mainHand);
        Set(m_instance, Talvan::mb_HasSecondWeapon, 1);
        Set(m_instance, Talvan::mo_SecondWeapon, RefOf(Plain()));
        Set(m_instance, Talvan::mi_SecondWeaponHandPos, c.secondHand);
        Set(m_instance, Talvan::mi_MoveStance, 0);
        Hold(0.0f, 5.0f * kFrame);
        ASSERT_EQ(Track2(), m_ground);
        EXPECT_EQ(Get(m_instance, Talvan::mi_MoveStance), c.stance);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SecondWeaponHandPos) != c.secondHand, c.secondMoved);
    }
}

TEST_F(TalvanGroundTest, ALowHangEdgeAheadIsTheJumpsTargetLessTheHandOffset)
{
    // A low hang edge (hang type 1) 2.8 above the floor, 1 m ahead, facing the player.
    AddEdges({Edge({-2.0f, 1.0f, 2.8f}, {2.0f, 1.0f, 2.8f}, {0.0f, -1.0f, 0.0f}, 0x2)});
    Hold(0.0f, 0.25f);
    Press(0);
    EXPECT_EQ(Track2(), m_takeOff);
    EXPECT_EQ(Get(m_instance, Talvan::mb_HangTargetSet), 1);
    EXPECT_EQ(Get(m_instance, Talvan::mb_JumpHasTarget), 1);
    EXPECT_EQ(Get(m_instance, Talvan::mi_HangAction), 136) << "the low set";
    const MATH_Vector target = Get(m_instance, Talvan::mv_AutoTargetPoint);
    EXPECT_NEAR(target.z, 2.8f - 1.4f, 1e-4f);
    EXPECT_NEAR(target.y, 1.0f - 0.5f, 1e-4f) << "half a metre back from the edge";
}

// The player animated, so that the actions the behaviours set are played.
class TalvanPoleWalkTest : public TalvanGroundTest
{
protected:
    TalvanPoleWalkTest() { m_playerFlags |= OBJ_ID_ANIMATED; }
    void SetUp() override
    {
        TalvanGroundTest::SetUp();
        m_kit = std::make_unique<TestActionKit>(m_player);
        m_kit->EndAction(); // gives the player its animation player
    }
    void TearDown() override
    {
        m_kit.reset();
        TalvanGroundTest::TearDown();
    }
    std::int32_t Action() const { return AI_Act_GetAction(m_player) & 0xFFFF; }
    // One frame of the pad's input on the floor, walked up against a surface ahead: the collision pass
    // reports it touched.
    void Against(COL_SurfaceMaterial& surface, const InputFrame& input)
    {
        PlayInput({input});
        OnFloor();
        WOR_World* world = m_room->world;
        COL_Report& touch = world->reports[world->reportCount++];
        touch = {};
        touch.object = m_player;
        touch.normal = {0.0f, -1.0f, 0.0f};
        touch.flags = COL_RF_WALL;
        touch.material = &surface;
        RealFrame(kFrame);
    }
    std::unique_ptr<TestActionKit> m_kit;
};

// The pole walk: a pole on the floor ahead caught from the ground by the jump button, then held, climbed
// by button 5, slid down by button 1 and jumped off by the jump button.
TEST_F(TalvanPoleWalkTest, APoleCaughtFromTheGroundIsClimbedSlidDownAndJumpedOff)
{
    KeyCache<1> keys({{type::Function, Talvan::kPoleKey}});
    keys.Refresh();
    AI_Function* pole = keys.Function(0);
    ASSERT_NE(pole, nullptr);
    // A pole of radius 0.25 from the floor to 6 m, 1 m ahead (its object's scale is the radius).
    constexpr float kRadius = 0.25f;
    AddEdges({Edge({0.0f, 1.0f / kRadius, 0.0f}, {0.0f, 1.0f / kRadius, 6.0f / kRadius}, {0.0f, -1.0f, 0.0f}, 0x20)},
             kRadius);
    Hold(0.0f, 0.25f);
    // Walked up against it: the collision pass reports the pole's surface touched, and the jump button
    // takes hold.
    COL_SurfaceMaterial poleSurface{};
    poleSurface.flags = 2;
    InputFrame jump;
    jump.buttons = 1u;
    Against(poleSurface, jump);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1091) << "the pole is caught on foot";
    for (int i = 0; i < 60 && Track2() != pole; ++i)
    {
        AirFrame();
    }
    ASSERT_EQ(Track2(), pole) << "the step to the pole ends holding it";
    // The catch's press is older than the pole's jump window by the time the hold is tested.
    SetAt(m_instance, Talvan::maf_ButtonPressTime, 0, -100.0f);
    AirFrame();
    EXPECT_EQ(Track2(), pole);
    EXPECT_NEAR(Position().y, 1.0f - (kRadius + 0.5f), 1e-3f) << "wrapped round the pole at its radius";
    // Held without a button: the idle on the pole.
    Hold(0.0f, 0.25f, 0, false);
    EXPECT_EQ(Action(), Get(m_instance, Talvan::mi_StanceActionA));
    // Button 5 climbs while there is pole above.
    Hold(0.0f, 0.25f, 1u << 5, false);
    EXPECT_EQ(Track2(), pole);
    EXPECT_EQ(Action(), Get(m_instance, Talvan::mi_PoleClimbAction)) << "climbing";
    // Higher up (the climb's motion is the animation's, which this room does not play), button 1 slides.
    AI_Obj_SetPosition(m_player, {Position().x, Position().y, 3.0f});
    Hold(0.0f, 0.25f, 1u << 1, false);
    EXPECT_EQ(Track2(), pole);
    EXPECT_EQ(Action(), Get(m_instance, Talvan::mi_PoleSlideAction)) << "sliding";
    EXPECT_NE(Get(m_instance, Talvan::mi_PoleSlideSound), -2) << "the slide's friction sound plays";
    // Slid down to the foot: the idle, the sound ended, the feet put just below the pole's lower end.
    AI_Obj_SetPosition(m_player, {Position().x, Position().y, 0.3f});
    Hold(0.0f, 0.25f, 1u << 1, false);
    EXPECT_EQ(Action(), Get(m_instance, Talvan::mi_StanceActionA)) << "at the foot, button 1 still down";
    EXPECT_EQ(Get(m_instance, Talvan::mi_PoleSlideSound), -2);
    EXPECT_NEAR(Position().z, -0.05f, 1e-4f);
    EXPECT_NEAR(Position().y, 1.0f - (kRadius + 0.5f), 1e-3f);
    AI_Obj_SetPosition(m_player, {Position().x, Position().y, 3.0f});
    Hold(0.0f, kFrame, 1u << 1, false);
    // The jump button lets go, jumping off away from the pole into the fall through the turn-and-drop
    // behaviour, which turns the player for half a second.
    SetAt(m_instance, Talvan::maf_JumpParams, 0, 0.5f);
    Hold(0.0f, kFrame, 1u, false);
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 4) << "in the air";
    EXPECT_EQ(Action(), 265) << "the jump off";
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1043);
    KeyCache<1> turn({{type::Function, 0x33000BB9}});
    turn.Refresh();
    EXPECT_EQ(Track2(), turn.Function(0));
    EXPECT_EQ(Get(m_instance, Talvan::mo_ContactObject), kNoObject);
    EXPECT_EQ(Get(m_instance, Talvan::mi_PoleSlideSound), -2) << "the slide's sound ends on the jump";
}

using TalvanColumnWalkTest = TalvanPoleWalkTest;

// The column walk: a column on the floor ahead, walked into with the stick forward against its climbable
// surface and caught, then climbed with the stick up a step at a time (each step's rise is its animation's,
// which this room does not play: the test lifts the player by the half metre a step climbs), until near the
// top the player climbs over it onto the block beyond and walks on.
TEST_F(TalvanColumnWalkTest, AColumnWalkedIntoIsCaughtClimbedStepByStepAndClimbedOver)
{
    KeyCache<2> keys({{type::Function, Talvan::kColumnClimbKey}, {type::Function, Talvan::kOrientToObjectKey}});
    keys.Refresh();
    AI_Function* climb = keys.Function(0);
    AI_Function* orient = keys.Function(1);
    ASSERT_NE(climb, nullptr);
    // A column of radius 0.05 from the floor to 5 m, its object standing at its foot 1 m ahead (the climb
    // holds it by its object's place), and a block beyond it whose top is the column's. The floor's face lies
    // 2 cm below the feet, as the feet zone holds them: the climb's ray up from the feet would start on a
    // face the box test counts as hit from inside.
    NewRoom();
    AddFloor({-10.0f, -10.0f, -1.0f}, {10.0f, 10.0f, -0.02f});
    constexpr float kRadius = 0.05f;
    OBJ_GameObject* column =
        AddEdges({Edge({0.0f, 0.0f, 5.0f / kRadius}, {0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 0x10)}, kRadius);
    AI_Obj_SetPosition(column, {0.0f, 1.0f, 0.0f});
    AddFloor({-1.0f, 1.3f, 0.0f}, {1.0f, 3.0f, 5.0f});
    Hold(0.0f, 0.25f);
    COL_SurfaceMaterial climbable{};
    climbable.flags = 0x08;
    InputFrame forward;
    forward.move[1] = -1.0f;
    Against(climbable, forward);
    ASSERT_EQ(Track2(), orient) << "caught: one step onto the column";
    EXPECT_EQ(Action(), 321);
    EXPECT_NEAR(Get(m_instance, Talvan::mf_ColumnHeight), 5.0f, 1e-4f);
    for (int i = 0; i < 60 && Track2() != climb; ++i)
    {
        AirFrame();
    }
    ASSERT_EQ(Track2(), climb) << "the step ends on the column";
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1093);
    EXPECT_NEAR(Position().y, 1.0f - 0.55f, 0.05f) << "holding it 0.55 from its axis";

    // The stick held to climb (the reading's y below 0): each frame a climb step by the leading hand, after
    // which (its animation played) the player is half a metre higher.
    std::vector<float> heights;
    for (int step = 0; step < 8 && Get(m_instance, Talvan::mi_SubState) == 1093; ++step)
    {
        m_kit->Play({{0x40, 0}}, 0); // the hand that leads the next step
        Hold(-1.0f, kFrame, 0, false);
        const std::int32_t action = Action();
        if (Get(m_instance, Talvan::mi_SubState) != 1093)
        {
            EXPECT_EQ(action, 308) << "over the top through the hand-up transition";
            break;
        }
        EXPECT_TRUE(action == 303 || action == 305) << action;
        heights.push_back(Position().z);
        AI_Obj_SetPosition(m_player, {Position().x, Position().y, Position().z + 0.5f});
    }
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1095) << "climbing over";
    ASSERT_GE(heights.size(), 2u);
    for (std::size_t i = 1; i < heights.size(); ++i)
    {
        EXPECT_NEAR(heights[i] - heights[i - 1], 0.5f, 0.05f) << "one half-metre step at a time";
    }
    EXPECT_GT(heights.back(), 5.0f - 2.1f - 0.5f) << "the last step ends near the top";
    // The climb over played, the player walks on.
    m_kit->EndAction();
    Set(m_instance, Talvan::mi_CurrentAction, 310);
    Hold(0.0f, kFrame, 0, false);
    EXPECT_EQ(Track2(), m_ground) << "on foot beyond the top";
    EXPECT_EQ(Get(m_instance, Talvan::mo_ContactObject), kNoObject);
}

} // namespace talvan_groundmove_test

namespace talvan_groundmove_test
{
// The hang's enter and leave hooks, recorded.
int g_hangEnters = 0;
int g_hangLeaves = 0;
int HangEnter()
{
    ++g_hangEnters;
    return 1000;
}
int HangLeave()
{
    ++g_hangLeaves;
    OBJ_GameObject* self = AI_CurObject;
    AI_Flow_RemoveEventListener(self, self, 10);
    AI_Flow_RemoveEventListener(self, self, 11);
    return 1000;
}
constexpr std::uint32_t kHangEnterKey = 0x3D000824;
constexpr std::uint32_t kHangLeaveKey = 0x3D000825;
constexpr KeyRow kHangHookKeys[] = {{kHangEnterKey, "hang enter"}, {kHangLeaveKey, "hang leave"}};
constexpr ModelDescription kHangHooks =
    OneWordModel("WalkHangHooks", kOwnKeyFirst + 0x89, kOwnVariablesFirst + 0x89, kHangHookKeys);

class TalvanListenerWalkTest : public TalvanGroundTest
{
protected:
    TalvanListenerWalkTest()
    {
        m_otherModels = {&kHangHooks};
        m_testRows = {{kAnyPosition, kHangEnterKey, HangEnter}, {kAnyPosition, kHangLeaveKey, HangLeave}};
        g_hangEnters = g_hangLeaves = 0;
    }
    void SetUp() override
    {
        TalvanGroundTest::SetUp();
        ASSERT_NE(Actor(kHangHooks, false), nullptr);
    }
    // The listeners of the enter and leave events that still name a function.
    int HookListeners() const
    {
        int count = 0;
        const AI_Listener* entries = AI_Listeners(m_instance);
        for (std::uint32_t i = 0; i < m_instance->listenerCount; ++i)
        {
            count += (entries[i].event == 10 || entries[i].event == 11) && entries[i].function ? 1 : 0;
        }
        return count;
    }
};

// A walk through the real behaviours, ground, take-off, air, hang, air and ground again: the hang holds
// until the let-go button, the hang's enter hook runs once when it starts and its leave hook once when
// track 2 leaves it, and no listener is left behind.
TEST_F(TalvanListenerWalkTest, EachHookRunsOncePerEntryAndLeaveAndNoneIsLeftBehind)
{
    KeyCache<2> keys({{type::Function, Talvan::kAirKey}, {type::Function, Talvan::kHangKey}});
    keys.Refresh();
    AI_Function* air = keys.Function(0);
    AI_Function* hang = keys.Function(1);
    AddEdges({Edge({-2.0f, 1.0f, 2.8f}, {2.0f, 1.0f, 2.8f}, {0.0f, -1.0f, 0.0f}, 0x2)});
    Set(m_instance, Talvan::mi_Life, 100); // a fall with no life left dies on landing
    Hold(0.0f, 0.25f);
    Press(0);
    ASSERT_EQ(Track2(), m_takeOff);
    for (int i = 0; i < 30 && Track2() != hang; ++i)
    {
        // Over the top of the jump, falling toward the ledge.
        const MATH_Vector down{0.0f, 0.0f, -1.0f};
        AI_Dyn_SetSpeed(m_player, &down);
        AirFrame();
    }
    ASSERT_EQ(Track2(), hang) << "the ledge is caught";
    // The hang holds: the hands stay on the edge, the player below it, for two seconds.
    for (int i = 0; i < 64; ++i)
    {
        AirFrame();
        ASSERT_EQ(Track2(), hang) << "frame " << i;
        EXPECT_NEAR(Position().z, 2.8f - 1.4f, 0.05f) << "frame " << i;
        EXPECT_NEAR(Position().y, 1.0f - 0.5f, 0.05f) << "frame " << i;
    }
    // The let-go button drops the player into the air.
    InputFrame letGo;
    letGo.buttons = 1u << 1;
    PlayInput({letGo});
    AirFrame();
    EXPECT_EQ(Track2(), air) << "let go";
    EXPECT_EQ(g_hangEnters, 1);
    AI_Obj_DetachFromFather(m_player);
    AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});
    for (int i = 0; i < 10 && Track2() != m_ground; ++i)
    {
        OnFloor();
        RealFrame(kFrame);
    }
    EXPECT_EQ(Track2(), m_ground) << "landed";
    Hold(0.0f, 0.25f);
    EXPECT_EQ(g_hangEnters, 1);
    EXPECT_EQ(g_hangLeaves, 1);
    EXPECT_EQ(HookListeners(), 0) << "no listener left behind";
}
} // namespace talvan_groundmove_test
