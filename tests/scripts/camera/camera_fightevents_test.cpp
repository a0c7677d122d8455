// The camera's fight events, with the game's generator seeded: the insert frequency that rations the
// reactions, the interval between two of them, the main actor's state slow motions with and without the
// ramp, the end of a state slow motion, and event 64's view that only global slot 1 takes back. Seeded
// with 1 (as the harness starts every test), the generator's first draw is 41 / 32767, below every chance
// of frequency 3. A generated foe taken as the focus and as an event's object is destroyed mid-run, and
// nothing of the camera names it in the frames after (the sanitizer sees any read of the freed block).
#include "scripts/camera/camera_fightreaction.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/world/world.h"
#include "platform/crtrand.h"
#include "scripts/camera/camera.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_place.h"
#include "scripts/camera/camera_place_fight.h"
#include "scripts/camera/camera_slowmotion.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/weapon_model.h"
#include "scripts/enemies/coordination/weapon_vars.h"
#include "scripts/enemies/pursuer/morvek_model.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "scripts/kit/vars.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/support/camera_scene.h"
#include "tests/support/fighter_models.h"
#include "tests/support/vector_expect.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scripts;

namespace camera_fightevents_test
{
constexpr std::uint32_t kFoeKey = 0x5C001030;
constexpr std::uint32_t kPursuerKey = 0x5C001031;
constexpr std::uint32_t kThrownKey = 0x5C001032;
constexpr auto kInsertFrequency = VarOf<std::int32_t>(Universe::kVars, "Univ_CameraInsertFrequency");

class CameraFightEventsTest : public CameraScene
{
protected:
    void SetUp() override
    {
        CameraScene::SetUp();
        LoadCameraScene(kAtA, {},
                        {{.key = Combat_Manager::kObjectKey, .model = &Combat_Manager::kModel},
                         {.key = kFoeKey, .model = &fighter_models::kTestFighter, .at = {3.0f, 0.0f, 0.0f}},
                         {.key = kPursuerKey, .model = &Morvek::kModel, .at = {0.0f, 9.0f, 0.0f}},
                         {.key = kThrownKey, .model = &Weapon::kModel}});
        cam = AI_InstanceOfObject(camera);
        Set(cam, Camera::mo_MainActor, Ref(actor));
        Set(cam, Camera::mv_MainActorPosition, MATH_Vector{});
        Set(cam, Camera::mf_PlayTime, 100.0f);
        Set(cam, Camera::mi_Fight_EventKind, -1);
        Set(cam, Camera::mb_SlowMo_Free, 1);
        Set(cam, Camera::mi_SlowMo_Kind, Camera::kSlowMoNone);
        Set(cam, Camera::mb_DynamicPlacements, 1);
    }
    void TearDown() override
    {
        AI_Time_SetTimeScale(1.0f);
        CameraScene::TearDown();
    }
    std::int32_t Event(std::int32_t id, ObjRef sender, std::int32_t parameter = 0)
    {
        AI_Message event;
        AI_Msg_Reset(&event);
        event.id = id;
        event.sender = sender;
        event.i1 = parameter;
        AI_Message reply;
        Camera::fnm_ProcessFightEvent(Ref(camera), &reply, &event);
        return reply.id;
    }
    std::int32_t Request(std::int32_t id, ObjRef sender)
    {
        AI_Message request;
        AI_Msg_Reset(&request);
        request.id = id;
        request.sender = sender;
        AI_Message reply;
        Camera::fnm_ProcessRequest(Ref(camera), &reply, &request);
        return reply.id;
    }
    // A foe the level generates from the placed one, as spawners do.
    OBJ_GameObject* Generated()
    {
        OBJ_GameObject* foe = AI_Obj_Duplicate(Placed(kFoeKey), {3.0f, 1.0f, 0.0f}, nullptr);
        EXPECT_NE(foe, nullptr);
        EXPECT_NE(foe->identityFlags & OBJ_ID_GENERATED, 0u);
        return foe;
    }
    void Frequency(std::int32_t l) { Set(camera::GameState(), kInsertFrequency, l); }
    // The placement and its reaction ended, as the special cut's end leaves them.
    void EndPlacement()
    {
        Camera::fn_Fight_EndReaction(Ref(camera));
        Set(cam, Camera::mi_Fight_EventKind, -1);
    }

