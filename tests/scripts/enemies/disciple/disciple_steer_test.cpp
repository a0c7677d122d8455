// The Disciple's steering direction (plain, airborne without probes, and bent by the blocked grid cells
// round it) and its sight turning (the step, its cap, the path's factor and the holds).
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/engclock.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"

#include <gtest/gtest.h>

#include <cmath>

namespace disciple_steer_test
{
using namespace disciple_fixture;

// Drives the steering and sight-turning methods one call at a time and compares the resulting
// vectors, hold timer and turn step with values worked out by hand. The Disciple's place and sight
// live twice, on the game object and in its script block, so the fixture and the tests keep both
// copies in step before each call. Steering reads the wanted sight and, when airborne, the blocked
// grid cells, and leaves its result in v_Airborne_Vector. Turning moves the real sight towards the
// wanted one by f_TurnStep. Several cases run two updates in a row, because the second depends on
// the hold or sight left by the first.
constexpr MATH_Vector kEast{1.0f, 0.0f, 0.0f};

class DiscipleSteerTest : public DiscipleTest
{
protected:
    void SetUp() override
    {
        DiscipleTest::SetUp();
        Init();
        AI_Obj_SetPosition(discipleObject, {2.5f, 0.5f, 0.0f});
        AI_Obj_SetSightAndUp(discipleObject, kEast, {0.0f, 0.0f, 1.0f});
        AI_Instance* b = Block();
        Set(b, D::v_Position, MATH_Vector{2.5f, 0.5f, 0.0f});
        Set(b, D::v_Sight, kEast);
        for (std::int64_t i = 0; i < 10; ++i)
        {
            SetAt(b, D::f_TurnSpeeds, i, 6.0f);
        }
        AI_Act_SetAction(discipleObject, 26);
        // The clock is shared by all tests and one of them raises frameTime to 0.5, so it is set
        // anew here. At 6 rad/s a frame then turns 6 / 60 = 0.1 rad.
        TIM_Clock.frameTime = 1.0f / 60.0f;
        m_diagnostics.clear();
    }
    MATH_Vector Sight()
    {
        // Read from the object, not from v_Sight, so that a test can check the two copies against
        // each other.
        MATH_Vector s{};
        AI_Obj_GetSight(discipleObject, &s);
        return s;
    }
    // The local direction (x, y) in world axes, horizontally unit.
    MATH_Vector World(float x, float y)
    {
        MATH_Vector local{x, y, 0.0f};
        AI_Vec_NormalizeXY(&local);
        MATH_Vector world{};
        AI_Obj_DirToWorld(discipleObject, &local, &world);
        return world;
    }
    MATH_Vector Slerp(const MATH_Vector& a, const MATH_Vector& b, float t)
    {
        MATH_Vector out{};
        AI_Vec_Slerp(&a, &b, t, &out);
        return out;
    }
    void ExpectNear(const MATH_Vector& a, const MATH_Vector& b)
    {
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
        EXPECT_NEAR(a.z, b.z, 1e-4f);
    }
};

TEST_F(DiscipleSteerTest, ThePlainCaseSteersAlongTheWantedSightAtOnce)
{
    AI_Instance* b = Block();
    const MATH_Vector north{0.0f, 1.0f, 0.0f};
    Set(b, D::v_Sight_Wanted, north);
    // A hold still running must not delay the plain case: the direction changes in this same call
    // and the hold restarts at 1.
    Set(b, D::f_Steer_Hold, 0.2f);
    D::fn_Steer_Update(disciple);
    ExpectNear(Get(b, D::v_Airborne_Vector), north);
    EXPECT_FLOAT_EQ(Get(b, D::f_Steer_Hold), 1.0f);

    Set(b, D::v_Sight_Wanted, MATH_Vector{});
    MATH_Vector wanted{};
    D::fnv_Sight_GetWanted(disciple, &wanted);
    ExpectNear(wanted, kEast);
    D::fn_Steer_Update(disciple);
    // No wanted sight: the object's own.
    ExpectNear(Get(b, D::v_Airborne_Vector), kEast);
}

TEST_F(DiscipleSteerTest, AirborneTheDirectionBendsAwayFromBlockedCellsOrDriftsBackAfterTheHold)
{
    struct Case
    {
        const char* what;
        // Goes into mi_Airborne_Last; with 0 the blocked cells have no effect on the direction.
        std::int32_t probing;
        std::vector<int> blocked; // probe numbers
        bool pulled;
        // The local direction of the pull and the share of the arc covered towards it in one
        // update. Rows that are not pulled leave these at 0, as they are never read.
        float x;
        float y;
        float factor;
    };
    // In each pulled row probe 0 or 3 is blocked; the side probes alone change nothing. A factor
    // of 1 lands on the pulled direction at once, 0.1 covers a tenth of the way from the start.
    const Case cases[] = {
        {"without probes the wanted direction stays", 0, {0, 3}, false, 0.0f, 0.0f, 0.0f},
        {"probes 0 and 3 free keep it, whatever the sides", 1, {1, 2, 6, 7}, false, 0.0f, 0.0f, 0.0f},
        {"ahead and the far right blocked", 1, {0, 5}, true, 0.5f, -0.5f, 0.1f},
        {"ahead and the near left blocked", 1, {0, 1}, true, -0.5f, -0.5f, 0.1f},
        {"only ahead blocked", 1, {0}, true, -0.5f, -0.5f, 1.0f},
        {"ahead and the right side blocked", 1, {3, 7}, true, -0.5f, -0.5f, 0.5f},
        {"ahead and the left side blocked", 1, {3, 6}, true, 0.5f, -0.5f, 0.5f},
    };
    AI_Instance* b = Block();
    MATH_Vector x{};
    AI_Obj_GetAxisX(discipleObject, &x);
    const MATH_Vector p = Get(b, D::v_Position);
    // The index is the probe number used in the table: 0 is one unit ahead and 3 two units ahead,
    // 1 and 2 flank the first, 4 and 5 the second, and 6 and 7 lie directly beside the Disciple.
    const MATH_Vector offsets[8] = {kEast,
                                    COL_Add(kEast, x),
                                    COL_Sub(kEast, x),
                                    COL_Mul(kEast, 2.0f),
                                    COL_Add(COL_Mul(kEast, 2.0f), x),
                                    COL_Sub(COL_Mul(kEast, 2.0f), x),
                                    x,
                                    COL_Mul(x, -1.0f)};
    // Halfway between east and north, so that staying, being pulled and drifting back to east all
    // give different results.
    const MATH_Vector start{0.70710678f, 0.70710678f, 0.0f};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The grid keeps its cells between cases, so all eight are freed first; otherwise the
        // blocks of the last case would leak into this one.
        for (const MATH_Vector& o : offsets)
        {
            const MATH_Vector at = COL_Add(p, o);
            AI_Grid_SetCellAtPoint(&at, 0);
        }
        for (int i : c.blocked)
        {
            const MATH_Vector at = COL_Add(p, offsets[i]);
            AI_Grid_SetCellAtPoint(&at, 2);
        }
        Set(b, D::mi_SteerFlag, 1);
        Set(b, D::mi_FrameStamp, 2);
        Set(b, D::mi_Airborne, 1);
        Set(b, D::mi_Airborne_Last, c.probing);
        Set(b, D::v_Sight_Wanted, kEast);
        Set(b, D::v_Airborne_Vector, start);
        // Half a frame at 1/60 s. The first update uses it up without moving the direction, the
        // second finds it expired.
        Set(b, D::f_Steer_Hold, 1.0f / 120.0f);
        D::fn_Steer_Update(disciple);
        if (c.pulled)
        {
            ExpectNear(Get(b, D::v_Airborne_Vector), Slerp(start, World(c.x, c.y), c.factor));
            EXPECT_FLOAT_EQ(Get(b, D::f_Steer_Hold), 1.0f);
            continue;
        }
        // The hold is not over; on the next frame it is, and the direction drifts five percent.
        ExpectNear(Get(b, D::v_Airborne_Vector), start);
        D::fn_Steer_Update(disciple);
        // The start is 45 degrees from east, so five percent takes off 2.25 degrees and leaves
        // 42.75.
        ExpectNear(Get(b, D::v_Airborne_Vector), Slerp(start, kEast, 0.05f));
    }
}

