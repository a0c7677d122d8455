// The hang on track 2 in the probe room, from a low hang edge 2.8 above the floor along x at y = 1: the
// hands kept on the edge, the let-go when the edge is gone or on the button, the shimmy side from the
// latched stick and its end at the edge's end, the let-go when the feet touch the floor, the release's
// fall after a second, and the behaviour's two hooks listening once.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/reports.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/swingpole_model.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_hangedges.h"
#include "scripts/player/talvan_hangtype.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_restvars.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_proberoom.h"
#include "tests/support/free_zones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace scripts;

namespace talvan_hang_test
{
constexpr float kFrame = 1.0f / 32.0f;
constexpr std::uint32_t kEnterKey = 0x3D000824;
constexpr std::uint32_t kLeaveKey = 0x3D000825;

int g_enters = 0;
int Enter()
{
    ++g_enters;
    return 1000;
}
int Leave()
{
    return 1000;
}
constexpr KeyRow kHookKeys[] = {{kEnterKey, "hang enter"}, {kLeaveKey, "hang leave"}};
constexpr ModelDescription kHooks =
    OneWordModel("HangHooks", kOwnKeyFirst + 0x88, kOwnVariablesFirst + 0x88, kHookKeys);

class TalvanHangTest : public TalvanProbeTest
{
protected:
    TalvanHangTest()
    {
        m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC;
        m_otherModels = {&kHooks};
        m_testRows = {{kAnyPosition, kEnterKey, Enter}, {kAnyPosition, kLeaveKey, Leave}};
        g_enters = 0;
    }
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        ASSERT_NE(Actor(kHooks, false), nullptr);
        KeyCache<2> keys({{type::Function, Talvan::kHangKey}, {type::Function, Talvan::kAirKey}});
        keys.Refresh();
        m_hang = keys.Function(0);
        m_air = keys.Function(1);
        ASSERT_NE(m_hang, nullptr);
        m_edges = AddEdges({Edge({-2.0f, 1.0f, 2.8f}, {2.0f, 1.0f, 2.8f}, {0.0f, -1.0f, 0.0f}, 0x2)});
        List(m_player);
        RealFrame(4.0f);
        Talvan::fn_SetupHangType(m_ref, 1);
        AI_Obj_SetPosition(m_player, {0.3f, 0.4f, 1.3f});
        Set(m_instance, Talvan::mb_WallingWallFound, 0);
        Talvan::fn_EnterState7WithoutAction(m_ref, 1073, 0);
        ASSERT_EQ(Track2(), m_hang);
    }
    void TearDown() override { TalvanProbeTest::TearDown(); }
    AI_Function* Track2() const { return m_instance->tracks[2].function; }
    // The let-go leaves its fall-start record.
    bool LetGo() const { return Get(m_instance, Talvan::mb_WallingWallFound) == 1; }
    void Stick(float worldAngle, float angle)
    {
        Set(m_instance, Talvan::mf_StickStrength, 1.0f);
        Set(m_instance, Talvan::mf_StickWorldAngle, worldAngle);
        Set(m_instance, Talvan::mf_StickAngle, angle);
    }

    AI_Function* m_hang = nullptr;
    AI_Function* m_air = nullptr;
    OBJ_GameObject* m_edges = nullptr;
};

TEST_F(TalvanHangTest, TheHandsStayOnTheEdgeWithThePlayerBelowItFacingIt)
{
    // Two seconds with nothing pressed and nothing under the feet: the hang holds.
    for (int i = 0; i < 64; ++i)
    {
        RealFrame(kFrame);
        ASSERT_EQ(Track2(), m_hang) << "frame " << i;
        EXPECT_NEAR(Position().x, 0.3f, 0.05f) << "frame " << i;
        EXPECT_NEAR(Position().y, 1.0f - 0.5f, 0.05f) << "frame " << i;
        EXPECT_NEAR(Position().z, 2.8f - 1.4f, 0.05f) << "frame " << i;
    }
    EXPECT_GT(Sight().y, 0.0f) << "turned toward the edge";
    EXPECT_EQ(Get(m_instance, Talvan::mi_EdgeFlags), 0x2);
    EXPECT_EQ(Get(m_instance, Talvan::mi_CameraMode), 3);
    EXPECT_EQ(Track2(), m_hang);
}