    AI_Instance* cam = nullptr;
};

TEST_F(CameraFightEventsTest, TheInsertFrequencyRationsTheReactions)
{
    Frequency(0);
    EXPECT_EQ(Event(72, Ref(zoneB)), Camera::kUnhandledAnswer) << "a chance of 0";
    EXPECT_EQ(Get(cam, Camera::mi_Fight_EventKind), -1);
    Frequency(7);
    crt_srand(1);
    EXPECT_EQ(Event(72, Ref(zoneB)), 72) << "frequency 3 (7 clamped): the first draw passes 0.25";
    EXPECT_EQ(Get(cam, Camera::mi_Fight_EventKind), 72);
    EXPECT_EQ(Get(cam, Camera::mo_Fight_EventObject), Ref(zoneB));
    EXPECT_EQ(Get(cam, Camera::mi_Place_Kind), Camera::kPlaceFight);
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_Place_TimeScale), 0.5f);
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_Place_Focal), 1.6f);
    EXPECT_EQ(Get(cam, Camera::mi_SlowMo_Kind), Camera::kSlowMoPlacement);
    EXPECT_EQ(Event(72, Ref(zoneB)), Camera::kUnhandledAnswer) << "a reaction runs";
    EXPECT_EQ(Event(78, Ref(zoneB)), 78) << "its end event";
    EXPECT_EQ(Get(cam, Camera::mi_Place_Kind), 1);
    EXPECT_EQ(Get(cam, Camera::mb_SlowMo_Free), 1) << "the slow motion went back";
}

TEST_F(CameraFightEventsTest, TwoEvents72WithinTwentyFiveSecondsAreOneReaction)
{
    Frequency(3);
    Set(cam, Camera::mf_Fight_LastReactionTime, 80.0f);
    EXPECT_EQ(Event(72, Ref(zoneB)), Camera::kUnhandledAnswer) << "20 seconds after the last";
    Set(cam, Camera::mf_Fight_LastReactionTime, 74.0f);
    crt_srand(1);
    EXPECT_EQ(Event(72, Ref(zoneB)), 72) << "26 seconds after it";
}

TEST_F(CameraFightEventsTest, TheStateSlowMotionOf412DependsOnTheCombatState)
{
    Frequency(3);
    Set(cam, Camera::mi_Fight_FoeCount, 1);
    struct Case
    {
        std::int32_t state;
        float scale;
        std::int32_t ramping;
    };
    for (const Case& c : {Case{10, 0.1f, 1}, Case{3, 0.3f, 0}})
    {
        SCOPED_TRACE(c.state);
        crt_srand(1);
        Set(cam, Camera::mi_CombatCommState, c.state);
        EXPECT_EQ(Event(412, Ref(actor)), 412);
        EXPECT_EQ(Get(cam, Camera::mi_SlowMo_Kind), Camera::kSlowMoState);
        EXPECT_EQ(Get(cam, Camera::mb_SlowMo_Ramping), c.ramping);
        if (c.ramping != 0)
        {
            EXPECT_FLOAT_EQ(Get(cam, Camera::mf_SlowMo_RampRate), 0.4f);
        }
        EXPECT_NEAR(AI_Time_GetTimeScale(), c.scale, 0.02f);
        EXPECT_EQ(Event(413, Ref(actor)), 413) << "413 ends it with a ramp";
        EXPECT_EQ(Get(cam, Camera::mi_Fight_EventKind), -2);
        Camera::fn_SlowMotion_Stop(Ref(camera));
        Set(cam, Camera::mi_Fight_EventKind, -1);
        Set(cam, Camera::mf_SlowMo_LastStartTime, -1.0f);
    }
}

