// The Assassin on its wall: the search for an edge or a flat wall and the zone it watches from there, the
// zone's box turned with its heading, the waits hidden and seen, the leap at a rising target, the edge's
// jumps, slides out and back, and its attack toggle that holds no grant.
#include "tests/scripts/enemies/assassin/assassin_scene.h"

#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/world/objflags.h"
#include "scripts/enemies/assassin/assassin_membership.h"
#include "scripts/enemies/assassin/assassin_wall.h"
#include "scripts/enemies/assassin/assassin_walling.h"

#include <gtest/gtest.h>

#include <cmath>

namespace assassin_walling_test
{
using namespace assassin_scene;

constexpr MATH_Vector kAlongY{0.0f, 1.0f, 0.0f};

void ExpectNear(const MATH_Vector& actual, const MATH_Vector& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

MATH_Vector Scaled(const MATH_Vector& v, float k)
{
    return {v.x * k, v.y * k, v.z * k};
}

class AssassinWallingTest : public AssassinScene
{
protected:
    // The actor's world X axis once it stands at its location facing +y.
    MATH_Vector AxisX() const
    {
        MATH_Vector axis{};
        AI_Obj_GetWorldAxisX(assassin, &axis);
        return axis;
    }
    // A wall across the X axis whose face lies at the distance along it (negative: on the minus side),
    // 10 long round the y given.
    void WallAt(float distance, float y = 0.0f)
    {
        const MATH_Vector axis = AxisX();
        const float sign = distance < 0.0f ? -1.0f : 1.0f;
        const MATH_Vector near = Scaled(axis, distance);
        const MATH_Vector far = Scaled(axis, distance + 0.5f * sign);
        AddWall({std::fmin(near.x, far.x), y - 5.0f, -1.0f}, {std::fmax(near.x, far.x), y + 5.0f, 3.0f});
    }
    std::int32_t Search()
    {
        std::int32_t result = -1;
        A::fni_WallSearch(me, &result);
        return result;
    }
    // A zone of its own round the origin (the test's stand-in for the wall zone), watching a 20-unit cube.
    void WatchAll()
    {
        OBJ_GameObject* zone = Plain();
        const MATH_Vector low{-10.0f, -10.0f, -10.0f};
        const MATH_Vector high{10.0f, 10.0f, 10.0f};
        AI_Col_SetBVMin(zone, &low);
        AI_Col_SetBVMax(zone, &high);
        Set(Block(), A::mo_WallZone, RefOf(zone));
    }
    // Clinging at an edge 2 above the ground at the origin, facing +y, its clock at 10 s.
    void AtEdge()
    {
        const MATH_Vector at{0.0f, 0.0f, 2.0f};
        AI_Obj_SetPosition(assassin, at);
        AI_Obj_SetSight(assassin, kAlongY);
        Set(Block(), A::mv_Pos, at);
        Set(Block(), A::mv_WallPoint, at);
        Set(Block(), A::mv_WallDir, kAlongY);
        Set(Block(), A::mi_Flags, A::kFlagEdge | A::kFlagActive);
        Set(Block(), A::mi_FlagsApplied, A::kFlagEdge | A::kFlagActive);
        Set(Block(), A::mf_Now, 10.0f);
        Set(Block(), A::mf_StateTime, 0.0f);
        Set(Block(), A::mf_TauntTime, 100.0f);
        WatchAll();
        RunBehaviour(A::Behaviour::Wall);
    }
    // The puppet made dynamic, moving at the speed.
    void PuppetMoves(const MATH_Vector& speed)
    {
        OBJ_ChangeIdentityFlags(puppet, puppet->identityFlags | OBJ_ID_DYNAMIC, puppet->identityFlags);
        AI_Dyn_SetSpeed(puppet, &speed);
    }
};

// Each case stands 40 units further along y, its walls and edges beside it only.
TEST_F(AssassinWallingTest, TheSearchTakesANearEdgeElseTheFartherWallElseStaysWhereItIs)
{
    struct Case
    {
        const char* what;
        bool edge;           // an edge 0.2 beside the location
        bool farEdge;        // an edge the box meets 0.56 away
        float plusWall;      // the face's distance along +X (0: none)
        float minusWall;     // along -X
        std::int32_t before; // flags before the search
        std::int32_t result;
        std::int32_t flags; // of 0x1 and 0x8 after it
        float along;        // the wall point's offset along the X axis
        bool reported;
    };
    const Case cases[] = {
        {"an edge within 0.3", true, false, 1.0f, 0.0f, 0x0, 1, 0x8, 0.0f, false},
        {"an edge farther than 0.3 leaves the wall", false, true, 2.0f, 0.0f, 0x0, 0, 0x0, 1.0f, false},
        {"a wall on the minus side", false, false, 0.0f, -1.0f, 0x0, 0, 0x1, 0.0f, false},
        {"of two walls the farther", false, false, 1.0f, -2.0f, 0x0, 0, 0x1, -1.0f, false},
        {"the nearer one is not taken", false, false, 2.0f, -1.0f, 0x1, 0, 0x0, 1.0f, false},
        {"no wall", false, false, 0.0f, 0.0f, 0x1, 0, 0x0, 0.0f, true},
    };
    float y = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        y += 40.0f;
        kit.reset();
        assassin = MakeAssassin();
        me = RefOf(assassin);
        m_diagnostics.clear();
        Set(Block(), A::mi_Flags, c.before);
        Set(Block(), A::mi_FlagsApplied, c.before);
        Locate({0.0f, y, 0.0f});
        const MATH_Vector axis = AxisX();
        if (c.edge)
        {
            AddEdge({0.2f, y - 5.0f, 0.0f}, {0.2f, y + 5.0f, 0.0f});
        }
        if (c.farEdge)
        {
            AddEdge({0.25f, y - 5.0f, 0.5f}, {0.25f, y + 5.0f, 0.5f});
        }
        if (c.plusWall != 0.0f)
        {
            WallAt(c.plusWall, y);
        }
        if (c.minusWall != 0.0f)
        {
            WallAt(c.minusWall, y);
        }
        EXPECT_EQ(Search(), c.result);
        EXPECT_EQ(Flags() & (A::kFlagMinusX | A::kFlagEdge), c.flags) << "flag 0x1 tells this search's side";
        const MATH_Vector side = Scaled(axis, c.along);
        const MATH_Vector point = c.edge ? MATH_Vector{0.2f, y, 0.0f} : MATH_Vector{side.x, y + side.y, side.z};
        ExpectNear(Get(Block(), A::mv_WallPoint), point);
        ExpectNear(Position(), point);
        ExpectNear(Get(Block(), A::mv_WallDir), kAlongY);
        ExpectNear(Sight(), kAlongY);
        ASSERT_NE(Zone(), nullptr);
        const MATH_Vector zoneAt = c.edge ? point : MATH_Vector{point.x, point.y + 14.0f, point.z};
        MATH_Vector at{};
        AI_Obj_GetPosition(Zone(), &at);
        ExpectNear(at, zoneAt);
        MATH_Vector low{};
        AI_Col_GetBVMin(Zone(), &low);
        MATH_Vector expectedLow{};
        AI_Col_GetBVMin(c.edge ? edgeZone : wallZone, &expectedLow);
        ExpectNear(low, expectedLow);
        EXPECT_EQ(Reported("Assassin on Walling: no wall found near initial position"), c.reported);
    }
}

TEST_F(AssassinWallingTest, ASecondSearchReplacesTheZoneItWatchedFrom)
{
    Locate({0.0f, 0.0f, 0.0f});
    WallAt(1.0f);
    Search();
    OBJ_GameObject* first = Zone();
    Search();
    EXPECT_NE(Zone(), first);
    EXPECT_TRUE(AI_Obj_WasDestroyed(first));
}

// The template faces +y with the box (-1, -2, -3) to (4, 5, 6).
TEST_F(AssassinWallingTest, TheZoneBoxTurnsByQuarterAndHalfTurnsOnly)
{
    OBJ_GameObject* from = Plain();
    const MATH_Vector low{-1.0f, -2.0f, -3.0f};
    const MATH_Vector high{4.0f, 5.0f, 6.0f};
    AI_Col_SetBVMin(from, &low);
    AI_Col_SetBVMax(from, &high);
    AI_Obj_SetSight(from, kAlongY);
    struct Case
    {
        float degrees;
        MATH_Vector min;
        MATH_Vector max;
    };
    const Case cases[] = {
        {90.0f, {-5.0f, -1.0f, -3.0f}, {2.0f, 4.0f, 6.0f}},
        {80.0f, {-5.0f, -1.0f, -3.0f}, {2.0f, 4.0f, 6.0f}},
        {180.0f, {-4.0f, -5.0f, -3.0f}, {1.0f, 2.0f, 6.0f}},
        // A half turn the other way round is the same turn.
        {-179.0f, {-4.0f, -5.0f, -3.0f}, {1.0f, 2.0f, 6.0f}},
        {-90.0f, {-2.0f, -4.0f, -3.0f}, {5.0f, 1.0f, 6.0f}},
        {45.0f, low, high},
        {0.0f, low, high},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.degrees);
        OBJ_GameObject* zone = Plain();
        const MATH_Vector seed{9.0f, 9.0f, 9.0f};
        AI_Col_SetBVMin(zone, &low);
        AI_Col_SetBVMax(zone, &high);
        const float a = c.degrees * 3.1415927f / 180.0f;
        AI_Obj_SetSight(zone, {-std::sin(a), std::cos(a), 0.0f});
        A::fn_WallZone_Orient(me, RefOf(zone), RefOf(from));
        MATH_Vector min = seed;
        MATH_Vector max = seed;
        AI_Col_GetBVMin(zone, &min);
        AI_Col_GetBVMax(zone, &max);
        ExpectNear(min, c.min);
        ExpectNear(max, c.max);
    }
}

