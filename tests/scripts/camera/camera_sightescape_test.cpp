// The free camera's escape from a blocked view: a wall between the main actor's head and the camera moves
// it to a side probe with a transition, or at once to the first usable probe after a jump from below (a
// zone that forbids the escape keeps it), the camera inside the actor counts as blocked, and the probe
// choice: the usable scores, the mirrored pairs, the reach of the camera's ray and the last resort.
#include "scripts/camera/camera_sightescape.h"

#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/world.h"
#include "scripts/camera/cam_zone_vars.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/kit/vars.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/support/camera_scene.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scripts;

namespace camera_sightescape_test
{
class CameraSightEscapeTest : public FreeCameraScene
{
protected:
    // Probe i as swept: its reach (the squared distance from the origin), its vector from the camera and
    // its squared length, its end point and its direction.
    void Probe(std::int32_t i, float score, const MATH_Vector& vector, const MATH_Vector& end = {},
               const MATH_Vector& direction = {})
    {
        SetAt(cam, Camera::maf_Probe_Scores, i, score);
        SetAt(cam, Camera::mav_Probe_Vectors, i, vector);
        SetAt(cam, Camera::maf_Probe_VectorLengthSq, i,
              vector.x * vector.x + vector.y * vector.y + vector.z * vector.z);
        SetAt(cam, Camera::mav_Probe_EndPoints, i, end);
        SetAt(cam, Camera::mav_FreeCam_Probes, i, direction);
    }
    std::int32_t Find(std::int32_t type)
    {
        std::int32_t out = -7;
        Camera::fn_FindEscapeProbe(Ref(camera), &out, type);
        return out;
    }
};

TEST_F(CameraSightEscapeTest, AWallBetweenHeadAndCameraMovesItToASideProbe)
{
    Frames(8);
    ASSERT_TRUE(Track2Runs(Camera::kModeFreeCamKey));
    const float toCamera = 30.0f * 0.017453f;
    AddCollisionObject(WOR_CurrentWorld, {MakeBoxElement({-0.3f, -1.0f, -5.0f}, {0.3f, 1.0f, 10.0f})},
                       Placement({4.0f * std::cos(toCamera), 4.0f * std::sin(toCamera), 0.0f}, toCamera), 2.0f);
    const MATH_Vector before = Position();
    struct Case
    {
        const char* what;
        std::int32_t noEscape;
        bool escapes;
        std::int32_t jumpBelowStart; // the actor jumped from below the camera's start: a probe taken at once
    };
    for (const Case& c : {Case{"a zone that forbids the escape", 1, false, 0}, Case{"the free camera", 0, true, 0},
                          Case{"after a jump from below", 0, true, 1}})
    {
        SCOPED_TRACE(c.what);
        Set(zone, Cam_Zone::mb_NoSightEscape, c.noEscape);
        Set(cam, Camera::mb_JumpBelowStart, c.jumpBelowStart);
        Set(cam, Camera::mi_TransitionType, 0);
        Set(cam, Camera::mb_SlaveSpherePlaced, 1);
        Set(cam, Camera::mf_MainActorSpeed, 1.0f);
        Set(cam, Camera::mf_HangStartTime, -1.0f);
        const MATH_Vector wanted = Get(cam, Camera::mv_WantedPosition);
        Camera::fn_SightEscape(Ref(camera));
        EXPECT_EQ(Get(cam, Camera::mb_LosEscaped), c.escapes ? 1 : 0);
        EXPECT_EQ(Get(cam, Camera::mb_SlaveSpherePlaced), 0) << "the probes are used once";
        if (!c.escapes)
        {
            EXPECT_FLOAT_EQ(Get(cam, Camera::mv_WantedPosition).x, wanted.x);
            EXPECT_FLOAT_EQ(Position().x, before.x);
            continue;
        }
        const MATH_Vector to = Get(cam, Camera::mv_WantedPosition);
        if (c.jumpBelowStart != 0)
        {
            const MATH_Vector zero = GetAt(cam, Camera::mav_Probe_EndPoints, 0);
            EXPECT_TRUE(to.x == zero.x && to.y == zero.y) << "the first probe usable, without a ray test";
            EXPECT_NE(Get(cam, Camera::mi_TransitionType), 7);
            const MATH_Vector at = Position();
            EXPECT_NEAR(at.x, to.x, 1e-4f) << "placed at the probe's end at once";
            EXPECT_NEAR(at.y, to.y, 1e-4f);
            EXPECT_EQ(Get(cam, Camera::mb_InstantPlacement), 0) << "the cut is used up";
            continue;
        }
        const MATH_Vector one = GetAt(cam, Camera::mav_Probe_EndPoints, 1);
        const MATH_Vector seven = GetAt(cam, Camera::mav_Probe_EndPoints, 7);
        EXPECT_TRUE((to.x == one.x && to.y == one.y) || (to.x == seven.x && to.y == seven.y))
            << "a probe of the first pair, 45 degrees round";
        EXPECT_GE(Get(cam, Camera::mi_Probe_SweepCount), 2);
        EXPECT_EQ(Get(cam, Camera::mi_TransitionType), 7) << "a side probe that the camera sees: a blend";
    }
}

TEST_F(CameraSightEscapeTest, TheCameraInsideTheActorCountsAsBlocked)
{
    Set(cam, Camera::mv_MainActorPosition, MATH_Vector{0.0f, -6.0f, 2.0f});
    struct Case
    {
        MATH_Vector actor;
        std::int32_t inside;
    };
    const Case cases[] = {
        {{0.4f, -6.0f, 3.0f}, 1}, // the camera 1.0 below and 0.4 round: no lower bound
        {{0.0f, -6.0f, 0.1f}, 0}, // 1.9 above
        {{0.6f, -6.0f, 2.0f}, 0},
    };
    for (const Case& c : cases)
    {
        Set(cam, Camera::mv_MainActorPosition, c.actor);
        std::int32_t inside = -1;
        Camera::fnb_IsInsideTarget(Ref(camera), &inside);
        EXPECT_EQ(inside, c.inside) << c.actor.x << " " << c.actor.z;
    }
}

TEST_F(CameraSightEscapeTest, TheBestProbeFallsBackOnTheLastResort)
{
    struct Case
    {
        const char* what;
        std::int32_t best;
        float bestScore, lastScore;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"none swept", -1, 20.0f, -666.0f, 8},
        {"the best clearly ahead", 3, 20.0f, 0.5f, 3},
        {"the best barely ahead", 3, 0.55f, 0.5f, 8},
        {"the last reaching 1", 3, 20.0f, 1.0f, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(cam, Camera::mi_Probe_BestIndex, c.best);
        SetAt(cam, Camera::maf_Probe_Scores, 3, c.bestScore);
        SetAt(cam, Camera::maf_Probe_Scores, 8, c.lastScore);
        std::int32_t out = -7;
        Camera::fni_GetBestProbe(Ref(camera), &out);
        EXPECT_EQ(out, c.expected);
    }
}

// With the probes swept (the slave sphere not placed, so nothing is swept again): probe 0 first for type
// 2, the pairs, the larger preference, and for type 3 the camera's own ray within maxSq = (2 R sin 45)^2.
TEST_F(CameraSightEscapeTest, TheEscapeProbeTakesTheFirstUsableOfTheMirroredPairs)
{
    Set(cam, Camera::mb_SlaveSpherePlaced, 0);
    Set(cam, Camera::mv_MainActorSight, MATH_Vector{0.0f, 1.0f, 0.0f});
    Set(cam, Camera::mv_TargetPoint, MATH_Vector{0.0f, 0.0f, 0.0f});
    Set(cam, Camera::mv_PrevTarget, MATH_Vector{0.0f, -4.0f, 2.0f}); // the camera 2 away: R 4.5, maxSq 40.5
    for (std::int32_t i = 0; i < Camera::kProbeCount; ++i)
    {
        Probe(i, 1.0f, {1.0f, 0.0f, 0.0f});
    }
    Probe(0, 10.0f, {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(Find(2), 0);
    EXPECT_EQ(Find(3), -1) << "type 3 never takes probe 0";
    Probe(0, 1.0f, {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(Find(2), -1) << "nothing usable, the last resort neither";

    // Probe 7 ends behind the target as the actor looks (preference 1), probe 1 in front of it (-1).
    Probe(1, 10.0f, {6.3f, 0.0f, 0.0f}, {0.0f, 5.0f, 0.0f});
    Probe(7, 10.0f, {6.4f, 0.0f, 0.0f}, {0.0f, -5.0f, 0.0f});
    EXPECT_EQ(Find(2), 7) << "the larger preference";
    EXPECT_EQ(Find(3), 1) << "7 is beyond the camera's reach (40.96 > 40.5), 1 within it";
    Probe(7, 10.0f, {1.0f, 0.0f, 0.0f}, {0.0f, -5.0f, 0.0f});
    Set(cam, Camera::mv_MoveSincePosition, MATH_Vector{-1.0f, 0.0f, 0.0f});
    EXPECT_EQ(Find(3), -1) << "both against the camera's move";
    Set(cam, Camera::mv_MoveSincePosition, MATH_Vector{});
    EXPECT_EQ(Find(3), 7);

    Probe(1, 1.0f, {1.0f, 0.0f, 0.0f});
    Probe(7, 1.0f, {1.0f, 0.0f, 0.0f});
    Probe(8, 10.0f, {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(Find(2), 8);
    EXPECT_EQ(Find(4), -1) << "type 4 returns the last resort only as type 2 or 3 would";
}

} // namespace camera_sightescape_test
