// The Disciple in the air and back on the ground: the action choices after a reaction, the impacts on walls
// and the ground, the landing, the push out of the ground, the drift to a free cell and the landing search.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colset.h"
#include "engine/collision/reports.h"
#include "engine/world/world.h"

#include <gtest/gtest.h>

#include <cmath>

namespace disciple_impacts_test
{
using namespace disciple_fixture;

// The Disciple stands at (2, 0.5, 0) looking along +x. Contacts are written straight into the
// world's report list, so each test decides which walls or ground the impact functions see without
// running a collision pass.
class DiscipleImpactsTest : public DiscipleTest
{
protected:
    void SetUp() override
    {
        DiscipleTest::SetUp();
        Init();
        Place({2.0f, 0.5f, 0.0f});
        Set(Block(), D::v_Sight, MATH_Vector{1.0f, 0.0f, 0.0f});
        m_diagnostics.clear();
    }
    void Place(const MATH_Vector& at)
    {
        AI_Obj_SetPosition(discipleObject, at);
        Set(Block(), D::v_Position, at);
    }
    // A contact report of the Disciple until the next frame.
    COL_Report& Report(std::uint32_t mask, const MATH_Vector& normal, const MATH_Vector& point = {})
    {
        WOR_World* world = WOR_CurrentWorld;
        // Takes the next slot and raises the count. The slot is reset first because it may still
        // hold an older report's fields, such as its material; the reference lets a caller add
        // one.
        COL_Report& r = world->reports[world->reportCount++];
        r = {};
        r.object = discipleObject;
        r.normal = normal;
        r.point = point;
        r.flags = mask;
        return r;
    }
    // Only the count goes back to 0; the slots keep their contents until Report overwrites them.
    void NoReports() { WOR_CurrentWorld->reportCount = 0; }
    std::int32_t Action() { return AI_Act_GetAction(discipleObject); }
    std::int32_t Ask(void (*f)(scripts::ObjRef, std::int32_t*, std::int32_t), std::int32_t value)
    {
        // -7 is none of the expected answers, so a function that writes nothing fails the check.
        std::int32_t out = -7;
        f(disciple, &out, value);
        return out;
    }
    // Held by the fixture because a report stores only its address, which must stay valid while
    // the impact functions read it. The 53 is the material they treat as deadly.
    COL_SurfaceMaterial deadly{0, {0.0f, 0.0f}, 0, 0, 53};
};

TEST_F(DiscipleImpactsTest, TheActionAfterAReactionKeepsTheDefaultsThatAreNoStance)
{
    struct Case
    {
        std::int32_t stance, action, expected;
    };
    // Without a stance (-1) the action comes back as it was. With stance 27, action 26 is replaced
    // by 27, while 29 and 30 are kept.
    for (const Case c : {Case{-1, 26, 26}, Case{27, 26, 27}, Case{27, 29, 29}, Case{27, 30, 30}})
    {
        Set(Block(), D::mi_Guard_Stance, c.stance);
        EXPECT_EQ(Ask(D::fni_Reaction_NextAction, c.action), c.expected) << c.stance << " " << c.action;
    }
    Set(Block(), D::v_Sight, MATH_Vector{1.0f, 0.0f, 0.0f});
    Set(Block(), D::v_Sight_Wanted, MATH_Vector{});
    EXPECT_EQ(Ask(D::fni_Reaction_GetUpAction, 25), 97);
    EXPECT_EQ(Ask(D::fni_Reaction_GetUpAction, 101), 98) << "no wanted sight";
    // Against the sight (1, 0, 0) this gives a dot product of -1, clearly behind, and action 99.
    // The sideways vector below gives 0 and stays with 98, the same answer as no wanted sight.
    Set(Block(), D::v_Sight_Wanted, MATH_Vector{-1.0f, 0.0f, 0.0f});
    EXPECT_EQ(Ask(D::fni_Reaction_GetUpAction, 101), 99) << "behind";
    Set(Block(), D::v_Sight_Wanted, MATH_Vector{0.0f, 1.0f, 0.0f});
    EXPECT_EQ(Ask(D::fni_Reaction_GetUpAction, 101), 98) << "aside";
}

TEST_F(DiscipleImpactsTest, TheGuardChoiceFallsBackOnASideStepOnlyWhenOneMayBeTaken)
{
    const auto choose = [&](std::int32_t random, std::int32_t type)
    {
        std::int32_t out = -7;
        D::fni_Guard_ChooseAction(disciple, &out, random, type);
        return out;
    };
    // With guarding allowed and random 0, the type alone decides: 1 gives 127, 2 gives 128 and 5
    // gives 126.
    Set(Block(), D::mi_CanGuard, 1);
    Set(Block(), D::mi_CanSideStep, 0);
    EXPECT_EQ(choose(0, 1), 127);
    EXPECT_EQ(choose(0, 2), 128);
    EXPECT_EQ(choose(0, 5), 126);
    // The draw can't be predicted, so twenty tries check only that no result leaves the range, not
    // that each of the three turns up.
    for (int i = 0; i < 20; ++i)
    {
        const std::int32_t a = choose(1, 0);
        EXPECT_TRUE(a >= 126 && a <= 128) << a;
    }
    // From here guarding is refused, and the side step is opened one condition at a time: the
    // permission, then the cooldown at 0, then the random choice. Lacking one of them gives -1.
    Set(Block(), D::mi_CanGuard, 0);
    EXPECT_EQ(choose(1, 0), -1) << "no side steps";
    Set(Block(), D::mi_CanSideStep, 1);
    Set(Block(), D::f_SideStep_Cooldown, 0.5f);
    EXPECT_EQ(choose(1, 0), -1) << "the cooldown runs";
    Set(Block(), D::f_SideStep_Cooldown, 0.0f);
    EXPECT_EQ(choose(0, 0), -1) << "only a random choice steps aside";
    for (int i = 0; i < 20; ++i)
    {
        const std::int32_t a = choose(1, 0);
        EXPECT_TRUE(a == 59 || a == 60) << a;
    }
}

TEST_F(DiscipleImpactsTest, ImpactsHurtOrKillOnceUntilTheNextAction)
{
    // 5 points out of 100 can hurt but not kill, so the answers 1 (hurt) and 2 (killed) stay
    // apart.
    Set(Block(), D::mi_ImpactDamage_Wall, 5);
    Set(Block(), D::mi_ImpactDamage_Ground, 5);
    Set(Block(), D::mi_HP, 100);
    std::int32_t out = -7;

    // A wall met from the side does not count; a deadly wall kills all the same.
    NoReports();
    // The normal is at right angles to the sight, dot product 0, so the wall is only brushed. The
    // head-on report further down has the normal (-1, 0, 0), dot product -1.
    Report(128, {0.0f, 1.0f, 0.0f});
    D::fni_Impact_Test(disciple, &out, scripts::kNoObject, 5, 128, 0);
    EXPECT_EQ(out, 0) << "sideways";
    NoReports();
    Report(128, {0.0f, 1.0f, 0.0f}).material = &deadly;
    D::fni_Impact_Test(disciple, &out, scripts::kNoObject, 5, 128, 0);
    EXPECT_EQ(out, 2) << "material 53";
    // Without this the deadly report would still be in the list and could decide the head-on case.
    NoReports();

    Report(128, {-1.0f, 0.0f, 0.0f});
    D::fni_Impact_Wall(disciple, &out, 87);
    EXPECT_EQ(out, 1) << "head on: hurt";
    EXPECT_EQ(Get(Block(), D::mi_Impact_Handled), 1);
    EXPECT_EQ(Action(), 87);
    EXPECT_LT(Get(Block(), D::mi_HP), 100);
    // The wall report is still there; the handled mark alone turns the second call away, and
    // action 88 is not needed.
    D::fni_Impact_Wall(disciple, &out, 88);
    EXPECT_EQ(out, 0) << "handled";

    // A fresh action lifts the handled mark. It is asserted because with the mark still set the
    // ground test below would answer 0 for the wrong reason.
    D::fn_Action_Set(disciple, 101, -1, 1, 1);
    ASSERT_EQ(Get(Block(), D::mi_Impact_Handled), 0) << "the landing clears it";
    NoReports();
    // Ground contacts are reported under mask 64 and walls under 128, here with the normal
    // pointing up.
    Report(64, {0.0f, 0.0f, 1.0f});
    D::fni_Impact_Ground(disciple, &out);
    EXPECT_EQ(out, 1);
    D::fni_Impact_Ground(disciple, &out);
    EXPECT_EQ(out, 0) << "handled";
}

TEST_F(DiscipleImpactsTest, AFallOfMoreThanSixUnitsKillsAndAGroundContactLands)
{
    struct Case
    {
        float height;
        bool ground;
        std::int32_t before;
        std::int32_t action; // -1: no action set
        bool dies;
    };
    // The height counts by its size, so 6.5 and -6.5 both kill while 5.5 lands. The landing action
    // depends on the one before: 80 gives 101 and 25 gives 97. Without a ground contact nothing
    // happens, whatever the height.
    const Case cases[] = {
        {6.5f, true, 80, -1, true},  {-6.5f, true, 80, -1, true},  {5.5f, true, 80, 101, false},
        {0.0f, true, 25, 97, false}, {0.0f, false, 80, -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.height);
        NoReports();
        D::fn_Action_Set(disciple, c.before, -1, 1, 1);
        // Written after the action is set and anew in each row, since a row that kills leaves
        // state 179 behind.
        Set(Block(), D::mi_State, 133);
        Set(Block(), D::f_GroundHeight, c.height);
        if (c.ground)
        {
            Report(64, {0.0f, 0.0f, 1.0f});
        }
        D::fn_Airborne_CheckLanding(disciple);
        EXPECT_EQ(Get(Block(), D::mi_State) == 179, c.dies);
        EXPECT_EQ(Action(), c.action == -1 ? c.before : c.action);
        if (c.action != -1)
        {
            EXPECT_EQ(Get(Block(), D::f_GroundHeight), 0.0f) << "the height of the landing";
        }
    }
}

TEST_F(DiscipleImpactsTest, TheGroundPushesOutAtOnceFarAndEveryFifthFrameNear)
{
    struct Case
    {
        float depth;
        int moves; // of five frames
    };
    // At 0.3 each of the five frames pushes, at 0.2 just one does, and 0.05 is left alone.
    for (const Case c : {Case{0.3f, 5}, Case{0.2f, 1}, Case{0.05f, 0}})
    {
        SCOPED_TRACE(c.depth);
        int moves = 0;
        for (int i = 0; i < 5; ++i)
        {
            // Put back in each pass, so that the depth is measured from z = 0 again: a contact at
            // z = -0.3 means 0.3 deep. Otherwise the first push would change the depth of the next
            // frame.
            Place({2.0f, 0.5f, 0.0f});
            NoReports();
            Report(64, {0.0f, 0.0f, 1.0f}, {2.0f, 0.5f, -c.depth});
            D::fn_Ground_PushOut(disciple);
            MATH_Vector at{};
            AI_Obj_GetPosition(discipleObject, &at);
            moves += at.z > 0.0f ? 1 : 0;
            if (at.z > 0.0f)
            {
                EXPECT_NEAR(at.z, c.depth, 1e-5f) << "as far out as it was in";
            }
            // Moves the frame count on, which the near case depends on; five frames in a row hold
            // exactly one push wherever the count starts.
            Frame();
        }
        EXPECT_EQ(moves, c.moves);
    }
}

TEST_F(DiscipleImpactsTest, TheDriftIsNotClampedAndTheLandingSearchNeedsTwoPointsAtOneHeight)
{
    NoReports();
    Report(64, {0.0f, 0.0f, 1.0f});
    Set(Block(), D::v_TargetPosition, MATH_Vector{});
    // Another actor's cell just beside the Disciple (the drift's search avoids only those): the free point
    // lies away from it.
    const MATH_Vector wall{3.5f, 0.5f, 0.0f};
    AI_Grid_SetCellAtPoint(&wall, 32);
    const MATH_Vector start{2.9f, 0.5f, 0.0f};
    Place(start);
    // The last argument of 1.5 takes the fraction to 2, where 1.0 gives 1. Unclamped, the way
    // doubles; a clamp at 1 would make both ways equal.
    D::fn_Airborne_DriftToFreeCell(disciple, 0.5f, 1.5f);
    MATH_Vector far{};
    AI_Obj_GetPosition(discipleObject, &far);
    // Back to the start, so that both ways are measured from the same point and don't add up.
    Place(start);
    D::fn_Airborne_DriftToFreeCell(disciple, 0.5f, 1.0f);
    MATH_Vector at{};
    AI_Obj_GetPosition(discipleObject, &at);
    const float moved = start.x - at.x;
    // Also guards the next check, which would pass with no movement at all, as twice 0 is 0.
    EXPECT_GT(moved, 0.1f) << "away from the wall";
    EXPECT_NEAR(start.x - far.x, 2.0f * moved, 1e-4f) << "twice the way at t = 2";

    const auto find = [&](const MATH_Vector& a, const MATH_Vector& b)
    {
        std::int32_t out = -7;
        D::fni_Grid_FindLanding(disciple, &out, 2, a, 0.5f, b, 0.5f);
        return out;
    };
    // A point with x and y both 0 counts as not given, even though B is a usable one.
    EXPECT_EQ(find({0.0f, 0.0f, 0.0f}, {3.0f, 3.0f, 0.0f}), 0) << "no x and y";
    EXPECT_EQ(find({1.0f, 3.0f, 0.0f}, {3.0f, 3.0f, 1.5f}), 0) << "1.5 apart in height";
    // The height difference of 0.5 is accepted where 1.5 was refused; the points lie 4.0 apart in
    // x, so the answer is B and not a point between them.
    EXPECT_EQ(find({1.0f, 3.0f, 0.0f}, {5.0f, 3.0f, 0.5f}), 2) << "apart: B itself";
    const MATH_Vector stored = Get(Block(), D::v_GroundPoint);
    EXPECT_EQ(stored.x + stored.y + stored.z, 0.0f) << "answer 2 stores no point";
}

} // namespace disciple_impacts_test
