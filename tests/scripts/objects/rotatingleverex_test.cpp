// The lever with step tables in the player's hands: limits, quarter stops, the values it sends, slaves,
// activation, the saved angle, and the door it opens.
#include "scripts/objects/rotatingleverex.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/airecord.h"
#include "engine/world/engglobals.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_movingdoor.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/rotatingleverex_vars.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <string>

using namespace scripts;

namespace rotatingleverex_test
{
using namespace scripts::RotatingLeverEx;
constexpr float kStep = 0.1f;
// Rounded factor from degrees to radians: 90 times 0.017453 is 1.57077, which lies within the 1e-5
// tolerance of the 1.570777 that the tests expect for a converted limit.
constexpr float kRadian = 0.017453f;

// Builds levers by hand in a scene with a running IO manager. Tests change a lever through the
// callback of Lever, drive it with Rotate and Frame, and then read its variables or the messages
// received.
class LeverTest : public ScriptTest
{
protected:
    // The order matters: the manager has to be mapped and started before a lever's start registers
    // with it, and the watcher has to exist before Lever stores its reference.
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&kModel, &IO_MovingDoor::kModel, &IO_Manager::kModel}, {IO_Manager::kObjectKey});
        universe = Instance(tvm_tools::AiVariablesFile{.variables = {tvm_tools::AiArray("state", type::Int, {64})}});
        ENG_UniverseInstance = universe;
        ioManager = Actor(IO_Manager::kModel, false);
        MapObject(IO_Manager::kObjectKey, ioManager);
        AI_RaiseEvent(ioManager, kEventInit);
        AI_RaiseEvent(ioManager, kEventStart);
        watcher = Receiver();
    }
    void TearDown() override
    {
        // Drops the global reference before the base fixture takes the scene down, so no later
        // test sees a stale universe instance.
        ENG_UniverseInstance = nullptr;
        ScriptTest::TearDown();
    }
    // A lever looking along +y, turning between -90 and 90 degrees, reporting to the watcher, id 5.
    OBJ_GameObject* Lever(const std::function<void(OBJ_GameObject*)>& more = [](OBJ_GameObject*) {})
    {
        OBJ_GameObject* lever = Actor(kModel, false);
        AI_Obj_SetSightAndUp(lever, {0, 1, 0}, {0, 0, 1});
        setVar<float>(lever, "mf_MaxAngle", 90.0f);
        setVar<float>(lever, "mf_MinAngle", -90.0f);
        setVar<std::int32_t>(lever, "mi_IOId", 5);
        setVar<std::int32_t>(lever, "mi_Interactive", 1);
        SetAt(AI_InstanceOfObject(lever), mao_EventObjects, 0, RefOf(watcher));
        // Runs after the defaults and before init, so a test can replace a default and fill the
        // lists that init counts. Limits set here are still in degrees, because init converts
        // them.
        more(lever);
        AI_RaiseEvent(lever, kEventInit);
        AI_RaiseEvent(lever, kEventStart);
        return lever;
    }
    float Rotate(OBJ_GameObject* lever, float change, std::int32_t forward = 1)
    {
        // Starts at a value no turn in these tests can give, so a call that writes no result shows
        // up in the check.
        float out = -99.0f;
        fn_Rotate(RefOf(lever), &out, change, forward);
        return out;
    }
    std::int32_t Flags(OBJ_GameObject* lever) { return var<std::int32_t>(lever, "mi_Flags"); }
    float Angle(OBJ_GameObject* lever) { return var<float>(lever, "mf_Angle"); }
    // The Event codes the receiver got, in order.
    std::vector<std::int32_t> Codes(OBJ_GameObject* receiver)
    {
        std::vector<std::int32_t> codes;
        for (const ReceivedMessage& r : Received())
        {
            // Follow messages to slaves and other ids are left out here; tests that need them walk
            // the received list themselves.
            if (r.receiver == receiver && r.message.id == objects::kMsgEvent)
            {
                codes.push_back(r.message.i1);
            }
        }
        return codes;
    }

    AI_Instance* universe = nullptr;
    OBJ_GameObject* ioManager = nullptr;
    OBJ_GameObject* watcher = nullptr;
};

