// The view-spot pool: spots the camera sees take the group's free actors, or its farthest one when they
// are nearer; actors whose place leaves the view are released; the pairing of actors and spots holds
// after every frame.
#include "scripts/enemies/coordination/object_viewspotpool.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/camera_model.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace scripts;

namespace object_viewspotpool_test
{
namespace V = scripts::Object_ViewSpotPool;
constexpr float kStep = 0.1f;

// Places a camera at the origin looking along x, which is the zero of Spot's angles, and builds
// pools whose actors and spots are indexed by member first and group second. The tests turn the
// camera, run frames and read the pool's two index arrays together with the actors' real
// positions.
class ViewSpotPoolTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&V::kModel}, {Camera::kObjectKey});
        camera = Plain();
        AI_Obj_SetPosition(camera, {0, 0, 0});
        AI_Obj_SetSight(camera, {1, 0, 0});
        MapObject(Camera::kObjectKey, camera);
    }
    // A spot at the angle (degrees from the camera's sight) and distance.
    OBJ_GameObject* Spot(float degrees, float distance)
    {
        OBJ_GameObject* spot = Plain();
        const float r = degrees * 3.14159265f / 180.0f;
        // Positive angles turn from x towards y: Spot(0, 10) lies at (10, 0, 0) and Spot(180, 10)
        // at about (-10, 0, 0).
        AI_Obj_SetPosition(spot, {distance * std::cos(r), distance * std::sin(r), 0});
        AI_Obj_SetSight(spot, {0, 1, 0});
        return spot;
    }
    OBJ_GameObject* Actor(const MATH_Vector& at)
    {
        OBJ_GameObject* actor = Plain();
        AI_Obj_SetPosition(actor, at);
        return actor;
    }
    // A started pool of the groups' actors and spots.
    OBJ_GameObject* Pool(const std::vector<std::vector<OBJ_GameObject*>>& actors,
                         const std::vector<std::vector<OBJ_GameObject*>>& spots, bool deactivate = false)
    {
        // The base name must be spelled out, because this class's own Actor, which takes a
        // position, hides the one that takes a model.
        OBJ_GameObject* pool = ScriptTest::Actor(V::kModel, false);
        AI_Instance* self = AI_InstanceOfObject(pool);
        for (std::size_t g = 0; g < actors.size(); ++g)
        {
            for (std::size_t j = 0; j < actors[g].size(); ++j)
            {
                SetAt(self, V::mao_Actors, {static_cast<std::int64_t>(j), static_cast<std::int64_t>(g)},
                      RefOf(actors[g][j]));
            }
        }
        for (std::size_t g = 0; g < spots.size(); ++g)
        {
            for (std::size_t b = 0; b < spots[g].size(); ++b)
            {
                SetAt(self, V::mao_Spots, {static_cast<std::int64_t>(b), static_cast<std::int64_t>(g)},
                      RefOf(spots[g][b]));
            }
        }
        // The arrays and this flag are in place before the events and the 110 that starts the
        // pool. The counts of groups, actors and spots are left to the pool's own code.
        Set(self, V::mb_Deactivate, deactivate ? 1 : 0);
        AI_RaiseEvent(pool, kEventInit);
        AI_RaiseEvent(pool, kEventStart);
        AI_Msg_SendId(pool, 110, 0);
        return pool;
    }
    static std::int32_t SpotOf(OBJ_GameObject* pool, std::int32_t j, std::int32_t g = 0)
    {
        return GetAt(AI_InstanceOfObject(pool), V::mai_ActorSpot, {j, g});
    }
    // Checks that the two arrays are each other's inverse wherever an entry is not negative: if
    // actor 1 holds spot 2, spot 2 must name actor 1. Two actors claiming one spot fail, since the
    // spot can name only one of them.
    static void ExpectPairing(OBJ_GameObject* pool)
    {
        const AI_Instance* self = AI_InstanceOfObject(pool);
        for (std::int32_t g = 0; g < 5; ++g)
        {
            for (std::int32_t j = 0; j < GetAt(self, V::mai_ActorCount, g); ++j)
            {
                const std::int32_t b = GetAt(self, V::mai_ActorSpot, {j, g});
                if (b >= 0)
                {
                    EXPECT_EQ(GetAt(self, V::mai_SpotActor, {b, g}), j) << "group " << g << " actor " << j;
                }
            }
            for (std::int32_t b = 0; b < GetAt(self, V::mai_SpotCount, g); ++b)
            {
                const std::int32_t j = GetAt(self, V::mai_SpotActor, {b, g});
                if (j >= 0)
                {
                    EXPECT_EQ(GetAt(self, V::mai_ActorSpot, {j, g}), b) << "group " << g << " spot " << b;
                }
            }
        }
    }
    // Compares with a tolerance, since the spot coordinates come from a rounded sine and cosine.
    static bool At(OBJ_GameObject* actor, OBJ_GameObject* spot)
    {
        const MATH_Vector a = PositionOf(RefOf(actor));
        const MATH_Vector s = PositionOf(RefOf(spot));
        return std::fabs(a.x - s.x) < 1e-4f && std::fabs(a.y - s.y) < 1e-4f && std::fabs(a.z - s.z) < 1e-4f;
    }
    OBJ_GameObject* camera = nullptr;
};