TEST_F(TalvanHangTest, AnEdgeThatIsGoneLetsGoAtOnce)
{
    RealFrame(kFrame);
    NewRoom();
    RealFrame(kFrame);
    EXPECT_TRUE(LetGo());
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1042);
    EXPECT_EQ(Track2(), m_air);
}

TEST_F(TalvanHangTest, TheLetGoButtonOrARequestLetsGo)
{
    for (bool request : {false, true})
    {
        SCOPED_TRACE(request);
        Set(m_instance, Talvan::mb_WallingWallFound, 0);
        Talvan::fn_EnterState7WithoutAction(m_ref, 1073, 0);
        if (request)
        {
            Set(m_instance, Talvan::mb_ReleaseRequest, 1);
        }
        else
        {
            SetAt(m_instance, Talvan::maf_ButtonPressTime, 1, static_cast<float>(AI_Time_GetRealTime()));
        }
        RealFrame(kFrame);
        EXPECT_TRUE(LetGo());
        EXPECT_EQ(Get(m_instance, Talvan::mb_ReleaseRequest), 0);
        EXPECT_EQ(Track2(), m_air);
        SetAt(m_instance, Talvan::maf_ButtonPressTime, 1, 0.0f);
    }
}

TEST_F(TalvanHangTest, TheShimmyDirectionChangesOnlyPastTenDegreesOfStick)
{
    struct Case
    {
        float world;
        bool relatches;
    };
    Stick(1.0f, 1.5f);
    RealFrame(kFrame);
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_ShimmyLatchAngle), 1.0f);
    EXPECT_EQ(Get(m_instance, Talvan::mi_ShimmySide), 1) << "the stick to the right";
    for (const Case& c : {Case{1.15f, false}, Case{0.85f, false}, Case{1.2f, true}})
    {
        SCOPED_TRACE(c.world);
        Set(m_instance, Talvan::mf_ShimmyLatchAngle, 1.0f);
        Stick(c.world, -1.5f);
        RealFrame(kFrame);
        EXPECT_EQ(Get(m_instance, Talvan::mf_ShimmyLatchAngle) == c.world, c.relatches);
        EXPECT_EQ(Get(m_instance, Talvan::mi_ShimmySide), c.relatches ? -1 : 1);
    }
    Set(m_instance, Talvan::mf_StickStrength, 0.0f);
    RealFrame(kFrame);
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_ShimmyLatchAngle), -1000.0f) << "no stick";
    EXPECT_EQ(Get(m_instance, Talvan::mi_ShimmySide), 0);
}

TEST_F(TalvanHangTest, TheShimmyEndsAtTheEndOfAnEdgeWithoutContinuation)
{
    // The stick to the right (side +1) shimmies against the player's X axis.
    RealFrame(kFrame);
    MATH_Vector x{};
    AI_Obj_GetWorldAxisX(m_player, &x);
    const float end = x.x < 0.0f ? 2.0f : -2.0f;
    AI_Obj_SetPosition(m_player, {end - (end < 0.0f ? -0.3f : 0.3f), 0.5f, 1.4f});
    Stick(1.0f, 1.5f);
    RealFrame(kFrame);
    EXPECT_EQ(Get(m_instance, Talvan::mi_ShimmySide), 0) << "the end of the edge";
    EXPECT_EQ(Get(m_instance, Talvan::mi_WallRunPhase), 1) << "back to the hang idle";
}

TEST_F(TalvanHangTest, FeetOnTheFloorLetGoUnlessAStanceOrWallActionIsRecent)
{
    struct Case
    {
        const char* what;
        float stanceAgo;
        float wallActionAgo;
        bool letsGo;
    };
    const Case cases[] = {
        {"both long past", 1.0f, 1.0f, true},
        {"a stance within half a second", 0.25f, 1.0f, false},
        {"a wall action within 0.8 s", 1.0f, 0.5f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(m_instance, Talvan::mb_WallingWallFound, 0);
        Talvan::fn_EnterState7WithoutAction(m_ref, 1073, 0);
        const float now = static_cast<float>(AI_Time_GetRealTime());
        Set(m_instance, Talvan::mf_HangStanceTime, now - c.stanceAgo);
        Set(m_instance, Talvan::mf_WallActionStamp, now - c.wallActionAgo);
        m_room->world->reportCount = 0;
        OnGround();
        RealFrame(kFrame);
        m_room->world->reportCount = 0;
        EXPECT_EQ(LetGo(), c.letsGo);
        EXPECT_EQ(Track2(), c.letsGo ? m_air : m_hang);
    }
}

TEST_F(TalvanHangTest, TheShortReleaseFallsAfterASecond)
{
    Talvan::fn_SetPlayerState(m_ref, 1072);
    Set(m_instance, Talvan::mf_ReleaseTime, static_cast<float>(AI_Time_GetRealTime()));
    RealFrame(0.5f);
    EXPECT_EQ(Track2(), m_hang);
    EXPECT_EQ(Get(m_instance, Talvan::mi_WallRunPhase), 5);
    RealFrame(0.5f);
    EXPECT_EQ(Track2(), m_air);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1042);
}

