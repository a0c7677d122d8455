// The contact reaction: switched by its configured messages only, it chooses its reaction by the action it
// was in, then plays it when an actor of the actor manager's lists runs through the watched volume; its on
// and ready states come back after a reload.
#include "scripts/objects/io_contactreaction.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/gameobject.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/support/actor_manager_scene.h"
#include "tests/support/fighter_models.h"

#include <gtest/gtest.h>

#include <memory>

using namespace scripts;

namespace io_contactreaction_test
{
// A runner from the actor manager's lists and a box volume around the origin are set up once, and
// each test places a reaction over them. Messages switch the reaction on or off, its current
// action decides whether it is ready and which action it will play, and the runner's place and
// speed then trigger it. The tests drive these three inputs separately, one frame at a time, and
// read the outcome from script variables, the watching track and the current action.
constexpr float kStep = 1.0f / 30.0f;
// The id sits in the low half and the parameter in the high half: 2 | 207 << 16 means message 2
// with parameter 207. The on message is a bare id with an empty high half, and it matches with any
// parameter.
constexpr std::int32_t kOffPair = 2 | (207 << 16);

// The runner starts standing still inside the volume, so a test only has to give it speed or move
// it.
class ContactReactionTest : public ActorManagerScene
{
protected:
    void SetUp() override
    {
        ActorManagerScene::SetUp();
        OpenWithActorManager({&IO_ContactReaction::kModel, &fighter_models::kStranger});
        // The runner is made dynamic so that Speed() can act on it, and is entered in the
        // manager's lists because the reaction looks for actors there.
        runner =
            ListedActor(1, {0.0f, 0.0f, 0.0f}, 0, Actor(fighter_models::kStranger, false, OBJ_ID_AI | OBJ_ID_DYNAMIC));
        volume = Plain();
        ActiveBox(volume, 1.0f);
        Frame(kStep);
    }
    void TearDown() override
    {
        // The kit was built on an object of the scene, so it is released before the base class
        // takes the scene down.
        kit.reset();
        ActorManagerScene::TearDown();
    }
    // A reaction with custom messages (110 on, 2/207 off) over the volume, its events raised.
    OBJ_GameObject* Reaction(std::int32_t custom = 1, std::int32_t owner = -1)
    {
        OBJ_GameObject* object = Actor(IO_ContactReaction::kModel, false, OBJ_ID_ANIMATED);
        // Each call replaces the kit, so it drives the actions of the latest reaction only.
        kit = std::make_unique<TestActionKit>(object);
        // The on and off messages are filled in even when this is 0; that case shows they are then
        // ignored.
        setVar<std::int32_t>(object, "mb_CustomMessages", custom);
        setVar<std::int32_t>(object, "mi_OnMessage", objects::kMsgSwitchOn);
        setVar<std::int32_t>(object, "mi_OffMessage", kOffPair);
        setVar<ObjRef>(object, "mo_Volume", RefOf(volume));
        setVar<std::int32_t>(object, "mk_owner", owner);
        AI_RaiseEvent(object, kEventInit);
        AI_RaiseEvent(object, kEventStart);
        return object;
    }
    // The watch runs on track 2, so a function there means the volume is being watched.
    static bool Watching(OBJ_GameObject* object) { return AI_InstanceOfObject(object)->tracks[2].function != nullptr; }
    void Speed(float x)
    {
        const MATH_Vector speed{x, 0.0f, 0.0f};
        AI_Dyn_SetSpeed(runner, &speed);
    }

