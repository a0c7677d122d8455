// The hang on track 2 in the probe room, from a low hang edge 2.8 above the floor along x at y = 1: the
// hands kept on the edge, the let-go when the edge is gone or on the button, the shimmy side from the
// latched stick, its end at the edge's end and the corners and edges it takes on there, the let-go when
// the feet touch the floor, the release's fall after a second, and the behaviour's two hooks listening once.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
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
#include <cmath>
#include <memory>
#include <vector>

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
// side's sign at 3 a second; with the stick let go both fall back at 10 a second. Near the end of the edge
// (within 1.2 of it, for a move item from 0.5 on) a blend above 0.2 falls to 0.2 at 10 a second, unless the
// edge goes straight on there.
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
        float toEnd = 0.0f;     // the hands' distance from the end the shimmy goes to; 0 for far from it
        bool continues = false; // another edge goes straight on from that end
    };
    const float dt = kFrame;
    const Case cases[] = {
        {"shimmy right, latched right", true, 1, 1.0f, 0.0f, 1.5f * dt},
        {"shimmy right, latched left", true, -1, 1.0f, 0.25f, 0.25f},
        {"shimmy right, stick let go", true, 1, 0.0f, 0.5f, 0.5f - 0.5f * 10.0f * dt},
        {"move item, left", false, -1, 1.0f, 0.0f, -3.0f * dt},
        {"move item, right, stick let go", false, 1, 0.0f, 0.5f, 0.5f - 0.5f * 10.0f * dt},
        {"shimmy right, near the end", true, 1, 1.0f, 0.5f, 0.5f - 0.3f * 10.0f * dt, 0.8f},
        {"shimmy right, near the end, slow already", true, 1, 1.0f, 0.1f, 0.1f + 0.9f * 1.5f * dt, 0.8f},
        {"shimmy right, near an end that goes on", true, 1, 1.0f, 0.5f, 0.5f + 0.5f * 1.5f * dt, 0.8f, true},
        {"move item, left, near the end", false, -1, 1.0f, -0.5f, -0.5f + 0.3f * 10.0f * dt, 0.8f},
        {"move item, left, nearer than 0.5", false, -1, 1.0f, -0.5f, -0.5f - 0.5f * 3.0f * dt, 0.3f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HangFrom(0x2);
        if (c.toEnd > 0.0f)
        {
            const float end = 2.0f * static_cast<float>(c.side);
            if (c.continues)
            {
                AddEdges({Edge({end, 1.0f, 2.8f}, {2.0f * end, 1.0f, 2.8f}, {0.0f, -1.0f, 0.0f}, 0x2)});
            }
            AI_Obj_SetPosition(m_player, {end - static_cast<float>(c.side) * c.toEnd, 0.5f, 1.4f});
        }
        const std::int32_t action = c.shimmyAction ? Get(m_instance, Talvan::mi_ShimmyRightAction) : 377;
        Talvan::fn_SetAction(m_ref, action);
        Set(m_instance, Talvan::mi_CurrentAction, action);
        // An uninterruptible item keeps the side as latched.
        m_kit->Play({{static_cast<std::uint8_t>(c.shimmyAction ? 0x01 : 0x11), 0}}, 0);
        Set(m_instance, Talvan::mi_ShimmySide, c.side);
        Set(m_instance, Talvan::mf_ShimmyLatchAngle, -1000.0f); // nothing latched from the case before
        Stick(0.0f, c.side > 0 ? 1.0f : -1.0f);                 // the side latched from the stick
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

// The shimmy at the end of the held edge (2.8 high along x at y = 1, from x = -2 to 2, facing the player) with
// the next edge of the case joining it there. A case is given for the stick to the right (side +1, toward +x,
// y into the wall) and mirrored for the left, so that each corner kind is met from both sides.
class TalvanHangCornerTest : public TalvanHangButtonsTest
{
protected:
    static constexpr std::int32_t kShimmies = -3; // the side's shimmy action goes on
    static constexpr std::int32_t kEnds = -4;     // the shimmy ends on the hang idle
    static constexpr std::int32_t kOrients = -5;  // an orient step onto the next edge

    enum Block
    {
        kOpen,
        kBeside,    // a box beside and behind the player, where the body swings round a corner
        kWhereHung, // a box where the body would hang from the next edge round the wall's end
    };
    struct Case
    {
        const char* what;
        std::uint32_t held;
        MATH_Vector next; // from the joint, in the side's frame; zero for none
        MATH_Vector normal;
        std::uint32_t nextFlags;
        float toEnd;        // the hands' distance from the joint
        std::int32_t right; // the action after one frame with the stick to the right, or one of the above
        std::int32_t left;
        Block block = kOpen;
    };

    static MATH_Vector Mirrored(const MATH_Vector& v, std::int32_t side)
    {
        return {v.x * static_cast<float>(side), v.y, v.z};
    }

    // The player hanging from the case's edges with the hands toEnd short of the joint on the side, the hang
    // type of the held edge; then one frame with the stick pushed to the side.
    void ShimmyToTheEnd(const Case& c, std::int32_t side)
    {
        NewRoom();
        const float end = 2.0f * static_cast<float>(side);
        std::vector<tvm_tools::LineEventDesc> edges = {
            Edge({-2.0f, 1.0f, 2.8f}, {2.0f, 1.0f, 2.8f}, {0.0f, -1.0f, 0.0f}, c.held)};
        const MATH_Vector joint{end, 1.0f, 2.8f};
        if (COL_LengthSq(c.next) > 0.0f)
        {
            edges.push_back(Edge(joint, COL_Add(joint, Mirrored(c.next, side)), Mirrored(c.normal, side), c.nextFlags));
        }
        m_edges = AddEdges(edges);
        if (c.block != kOpen)
        {
            const bool beside = c.block == kBeside;
            const float near = (beside ? 2.3f : 2.4f) * static_cast<float>(side);
            const float far = (beside ? 3.2f : 3.0f) * static_cast<float>(side);
            const MATH_Vector low = beside ? MATH_Vector{0.0f, -0.4f, 0.8f} : MATH_Vector{0.0f, 1.2f, 1.5f};
            const MATH_Vector high = beside ? MATH_Vector{0.0f, 0.4f, 2.0f} : MATH_Vector{0.0f, 2.0f, 2.6f};
            AddFloor({std::min(near, far), low.y, low.z}, {std::max(near, far), high.y, high.z});
        }
        List(m_player);
        Talvan::fn_SetHangTypeFromFlags(m_ref, static_cast<std::int32_t>(c.held));
        const MATH_Vector hand{end - static_cast<float>(side) * c.toEnd, 1.0f, 2.8f};
        AI_Obj_SetPosition(m_player, COL_Sub(hand, HandOffset()));
        Talvan::fn_EnterState7WithoutAction(m_ref, 1073, 0);
        Set(m_instance, Talvan::mf_StickStrength, 0.0f);
        RealFrame(kFrame);
        Stick(0.0f, static_cast<float>(side) * 1.5f);
        RealFrame(kFrame);
    }
    // mv_HangOffset in world axes, facing +y.
    MATH_Vector HandOffset() const
    {
        const MATH_Vector offset = Get(m_instance, Talvan::mv_HangOffset);
        return {-offset.x, -offset.y, offset.z};
    }
    std::int32_t ExpectedAction(std::int32_t wanted, std::int32_t side) const
    {
        if (wanted == kShimmies)
        {
            return Get(m_instance, side > 0 ? Talvan::mi_ShimmyRightAction : Talvan::mi_ShimmyLeftAction);
        }
        if (wanted == kEnds)
        {
            std::int32_t idle = 0;
            Talvan::fn_GetHangIdleAction(m_ref, &idle);
            return idle;
        }
        return wanted;
    }
};

MATH_Vector Along(float angle, float length = 2.0f)
{
    return {length * std::cos(angle), length * std::sin(angle), 0.0f};
}

// The normal of an edge from the joint along the angle, on the player's side of it (toward -y for a bend on).
MATH_Vector Facing(float angle)
{
    return {std::sin(angle), -std::cos(angle), 0.0f};
}

TEST_F(TalvanHangCornerTest, TheEndOfTheEdgeTurnsACornerPassesOnOrEndsTheShimmyByTheWayOn)
{
    constexpr float kRight = 1.570796f;
    constexpr std::uint32_t kLow = 0x2;
    constexpr std::uint32_t kHigh = 0x4;
    constexpr std::uint32_t kBeam = 0x400;
    constexpr std::uint32_t kBar = 0x1000;
    const MATH_Vector out{1.0f, 0.0f, 0.0f}; // the normal of an edge round the wall's end
    const MATH_Vector in{-1.0f, 0.0f, 0.0f}; // of a wall across the way
    const Case cases[] = {
        {"no edge goes on", kLow, {}, {}, 0, 0.3f, kEnds, kEnds},
        {"round the wall's end, with room", kLow, Along(kRight), out, kLow, 0.3f, 150, 148},
        {"round the wall's end onto a bar", kLow, Along(kRight), out, kBar, 0.3f, 150, 148},
        {"60 degrees round the wall's end", kLow, Along(1.047198f), Facing(1.047198f), kLow, 0.3f, 150, 148},
        {"round the wall's end, no room beside", kLow, Along(kRight), out, kLow, 0.3f, kEnds, kEnds, kBeside},
        {"round the wall's end, no room to hang", kLow, Along(kRight), out, kLow, 0.3f, kEnds, kEnds, kWhereHung},
        {"into a wall across the way", kLow, Along(-kRight), in, kLow, 0.3f, 149, 147},
        {"a corner not yet within reach", kLow, Along(-kRight), in, kLow, 0.6f, kShimmies, kShimmies},
        {"a turn past a right angle", kLow, Along(-2.356194f), Facing(-2.356194f), kLow, 0.3f, kEnds, kEnds},
        {"straight on", kLow, Along(0.0f), Facing(0.0f), kLow, 0.3f, kShimmies, kShimmies},
        {"a gentle bend not yet close", kLow, Along(0.25f), Facing(0.25f), kLow, 0.3f, kShimmies, kShimmies},
        {"a gentle bend close by", kLow, Along(0.25f), Facing(0.25f), kLow, 0.05f, kOrients, kOrients},
        {"a beam bending on within 0.2", kLow, Along(0.25f), Facing(0.25f), kBeam, 0.15f, kOrients, kOrients},
        {"a hang edge bending on at 0.15", kLow, Along(0.25f), Facing(0.25f), kLow, 0.15f, kShimmies, kShimmies},
        {"from a low edge onto a high one", kLow, Along(0.0f), Facing(0.0f), kHigh, 0.3f, 140, 139},
        {"from a high edge onto a low one", kHigh, Along(0.0f), Facing(0.0f), kLow, 0.3f, 169, 168},
    };
    KeyCache<1> orient({{type::Function, Talvan::kOrientToObjectKey}});
    orient.Refresh();
    for (const Case& c : cases)
    {
        for (std::int32_t side : {1, -1})
        {
            SCOPED_TRACE(testing::Message() << c.what << (side > 0 ? ", to the right" : ", to the left"));
            ShimmyToTheEnd(c, side);
            const std::int32_t wanted = side > 0 ? c.right : c.left;
            if (wanted == kOrients)
            {
                EXPECT_EQ(Track2(), orient.Function(0));
                const MATH_Vector facing = Mirrored(COL_Mul(Facing(0.25f), -1.0f), side);
                const MATH_Vector sight = GetAt(m_instance, Talvan::mav_BlendToSight, 0);
                EXPECT_NEAR(sight.x, facing.x, 1e-4f);
                EXPECT_NEAR(sight.y, facing.y, 1e-4f);
            }
            else
            {
                ASSERT_EQ(Track2(), m_hang);
                EXPECT_EQ(AI_Act_GetAction(m_player), ExpectedAction(wanted, side));
                // The side is given up by a corner turned and by the shimmy's end.
                const bool turnsOrEnds = wanted == kEnds || (wanted >= 147 && wanted <= 150);
                EXPECT_EQ(Get(m_instance, Talvan::mi_ShimmySide), turnsOrEnds ? 0 : side);
                if (wanted >= 147 && wanted <= 150)
                {
                    // Set past the joint for the turn, with the next edge's hand offset and mask A's bits off.
                    EXPECT_GT(Position().x * static_cast<float>(side), 2.4f);
                    const MATH_Vector offset = Get(m_instance, Talvan::mv_HangOffset);
                    EXPECT_FLOAT_EQ(offset.y, c.nextFlags == kBar ? -0.05f : -0.5f);
                    EXPECT_FLOAT_EQ(offset.z, c.nextFlags == kBar ? 2.4f : 1.4f);
                    EXPECT_EQ(AI_Col_GetZoneMaskA(m_player) & 0x13, 0);
                }
                if (wanted == 139 || wanted == 140 || wanted == 168 || wanted == 169)
                {
                    // Half a metre on, with the new edge's hang set.
                    EXPECT_NEAR(Position().x * static_cast<float>(side), 2.2f, 1e-3f);
                    EXPECT_EQ(Get(m_instance, Talvan::mi_HangAction), c.nextFlags == kHigh ? 165 : 136);
                }
            }
            m_instance->tracks[2].function = m_hang;
            m_instance->tracks[2].cursor = AI_Flow_StartCursor(m_hang);
        }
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