TEST_F(TalvanHangTest, TheHooksListenOnceHoweverOftenTheyAreRegistered)
{
    RealFrame(kFrame);
    const std::uint32_t listeners = m_instance->listenerCount;
    EXPECT_EQ(listeners, 2u);
    RealFrame(kFrame);
    RealFrame(kFrame);
    EXPECT_EQ(m_instance->listenerCount, listeners);
}

} // namespace talvan_hang_test

namespace talvan_hang_test
{
// The hang's buttons on an edge of each kind the release rules tell apart, with the actions' numbers read
// back from an empty action kit: button 0 held drops, pulls up or releases when there is room above the
// hands (or, on a hang edge, free sides); button 5 held on a bar climbs along it.
class TalvanHangButtonsTest : public TalvanHangTest
{
protected:
    TalvanHangButtonsTest() { m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED; }
    void SetUp() override
    {
        TalvanHangTest::SetUp();
        m_kit = std::make_unique<TestActionKit>(m_player);
        Set(m_instance, Talvan::mi_PadIndex, 0);
    }
    void TearDown() override
    {
        m_kit.reset();
        TalvanHangTest::TearDown();
    }
    // A fresh room whose one edge has the flags (and a ceiling at the height above the hands when given),
    // the player hanging from it.
    void HangFrom(std::uint32_t flags, float ceilingAboveHands = 0.0f)
    {
        NewRoom();
        m_edges = AddEdges({Edge({-2.0f, 1.0f, 2.8f}, {2.0f, 1.0f, 2.8f}, {0.0f, -1.0f, 0.0f}, flags)});
        if (ceilingAboveHands > 0.0f)
        {
            AddFloor({-3.0f, -3.0f, 2.8f + ceilingAboveHands}, {3.0f, 3.0f, 2.8f + ceilingAboveHands + 0.5f});
        }
        List(m_player);
        AI_Obj_SetPosition(m_player, {0.3f, 0.5f, 1.4f});
        Set(m_instance, Talvan::mb_JumpDisabled, 0);
        Talvan::fn_EnterState7WithoutAction(m_ref, 1073, 0);
        RealFrame(kFrame);
    }
    // One frame with the buttons held, each pressed just now.
    void HoldFrame(std::uint32_t buttons)
    {
        for (std::int32_t b = 0; b < 6; ++b)
        {
            if (buttons & (1u << b))
            {
                SetAt(m_instance, Talvan::maf_ButtonPressTime, b, static_cast<float>(AI_Time_GetRealTime()));
            }
        }
        PlayInput({InputFrame{.buttons = buttons}});
        RealFrame(kFrame);
    }
    std::unique_ptr<TestActionKit> m_kit;
};

TEST_F(TalvanHangButtonsTest, TheJumpButtonReleasesPullsUpOrDropsByTheEdgeKindWhenThereIsRoomAbove)
{
    struct Case
    {
        const char* what;
        std::uint32_t flags;
        float ceiling; // above the hands, 0 for none
        std::int32_t state;
        std::int32_t action; // -1: the hang idle kept
        bool jumpDisabled;
    };
    const Case cases[] = {
        {"a hang edge with free sides releases", 0x2, 0.0f, 1071, 141, false},
        {"a low edge with room above releases", 0x1, 0.0f, 1071, 141, false},
        {"a high edge with room above releases", 0x4, 0.0f, 1071, 141, false},
        {"a walkable low edge pulls up", 0x2000, 0.0f, 1073, 142, true},
        {"a walkable high edge pulls up", 0x4000, 0.0f, 1073, 142, true},
        {"a walkable ledge pulls up", 0x400000, 0.0f, 1073, 142, true},
        {"a wall ledge lets go after a short release", 0x40000, 0.0f, 1072, 44, false},
        {"a bar is not released", 0x1000, 0.0f, 1073, -1, false},
        {"a low edge under a ceiling holds", 0x1, 1.0f, 1073, -1, false},
        {"a walkable edge under a ceiling holds", 0x2000, 1.0f, 1073, -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HangFrom(c.flags, c.ceiling);
        ASSERT_EQ(Track2(), m_hang);
        const std::int32_t before = AI_Act_GetAction(m_player);
        HoldFrame(1u << 0);
        EXPECT_EQ(Track2(), m_hang);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), c.state);
        EXPECT_EQ(AI_Act_GetAction(m_player), c.action == -1 ? before : c.action);
        EXPECT_EQ(Get(m_instance, Talvan::mb_JumpDisabled), c.jumpDisabled ? 1 : 0);
        SetAt(m_instance, Talvan::maf_ButtonPressTime, 0, 0.0f);
    }
}