TEST_F(CameraFightEventsTest, Event31EndsOnlyAStateSlowMotionOfEvent30)
{
    Frequency(3);
    Set(cam, Camera::mi_Fight_FoeCount, 1);
    EXPECT_EQ(Event(30, Ref(actor)), 30);
    EXPECT_NEAR(AI_Time_GetTimeScale(), 0.4f, 1e-5f);
    Set(cam, Camera::mi_Fight_EventKind, 412);
    EXPECT_EQ(Event(31, Ref(actor)), Camera::kUnhandledAnswer) << "the running event is not 30";
    Set(cam, Camera::mi_Fight_EventKind, 30);
    EXPECT_EQ(Event(31, Ref(actor)), 31);
    EXPECT_EQ(Get(cam, Camera::mb_SlowMo_Ramping), 1);
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_SlowMo_RampRate), 0.8f);
}

TEST_F(CameraFightEventsTest, OnlyGlobalSlotOneTakesEvent64sViewBack)
{
    EXPECT_EQ(Event(64, Ref(zoneB)), Camera::kUnhandledAnswer);
    EXPECT_EQ(Get(cam, Camera::mb_Fight_Event64), 1);
    Event(65, Ref(zoneB));
    EXPECT_EQ(Get(cam, Camera::mb_Fight_Event64), 1) << "another actor";
    AI_Glob_SetObject(zoneC, 1);
    Event(65, Ref(zoneC));
    EXPECT_EQ(Get(cam, Camera::mb_Fight_Event64), 0);
    AI_Glob_ClearObject(1);
}

// The fans in front of the actor (at the origin, looking along +y): event 91's first clear spot is straight
// ahead, 4 away and 3 up; event 93 leaves indices 1 and 2 empty and turns its fans by 15 degrees a step.
TEST_F(CameraFightEventsTest, TheFightFansStartStraightAheadOfTheActor)
{
    AI_Obj_SetPosition(zoneB, {0.0f, 0.0f, 0.0f});
    AI_Obj_SetSightAndUp(zoneB, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    AI_Message event;
    AI_Msg_Reset(&event);
    event.sender = Ref(zoneB);
    event.id = 91;
    event.f2 = 0.25f;
    std::int32_t ok = 0;
    Camera::fn_Place_FightCandidates(Ref(camera), &ok, &event);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(Get(cam, Camera::mi_Place_ChosenIndex), 0);
    const MATH_Vector chosen = Get(cam, Camera::mv_Cand_ChosenPosition);
    EXPECT_NEAR(chosen.y, 4.0f, 1e-5f);
    EXPECT_NEAR(chosen.z, 3.0f, 1e-5f);
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_Cand_Roll), 0.25f);
    EXPECT_EQ(GetAt(cam, Camera::mai_Cand_Priority, 20), 10);

    event.id = 93;
    Camera::fn_Place_FightCandidates(Ref(camera), &ok, &event);
    for (int i : {1, 2})
    {
        const MATH_Vector empty = GetAt(cam, Camera::mav_Cand_Position, i);
        EXPECT_TRUE(empty.x == 0.0f && empty.y == 0.0f && empty.z == 0.0f) << i;
    }
    const MATH_Vector turned = GetAt(cam, Camera::mav_Cand_Position, 3);
    EXPECT_NEAR(std::atan2(turned.y, turned.x), (90.0f + 15.0f) * 0.017453f, 1e-3f);
    EXPECT_NEAR(turned.z, 1.5f, 1e-5f);
    EXPECT_EQ(GetAt(cam, Camera::mai_Cand_Priority, 3), 29);

    event.id = 92;
    Camera::fn_Place_FightCandidates(Ref(camera), &ok, &event);
    EXPECT_EQ(ok, 0);
}