TEST_F(AssassinWallingTest, TheWallStartWaitsForItsLocationThenWatchesFromItsWall)
{
    WallAt(1.0f);
    Frame();
    EXPECT_TRUE(Runs(A::Behaviour::WallStart)) << "nothing until the location is set";
    Locate({0.0f, 0.0f, 0.0f});
    Frame();
    EXPECT_TRUE(Runs(A::Behaviour::WallWait));
    EXPECT_EQ(AI_Act_GetAction(assassin), 21);
    EXPECT_TRUE(Flags() & A::kFlagActive);
}

TEST_F(AssassinWallingTest, HiddenOnItsWallItShowsWhenTheTargetEntersTheZone)
{
    Set(Block(), A::mi_Flags, A::kFlagWaiting);
    Set(Block(), A::mi_FlagsApplied, A::kFlagWaiting);
    WallAt(1.0f);
    AI_Obj_SetPosition(puppet, {0.0f, 40.0f, 0.0f});
    Locate({0.0f, 0.0f, 0.0f});
    Frame();
    ASSERT_TRUE(Runs(A::Behaviour::HideWall));
    Frame();
    EXPECT_TRUE(Runs(A::Behaviour::HideWall)) << "the target is outside the zone";
    AI_Obj_SetPosition(puppet, {0.0f, 14.0f, 0.0f});
    Frame();
    EXPECT_TRUE(Runs(A::Behaviour::WallWait));
    EXPECT_EQ(AI_Act_GetAction(assassin), 19);
}