TEST_F(DiscipleSteerTest, TheSightTurnsByItsStepNeverPastTheWantedOneAndNeverMoreThanTheCap)
{
    AI_Instance* b = Block();
    Set(b, D::mi_SightLock, 1);
    const auto angleToWanted = [&]
    {
        const MATH_Vector s = Sight();
        const MATH_Vector w = Get(b, D::v_Sight_Wanted);
        return AI_Vec_Angle(&s, &w);
    };

    // Already facing it: the step goes back to 0.
    Set(b, D::v_Sight_Wanted, kEast);
    // Starts away from 0, so the check below proves a reset and not an untouched field.
    Set(b, D::f_TurnStep, 0.3f);
    D::fn_Sight_Turn(disciple);
    EXPECT_FLOAT_EQ(Get(b, D::f_TurnStep), 0.0f);

    // A quarter turn to go at 6 rad/s: a tenth of a radian a frame.
    Set(b, D::v_Sight_Wanted, MATH_Vector{0.0f, 1.0f, 0.0f});
    D::fn_Sight_Turn(disciple);
    EXPECT_NEAR(Get(b, D::f_TurnStep), 0.1f, 1e-5f);
    EXPECT_NEAR(angleToWanted(), 1.570796f - 0.1f, 1e-4f);
    ExpectNear(Get(b, D::v_Sight), Sight());

    // A huge speed and frame: at most 0.785398, and the last step lands on the wanted sight.
    SetAt(b, D::f_TurnSpeeds, 0, 1000.0f);
    TIM_Clock.frameTime = 0.5f;
    D::fn_Sight_Turn(disciple);
    EXPECT_FLOAT_EQ(Get(b, D::f_TurnStep), 0.785398f);
    // The capped step left 1.470796 - 0.785398 = 0.685398 rad to go, less than the cap, so this
    // turn must shorten its step to what remains.
    D::fn_Sight_Turn(disciple);
    EXPECT_NEAR(angleToWanted(), 0.0f, 1e-4f) << "never past it";
    ExpectNear(Sight(), MATH_Vector{0.0f, 1.0f, 0.0f});
}