// Each frame on an edge keeps the fighters off the hand point (a kind-8 free zone of radius 1.375 there until
// replaced), probes the material under the feet and, on the edges with a face below them, of that face.
TEST_F(TalvanHangButtonsTest, TheHeldEdgeKeepsFightersOffTheHandsAndProbesTheMaterialsAround)
{
    constexpr std::int32_t kUnprobed = 77;
    struct Case
    {
        std::uint32_t flags;
        bool faceProbed;
    };
    for (const Case& c : {Case{0x2, true}, Case{0x400, true}, Case{0x1000, false}, Case{0x80000, false}})
    {
        SCOPED_TRACE(c.flags);
        HangFrom(c.flags);
        Set(m_instance, Talvan::mi_GroundMaterial, kUnprobed);
        Set(m_instance, Talvan::mi_ProbeMaterial, kUnprobed);
        RealFrame(4.0f);
        ASSERT_EQ(Track2(), m_hang);
        const std::vector<FreeZoneEntry> zones = LiveFreeZones(m_freeZones);
        const auto held = std::find_if(zones.begin(), zones.end(), [](const FreeZoneEntry& z) { return z.id == 8; });
        ASSERT_NE(held, zones.end()) << "a zone at the hands";
        EXPECT_FLOAT_EQ(held->radius, 1.375f);
        EXPECT_NEAR(held->start.y, 1.0f, 1e-3f) << "on the edge";
        EXPECT_NEAR(held->start.z, 2.8f, 1e-3f);
        EXPECT_EQ(Get(m_instance, Talvan::mi_GroundMaterial), -1) << "nothing under the feet";
        EXPECT_EQ(Get(m_instance, Talvan::mi_ProbeMaterial), c.faceProbed ? -1 : kUnprobed);
    }
}

// The move items of the shimmy's chain, each ended: without button 5 the chain goes on to its next step and
// its last step ends the shimmy on the idle action; with button 5 held the edge climb takes over.
TEST_F(TalvanHangButtonsTest, AnEndedMoveItemGoesOnAlongTheChainOrIntoTheEdgeClimb)
{
    KeyCache<1> keys({{type::Function, Talvan::kEdgeClimbKey}});
    keys.Refresh();
    struct Case
    {
        std::int32_t action;
        bool held;
        std::int32_t next; // -1: the hang's idle action
        bool climbs;
    };
    const Case cases[] = {
        {377, false, 378, false}, {378, false, 379, false}, {379, false, -1, false},
        {377, true, 376, true},   {376, true, 374, true},   {378, true, 375, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.action << (c.held ? " held" : ""));
        HangFrom(0x2);
        Set(m_instance, Talvan::mi_WallRunPhase, 2);
        Talvan::fn_SetAction(m_ref, c.action);
        Set(m_instance, Talvan::mi_CurrentAction, c.action);
        Set(m_instance, Talvan::mb_Button5Held, c.held ? 1 : 0);
        m_kit->Play({{0x10, 0}}, 0);
        m_kit->EndAction();
        HoldFrame(c.held ? 1u << 5 : 0u);
        EXPECT_EQ(Track2() == keys.Function(0), c.climbs);
        std::int32_t idle = 0;
        Talvan::fn_GetHangIdleAction(m_ref, &idle);
        EXPECT_EQ(AI_Act_GetAction(m_player), c.next == -1 ? idle : c.next);
        if (c.next == -1)
        {
            EXPECT_EQ(Get(m_instance, Talvan::mi_WallRunPhase), 1) << "the shimmy ended";
        }
        m_instance->tracks[2].function = m_hang;
        m_instance->tracks[2].cursor = AI_Flow_StartCursor(m_hang);
    }
}