// While the action's item opens the window, a target rising, facing the wall and saying it may be jumped
// on is leapt at from the zone.
TEST_F(AssassinWallingTest, ItLeapsAtATargetRisingBeforeItsWall)
{
    struct Case
    {
        const char* what;
        std::int32_t flags;
        MATH_Vector speed;
        MATH_Vector sight;
        std::int32_t answerId;
        std::int32_t answerWord;
        std::uint8_t item;
        std::int32_t action;
    };
    const Case cases[] = {
        {"on the minus side", A::kFlagMinusX, {0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f}, 1, 2, 0x1, 25},
        {"on the plus side", 0, {0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f}, 1, 2, 0x1, 24},
        {"a target that may not be jumped", 0, {0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f}, 1, 1, 0x1, 21},
        {"a target not rising", 0, {0.0f, 1.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 1, 2, 0x1, 21},
        {"a target looking aside", 0, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, 1, 2, 0x1, 21},
        {"outside the window", 0, {0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f}, 1, 2, 0x0, 21},
    };
    PuppetMoves({});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(Block(), A::mi_Flags, c.flags);
        Set(Block(), A::mi_FlagsApplied, c.flags);
        Set(Block(), A::mv_WallDir, kAlongY);
        WatchAll();
        AI_Obj_SetPosition(puppet, {0.0f, 3.0f, 0.0f});
        AI_Obj_SetSight(puppet, c.sight);
        AI_Dyn_SetSpeed(puppet, &c.speed);
        g_puppet.answers[kJumpQuestion] = c.answerId;
        g_puppet.words[kJumpQuestion] = c.answerWord;
        AI_Act_SetAction(assassin, 21);
        kit->Play({{c.item, 0}}, 0);
        RunTrack(A::bhv_WallWait);
        EXPECT_EQ(AI_Act_GetAction(assassin), c.action);
    }
}