// Follows a lever from init to removal: limits become radians, list entries are counted up to the
// first gap, start registers it as type 3 under its id and turns its sight to the saved angle.
TEST_F(LeverTest, InitConvertsTheLimitsCountsItsListsAndStartRegistersAndOrientsIt)
{
    OBJ_GameObject* slave = Receiver();
    OBJ_GameObject* lever = Lever(
        [&](OBJ_GameObject* l)
        {
            SetAt(AI_InstanceOfObject(l), mao_Slaves, 0, RefOf(slave));
            SetAt(AI_InstanceOfObject(l), mao_Slaves, 2, RefOf(slave)); // after a gap: not counted
            // The angle is given in radians already, unlike the limits, which are in degrees until
            // init has run. Both come to a quarter turn, so the lever starts on its upper limit.
            setVar<float>(l, "mf_Angle", 90.0f * kRadian);
        });
    EXPECT_NEAR(var<float>(lever, "mf_MaxAngle"), 1.570777f, 1e-5f);
    EXPECT_EQ(var<std::int32_t>(lever, "mi_SlaveCount"), 1);
    EXPECT_EQ(var<std::int32_t>(lever, "mi_EventObjectCount"), 1);
    EXPECT_EQ(Flags(lever) & kAtMax, kAtMax) << "a lever starting on its upper limit knows it";
    std::int32_t type = 0;
    IO_Manager::fn_GetIOType(RefOf(ioManager), &type, RefOf(lever));
    EXPECT_EQ(type, 3);
    // Starts as no object, so the lookup has to write the lever's reference for the check to hold.
    ObjRef found = kNoObject;
    IO_Manager::fn_GetIO(RefOf(ioManager), &found, 5);
    EXPECT_EQ(found, RefOf(lever));
    MATH_Vector sight{};
    AI_Obj_GetSight(lever, &sight);
    EXPECT_NEAR(sight.x, 1.0f, 1e-4f) << "turned a quarter clockwise from +y";
    EXPECT_NEAR(sight.y, 0.0f, 1e-4f);
    AI_RaiseEvent(lever, kEventRemoval);
    IO_Manager::fn_GetIO(RefOf(ioManager), &found, 5);
    EXPECT_EQ(found, kNoObject) << "the removal listener unregisters it";
}

// Turns twice by 1.0 against a limit of about 1.5708, so the second turn is cut to about 0.5708,
// and then checks what the lock refuses until a switch-on message clears it.
TEST_F(LeverTest, ATurnPastALimitStopsOnItReportsOnlyThePartUpToItAndLocksWhereAsked)
{
    OBJ_GameObject* gate = Receiver();
    // The flag is set on the gate before it registers as a GP, the same order as in the other
    // lever test.
    AI_Obj_ChangeControlFlags(gate, 0x40000, 0);
    IO_Manager::fn_RegisterGP(RefOf(ioManager), RefOf(gate));
    OBJ_GameObject* lever = Lever(
        [](OBJ_GameObject* l)
        {
            Set(AI_InstanceOfObject(l), mi_LimitMessagesOn, 1);
            Set(AI_InstanceOfObject(l), mi_LockAtLimit, 1);
            SetAt(AI_InstanceOfObject(l), mai_ActionAtMax, 0, 1);
        });
    EXPECT_FLOAT_EQ(Rotate(lever, 1.0f), 1.0f);
    Frame(kStep);
    const float max = var<float>(lever, "mf_MaxAngle");
    EXPECT_NEAR(Rotate(lever, 1.0f), max - 1.0f, 1e-6f);
    // Compared exactly: a turn that is cut has to leave the limit value itself as the angle, not a
    // sum that only comes near it.
    EXPECT_EQ(Angle(lever), max);
    EXPECT_EQ(Flags(lever) & (kAtMax | kLocked), kAtMax | kLocked);
    Frame(kStep);
    const std::vector<std::int32_t> told = Codes(watcher);
    // Ends the test when nothing was told, since front on an empty vector is undefined.
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front(), objects::kEventOn) << "action 1 at the upper limit";
    EXPECT_EQ(Codes(gate), std::vector<std::int32_t>{objects::kEventReport});
    // Starts at -1, so the zero checked below must have been written by the call. The same holds
    // for the -1 in can.
    float speed = -1.0f;
    fn_GetTurnSpeed(RefOf(lever), &speed, RefOf(watcher), 0.6f, 1);
    EXPECT_EQ(speed, 0.0f) << "locked";
    std::int32_t can = -1;
    fn_CanTurn(RefOf(lever), &can, {1, 0, 0});
    EXPECT_EQ(can, 0);
    // The message is handled in the frame that follows, so the lock flag is read only after it.
    Send(lever, watcher, objects::kMsgSwitchOn);
    Frame(kStep);
    EXPECT_EQ(Flags(lever) & kLocked, 0) << "110 unlocks";
}

