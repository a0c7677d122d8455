// The interaction search over edges of a collision world: the face or lever in front of the actor.
#include "scripts/objects/io_manager.h"

#include "engine/ai/airun.h"
#include "engine/world/world.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager_vars.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace scripts;

namespace io_manager_interaction_test
{
// The two information words mark an edge as a face or as a lever; the search treats the two kinds
// differently.
constexpr std::uint32_t kFaceInfo = 0x100;
constexpr std::uint32_t kLeverInfo = 0x80;
const MATH_Vector kAhead{0, 1, 0};

// The manager lives through a whole test while the collision world can be replaced under it. Its
// variables mv_Interact_GrabPoint, mv_Interact_Normal and mf_Interact_Width therefore carry over
// from one world to the next, and the lever test depends on that.
class InteractionSearchTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&IO_Manager::kModel}, {IO_Manager::kObjectKey});
        manager = Actor(IO_Manager::kModel);
        Fresh();
    }
    // A new collision world with the actor at the origin (the old one goes first: it leaves no current
    // world).
    void Fresh()
    {
        // The actor belongs to the world it was added to, so the pointer is set anew each time.
        // References to holders from before the call must not be used after it.
        scene.reset();
        scene = std::make_unique<CollisionWorld>();
        actor = scene->Add({}, Placement({0, 0, 0}));
    }
    void TearDown() override
    {
        scene.reset();
        ScriptTest::TearDown();
    }
    // Edges of one holder: (from, to, normal, information word).
    struct Edge
    {
        MATH_Vector from, to, normal;
        std::uint32_t info;
    };
    // All edges go into one element of one object placed at the origin, so their coordinates are
    // world coordinates. Edges of the same holder give the same reference, and a test has to tell
    // them apart by width.
    OBJ_GameObject* Holder(const std::vector<Edge>& edges)
    {
        std::vector<tvm_tools::LineEventDesc> items;
        for (const Edge& e : edges)
        {
            items.push_back(LineItem(e.from, e.to, 1, e.normal, e.info));
        }
        return scene->Add({MakeLineItemElement(items)}, Placement({0, 0, 0}), 50.0f);
    }
    ObjRef Search()
    {
        // The start value is neither an object of the scene nor kNoObject, so a search that wrote
        // no answer would show.
        ObjRef found = 0xDEAD;
        IO_Manager::fn_FindInteractionIO(RefOf(manager), &found, RefOf(actor), kAhead, 0.6f);
        return found;
    }
    MATH_Vector Grab() { return var<MATH_Vector>(manager, "mv_Interact_GrabPoint"); }
    MATH_Vector Normal() { return var<MATH_Vector>(manager, "mv_Interact_Normal"); }
    float Width() { return var<float>(manager, "mf_Interact_Width"); }
    static void ExpectNear(const MATH_Vector& v, const MATH_Vector& expected)
    {
        EXPECT_NEAR(v.x, expected.x, 1e-5f);
        EXPECT_NEAR(v.y, expected.y, 1e-5f);
        EXPECT_NEAR(v.z, expected.z, 1e-5f);
    }

    OBJ_GameObject* manager = nullptr;
    OBJ_GameObject* actor = nullptr;
    std::unique_ptr<CollisionWorld> scene;
};

// The edge runs from x = -1 to 1, which gives the width of 2. The grab point drops from the edge's
// height of 1 to the actor's height of 0, and its y of 0.2 is the face's 0.8 less the 0.6 given to
// the search. The normal comes out reversed: the edge's points at the actor, the result away from
// him.
TEST_F(InteractionSearchTest, AFaceInFrontGivesItsWidthItsGrabPointAtTheActorsHeightAndItsNormal)
{
    OBJ_GameObject* box = Holder({{{-1, 0.8f, 1}, {1, 0.8f, 1}, {0, -1, 0}, kFaceInfo}});
    EXPECT_EQ(Search(), RefOf(box));
    EXPECT_NEAR(Width(), 2.0f, 1e-5f);
    ExpectNear(Grab(), {0, 0.2f, 0});
    ExpectNear(Normal(), {0, 1, 0});
}