    OBJ_GameObject* runner = nullptr;
    OBJ_GameObject* volume = nullptr;
    std::unique_ptr<TestActionKit> kit;
};

TEST_F(ContactReactionTest, OnlyItsConfiguredMessagesSwitchItAndEachEndsTheRun)
{
    struct Case
    {
        const char* what;
        std::int32_t custom;
        std::int32_t id;
        std::int32_t parameter;
        bool on;
    };
    // The second row sends the very message that works in the first, so only the custom flag makes
    // the difference. The third shares the off pair's id but has 206 in place of 207.
    const Case cases[] = {
        {"the on message, any parameter", 1, objects::kMsgSwitchOn, 5, true},
        {"without custom messages nothing switches", 0, objects::kMsgSwitchOn, 0, false},
        {"the off pair's id with another parameter", 1, objects::kMsgEvent, 206, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OBJ_GameObject* object = Reaction(c.custom);
        AI_Msg_SendId(object, c.id, c.parameter);
        Frame(kStep);
        EXPECT_EQ(var<std::int32_t>(object, "mb_On"), c.on ? 1 : 0);
        EXPECT_EQ(Watching(object), c.on);
    }

    // Two messages are queued before one frame. The run ends after the first one taken, so the
    // other is still counted and acts a frame later.
    OBJ_GameObject* object = Reaction();
    AI_Msg_SendId(object, objects::kMsgSwitchOn, 0);
    AI_Msg_SendId(object, objects::kMsgEvent, objects::kEventOff); // the newest: taken first
    Frame(kStep);
    EXPECT_EQ(var<std::int32_t>(object, "mb_On"), 0) << "the off pair ended the run; the on message waits";
    EXPECT_EQ(AI_Msg_GetCount(object), 1);
    Frame(kStep);
    EXPECT_EQ(var<std::int32_t>(object, "mb_On"), 1);
    AI_Msg_SendId(object, objects::kMsgEvent, objects::kEventOff);
    Frame(kStep);
    EXPECT_FALSE(Watching(object)) << "off stops the watch";
}

// Each step changes one condition at a time: the action, then speed, place, and at last both met
// together.
TEST_F(ContactReactionTest, ReadyOnActionTwoItReactsToAMovingActorInsideOnly)
{
    OBJ_GameObject* object = Reaction();
    AI_Msg_SendId(object, objects::kMsgSwitchOn, 0);
    Frames(2, kStep);
    EXPECT_EQ(var<std::int32_t>(object, "mb_Ready"), 0) << "not in action 2";
    // Action 2 is what makes it ready, and the reaction picked for it is action 6.
    AI_Act_SetAction(object, 2);
    Frame(kStep);
    EXPECT_EQ(var<std::int32_t>(object, "mb_Ready"), 1);
    EXPECT_EQ(var<std::int32_t>(object, "mi_ReactionAction"), 6);
    EXPECT_EQ(AI_Act_GetAction(object), 2) << "standing still inside";
    // Exactly 0.5 does not trigger, so the limit is strict; the 0.6 used below is just over it.
    Speed(0.5f);
    Frame(kStep);
    EXPECT_EQ(AI_Act_GetAction(object), 2) << "not faster than 0.5";
    AI_Obj_SetPosition(runner, {3.0f, 0.0f, 0.0f});
    Speed(0.6f);
    Frame(kStep);
    EXPECT_EQ(AI_Act_GetAction(object), 2) << "moving outside";
    // Back inside with the speed of 0.6 still set, so the place is all that changes since the last
    // check.
    AI_Obj_SetPosition(runner, {0.5f, 0.0f, 0.0f});
    Frame(kStep);
    EXPECT_EQ(AI_Act_GetAction(object), 6);
}

TEST_F(ContactReactionTest, ChosenByTheEndedActionItReactsOnThatActionsVolume)
{
    OBJ_GameObject* other = Plain();
    ActiveBox(other, 1.0f);
    // Ten units off, far enough that the runner cannot be in both boxes at once.
    AI_Obj_SetPosition(other, {10.0f, 0.0f, 0.0f});
    OBJ_GameObject* object = Reaction();
    // Set after init and start but before the on message, which is when the choosing begins.
    setVar<std::int32_t>(object, "mb_ChooseByAction", 1);
    setVar<ObjRef>(object, "mo_Volume6", RefOf(other));
    AI_Msg_SendId(object, objects::kMsgSwitchOn, 0);
    AI_Act_SetAction(object, 6);
    kit->Play({{0, 0}}, 0);
    // The runner already moves fast enough inside the first volume, so a reaction that kept
    // watching that one would show up below.
    Speed(1.0f);
    Frames(2, kStep);
    EXPECT_EQ(var<std::int32_t>(object, "mb_Ready"), 0) << "action 6 still playing";
    // Only the end of action 6 lets the choice be made: ready, reaction 11, and mo_Volume replaced
    // by mo_Volume6.
    kit->EndAction();
    Frame(kStep);
    EXPECT_EQ(var<std::int32_t>(object, "mb_Ready"), 1);
    EXPECT_EQ(var<std::int32_t>(object, "mi_ReactionAction"), 11);
    EXPECT_EQ(var<ObjRef>(object, "mo_Volume"), RefOf(other));
    EXPECT_EQ(AI_Act_GetAction(object), 6) << "the runner is in the first volume, not action 6's";
    AI_Obj_SetPosition(runner, {10.0f, 0.0f, 0.0f});
    Frame(kStep);
    EXPECT_EQ(AI_Act_GetAction(object), 11);
}

TEST_F(ContactReactionTest, ItsOnAndReadyStatesComeBackAfterAReload)
{
    constexpr std::int32_t kOwner = 0x5C00E7B0;
    OBJ_GameObject* object = Reaction(1, kOwner);
    AI_Msg_SendId(object, objects::kMsgSwitchOn, 0);
    // Action 2 makes it ready, so both the on and ready states are set when the checkpoint message
    // comes.
    AI_Act_SetAction(object, 2);
    Frame(kStep);
    AI_Msg_SendId(object, objects::kMsgNotify, objects::kNotifyCheckpoint);
    Frame(kStep);
    // Custom messages are off and neither a message nor action 2 is given to this object. The
    // checks follow without a frame, so the states must already be restored by the init and start
    // events.
    OBJ_GameObject* reloaded = Reaction(0, kOwner);
    EXPECT_EQ(var<std::int32_t>(reloaded, "mb_On"), 1) << "a saved on state starts it without custom messages";
    EXPECT_EQ(var<std::int32_t>(reloaded, "mb_Ready"), 1);
    EXPECT_TRUE(Watching(reloaded));
}

} // namespace io_contactreaction_test