// Compares push, pull and a quarter-mode lever for the same actor and the same input, so that only
// the direction argument or the mode can make the results differ.
TEST_F(LeverTest, TheTurnSpeedIsTheFramesShareWithTheSignOfPushOrPull)
{
    OBJ_GameObject* lever = Lever();
    OBJ_GameObject* quarter = Lever([](OBJ_GameObject* l) { Set(AI_InstanceOfObject(l), mi_QuarterMode, 1); });
    AI_Obj_SetSightAndUp(watcher, {1, 1, 0}, {0, 0, 1});
    // The speed is a share of the frame, so a frame of known length has to pass before it is asked
    // for.
    Frame(kStep);
    float push = 0.0f, pull = 0.0f, slow = 0.0f;
    fn_GetTurnSpeed(RefOf(lever), &push, RefOf(watcher), 0.6f, 1);
    fn_GetTurnSpeed(RefOf(lever), &pull, RefOf(watcher), 0.6f, -1);
    fn_GetTurnSpeed(RefOf(quarter), &slow, RefOf(watcher), 0.6f, 1);
    // 0.075 is 0.75 a second over a 0.1 step. Only the size is fixed here; the next check asks
    // that pull has the opposite sign. In quarter mode 0.5 a second gives 0.05.
    EXPECT_NEAR(std::fabs(push), 0.075f, 1e-6f);
    EXPECT_EQ(pull, -push);
    EXPECT_NEAR(slow, push * 0.5f / 0.75f, 1e-6f) << "quarter turns go slower";
    // Emptied so that the comparison below sees just what the call without an actor reports.
    m_diagnostics.clear();
    fn_GetTurnSpeed(RefOf(lever), &push, kNoObject, 0.6f, 1);
    EXPECT_EQ(m_diagnostics, std::vector<std::string>{"IO_RotatingLever : Invalid Actor"});
}

// Runs one movement to its natural end and breaks a second one off by release. The first gives
// code 2 and the second 4321, so the two endings can be told apart.
TEST_F(LeverTest, AMovementEndsInTheFirstFrameWithoutATurnAndAReleaseWhileMovingSaysSo)
{
    OBJ_GameObject* lever = Lever([](OBJ_GameObject* l) { Set(AI_InstanceOfObject(l), mi_LimitMessagesOn, 1); });
    Rotate(lever, 0.1f);
    EXPECT_EQ(Flags(lever) & kMoving, kMoving);
    Frame(kStep);
    Rotate(lever, 0.1f);
    Frame(kStep);
    EXPECT_EQ(Flags(lever) & kMoving, kMoving) << "turned every frame";
    // This is the first frame with no turn before it, so the movement ends here and not two frames
    // earlier, when the first turn's frame was over.
    Frame(kStep);
    EXPECT_EQ(Flags(lever) & kMoving, 0);
    // The track that ran the movement has to be empty again, not merely the flag cleared.
    EXPECT_EQ(AI_InstanceOfObject(lever)->tracks[2].function, nullptr);
    Frame(kStep);
    EXPECT_EQ(Codes(watcher), std::vector<std::int32_t>{2}) << "the stop, once";
    // Starts a new movement and releases it before any frame, so the release meets a lever that is
    // still moving.
    Rotate(lever, -0.1f);
    std::int32_t out = 0;
    fn_Release(RefOf(lever), &out);
    EXPECT_EQ(out, 1);
    Frame(kStep);
    EXPECT_EQ(Codes(watcher), (std::vector<std::int32_t>{2, 4321}));
    EXPECT_EQ(Flags(lever) & (kMoving | kHeld), 0);
}

