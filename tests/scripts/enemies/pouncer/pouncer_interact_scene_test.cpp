// The main actor's interactions with a Pouncer that has come out and fights beside him, as whole runs: a
// throw sends it flying, ramming what it meets but never him, and its landing kills it when it ends far
// below him; on a weak Pouncer the finishing move kills it and hands its weapon over.
#include "tests/scripts/enemies/pouncer/pouncer_scene.h"

#include "engine/ai/natives/aidynamics.h"
#include "engine/collision/reports.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/support/collision_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace pouncer_interact_scene_test
{
using namespace pouncer_scene;

constexpr std::int32_t kSeen = 0x10000000 | 4;
constexpr std::int32_t kReachable = 0x10000000 | 3;
// The cell one step behind the puppet, where the Pouncer arrives.
constexpr MATH_Vector kArrival{0.5f, -0.5f, 0.0f};

class PouncerInteractScene : public PouncerScene
{
protected:
    void SetUp() override
    {
        extraModels = {&kBreakable};
        PouncerScene::SetUp();
        g_puppet.answers[kSeen] = 0;
        g_puppet.answers[kReachable] = 1;
    }
    // A Pouncer set up by a spawner (allied type 1, a weapon), lurking, until it stands in the fight beside
    // the puppet.
    void Arrive()
    {
        pouncer = MakePouncer({5.5f, 5.5f, 0.0f});
        AI_Instance* self = Block(pouncer);
        Set(self, P::mo_Spawner, RefOf(QuietActor(Enemies_Spawner::kModel)));
        Set(self, P::mi_AlliedType, 1);
        weapon = MakeWeapon(12);
        Set(self, P::mo_Weapon, RefOf(weapon));
        LurkUntilItLeaps(pouncer);
        ASSERT_TRUE(Runs(pouncer, P::Behaviour::Leap));
        EndAction(pouncer);
        Frame();
        ASSERT_TRUE(Runs(pouncer, P::Behaviour::Fight));
        ASSERT_EQ(Flags(pouncer) & 0x1, 0x1) << "it occupies its cell";
        PlayItem(pouncer, 0);
        Frame();
    }
    // The interaction from the puppet through the combat manager's actor communication.
    AI_Message Interact(std::int32_t interaction)
    {
        AI_Message request{};
        request.sender = RefOf(puppet);
        request.id = 0x100000 | interaction;
        AI_Message answer{};
        fnm_ActorComm(&answer, RefOf(pouncer), &request);
        return answer;
    }
    // One frame in which the Pouncer touches the ground (the fixture has no collision pass of its own).
    void FrameOnTheGround()
    {
        WOR_World* world = World();
        world->reportCount = 0;
        COL_Report& r = world->reports[world->reportCount++];
        r = {};
        r.object = pouncer;
        AI_Obj_GetPosition(pouncer, &r.point);
        r.normal = {0.0f, 0.0f, 1.0f};
        r.flags = COL_RF_GROUND;
        Frame();
        world->reportCount = 0;
    }
    // The hurt messages the Pouncer sent to the object so far.
    std::vector<AI_Message> HurtsTo(OBJ_GameObject* object) const
    {
        std::vector<AI_Message> hurts;
        for (const ReceivedMessage& received : Received())
        {
            if (received.receiver == object && received.message.id == 1 && received.message.sender == RefOf(pouncer))
            {
                hurts.push_back(received.message);
            }
        }
        return hurts;
    }
    // An object beside the Pouncer that its zone 2 touches: a solid among its candidates.
    OBJ_GameObject* Touching(OBJ_GameObject* object, const MATH_Vector& at)
    {
        AI_Obj_SetPosition(object, at);
        AddQueryableZones(object, World(), 0.3f, 3, 0);
        object->identityFlags |= OBJ_ID_COLLISION_MAP;
        Link(pouncer, object);
        return object;
    }

    OBJ_GameObject* pouncer = nullptr;
    OBJ_GameObject* weapon = nullptr;
};

// Thrown, it leaves its cell for the puppet's back-carry flags, empties its hit list and flies; the flight
// rams a breakable once with the kill damage and never the puppet. Its landing kills it only 6 units or
// more below the puppet; otherwise it is knocked down.
TEST_F(PouncerInteractScene, AThrownPouncerRamsInFlightAndDiesOfALandingFarBelowItsTarget)
{
    struct Case
    {
        float depth;
        bool dies;
    };
    const Case cases[] = {{-6.0f, true}, {-5.9f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.depth);
        Arrive();
        AI_Instance* self = Block(pouncer);
        // A strike left entries in the hit list.
        Set(self, P::mi_HitCount, 2);
        Set(self, P::mi_Flags, Flags(pouncer) | 0x8);
        const AI_Message answer = Interact(21);
        EXPECT_EQ(answer.id, 1);
        EXPECT_EQ(Mode(pouncer), 46);
        EXPECT_EQ(Flags(pouncer) & (0x1 | 0x8 | 0x4000), 0x4000) << "off its cell, carried, not striking";
        EXPECT_EQ(Get(self, P::mi_HitCount), 0);
        EXPECT_TRUE(Runs(pouncer, P::Behaviour::Fall));

        // The throw carries it fast past a breakable and the puppet.
        AddQueryableZones(pouncer, World(), 1.0f, 3, 0);
        const MATH_Vector at = PositionOf(RefOf(pouncer));
        OBJ_GameObject* breakable = Touching(Actor(kBreakable), {at.x + 0.5f, at.y, at.z});
        Touching(puppet, PositionOf(RefOf(puppet)));
        const MATH_Vector thrown{6.0f, 0.0f, 0.0f};
        AI_Dyn_SetSpeed(pouncer, &thrown);
        Frames(4);
        const std::vector<AI_Message> rammed = HurtsTo(breakable);
        ASSERT_EQ(rammed.size(), 1u) << "once in the flight";
        EXPECT_EQ(rammed.front().f1, 999999.0f);
        EXPECT_EQ(rammed.front().i1, 0xDEC14);
        EXPECT_TRUE(HurtsTo(puppet).empty()) << "its target is never rammed";
        EXPECT_GT(Get(self, P::mi_HP), 0) << "no bounce without a wall";

        EndAction(pouncer);
        Frame();
        EXPECT_EQ(Mode(pouncer), 50) << "the flight's end starts the landing";
        EXPECT_TRUE(Runs(pouncer, P::Behaviour::Fall));
        AI_Obj_SetPosition(pouncer, {at.x, at.y, c.depth});
        PlayItem(pouncer, 0x10);
        EndAction(pouncer);
        FrameOnTheGround();
        EXPECT_EQ(Flags(pouncer) & 0x4000, 0) << "no longer carried";
        EXPECT_EQ(Runs(pouncer, P::Behaviour::Death), c.dies);
        EXPECT_EQ(Runs(pouncer, P::Behaviour::KnockDown), !c.dies);
        EXPECT_EQ(Get(self, P::mi_HP) == 0, c.dies);
        Frames(5);

        AI_Obj_Destroy(pouncer);
        Frame();
        Frame();
        SetCell(kArrival, 0);
        Camera::RequestLog().clear();
    }
}

// Weakened by the puppet's hit, it is finished by interaction 25: the answer carries its weapon, and it dies
// through 69 and 76 while the frames go on.
TEST_F(PouncerInteractScene, TheFinishingMoveKillsAWeakenedPouncerAndHandsOverItsWeapon)
{
    Arrive();
    EXPECT_EQ(Interact(25).id, 0) << "refused while it is healthy";
    EXPECT_TRUE(Runs(pouncer, P::Behaviour::Fight));

    AI_Message hurt{};
    hurt.id = 1;
    hurt.sender = RefOf(puppet);
    hurt.f1 = 70.0f;
    AI_Msg_Send(pouncer, &hurt);
    Frame();
    ASSERT_TRUE(Flags(pouncer) & 0x20) << "weak";
    ASSERT_EQ(Mode(pouncer), 59);

    const AI_Message answer = Interact(25);
    EXPECT_EQ(answer.id, 1);
    EXPECT_EQ(answer.object, RefOf(weapon)) << "the weapon handed over in the answer";
    EXPECT_EQ(answer.i1, 0);
    EXPECT_EQ(Mode(pouncer), 69);
    EXPECT_TRUE(Runs(pouncer, P::Behaviour::Death));
    Frame();
    EndAction(pouncer);
    Frame();
    EXPECT_EQ(Mode(pouncer), 76);
    EndAction(pouncer);
    Frames(3);
    EXPECT_TRUE(Flags(pouncer) & 0x4) << "killed";
    Frames(700);
    EXPECT_TRUE(AI_Obj_WasDestroyed(pouncer));
    Frames(5);
}

} // namespace pouncer_interact_scene_test
