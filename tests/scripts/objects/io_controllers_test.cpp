// The small object controllers and the tentacle trigger. The object switch switches its set objects
// together on 110 and 111 (as ids or Event codes); the colour pulse's colour arithmetic wraps as the
// machine's operators do; the child release places its target once, tells the target's children of the
// seated model to re-seat, and then sleeps; the tentacle trigger arms and disarms by its patterns (its id
// masked to 24 bits, the parameter in bits 16 to 23), strikes once on crossing its circle in mode 1 and
// at each arming in mode 2, and leaves the typed list it joined in mode 0 when removed.
#include "scripts/objects/io_childrelease.h"
#include "scripts/objects/io_colorpulse.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_objectswitch.h"
#include "scripts/objects/io_tentacletrigger.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/gameobject.h"
#include "engine/world/worldtables.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"
#include "tests/support/io_manager_fixture.h"
#include "tests/support/script_test_models.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace io_controllers_test
{
constexpr float kStep = 0.1f;
const auto kSwitched = RunOf<ObjRef>(IO_ObjectSwitch::kVars, "mao_Switched");

// A child of the released target's model, which keeps the messages it is sent.
constexpr ModelDescription kSeatedChild = {
    .name = "SeatedChild",
    .key = IO_ChildRelease::kChildModelKey,
    .variablesKey = 0x5C00E7A2,
    .blockSize = 4,
    .vars = scene_models::kReceiverVars,
    .keys = scene_models::kReceiverKeys,
    .data = {.tracks = {scene_models::kReceiverTrackKey}, .events = {}},
};

class ControllersTest : public IoManagerTest
{
protected:
    void SetUp() override
    {
        IoManagerTest::SetUp();
        OpenScene({&IO_ObjectSwitch::kModel, &IO_ColorPulse::kModel, &IO_ChildRelease::kModel,
                   &IO_TentacleTrigger::kModel, &IO_Manager::kModel, &kSeatedChild, &Morvek::kModel},
                  {IO_Manager::kObjectKey});
        StartIoManager();
    }
    void TearDown() override { IoManagerTest::TearDown(); }
    static bool Hidden(const OBJ_GameObject* object) { return (object->secondFlags & OBJ_SF_HIDDEN) != 0; }
    // Each strike takes the Morvek's next pair of tentacles (1 to 4).
    int Strikes() const { return Get(AI_InstanceOfObject(tentacle), Morvek::V<std::int32_t>("mi_Tentacule_Turn")); }
    OBJ_GameObject* Trigger(std::int32_t mode, std::int32_t arm, std::int32_t disarm, std::int32_t onExit = 0)
    {
        OBJ_GameObject* trigger = Actor(IO_TentacleTrigger::kModel, false);
        tentacle = Actor(Morvek::kModel, false);
        setVar<std::int32_t>(trigger, "mi_Mode", mode);
        setVar<std::int32_t>(trigger, "mi_ArmPattern", arm);
        setVar<std::int32_t>(trigger, "mi_DisarmPattern", disarm);
        setVar<std::int32_t>(trigger, "mi_FireOnExit", onExit);
        setVar<ObjRef>(trigger, "mo_Tentacle", RefOf(tentacle));
        setVar<std::int32_t>(trigger, "mi_TentacleNumber", 3);
        setVar<float>(trigger, "mf_RadiusSq", 4.0f);
        AI_RaiseEvent(trigger, kEventInit);
        AI_RaiseEvent(trigger, kEventStart);
        return trigger;
    }
    void Tell(OBJ_GameObject* to, std::int32_t id, std::int32_t parameter)
    {
        AI_Msg_SendId(to, id, parameter);
        Frame(kStep);
    }
    OBJ_GameObject* tentacle = nullptr;
};

TEST_F(ControllersTest, TheObjectSwitchSwitchesItsSetObjectsByIdOrEventCode)
{
    OBJ_GameObject* switcher = Actor(IO_ObjectSwitch::kModel, false);
    OBJ_GameObject* first = Plain();
    OBJ_GameObject* last = Plain();
    SetAt(AI_InstanceOfObject(switcher), kSwitched, 0, RefOf(first));
    SetAt(AI_InstanceOfObject(switcher), kSwitched, 4, RefOf(last));
    AI_RaiseEvent(switcher, kEventInit);
    struct Step
    {
        std::int32_t id;
        std::int32_t code;
        bool hidden;
    };
    const Step steps[] = {{objects::kMsgSwitchOff, 0, true},
                          {objects::kMsgEvent, objects::kMsgSwitchOn, false},
                          {objects::kMsgEvent, objects::kMsgSwitchOff, true},
                          {objects::kMsgSwitchOn, 0, false}};
    for (const Step& s : steps)
    {
        Tell(switcher, s.id, s.code);
        EXPECT_EQ(Hidden(first), s.hidden) << s.id << "/" << s.code;
        EXPECT_EQ(Hidden(last), s.hidden);
    }
    OBJ_GameObject* empty = Actor(IO_ObjectSwitch::kModel);
    Tell(empty, objects::kMsgSwitchOff, 0); // nothing to switch
}

TEST_F(ControllersTest, TheColourArithmeticSplitsAndJoinsInTheMachinesOperators)
{
    OBJ_GameObject* pulse = Actor(IO_ColorPulse::kModel);
    const ObjRef me = RefOf(pulse);
    EXPECT_EQ(var<std::int32_t>(pulse, "mi_Color"), 0x00FFFFFF);
    EXPECT_EQ(var<std::int32_t>(pulse, "mi_Byte2"), 0xFF);
    struct Case
    {
        std::int32_t b0, b1, b2, b3, colour;
    };
    const Case cases[] = {
        {0x33, 0x33, 0x33, 0, 0x00333333},                       // white at a pulse of 0.2
        {0xFF, 0xFF, 0xFF, 0, 0x00FFFFFF},                       // white at a pulse of 1
        {0, 0x1000001, 0, 0, 0x100},                             // byte 1 keeps its low 24 bits only
        {0, 0, 0, 0x80, static_cast<std::int32_t>(0x80000000u)}, // the shift wraps
    };
    for (const Case& c : cases)
    {
        std::int32_t colour = 0;
        IO_ColorPulse::fn_MakeColor(me, &colour, c.b0, c.b1, c.b2, c.b3);
        EXPECT_EQ(colour, c.colour) << std::hex << c.colour;
    }
    std::int32_t top = 0;
    IO_ColorPulse::fn_GetByte3(me, &top, static_cast<std::int32_t>(0xF0000000u));
    EXPECT_EQ(top, -16) << "the shift keeps the sign";
}

TEST_F(ControllersTest, TheChildReleasePlacesItsTargetOnceAndSleepsUntilAMessage)
{
    UseTestWorld(); // its children are looked for in the current world
    OBJ_GameObject* release = Actor(IO_ChildRelease::kModel, false);
    OBJ_GameObject* target = Plain();
    AI_Obj_SetPosition(release, {5.0f, 6.0f, 7.0f});
    setVar<ObjRef>(release, "mo_Target", RefOf(target));
    setVar<std::int32_t>(release, "mi_CopyPosition", 1);
    // Children hanging from the target in the world: one runs the seated model, the other does not.
    OBJ_GameObject* seated = Actor(kSeatedChild, false, OBJ_ID_BASE_DATA | OBJ_ID_ATTACHED);
    OBJ_GameObject* other = Plain(OBJ_ID_BASE_DATA | OBJ_ID_ATTACHED);
    AI_Msg_EnableReceive(other);
    for (OBJ_GameObject* child : {seated, other})
    {
        child->base->hierarchy->father = target;
        child->secondFlags |= OBJ_SF_ACTIVE;
        WOR_Table_Push(&World()->allObjects, child);
    }
    Frame(kStep);
    EXPECT_FLOAT_EQ(PositionOf(RefOf(target)).x, 5.0f);
    EXPECT_NE(release->extended->extendedBits & AI_kWaitForMessage, 0) << "asleep until a message";
    AI_Obj_SetPosition(release, {1.0f, 1.0f, 1.0f});
    Frames(3, kStep);
    EXPECT_FLOAT_EQ(PositionOf(RefOf(target)).x, 5.0f) << "once";
    std::vector<std::int32_t> told;
    for (const ReceivedMessage& r : Received())
    {
        EXPECT_EQ(r.receiver, seated);
        EXPECT_EQ(r.message.sender, RefOf(release));
        told.push_back(r.message.id * 1000 + r.message.i1);
    }
    EXPECT_EQ(told, (std::vector<std::int32_t>{objects::kMsgNotify * 1000 + 107})) << "re-seated once";
    EXPECT_EQ(AI_Msg_TakeLast(other)->id, 0) << "a child of another model is not told";
    for (OBJ_GameObject* child : {seated, other})
    {
        WOR_Table_Remove(&World()->allObjects, child);
    }
}

TEST_F(ControllersTest, TheTentacleTriggerArmsByItsPatternsAndStrikesByItsMode)
{
    const std::int32_t onEvent206 = (objects::kEventOn << 16) | objects::kMsgEvent;
    OBJ_GameObject* armed = Trigger(2, onEvent206, objects::kMsgSwitchOff);
    Tell(armed, objects::kMsgEvent, objects::kEventOff);
    EXPECT_EQ(var<std::int32_t>(armed, "mi_Armed"), 0) << "Event 207 is not the pattern";
    Tell(armed, objects::kMsgEvent | 0x3000000, objects::kEventOn);
    EXPECT_EQ(var<std::int32_t>(armed, "mi_Armed"), 1) << "the id is taken in 24 bits";
    EXPECT_EQ(var<std::int32_t>(armed, "mi_Flags"), 2);
    EXPECT_EQ(Strikes(), 1) << "mode 2 strikes as it is armed";
    Tell(armed, objects::kMsgSwitchOff, 0);
    EXPECT_EQ(var<std::int32_t>(armed, "mi_Flags"), 4);
    Tell(armed, objects::kMsgEvent, objects::kEventOn);
    EXPECT_EQ(Strikes(), 2) << "and at each arming";

    // A message of the arm pattern's id is never a disarm, even with another parameter.
    OBJ_GameObject* same = Trigger(2, objects::kMsgSwitchOn, objects::kMsgSwitchOn | (5 << 16));
    Tell(same, objects::kMsgSwitchOn, 9);
    Tell(same, objects::kMsgSwitchOn, 5);
    EXPECT_EQ(var<std::int32_t>(same, "mi_Armed"), 1);

    // Mode 1, firing on the way out: in, out, in, out strikes once.
    AI_Obj_SetPosition(Puppet(), {1.0f, 0.0f, 0.0f});
    OBJ_GameObject* circle = Trigger(1, objects::kMsgSwitchOn, objects::kMsgSwitchOff, 1);
    Tell(circle, objects::kMsgSwitchOn, 0);
    for (float x : {1.0f, 5.0f, 1.0f, 5.0f})
    {
        AI_Obj_SetPosition(Puppet(), {x, 0.0f, 0.0f});
        Frame(kStep);
    }
    EXPECT_EQ(Strikes(), 1);
    EXPECT_EQ(var<std::int32_t>(circle, "mi_Fired"), 1);
}

TEST_F(ControllersTest, ATypedTentacleTriggerRemovedMidRunLeavesTheTypedList)
{
    OBJ_GameObject* typed = Trigger(0, objects::kMsgSwitchOn, objects::kMsgSwitchOff);
    std::int32_t count = 0;
    IO_Manager::fn_GetTypedIOCount(IO_Manager::Object(), &count, objects::kTypeTentacleTrigger);
    EXPECT_EQ(count, 1);
    Tell(typed, objects::kMsgSwitchOn, 0);
    AI_RaiseEvent(typed, kEventRemoval);
    IO_Manager::fn_GetTypedIOCount(IO_Manager::Object(), &count, objects::kTypeTentacleTrigger);
    EXPECT_EQ(count, 0);
    Frames(3, kStep);
}

} // namespace io_controllers_test