// Checks that a quarter lever halts on each quarter although it is pushed further, and that each
// new quarter sends its own table entry once.
TEST_F(LeverTest, QuarterTurnsStopAtEachQuarterAndTheStepTablesGoOutOnlyOnANewStep)
{
    OBJ_GameObject* door = Receiver();
    OBJ_GameObject* lever = Lever(
        [&](OBJ_GameObject* l)
        {
            AI_Instance* self = AI_InstanceOfObject(l);
            Set(self, mi_QuarterMode, 1);
            // Free rotation goes with both limits at zero here, so the quarter stops are what
            // halts the lever.
            Set(self, mi_FreeRotation, 1);
            Set(self, mf_MaxAngle, 0.0f);
            Set(self, mf_MinAngle, 0.0f);
            Set(self, mf_LastStopAngle, kStopUnknown);
            Set(self, mi_StepMessagesOn, 1);
            // Direction 1 is what a negative turn leaves behind, as the saved state test shows, so
            // the first positive turn here is a reversal.
            Set(self, mi_Direction, 1);
            for (std::int64_t quarter = 0; quarter < 4; ++quarter)
            {
                SetAt(self, kTableA.target, {0, 0, quarter}, RefOf(door));
                // The action number carries its quarter, so a received 103 proves that the entry
                // of quarter 3 was used.
                SetAt(self, kTableA.action, {0, 0, quarter}, 100 + static_cast<std::int32_t>(quarter));
            }
        });
    // The first movement takes the present angle as its last stop and runs to the next quarter.
    for (int f = 0; f < 4; ++f)
    {
        // Four turns of 0.5 ask for 2.0, more than the quarter turn of about 1.57, so the last one
        // is cut at the stop.
        Rotate(lever, 0.5f);
        Frame(kStep);
    }
    EXPECT_NEAR(Angle(lever), kQuarterTurn, 1e-6f);
    std::int32_t stop = 0;
    fn_IsAtStop(RefOf(lever), &stop);
    EXPECT_EQ(stop, 4);
    // A positive turn counts the quarter down and wraps, so 0 becomes 3 here and the next movement
    // makes it 2.
    EXPECT_EQ(var<std::int32_t>(lever, "mi_Quarter"), 3);
    // A frame without a turn ends the movement, which lets the next Rotate begin a new one from
    // this stop.
    Frame(kStep);
    // The same direction again after a stop steps the quarter once more.
    for (int f = 0; f < 4; ++f)
    {
        Rotate(lever, 0.5f);
        Frame(kStep);
    }
    EXPECT_NEAR(Angle(lever), 2 * kQuarterTurn, 1e-5f);
    EXPECT_EQ(var<std::int32_t>(lever, "mi_Quarter"), 2);
    Frame(kStep);
    EXPECT_EQ(Codes(door), (std::vector<std::int32_t>{103, 102}));
    for (const ReceivedMessage& r : Received())
    {
        if (r.receiver == door)
        {
            EXPECT_EQ(r.message.sender, RefOf(door)) << "the table's messages carry their target first";
            EXPECT_EQ(r.message.object, RefOf(lever));
        }
    }
}

// The first positive movement reverses the set direction and steps from quarter 0 to 3, sending
// that quarter's entries. The second keeps the direction without having reached a stop, so it does
// not step and sends nothing.
TEST_F(LeverTest, TwoMovementsInOneDirectionWithoutAStopSendTheTablesOnce)
{
    OBJ_GameObject* door = Receiver();
    OBJ_GameObject* lever = Lever(
        [&](OBJ_GameObject* l)
        {
            AI_Instance* self = AI_InstanceOfObject(l);
            Set(self, mi_StepMessagesOn, 1);
            Set(self, mi_Direction, 1);
            SetAt(self, kTableA.target, {0, 0, 3}, RefOf(door));
            SetAt(self, kTableA.action, {0, 0, 3}, 2);
            // Entry 4 is filled while the ones before it stay empty, so the sender has to go past
            // empty entries to reach it.
            SetAt(self, kTableB.target, {4, 0, 3}, RefOf(door));
            SetAt(self, kTableB.action, {4, 0, 3}, 1);
            // The delay puts the action of table B after that of table A, which fixes the order of
            // the two codes checked below.
            SetAt(self, kTableB.delay, {4, 0, 3}, 0.25f);
        });
    for (int movement = 0; movement < 2; ++movement)
    {
        Rotate(lever, 0.1f);
        // The first frame takes the turn and the second has none, so each pass is a complete
        // movement of its own.
        Frames(2, kStep);
    }
    // Another 0.4 seconds pass, longer than the 0.25 delay, so a second sending would have arrived
    // by the time of the check.
    Frames(4, kStep);
    EXPECT_EQ(Codes(door), (std::vector<std::int32_t>{objects::kEventOff, objects::kEventOn}))
        << "table A at once, table B after its delay";
}