TEST_F(CameraFightEventsTest, TheLookAtPointFollowsTheEvent)
{
    AI_Obj_SetPosition(zoneB, {4.0f, 0.0f, 2.0f});
    MATH_Vector point{};
    Set(cam, Camera::mi_Fight_EventParam, 14);
    Camera::fn_Place_ComputeSightPoint(Ref(camera), &point, 20, Ref(zoneB), 1);
    EXPECT_FLOAT_EQ(point.z, 3.0f) << "parameter 14: 1.0 above the target";
    Set(cam, Camera::mi_Fight_EventParam, 0);
    Camera::fn_Place_ComputeSightPoint(Ref(camera), &point, 20, Ref(zoneB), 1);
    EXPECT_FLOAT_EQ(point.x, 2.0f) << "between the target and the main actor";
    EXPECT_FLOAT_EQ(point.z, 1.0f) << "the lower height plus 1";
    Camera::fn_Place_ComputeSightPoint(Ref(camera), &point, 33, Ref(zoneB), 1);
    EXPECT_FLOAT_EQ(point.x, 4.0f);
    Set(cam, Camera::mv_TargetPoint, MATH_Vector{0.0f, 0.0f, 1.0f});
    Camera::fn_Place_ComputeSightPoint(Ref(camera), &point, 72, Ref(zoneB), 1);
    EXPECT_FLOAT_EQ(point.z, 2.4f);
    Set(cam, Camera::mv_Place_SightPoint, MATH_Vector{8.0f, 8.0f, 8.0f});
    Camera::fn_Place_ComputeSightPoint(Ref(camera), &point, 61, Ref(zoneB), 0);
    EXPECT_NEAR(point.z, (3.0f * 8.0f + 1.3f) * 0.25f, 1e-5f) << "a quarter of the way from the previous point";
    EXPECT_FLOAT_EQ(Get(cam, Camera::mv_Place_SightPoint).z, point.z);
}

// The fight cuts look at the target's aim point, the object the pursuer's aim-point variable names: 93 half a
// unit above it, 91 half-way to the main actor's; a target of another model has no such variable (zero vector).
TEST_F(CameraFightEventsTest, TheFightCutsLookAtThePursuersAimPoint)
{
    OBJ_GameObject* pursuer = Placed(kPursuerKey);
    AI_Obj_SetPosition(zoneA, {2.0f, 4.0f, 1.0f});
    Set(AI_InstanceOfObject(pursuer), Morvek::mo_Bone_Head, Ref(zoneA));
    MATH_Vector point{};
    Camera::fn_Place_ComputeSightPoint(Ref(camera), &point, 93, Ref(pursuer), 1);
    ExpectVectorEq(point, {2.0f, 4.0f, 1.5f});
    Camera::fn_Place_ComputeSightPoint(Ref(camera), &point, 93, Ref(zoneB), 1);
    ExpectVectorEq(point, {0.0f, 0.0f, 0.5f});
    Set(AI_InstanceOfObject(pursuer), Morvek::mo_Bone_Head, kNoObject);
    Camera::fn_Place_ComputeSightPoint(Ref(camera), &point, 93, Ref(pursuer), 1);
    ExpectVectorEq(point, {0.0f, 0.0f, 0.5f}); // an empty aim-point variable
}