TEST_F(DiscipleSteerTest, NearAPathPointTheSpeedIsFourfoldAndAtASquaredFiveItIsNone)
{
    AI_Instance* b = Block();
    Set(b, D::mi_SightLock, 1);
    Set(b, D::v_Sight_Wanted, MATH_Vector{0.0f, 1.0f, 0.0f});
    Set(b, D::mi_Path_Index, 0);
    Set(b, D::mi_Path_Hold, 0);
    // The squared distances are 1, 5 and 9. The first gives 4 * 6 / 60 = 0.4, the second stops the
    // turn and the third gives the plain 0.1.
    for (const auto& [dy, step] : {std::pair{1.0f, 0.4f}, std::pair{std::sqrt(5.0f), 0.0f}, std::pair{3.0f, 0.1f}})
    {
        SetAt(b, D::v_Path, 0, MATH_Vector{2.5f, 0.5f + dy, 0.0f});
        Set(b, D::f_TurnStep, 0.0f);
        // The turn of the previous pass has moved the sight, so both copies go back to east to
        // start each distance from the same quarter turn.
        AI_Obj_SetSightAndUp(discipleObject, kEast, {0.0f, 0.0f, 1.0f});
        Set(b, D::v_Sight, kEast);
        D::fn_Sight_Turn(disciple);
        EXPECT_NEAR(Get(b, D::f_TurnStep), step, 1e-4f) << "path point " << dy << " off";
    }
    // A distance is never negative, so -1 shows that the call wrote its answer.
    float d = -1.0f;
    D::fnf_Path_DistanceSqXY(disciple, &d, 3);
    EXPECT_FLOAT_EQ(d, 0.0f) << "no previous point: the own position";
    Set(b, D::mi_Path_Index, -1);
    D::fnf_Path_DistanceSqXY(disciple, &d, 1);
    EXPECT_FLOAT_EQ(d, 0.0f);
}

TEST_F(DiscipleSteerTest, ASlideHoldsTheSightExceptInAnAttack)
{
    AI_Instance* b = Block();
    Set(b, D::mi_SightLock, 1);
    Set(b, D::v_Sight_Wanted, MATH_Vector{0.0f, 1.0f, 0.0f});
    Set(b, D::f_Slide_Amount, 0.5f);
    D::fn_Sight_Turn(disciple);
    EXPECT_FLOAT_EQ(Get(b, D::f_TurnStep), 0.0f);
    ExpectNear(Sight(), kEast);
    // Only the action changes; the slide amount of 0.5 stays in force.
    AI_Act_SetAction(discipleObject, 43);
    D::fn_Sight_Turn(disciple);
    EXPECT_GT(Get(b, D::f_TurnStep), 0.0f) << "an attack turns through the slide";
    EXPECT_GT(Sight().y, 0.0f);
}

} // namespace disciple_steer_test