// Covers both kinds of follow message. A free lever sends its change times the factor with
// parameter 3, and a limited lever sends how much of its range is left with parameter 1.
TEST_F(LeverTest, SlavesGetTheScaledChangeOrTheRemainingShareOfTheRange)
{
    struct Case
    {
        std::int32_t free;
        std::int32_t parameter;
        float value;
    };
    const float max = 90.0f * kRadian;
    // The free case expects 0.2 times 0.5, which is 0.1. The limited one, at 0.2 in a range from
    // -1.57077 to 1.57077, has 1.37077 of 3.14154 left, about 0.436.
    for (const Case& c : {Case{1, 3, 0.2f * 0.5f}, Case{0, 1, (max - 0.2f) / (2 * max)}})
    {
        SCOPED_TRACE(c.free);
        OBJ_GameObject* slave = Receiver();
        OBJ_GameObject* lever = Lever(
            [&](OBJ_GameObject* l)
            {
                AI_Instance* self = AI_InstanceOfObject(l);
                SetAt(self, mao_Slaves, 0, RefOf(slave));
                Set(self, mi_FreeRotation, c.free);
                Set(self, mf_SlaveFactor, 0.5f);
                if (c.free)
                {
                    Set(self, mf_MaxAngle, 0.0f);
                    Set(self, mf_MinAngle, 0.0f);
                }
            });
        Rotate(lever, 0.2f);
        Rotate(lever, 0.2f, 0); // not forward: the slaves are left alone
        Frame(kStep);
        std::vector<const AI_Message*> got;
        for (const ReceivedMessage& r : Received())
        {
            if (r.receiver == slave)
            {
                got.push_back(&r.message);
            }
        }
        // Exactly one message shows that the second turn sent none; the assertion also guards the
        // indexing below.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0]->id, objects::kMsgFollow);
        EXPECT_EQ(got[0]->i1, c.parameter);
        EXPECT_NEAR(got[0]->f1, c.value, 1e-5f);
        // Matters most for the free lever: with both limits at zero it must not take itself to be
        // on one of them.
        EXPECT_EQ(Flags(lever) & (kAtMax | kAtMin), 0);
    }
}

// Joins two real levers: the follow message of the master is handled by the slave, which turns the
// share back into an angle within its own range.
TEST_F(LeverTest, ASlaveLeverFollowsItsMaster)
{
    OBJ_GameObject* slave = Lever();
    OBJ_GameObject* master =
        Lever([&](OBJ_GameObject* l) { SetAt(AI_InstanceOfObject(l), mao_Slaves, 0, RefOf(slave)); });
    const float max = var<float>(master, "mf_MaxAngle");
    // At -max the remaining share is (max + max) / (2 * max), which is 1, so the slave goes to the
    // top of its range.
    Rotate(master, -max);
    Frame(kStep);
    EXPECT_NEAR(Angle(slave), max, 1e-5f) << "the master at its lower end puts the slave at its upper one";
}

TEST_F(LeverTest, TheActivationValueWaitsItsDelayAndALaterReleaseSendsNeitherValue)
{
    struct Case
    {
        float delay;
        int framesHeld;
        std::vector<std::int32_t> codes;
    };
    // The delay is weighed against the time held. Eight frames are 0.8 seconds and outlast 0.5, so
    // both codes come; two frames are 0.2 seconds, so the activation value is dropped and the
    // release stays silent too.
    for (const Case& c : {Case{0.0f, 1, {260, 261}}, Case{0.5f, 8, {260, 261}}, Case{0.5f, 2, {}}})
    {
        SCOPED_TRACE(testing::Message() << c.delay << " " << c.framesHeld);
        OBJ_GameObject* told = Receiver();
        OBJ_GameObject* lever = Lever(
            [&](OBJ_GameObject* l)
            {
                AI_Instance* self = AI_InstanceOfObject(l);
                Set(self, mi_ActivationMessagesOn, 1);
                Set(self, mf_ActivationDelay, c.delay);
                // Takes the slot in which Lever put the watcher, so each case reads the codes of
                // its own receiver.
                SetAt(self, mao_EventObjects, 0, RefOf(told));
            });
        std::int32_t out = 0;
        fn_Activate(RefOf(lever), &out);
        EXPECT_EQ(out, 1);
        fn_Activate(RefOf(lever), &out);
        EXPECT_EQ(out, 0) << "already held";
        Frames(c.framesHeld, kStep);
        fn_Release(RefOf(lever), &out);
        // One second is longer than either delay, so an activation value that was not cancelled
        // would still show up.
        Frames(10, kStep);
        EXPECT_EQ(Codes(told), c.codes);
    }
}