// The blend of the moves along the edge over one frame with the stick full: a shimmy action going the latched
// side grows the blend's size at 1.5 a second, one going the other way leaves it; a move item takes the
// side's sign at 3 a second; with the stick let go both fall back at 10 a second.
TEST_F(TalvanHangButtonsTest, TheShimmysBlendFollowsTheStickAndTheSide)
{
    struct Case
    {
        const char* what;
        bool shimmyAction; // else the move item 377
        std::int32_t side;
        float stick;
        float before;
        float after;
    };
    const float dt = kFrame;
    const Case cases[] = {
        {"shimmy right, latched right", true, 1, 1.0f, 0.0f, 1.5f * dt},
        {"shimmy right, latched left", true, -1, 1.0f, 0.25f, 0.25f},
        {"shimmy right, stick let go", true, 1, 0.0f, 0.5f, 0.5f - 0.5f * 10.0f * dt},
        {"move item, left", false, -1, 1.0f, 0.0f, -3.0f * dt},
        {"move item, right, stick let go", false, 1, 0.0f, 0.5f, 0.5f - 0.5f * 10.0f * dt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HangFrom(0x2);
        const std::int32_t action = c.shimmyAction ? Get(m_instance, Talvan::mi_ShimmyRightAction) : 377;
        Talvan::fn_SetAction(m_ref, action);
        Set(m_instance, Talvan::mi_CurrentAction, action);
        // An uninterruptible item keeps the side as latched.
        m_kit->Play({{static_cast<std::uint8_t>(c.shimmyAction ? 0x01 : 0x11), 0}}, 0);
        Set(m_instance, Talvan::mi_ShimmySide, c.side);
        Stick(0.0f, c.side > 0 ? 1.0f : -1.0f); // the side latched from the stick
        Set(m_instance, Talvan::mf_StickStrength, c.stick);
        Set(m_instance, Talvan::mf_StickAmountCopy, c.stick);
        Set(m_instance, Talvan::mf_WalkBlend, c.before);
        RealFrame(kFrame);
        ASSERT_EQ(Track2(), m_hang);
        EXPECT_NEAR(Get(m_instance, Talvan::mf_WalkBlend), c.after, 1e-5f);
    }
}

TEST_F(TalvanHangButtonsTest, TheRawStickTurnedBackJumpsOffBackwards)
{
    for (bool back : {false, true})
    {
        SCOPED_TRACE(back);
        HangFrom(0x1, 1.0f);
        // The smoothed stick angle says ahead; the raw one decides.
        Set(m_instance, Talvan::mf_StickAngle, back ? 0.0f : 3.0f);
        Set(m_instance, Talvan::mf_StickAngleRaw, back ? 3.0f : 0.0f);
        HoldFrame(1u << 0);
        EXPECT_EQ(AI_Act_GetAction(m_player) == 159, back);
        EXPECT_EQ(Track2() == m_air, back);
        SetAt(m_instance, Talvan::maf_ButtonPressTime, 0, 0.0f);
    }
}

TEST_F(TalvanHangButtonsTest, ButtonFiveHeldOnABarClimbsAlongIt)
{
    KeyCache<1> keys({{type::Function, Talvan::kEdgeClimbKey}});
    keys.Refresh();
    for (std::uint32_t flags : {0x1000u, 0x2u})
    {
        SCOPED_TRACE(flags);
        HangFrom(flags);
        HoldFrame(1u << 5);
        const bool climbs = flags == 0x1000u;
        EXPECT_EQ(Track2() == keys.Function(0), climbs);
        if (climbs)
        {
            EXPECT_EQ(AI_Act_GetAction(m_player), 375);
            EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1074);
            EXPECT_EQ(Get(m_instance, Talvan::mi_EdgeClimbHeld), 1);
            EXPECT_EQ(Get(m_instance, Talvan::mo_ContactObject), kNoObject) << "the edge's object is not ridden";
            m_instance->tracks[2].function = m_hang;
            m_instance->tracks[2].cursor = AI_Flow_StartCursor(m_hang);
        }
    }
}