TEST_F(InteractionSearchTest, AFaceTurnedAwayOrSidewaysIsNoFaceAndTheResultIsCleared)
{
    // The first normal points the same way as the actor looks. The second is turned 60 degrees
    // from facing him, since 0.5 is the cosine of 60 degrees, and that is already too far.
    for (MATH_Vector normal : {MATH_Vector{0, 1, 0}, MATH_Vector{0.8660254f, -0.5f, 0}})
    {
        SCOPED_TRACE(normal.x);
        // Values other than zero are put in first, so the zeros expected below must come from the
        // failed search.
        setVar<float>(manager, "mf_Interact_Width", 3.0f);
        setVar<MATH_Vector>(manager, "mv_Interact_GrabPoint", {1, 1, 1});
        Holder({{{-1, 0.8f, 1}, {1, 0.8f, 1}, normal, kFaceInfo}});
        EXPECT_EQ(Search(), kNoObject);
        EXPECT_EQ(Width(), 0.0f);
        ExpectNear(Grab(), {0, 0, 0});
        ExpectNear(Normal(), {0, 0, 0});
        Fresh();
    }
}

TEST_F(InteractionSearchTest, OfTwoFacesAtNearlyOneDistanceTheOneWhoseMiddleIsNearerWinsInEitherOrder)
{
    // The wide edge passes the actor at about 0.82, the narrow one at about 0.87, so by plain
    // distance the wide one would win. The wide edge's middle lies at x = 1.35, about 1.58 away,
    // while the narrow edge's is still 0.87 away. Running both orders shows that the place in the
    // list does not decide.
    const Edge wide{{-0.3f, 0.8f, 0.2f}, {3, 0.8f, 0.2f}, {0, -1, 0}, kFaceInfo};
    const Edge narrow{{-0.1f, 0.85f, 0.2f}, {0.1f, 0.85f, 0.2f}, {0, -1, 0}, kFaceInfo};
    for (bool narrowFirst : {false, true})
    {
        SCOPED_TRACE(narrowFirst);
        Holder(narrowFirst ? std::vector<Edge>{narrow, wide} : std::vector<Edge>{wide, narrow});
        EXPECT_NE(Search(), kNoObject);
        EXPECT_NEAR(Width(), 0.2f, 1e-5f) << "the narrow face";
        Fresh();
    }
}

TEST_F(InteractionSearchTest, ALeverOfAnotherModelKeepsThePreviousGrabPointAndTheWidth)
{
    // The search on the face leaves a grab point of (0, 0.2, 0) and a width of 2 in the manager.
    // The lever found next writes neither, so these same values must still be there after the
    // world was replaced.
    Holder({{{-1, 0.8f, 1}, {1, 0.8f, 1}, {0, -1, 0}, kFaceInfo}});
    ASSERT_NE(Search(), kNoObject);
    Fresh();
    OBJ_GameObject* lever = Holder({{{0, 0.6f, 0.5f}, {0, 0.6f, 1.5f}, {0, 1, 0}, kLeverInfo}});
    EXPECT_EQ(Search(), RefOf(lever)) << "a lever need not face the actor";
    ExpectNear(Grab(), {0, 0.2f, 0});
    EXPECT_NEAR(Width(), 2.0f, 1e-5f);
    // The normal never points along the way to the grab point.
    ExpectNear(Normal(), {0, -1, 0});
    // This point has no horizontal offset from the actor and so gives no direction to set the
    // normal by. The failure also clears the width that the successful lever search had kept.
    setVar<MATH_Vector>(manager, "mv_Interact_GrabPoint", {0, 0, 3});
    EXPECT_EQ(Search(), kNoObject) << "a grab point straight above the actor fails the search";
    EXPECT_EQ(Width(), 0.0f);
}

} // namespace io_manager_interaction_test