// Saves a turned lever, checks the packed record, wipes the variables and loads them again. The
// last part shows the warning that a lever without an owner key gives.
TEST_F(LeverTest, TheSavedAngleFlagsDirectionAndQuarterComeBackUnderTheOwnerKey)
{
    const std::int32_t owner = 0x5C00E3A1;
    OBJ_GameObject* lever = Lever([&](OBJ_GameObject* l) { Set(AI_InstanceOfObject(l), mk_owner, owner); });
    std::int32_t has = -1;
    fn_HasSavedState(RefOf(lever), &has);
    EXPECT_EQ(has, 0);
    // Besides the angle this sets the moving flag and direction 1, which gives the record
    // something other than zero to hold.
    Rotate(lever, -0.3f);
    Set(AI_InstanceOfObject(lever), mi_Quarter, 2);
    fn_Mem_Save(RefOf(lever));
    fn_HasSavedState(RefOf(lever), &has);
    EXPECT_EQ(has, 1);
    {
        // The record functions take no lever, so they are called inside a procedure frame of the
        // lever, which the block closes again before the load.
        Procedure frame(lever);
        ASSERT_EQ(AI_InstRec_Find(owner), 1);
        // Flags sit at the bottom, the direction counts 256 and the quarter 512, so direction 1
        // and quarter 2 add 256 and 1024.
        EXPECT_EQ(AI_InstRec_GetValue(), kMoving + 256 * 1 + 512 * 2);
    }
    AI_Instance* self = AI_InstanceOfObject(lever);
    Set(self, mf_Angle, 0.0f);
    Set(self, mi_Flags, 0);
    Set(self, mi_Quarter, 0);
    Set(self, mi_Direction, 0);
    // Any known value will do here: the load has to replace it with kStopUnknown, after which the
    // next movement takes its present angle as the last stop.
    Set(self, mf_LastStopAngle, 1.0f);
    fn_Mem_Load(RefOf(lever));
    EXPECT_NEAR(Angle(lever), -0.3f, 1e-6f);
    EXPECT_EQ(Flags(lever), kMoving);
    EXPECT_EQ(var<std::int32_t>(lever, "mi_Direction"), 1);
    EXPECT_EQ(var<std::int32_t>(lever, "mi_Quarter"), 2);
    EXPECT_EQ(var<float>(lever, "mf_LastStopAngle"), kStopUnknown);

    // Cleared before the lever is made, because its start already tries to load and gives the
    // first of the two warnings.
    m_diagnostics.clear();
    OBJ_GameObject* unowned = Lever();
    fn_Mem_Save(RefOf(unowned));
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(),
                         "The Owner's Key is not set. The object will not be where it is currently, but will be "
                         "replace to it's original position"),
              2)
        << "at load and at save";
}