TEST_F(TalvanHangButtonsTest, AShimmyLetGoEndsAgainstAWallThatDoesNotLieAlongItsWay)
{
    struct Case
    {
        const char* what;
        bool alongTheWay; // the wall's normal along the shimmy's way
        bool ends;
    };
    const Case cases[] = {{"a wall across the way ends it", false, true}, {"a wall along the way", true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HangFrom(0x2);
        // An uninterruptible shimmy item to the right (side +1): the side stays while the stick is let go.
        m_kit->Play({{0x01, 0}}, 0);
        Set(m_instance, Talvan::mi_CurrentAction, Get(m_instance, Talvan::mi_ShimmyRightAction));
        Set(m_instance, Talvan::mi_ShimmySide, 1);
        Set(m_instance, Talvan::mf_StickStrength, 0.0f);
        MATH_Vector x{};
        AI_Obj_GetWorldAxisX(m_player, &x);
        Report(COL_RF_WALL).normal = c.alongTheWay ? MATH_Vector{-x.x, -x.y, 0.0f} : MATH_Vector{0.0f, -1.0f, 0.0f};
        RealFrame(kFrame);
        m_room->world->reportCount = 0;
        // The hang idle's timer (32, which the placement stops outside the catch) runs again.
        EXPECT_EQ(AI_Time_GetTimerLeft(32) > 0.5f, c.ends);
    }
}

TEST_F(TalvanHangButtonsTest, TheStickStraightAheadOnABarClimbsOverIt)
{
    for (std::uint32_t flags : {0x1000u, 0x2u})
    {
        SCOPED_TRACE(flags);
        HangFrom(flags);
        const std::int32_t before = AI_Act_GetAction(m_player);
        Set(m_instance, Talvan::mf_StickStrength, 1.0f);
        Set(m_instance, Talvan::mf_StickWorldAngle, 0.0f);
        Set(m_instance, Talvan::mf_StickAngle, 0.0f);
        Set(m_instance, Talvan::mf_ShimmyLatchAngle, -1000.0f);
        RealFrame(kFrame);
        EXPECT_EQ(Get(m_instance, Talvan::mi_ShimmySide), 0);
        EXPECT_EQ(AI_Act_GetAction(m_player), flags == 0x1000u ? 380 : before);
    }
}

TEST_F(TalvanHangButtonsTest, TheStickLatchesOnTheStickRatio)
{
    for (bool pushed : {false, true})
    {
        SCOPED_TRACE(pushed);
        Set(m_instance, Talvan::mf_StickAmount, pushed ? 0.0f : 1.0f);
        Set(m_instance, Talvan::mf_StickStrength, pushed ? 1.0f : 0.0f);
        Set(m_instance, Talvan::mf_StickWorldAngle, 1.0f);
        Set(m_instance, Talvan::mf_StickAngle, 1.5f);
        RealFrame(kFrame);
        EXPECT_EQ(Get(m_instance, Talvan::mi_ShimmySide), pushed ? 1 : 0);
    }
}

// Hanging from a swing object (its script lent to the edge's holder) away from the catch action: the camera
// takes its hang mode and the swing is driven toward the player.
class TalvanHangSwingTest : public TalvanHangButtonsTest
{
protected:
    TalvanHangSwingTest() { m_otherModels.push_back(&SwingPole::kModel); }
    void TearDown() override
    {
        if (m_edges)
        {
            m_edges->extended->ai = nullptr;
        }
        TalvanHangButtonsTest::TearDown();
    }
};

TEST_F(TalvanHangSwingTest, ASwingHeldOutsideTheCatchIsDrivenAndTheCameraTakesItsHangMode)
{
    HangFrom(0x2);
    OBJ_GameObject* swing = Actor(SwingPole::kModel, false);
    setVar<MATH_Vector>(swing, "mv_RestSight", {0.0f, 0.0f, -1.0f});
    m_edges->extended->ai = AI_InstanceOfObject(swing);
    Set(m_instance, Talvan::mo_ContactObject, RefOf(m_edges));
    Set(m_instance, Talvan::mi_CurrentAction, Get(m_instance, Talvan::mi_ShimmyLeftAction));
    RealFrame(kFrame);
    EXPECT_EQ(Get(m_instance, Talvan::mi_CameraMode), 2);
    EXPECT_GT(var<float>(swing, "mf_Lean"), 0.0f) << "the swing leans toward the player";
}

} // namespace talvan_hang_test