// Event 33 is the player's throw: it names the thrown weapon in the second object field. A near shot (the
// parameter becomes 2, focal 1.6) when the throw's line from its start meets a marked object at least 4
// ahead, seeded below 0.6; refused with two foes framed, with a short line, an unmarked or no object ahead
// and with a parameter of its own. Only the throw's line counts, not where the weapon looks.
TEST_F(CameraFightEventsTest, Event33ShootsAThrowWhoseLineReachesFour)
{
    Frequency(3);
    // Round the throw's start, small enough to leave the shots free: a marked block 5 ahead along -Y, a
    // marked one 3.9 away along +X, an unmarked one 5 away along +Y; each case throws towards one of them.
    MATH_Vector at{};
    AI_Obj_GetPosition(zoneB, &at);
    const auto wall = [&](const MATH_Vector& low, const MATH_Vector& high, bool marked)
    {
        OBJ_GameObject* w = AddCollisionObject(WOR_CurrentWorld, {MakeBoxElement(low, high)}, Placement(at), 10.0f);
        if (marked)
        {
            AI_Obj_ChangeMiscFlags(w, 2, 0);
        }
    };
    wall({-0.2f, -5.2f, -0.2f}, {0.2f, -5.0f, 0.2f}, true);
    wall({3.9f, -0.2f, -0.2f}, {4.1f, 0.2f, 0.2f}, true);
    wall({-0.2f, 5.0f, -0.2f}, {0.2f, 5.2f, 0.2f}, false);
    // The weapon has just left the hand, looking towards the unmarked block whatever the throw's direction.
    OBJ_GameObject* thrown = Placed(kThrownKey);
    AI_Obj_SetPosition(thrown, at);
    AI_Obj_SetSightAndUp(thrown, {0, 1, 0}, {0, 0, 1});
    AI_Instance* weapon = AI_InstanceOfObject(thrown);
    Set(weapon, Weapon::mv_ThrowStart, at);
    struct Case
    {
        const char* what;
        std::int32_t foes;
        MATH_Vector direction;
        std::int32_t parameter;
        std::int32_t reply;
    };
    const Case cases[] = {
        {"one foe", 1, {0, -1, 0}, 0, 33},
        {"two foes", 2, {0, -1, 0}, 0, Camera::kUnhandledAnswer},
        {"a line short of 4", 1, {1, 0, 0}, 0, Camera::kUnhandledAnswer},
        {"an unmarked block", 1, {0, 1, 0}, 0, Camera::kUnhandledAnswer},
        {"nothing ahead", 1, {-1, 0, 0}, 0, Camera::kUnhandledAnswer},
        {"a parameter of its own", 1, {0, -1, 0}, 1, Camera::kUnhandledAnswer},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EndPlacement();
        Set(cam, Camera::mf_Fight_LastReactionTime, -1.0f);
        Set(cam, Camera::mi_Fight_FoeCount, c.foes);
        Set(weapon, Weapon::mv_ThrowDirection, c.direction);
        crt_srand(1);
        AI_Message event;
        AI_Msg_Reset(&event);
        event.id = 33;
        event.sender = Ref(actor);
        event.object = Ref(thrown);
        event.i1 = c.parameter;
        AI_Message reply;
        Camera::fnm_ProcessFightEvent(Ref(camera), &reply, &event);
        EXPECT_EQ(reply.id, c.reply);
        if (c.reply == 33)
        {
            EXPECT_EQ(Get(cam, Camera::mi_Fight_EventKind), 33);
            EXPECT_EQ(Get(cam, Camera::mi_Fight_EventParam), 2) << "the near shot";
            EXPECT_EQ(Get(cam, Camera::mo_Fight_EventObject), Ref(thrown)) << "the second object field";
            EXPECT_FLOAT_EQ(Get(cam, Camera::mf_Place_Focal), 1.6f);
            EXPECT_EQ(Get(cam, Camera::mb_Place_Static), 0);
        }
        else
        {
            EXPECT_EQ(Get(cam, Camera::mi_Fight_EventKind), -1);
        }
    }
}

TEST_F(CameraFightEventsTest, AGeneratedFoeDestroyedAsFocusAndEventObjectIsForgotten)
{
    Frames(4);
    OBJ_GameObject* foe = Generated();
    OBJ_GameObject* other = Generated();
    const ObjRef gone = Ref(foe);
    ASSERT_EQ(Request(201, Ref(other)), 201);
    ASSERT_EQ(Request(202, Ref(other)), 202);
    ASSERT_EQ(Request(201, gone), 201);
    ASSERT_EQ(Get(cam, Camera::mo_Focus_Object), gone);
    Frequency(3);
    crt_srand(1);
    ASSERT_EQ(Event(72, gone), 72);
    ASSERT_EQ(Get(cam, Camera::mo_Fight_EventObject), gone);
    Frames(10);
    // The foe that was the focus before goes first: the camera still watches it, and keeps what it names.
    AI_Obj_Destroy(other);
    AI_Obj_ClearDestroyedList();
    EXPECT_EQ(Get(cam, Camera::mo_Focus_Object), gone);

    AI_Obj_Destroy(foe);
    AI_Obj_ClearDestroyedList();
    EXPECT_EQ(Get(cam, Camera::mo_Focus_Object), kNoObject);
    EXPECT_EQ(Get(cam, Camera::mb_Focus_Active), 0);
    EXPECT_EQ(Get(cam, Camera::mo_Fight_EventObject), kNoObject);
    Frames(30);
    EXPECT_EQ(Event(78, gone), Camera::kUnhandledAnswer) << "the end event of a reaction whose object left";
}
} // namespace camera_fightevents_test
