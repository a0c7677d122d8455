// The camera's fight framing: the engaged foes of the actor manager's list near the main actor, the wider
// limits for foes already framed, the twelve-foe cap, the crow and the idle foes left out, the smoothed
// positions, and the aim point between the foes and the target moved at a limited rate.
#include "scripts/camera/camera_framing.h"

#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/engglobals.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/crow_model.h"
#include "scripts/kit/dispatch.h"
#include "scripts/kit/vars.h"
#include "tests/support/fighter_models.h"
#include "tests/support/script_fixture.h"
#include "tools/ai/aiwriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

using namespace scripts;

namespace camera_framing_test
{
// A bare model that carries the crow's model key, so code that tells a crow by its model key takes
// this object for one. Its variables key is its own.
constexpr ModelDescription kCrowStandIn =
    fighter_models::Bare("CrowStandIn", Crow::kModelKey, kOwnVariablesFirst + 0xE7);
// The actors that answer the engaged query with 1.
std::set<ObjRef> g_engaged;
// Answers 1 only to the request 0x80000001 and only for an actor in the set. Any other request id
// gets 0, so a foe asked something else never counts as engaged.
void AnswerEngaged(ObjRef actor, AI_Message* answer, AI_Message* request)
{
    // The id is a signed 32-bit number and 0x80000001 does not fit one, so the constant is cast to
    // the same type, where it is negative, before the comparison.
    answer->id = request->id == static_cast<std::int32_t>(0x80000001u) && g_engaged.count(actor) != 0 ? 1 : 0;
}
// The crow answers the engaged query just as the fighter does, so when it is left out of the
// framing its model is the reason and not a missing answer.
constexpr DispatchRow<Combat_Manager::CommFn> kRows[] = {{fighter_models::kTestFighter.key, AnswerEngaged},
                                                         {Crow::kModelKey, AnswerEngaged}};

// Holds one camera, one actor manager and one combat manager. A test places foes with Foe, runs
// the list update with Update and reads the results from the camera's variables through cam.
class CameraFramingTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&Camera::kModel, &Actor_Manager::kModel, &Combat_Manager::kModel, &fighter_models::kTestFighter,
                   &kCrowStandIn},
                  {Actor_Manager::kObjectKey, Combat_Manager::kObjectKey});
        universe = Instance(tvm_tools::AiVariablesFile{.variables = {tvm_tools::AiArray("state", type::Int, {64})}});
        ENG_UniverseInstance = universe;
        OBJ_GameObject* actors = Actor(Actor_Manager::kModel);
        MapObject(Actor_Manager::kObjectKey, actors);
        manager = RefOf(actors);
        OBJ_GameObject* combat = Actor(Combat_Manager::kModel, false);
        MapObject(Combat_Manager::kObjectKey, combat);
        cameraObject = Actor(Camera::kModel, false);
        camera = RefOf(cameraObject);
        cam = AI_InstanceOfObject(cameraObject);
        // With the main actor at the origin, a foe's position is also its offset from him. The
        // frame time of 0.1 enters the rate limit worked out in the aim point test.
        Set(cam, Camera::mv_MainActorPosition, MATH_Vector{});
        Set(cam, Camera::mf_RealFrameTime, 0.1f);
        // The set is global and outlives a test, so references left from an earlier scene would
        // otherwise still count as engaged.
        g_engaged.clear();
    }
    void TearDown() override
    {
        // The global still points at the instance made in SetUp, so it is cleared before the base
        // class takes the scene down.
        ENG_UniverseInstance = nullptr;
        ScriptTest::TearDown();
    }
    // An engaged, active foe of list 1 at the position.
    ObjRef Foe(const MATH_Vector& at, const ModelDescription& model = fighter_models::kTestFighter)
    {
        OBJ_GameObject* foe = Actor(model, false);
        AI_Obj_ChangeControlFlags(foe, 0x40000, 0);
        AI_Obj_SetPosition(foe, at);
        Actor_Manager::fn_AddActor(manager, 1, RefOf(foe));
        g_engaged.insert(RefOf(foe));
        return RefOf(foe);
    }
    // Each call is one full step and also moves the stored positions of framed foes, so the number
    // of calls in a test changes the values it expects.
    std::int32_t Update()
    {
        Camera::fn_Fight_UpdateFoeLists(camera);
        return Get(cam, Camera::mi_Fight_FoeCount);
    }

    // As a member it is built before SetUp runs and destroyed after TearDown, so the answers cover
    // the whole test.
    TestRows<DispatchTable<Combat_Manager::CommFn>> rows{Combat_Manager::CommunicationTable(), kRows};
    AI_Instance* universe = nullptr;
    ObjRef manager = kNoObject;
    OBJ_GameObject* cameraObject = nullptr;
    ObjRef camera = kNoObject;
    AI_Instance* cam = nullptr;
};