TEST_F(ViewSpotPoolTest, SpotsInViewTakeFreeActorsAndSpotsOutOfItOrTooFarStayEmpty)
{
    OBJ_GameObject* ahead = Spot(0, 10);
    OBJ_GameObject* behind = Spot(180, 10);
    OBJ_GameObject* far = Spot(0, 120);
    OBJ_GameObject* a0 = Actor({0, -50, 0});
    OBJ_GameObject* a1 = Actor({0, -60, 0});
    OBJ_GameObject* pool = Pool({{a0, a1}}, {{behind, ahead, far}});
    Frames(2, kStep);
    // The spots are listed as behind, ahead, far, so the one ahead has index 1.
    EXPECT_EQ(SpotOf(pool, 0), 1) << "the first free actor takes the spot ahead";
    EXPECT_TRUE(At(a0, ahead));
    EXPECT_EQ(SpotOf(pool, 1), -1) << "nothing behind, nothing beyond 100";
    EXPECT_FALSE(At(a1, far));
    ExpectPairing(pool);
    // Half a turn swaps the roles of spots 0 and 1. A single frame must then both release the
    // actor and place it again, so the release has to come before the fill.
    AI_Obj_SetSight(camera, {-1, 0, 0});
    Frame(kStep);
    EXPECT_EQ(SpotOf(pool, 0), 0) << "released from the spot now behind, it takes the one now ahead";
    EXPECT_TRUE(At(a0, behind));
    ExpectPairing(pool);
}

TEST_F(ViewSpotPoolTest, ASpotBetweenTheTwoConesIsFilledAndReleasedEveryFrame)
{
    // At 50 degrees the spot is inside the cone that fills and outside the one that keeps, so the
    // actor is let go and placed again within the same frame.
    OBJ_GameObject* band = Spot(50, 10);
    OBJ_GameObject* actor = Actor({0, -50, 0});
    OBJ_GameObject* pool = Pool({{actor}}, {{band}}, true);
    for (int i = 0; i < 4; ++i)
    {
        Frame(kStep);
        EXPECT_EQ(SpotOf(pool, 0), 0) << "placed anew in the fill of every frame";
        ExpectPairing(pool);
    }
    EXPECT_TRUE(At(actor, band));
    // The index reads 0 whether the actor kept the spot or took it anew. Moving the actor away
    // tells the two apart, as only a new placement brings it back.
    AI_Obj_SetPosition(actor, {0, -50, 0});
    Frame(kStep);
    EXPECT_TRUE(At(actor, band)) << "released, then placed again";
}

TEST_F(ViewSpotPoolTest, WithEveryActorPlacedANearerSpotTakesTheFarthestAndAFartherOneStaysEmpty)
{
    OBJ_GameObject* near = Spot(0, 20);
    OBJ_GameObject* farther = Spot(5, 40);
    OBJ_GameObject* nearest = Spot(-5, 5);
    OBJ_GameObject* far = Spot(-10, 60);
    OBJ_GameObject* a0 = Actor({0, -50, 0});
    OBJ_GameObject* a1 = Actor({0, -60, 0});
    // Looking along y puts the spots between 85 and 100 degrees off the sight, so both actors are
    // still free when the camera turns and a single frame has to do the whole filling.
    AI_Obj_SetSight(camera, {0, 1, 0});
    OBJ_GameObject* pool = Pool({{a0, a1}}, {{near, farther, nearest, far}});
    Frame(kStep);
    ASSERT_EQ(SpotOf(pool, 0), -1) << "nothing in view yet";
    AI_Obj_SetSight(camera, {1, 0, 0});
    // Spots are filled in index order. Spot 0 (distance 20) takes actor 0 and spot 1 (40) takes
    // actor 1. Spot 2 (5) finds no free actor and takes the farthest placed one, actor 1, which
    // empties spot 1. Spot 3 (60) is farther than both 20 and 5, so it gets nothing.
    Frame(kStep);
    EXPECT_EQ(SpotOf(pool, 0), 0);
    EXPECT_EQ(SpotOf(pool, 1), 2) << "the second actor stood at the farther spot, then the nearest took it";
    EXPECT_TRUE(At(a1, nearest));
    const AI_Instance* self = AI_InstanceOfObject(pool);
    EXPECT_EQ(GetAt(self, V::mai_SpotActor, {1, 0}), -1);
    EXPECT_EQ(GetAt(self, V::mai_SpotActor, {3, 0}), -1) << "a spot farther than every actor stays empty";
    ExpectPairing(pool);
}

TEST_F(ViewSpotPoolTest, AGroupWithoutItsFirstActorEndsTheGroupsAndAStoppedPoolStaysStopped)
{
    OBJ_GameObject* ahead = Spot(0, 10);
    OBJ_GameObject* later = Actor({0, -50, 0});
    OBJ_GameObject* third = Actor({0, -30, 0});
    // Group 1 has a null first actor, so counting stops after group 0 even though group 1 has a
    // second actor. Group 2 has an actor and a spot in full view, which would be paired if the
    // group were counted.
    OBJ_GameObject* pool = Pool({{Actor({0, -40, 0})}, {nullptr, later}, {third}}, {{}, {}, {ahead}});
    EXPECT_EQ(var<std::int32_t>(pool, "mi_GroupCount"), 1);
    Frames(2, kStep);
    EXPECT_FALSE(At(third, ahead)) << "entries past the counted groups are never read";
    EXPECT_EQ(GetAt(AI_InstanceOfObject(pool), V::mai_SpotCount, 2), 0);
    AI_Msg_SendId(pool, 111, 0);
    Frame(kStep);
    AI_Msg_SendId(pool, 110, 0);
    Frame(kStep);
    EXPECT_EQ(var<std::int32_t>(pool, "mb_Started"), 1);
}

} // namespace object_viewspotpool_test