// Feeds fn_SetAngle plain, negative, quarter-mode and enormous angles. The stored angle is the
// given one brought into a single turn and negated, and the target lies a quarter turn above it.
TEST_F(LeverTest, SetAngleNormalisesSnapsToAQuarterAndSurvivesAHugeAngle)
{
    struct Case
    {
        std::int32_t quarterMode;
        float given;
        float angle;
        std::int32_t quarter;
    };
    // -1.0 becomes 5.283185 in the turn and is stored as -5.283185. Snapping rounds down: 1.7 is
    // 1.08 quarters and gives 1, while 6.2 is 3.95 quarters and gives 3, not a full turn.
    for (const Case& c :
         {Case{0, 1.0f, -1.0f, 0}, Case{0, -1.0f, -(6.283185f - 1.0f), 0}, Case{1, 1.7f, -kQuarterTurn, 1},
          Case{1, 6.2f, -3 * kQuarterTurn, 3}, Case{1, 3.0e30f, -1.0f, -1}})
    {
        SCOPED_TRACE(c.given);
        OBJ_GameObject* lever =
            Lever([&](OBJ_GameObject* l) { Set(AI_InstanceOfObject(l), mi_QuarterMode, c.quarterMode); });
        fn_SetAngle(RefOf(lever), c.given);
        // A quarter of -1 marks the huge angle, where no exact result is expected. At 3.0e30
        // taking a full turn away does not change a float, so repeated subtraction would never
        // finish.
        if (c.quarter < 0)
        {
            EXPECT_TRUE(std::isfinite(Angle(lever))) << "a huge angle ends in the turn, not in an endless loop";
            continue;
        }
        EXPECT_NEAR(Angle(lever), c.angle, 1e-5f);
        EXPECT_EQ(var<std::int32_t>(lever, "mi_Quarter"), c.quarter);
        EXPECT_NEAR(var<float>(lever, "mf_TargetAngle"), c.angle + kQuarterTurn, 1e-5f);
    }
}

// Uses real doors to tell the two ways of opening apart: a refresh has the door fully open after
// one frame, while a turn lets it travel for its open duration.
TEST_F(LeverTest, ARefreshOpensItsDoorAtOnceAndATurnOpensItThroughItsRequest)
{
    OBJ_GameObject* door = Actor(IO_MovingDoor::kModel, false);
    setVar<MATH_Vector>(door, "mv_Translation", {0, 0, 3});
    setVar<float>(door, "mf_OpenDuration", 1.0f);
    setVar<float>(door, "mf_CloseDuration", 1.0f);
    // Keeps the door from closing by itself, so its position can be checked at the end.
    setVar<std::int32_t>(door, "mi_StayOpen", 1);
    AI_RaiseEvent(door, kEventInit);
    AI_RaiseEvent(door, kEventStart);
    OBJ_GameObject* refreshed = Lever(
        [&](OBJ_GameObject* l)
        {
            AI_Instance* self = AI_InstanceOfObject(l);
            Set(self, mi_Direction, 1);
            // The refresh runs the entry of the present direction 1 and quarter 0 without a step,
            // so the indexes are those values as they stand.
            SetAt(self, kTableA.target, {0, 1, 0}, RefOf(door));
            SetAt(self, kTableA.action, {0, 1, 0}, 1);
        });
    // Sent straight to the lever as an event with code 712, with no turn involved. An ordinary
    // opening takes 1.0 second, so a height of 3.0 after one 0.1 frame must come from a snap.
    AI_Msg_SendFull(refreshed, objects::kMsgEvent, watcher, nullptr, {}, {}, 0, 0, 712, 0);
    Frame(kStep);
    EXPECT_EQ(var<std::int32_t>(door, "mi_State"), 6) << "open";
    EXPECT_FLOAT_EQ(PositionOf(RefOf(door)).z, 3.0f) << "snapped open";

    OBJ_GameObject* door2 = Actor(IO_MovingDoor::kModel, false);
    setVar<MATH_Vector>(door2, "mv_Translation", {0, 0, 3});
    setVar<float>(door2, "mf_OpenDuration", 1.0f);
    setVar<std::int32_t>(door2, "mi_StayOpen", 1);
    AI_RaiseEvent(door2, kEventInit);
    AI_RaiseEvent(door2, kEventStart);
    OBJ_GameObject* turned = Lever(
        [&](OBJ_GameObject* l)
        {
            AI_Instance* self = AI_InstanceOfObject(l);
            Set(self, mi_StepMessagesOn, 1);
            // From direction 0 a negative turn is a reversal. It steps the quarter from 0 up to 1,
            // which is why the entry sits at direction 1, quarter 1.
            Set(self, mi_Direction, 0);
            SetAt(self, kTableA.target, {0, 1, 1}, RefOf(door2));
            SetAt(self, kTableA.action, {0, 1, 1}, 1);
        });
    for (int f = 0; f < 20; ++f)
    {
        // Twenty turns add up to -1.5, just inside the lower limit of about -1.5708, and their two
        // seconds give the door time for its one second of travel.
        Rotate(turned, -0.075f);
        Frame(kStep);
    }
    EXPECT_LT(Angle(turned), 0.0f);
    EXPECT_FLOAT_EQ(PositionOf(RefOf(door2)).z, 3.0f) << "the turned lever opened the door";
}

} // namespace rotatingleverex_test