TEST_F(AssassinWallingTest, AtTheEndOfItsWallActionItHidesTauntsWaitsOrLooksOut)
{
    struct Case
    {
        const char* what;
        std::uint8_t item;
        MATH_Vector target;
        float tauntTime;
        std::int32_t action;
        bool hides;
        bool taunts;
    };
    const Case cases[] = {
        {"an item that hides", 0x2, {0.0f, 3.0f, 0.0f}, 0.0f, 21, true, false},
        {"the target in the zone, a taunt due", 0x0, {0.0f, 3.0f, 0.0f}, 5.0f, 22, false, true},
        {"the target in the zone, no taunt due", 0x0, {0.0f, 3.0f, 0.0f}, 50.0f, 21, false, false},
        {"the target outside", 0x0, {0.0f, 30.0f, 0.0f}, 5.0f, 20, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(Block(), A::mi_Flags, A::kFlagActive);
        Set(Block(), A::mi_FlagsApplied, A::kFlagActive);
        Set(Block(), A::mf_Now, 10.0f);
        Set(Block(), A::mf_TauntTime, c.tauntTime);
        WatchAll();
        RunBehaviour(A::Behaviour::WallWait);
        AI_Obj_SetPosition(puppet, c.target);
        AI_Act_SetAction(assassin, 21);
        kit->Play({{c.item, 0}}, 0);
        kit->EndAction();
        RunTrack(A::bhv_WallWait);
        if (c.hides)
        {
            EXPECT_TRUE(Runs(A::Behaviour::HideWall));
            EXPECT_EQ(Flags() & (A::kFlagHidden | A::kFlagActive), A::kFlagHidden);
            continue;
        }
        EXPECT_EQ(AI_Act_GetAction(assassin), c.action);
        EXPECT_EQ(Get(Block(), A::mf_TauntTime) != c.tauntTime, c.taunts) << "a taunt sets its next due time";
    }
}

// From an edge 2 up: the target 1.2 below is jumped down on within a squared distance of 4.84 over X and
// Y; one level with the edge is jumped at; beyond, it waits.
TEST_F(AssassinWallingTest, AtAnEdgeItJumpsOnATargetWithinReach)
{
    struct Case
    {
        const char* what;
        float below;
        float distanceSq;
        std::int32_t action;
    };
    const Case cases[] = {
        {"1.2 below at 4.8", 1.2f, 4.8f, 12},
        {"1.2 below at 4.9", 1.2f, 4.9f, 4},
        {"level at 4.0", 0.0f, 4.0f, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AtEdge();
        AI_Obj_SetPosition(puppet, {0.0f, std::sqrt(c.distanceSq), 2.0f - c.below});
        AI_Act_SetAction(assassin, 4);
        kit->EndAction();
        RunTrack(A::bhv_Wall);
        EXPECT_EQ(AI_Act_GetAction(assassin), c.action);
        EXPECT_NEAR(Get(Block(), A::mf_TargetDistSqXY), c.distanceSq, 1e-4f);
    }
}

// A target close along the wall but out of reach: it slides out towards it, stopping 2 short, then back.
TEST_F(AssassinWallingTest, AtAnEdgeItSlidesOutTowardsTheTargetAndBack)
{
    Frame();
    AtEdge();
    kit->PlayTrack(60, 0.0f);
    AI_Ani_SetSpeed(assassin, 0, 60.0f);
    AI_Obj_SetPosition(puppet, {0.0f, 6.0f, 2.0f});
    AI_Act_SetAction(assassin, 4);
    kit->EndAction();
    RunTrack(A::bhv_Wall);
    ASSERT_EQ(AI_Act_GetAction(assassin), 7);
    ASSERT_TRUE(Runs(A::Behaviour::SlideOut));
    const float speed = Get(Block(), A::mf_SlideSpeed);
    EXPECT_GT(speed, 0.0f);
    kit->Play({{0, 0}}, 0);
    for (int i = 0; i < 30; ++i)
    {
        RunTrack(A::bhv_SlideOut);
    }
    const float out = Get(Block(), A::mf_WallDistance);
    EXPECT_GT(out, 0.0f);
    EXPECT_NEAR(out, 30.0f * AI_Time_GetFrameTime() * speed, 1e-3f);
    ExpectNear(Position(), {0.0f, out, 2.0f});
    kit->EndAction();
    RunTrack(A::bhv_SlideOut);
    EXPECT_TRUE(Runs(A::Behaviour::Wall));

    // Far out along the wall and the target gone: back to the wall point.
    Set(Block(), A::mf_WallDistance, 3.0f);
    AI_Obj_SetPosition(puppet, {0.0f, 40.0f, 2.0f});
    RunTrack(A::bhv_Wall);
    ASSERT_EQ(AI_Act_GetAction(assassin), 8);
    ASSERT_TRUE(Runs(A::Behaviour::SlideIn));
    kit->Play({{0, 0}}, 0);
    for (int i = 0; i < 2000 && Get(Block(), A::mf_WallDistance) > 0.0f; ++i)
    {
        RunTrack(A::bhv_SlideIn);
    }
    EXPECT_LE(Get(Block(), A::mf_WallDistance), 0.0f);
    EXPECT_TRUE(Runs(A::Behaviour::SlideIn)) << "until its action ends";
    kit->EndAction();
    RunTrack(A::bhv_SlideIn);
    EXPECT_TRUE(Runs(A::Behaviour::Wall));
}

TEST_F(AssassinWallingTest, ItsAttackToggleHoldsNoGrant)
{
    A::fn_ActorInfo_ToggleAttack(me, 5);
    EXPECT_TRUE(Reported("attack toggle: the grant word lies beyond the block"));
    m_diagnostics.clear();
    A::fn_ActorInfo_ToggleAttack(me, 0);
    EXPECT_TRUE(m_diagnostics.empty()) << "no grant to give back";
}

} // namespace assassin_walling_test