// One foe is carried through six updates, and each result depends on whether the update before
// framed it. The limits 50 and 60 are squared distances: a foe at the square root of 55 is refused
// as new but kept once framed, so one near the edge does not flicker in and out.
TEST_F(CameraFramingTest, KnownFoesKeepTheWiderLimits)
{
    const float r55 = std::sqrt(55.0f);
    const ObjRef foe = Foe({r55, 0.0f, 0.0f});
    EXPECT_EQ(Update(), 0) << "a new foe needs less than 50";
    AI_Obj_SetPosition(ObjectOf(foe), {5.0f, 0.0f, 0.0f});
    EXPECT_EQ(Update(), 1);
    AI_Obj_SetPosition(ObjectOf(foe), {r55, 0.0f, 0.0f});
    EXPECT_EQ(Update(), 1) << "a framed foe stays within 60";
    EXPECT_NEAR(GetAt(cam, Camera::mav_Fight_FoePositions, 0).x, (9.0f * 5.0f + r55) * 0.1f, 1e-5f)
        << "10 % of the way toward its real position";
    // Even with the height counted, the squared distance is 25 + 16 = 41, under both distance
    // limits, so here and in the last step the height alone decides.
    AI_Obj_SetPosition(ObjectOf(foe), {5.0f, 0.0f, 4.0f});
    EXPECT_EQ(Update(), 1) << "a framed foe stays within 5 in height";
    // The squared distance is at most 25 + 25 = 50, still under 60, so the foe is dropped for its
    // height. The limit leaves out 5 itself.
    AI_Obj_SetPosition(ObjectOf(foe), {5.0f, 0.0f, 5.0f});
    EXPECT_EQ(Update(), 0);
    // The same place was accepted two updates earlier. The foe was dropped in between, so it
    // counts as new again.
    AI_Obj_SetPosition(ObjectOf(foe), {5.0f, 0.0f, 4.0f});
    EXPECT_EQ(Update(), 0) << "a new one needs less than 3";
}

// All the foes stand 1 from the main actor at his height, so neither distance nor height can be
// what leaves one out.
TEST_F(CameraFramingTest, OnlyEngagedLivingActiveFoesAndNeverACrowAreFramed)
{
    const ObjRef idle = Foe({1.0f, 0.0f, 0.0f});
    g_engaged.erase(idle);
    Foe({0.0f, 1.0f, 0.0f}, kCrowStandIn);
    const ObjRef off = Foe({-1.0f, 0.0f, 0.0f});
    AI_Obj_ChangeControlFlags(ObjectOf(off), 0x200000, 0);
    EXPECT_EQ(Update(), 0);
    const ObjRef framed = Foe({0.0f, -1.0f, 0.0f});
    EXPECT_EQ(Update(), 1);
    // The foes left out come earlier in the manager's list but take no slot, so the framed one is
    // at index 0.
    EXPECT_EQ(GetAt(cam, Camera::mao_Fight_Foes, 0), framed);
}

// The farthest foe is at (4.8, 1), a squared distance of 24.04, so all thirteen pass the distance
// limit and only the cap stops the last.
TEST_F(CameraFramingTest, AThirteenthFoeIsNotFramed)
{
    for (int i = 0; i < 13; ++i)
    {
        Foe({static_cast<float>(i) * 0.4f, 1.0f, 0.0f});
    }
    EXPECT_EQ(Update(), 12);
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(),
                         std::string("fn_Fight_UpdateFoeLists : Too many ennemies added")),
              1);
    // Index 11 is the last of the twelve slots; its foe has full weight after a single update.
    EXPECT_FLOAT_EQ(GetAt(cam, Camera::maf_Fight_FoeWeights, 11), 1.0f);
}

TEST_F(CameraFramingTest, TheAimPointLeansTowardTheFoesAtALimitedRate)
{
    Set(cam, Camera::mv_TargetPoint, MATH_Vector{0.0f, 0.0f, 1.0f});
    Set(cam, Camera::mv_PrevTargetPoint, MATH_Vector{0.0f, 0.0f, 1.0f});
    Camera::fn_Fight_UpdateFramingCentre(camera);
    EXPECT_FLOAT_EQ(Get(cam, Camera::mv_FramingCentre).z, 1.0f) << "no foe: the target";
    Foe({6.0f, 0.0f, 2.0f});
    Foe({4.0f, 0.0f, 0.0f});
    ASSERT_EQ(Update(), 2);
    // With the previous centre at the zero vector, the next call reaches the full offset at once.
    // The middle of the foes is (5, 0, 1), which is 5 from the target at (0, 0, 1), and that is
    // cut to 1.2.
    Set(cam, Camera::mv_FramingCentrePrev, MATH_Vector{});
    Camera::fn_Fight_UpdateFramingCentre(camera);
    MATH_Vector aim = Get(cam, Camera::mv_FramingCentre);
    EXPECT_NEAR(aim.x, 1.2f, 1e-5f) << "the offset toward (5, 0, 1) shortened to 1.2";
    EXPECT_FLOAT_EQ(aim.z, 1.0f) << "at the target's height";
    Camera::fn_Fight_UpdateFramingCentre(camera);
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_FramingBlend), 0.05f);
    // Putting the previous centre on the target makes the x read below the length of one step. The
    // blend has grown by another 0.05 to 0.1, so the step is 0.1 x 0.1 = 0.01 of the 1.2 wanted.
    Set(cam, Camera::mv_FramingCentrePrev, MATH_Vector{0.0f, 0.0f, 1.0f});
    Camera::fn_Fight_UpdateFramingCentre(camera);
    EXPECT_NEAR(Get(cam, Camera::mv_FramingCentre).x, 0.1f * 0.1f, 1e-5f)
        << "from the target, by at most the blend x the frame time";
}

} // namespace camera_framing_test