namespace rotatingleverex_test
{
constexpr std::uint32_t kLeverKey = 0x5C00E3C1;
constexpr std::uint32_t kGateDoorKey = 0x5C00E3C2;

// Leaves the objects to LoadScene instead of making them by hand. The manager comes with the
// scene, so only the universe instance is prepared here.
class LeverSceneTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        universe = Instance(tvm_tools::AiVariablesFile{.variables = {tvm_tools::AiArray("state", type::Int, {64})}});
        ENG_UniverseInstance = universe;
    }
    void TearDown() override
    {
        ENG_UniverseInstance = nullptr;
        ScriptTest::TearDown();
    }
    AI_Instance* universe = nullptr;
};

// Takes the whole path in a loaded level: init and start run by loading, then grip, turn and
// release, with the door opening from a single table entry.
TEST_F(LeverSceneTest, ALeverTurnedInALoadedLevelOpensTheDoorItsStepTableNames)
{
    // Overrides are raw 32-bit words, so floats are passed by their bit pattern while integers go
    // in as they are. The single word for mv_Translation fills its x, so this door slides along x.
    const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    LoadScene({{.key = IO_Manager::kObjectKey, .model = &IO_Manager::kModel, .messageQueue = true},
               {.key = kGateDoorKey,
                .model = &IO_MovingDoor::kModel,
                .overrides = {{"mv_Translation", bits(3.0f)},
                              {"mf_OpenDuration", bits(1.0f)},
                              {"mf_CloseDuration", bits(1.0f)},
                              {"mi_StayOpen", 1}},
                .messageQueue = true},
               {.key = kLeverKey,
                .model = &kModel,
                .overrides = {{"mf_MaxAngle", bits(90.0f)},
                              {"mf_MinAngle", bits(-90.0f)},
                              {"mi_IOId", 5},
                              {"mi_Interactive", 1},
                              {"mk_owner", kLeverKey},
                              {"mi_StepMessagesOn", 1},
                              {"mi_Direction", 1},
                              {"mi_Quarter", 1}},
                .messageQueue = true}});
    OBJ_GameObject* lever = Placed(kLeverKey);
    OBJ_GameObject* door = Placed(kGateDoorKey);
    ASSERT_NE(lever, nullptr);
    ASSERT_NE(door, nullptr);
    // The first step of a positive turn from quarter 1 runs quarter 0's entries.
    SetAt(AI_InstanceOfObject(lever), kTableA.target, {0, 0, 0}, RefOf(door));
    // Written after loading, when init and start have already run; the entry is looked up at the
    // step, so it still takes effect.
    SetAt(AI_InstanceOfObject(lever), kTableA.action, {0, 0, 0}, 1);
    EXPECT_NEAR(var<float>(lever, "mf_MaxAngle"), 1.570777f, 1e-5f) << "init ran";
    std::int32_t type = 0;
    IO_Manager::fn_GetIOType(RefOf(Placed(IO_Manager::kObjectKey)), &type, RefOf(lever));
    EXPECT_EQ(type, 3) << "start registered it";
    // Taken before the turn, so the final check measures the door's travel and not its place in
    // the level.
    const float closed = PositionOf(RefOf(door)).x;
    std::int32_t held = 0;
    fn_Activate(RefOf(lever), &held);
    ASSERT_EQ(held, 1);
    for (int f = 0; f < 10; ++f)
    {
        float applied = 0.0f;
        // Ten turns of 0.075 make 0.75, well below the limit, so each is applied in full and the
        // angle checked below is their plain sum.
        fn_Rotate(RefOf(lever), &applied, 0.075f, 1);
        Frame(kStep);
    }
    fn_Release(RefOf(lever), &held);
    // These 1.5 seconds exceed the door's opening time of 1.0, so it has come to rest even if it
    // had only just started at the release.
    Frames(15, kStep);
    EXPECT_NEAR(var<float>(lever, "mf_Angle"), 0.75f, 1e-5f);
    EXPECT_FLOAT_EQ(PositionOf(RefOf(door)).x, closed + 3.0f) << "the door stands open";
}
} // namespace rotatingleverex_test
