/*
 * Drives a sliding door through its cycle and checks its state and height after each stretch of
 * frames. Door fills in the variables and raises the init and start events, Open or a direct
 * message asks for a move, and State and Height read the result once frames have run. The timing
 * tests rely on the default schedule of 1 s to open, 2 s of waiting and 1 s to close. The save
 * test skips the moves, writes the state directly and builds a second door with the same owner to
 * read it back. All the doors share a manager and a universe instance that have to exist before
 * the first door starts.
 */
#include "scripts/objects/io_movingdoor.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/airecord.h"
#include "engine/world/engglobals.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_movingdoor_vars.h"
#include "scripts/objects/protocol.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace scripts;

namespace io_movingdoor_test
{
using namespace scripts::IO_MovingDoor;
// Ten frames make a second. A tenth is not exact in binary, so the timing checks leave a frame or
// two of room instead of expecting an exact frame.
constexpr float kStep = 0.1f;

class MovingDoorTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&kModel, &IO_Manager::kModel}, {IO_Manager::kObjectKey});
        // Provides the "state" array of 64 ints and must be in the global before a door starts, as
        // a door looks for its saved state then.
        universe = Instance(tvm_tools::AiVariablesFile{.variables = {tvm_tools::AiArray("state", type::Int, {64})}});
        ENG_UniverseInstance = universe;
        ioManager = Actor(IO_Manager::kModel, false);
        MapObject(IO_Manager::kObjectKey, ioManager);
        AI_RaiseEvent(ioManager, kEventInit);
        AI_RaiseEvent(ioManager, kEventStart);
        opener = Receiver();
    }
    void TearDown() override
    {
        // Cleared before the base class ends the scene, so the global does not outlive the
        // instance it points to.
        ENG_UniverseInstance = nullptr;
        ScriptTest::TearDown();
    }
    // A door sliding 3 units up, opening and closing in 1 s, open for 2 s.
    OBJ_GameObject* Door(const std::function<void(OBJ_GameObject*)>& more = [](OBJ_GameObject*) {})
    {
        OBJ_GameObject* door = Actor(kModel, false);
        setVar<MATH_Vector>(door, "mv_Translation", {0, 0, 3});
        setVar<float>(door, "mf_OpenDuration", 1.0f);
        setVar<float>(door, "mf_CloseDuration", 1.0f);
        setVar<float>(door, "mf_OpenWait", 2.0f);
        setVar<std::int32_t>(door, "mi_IOId", 8);
        // Runs after the defaults and before the events, so a test can replace a default or add an
        // owner in time for the door's start to see it.
        more(door);
        AI_RaiseEvent(door, kEventInit);
        AI_RaiseEvent(door, kEventStart);
        return door;
    }
    void Open(OBJ_GameObject* door)
    {
        // The opener goes along as the sender, which is how the door knows whom to tell once it
        // has closed.
        AI_Msg_SendFull(door, objects::kMsgEvent, opener, nullptr, {}, {}, 0, 0, objects::kEventOn, 0);
    }
    float Height(OBJ_GameObject* door) { return PositionOf(RefOf(door)).z; }
    std::int32_t State(OBJ_GameObject* door) { return var<std::int32_t>(door, "mi_State"); }

    AI_Instance* universe = nullptr;
    OBJ_GameObject* ioManager = nullptr;
    OBJ_GameObject* opener = nullptr;
};

TEST_F(MovingDoorTest, ARequestOpensTheDoorWhichWaitsClosesAndTellsItsOpener)
{
    OBJ_GameObject* door = Door();
    EXPECT_EQ(State(door), 0);
    EXPECT_EQ(Height(door), 0.0f);
    Open(door);
    std::vector<std::int32_t> states;
    float openedAt = -1.0f, closedAt = -1.0f;
    // Six seconds leave room for the full cycle of 1 + 2 + 1 = 4 s and for a late frame at each
    // change of state.
    for (int f = 1; f <= 60; ++f)
    {
        Frame(kStep);
        const std::int32_t s = State(door);
        // A state is noted only when it differs from the last one, so the list shows the order of
        // the states and not how many frames each took.
        if (states.empty() || states.back() != s)
        {
            states.push_back(s);
        }
        if (s == kOpen && openedAt < 0)
        {
            openedAt = static_cast<float>(f) * kStep;
            EXPECT_FLOAT_EQ(Height(door), 3.0f);
        }
        // Closing counts only after the door has been open, so a closed state before the opening
        // can't be taken for the end of the cycle.
        if (s == kClosed && openedAt > 0 && closedAt < 0)
        {
            closedAt = static_cast<float>(f) * kStep;
        }
    }
    EXPECT_EQ(states, (std::vector<std::int32_t>{kOpening, kOpen, kClosing, kClosed}));
    EXPECT_LE(openedAt, 1.2f) << "open within its second";
    // Two seconds of waiting and one of closing make 3 s. A shorter gap would mean that the door
    // had cut one of them short.
    EXPECT_GE(closedAt - openedAt, 3.0f) << "the wait, then the closing";
    EXPECT_EQ(Height(door), 0.0f);
    ASSERT_FALSE(Received().empty());
    const AI_Message& told = Received().back().message;
    EXPECT_EQ(told.id, objects::kMsgClosed);
    EXPECT_EQ(told.sender, RefOf(door));
    // Once the door has closed, its track 2 must be empty, with no move still running on it.
    EXPECT_EQ(AI_InstanceOfObject(door)->tracks[2].function, nullptr);
}

TEST_F(MovingDoorTest, AReversalContinuesFromWhereTheDoorIs)
{
    struct Case
    {
        const char* name;
        float framesBefore; // frames of kStep after the open request
        std::int32_t id;
        std::int32_t stateAfter;
        bool rising;
    };
    const Case cases[] = {
        {"110 while closing reopens", 35, objects::kMsgSwitchOn, kOpening, true},
        {"111 while opening closes", 6, objects::kMsgSwitchOff, kClosing, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OBJ_GameObject* door = Door();
        Open(door);
        Frames(static_cast<int>(c.framesBefore), kStep);
        const float before = Height(door);
        // These bounds make sure that the door is between its ends. Close to an end, the 0.3-unit
        // step checked below could be cut short.
        ASSERT_GT(before, 0.5f);
        ASSERT_LT(before, 2.5f);
        Send(door, opener, c.id);
        Frame(kStep);
        EXPECT_EQ(State(door), c.stateAfter);
        // The first frame after the message changes the state but not the height. Restarting from
        // an end instead would make the door jump by more than a unit.
        EXPECT_NEAR(Height(door), before, 1e-4f) << "the new time base starts at the present pose";
        Frame(kStep);
        // 3 units in 1 s are 0.3 units in a frame of 0.1 s, upwards or downwards depending on the
        // case.
        EXPECT_NEAR(Height(door), before + (c.rising ? 0.3f : -0.3f), 1e-3f) << "and moves on from it";
    }
}

// A request while the door stands open moves its time base back by the opening it has had: the wait starts
// again from there, so the door stays open past its first closing time.
TEST_F(MovingDoorTest, ARequestWhileOpenRestartsTheWait)
{
    OBJ_GameObject* door = Door();
    Open(door);
    Frames(25, kStep);
    ASSERT_EQ(State(door), kOpen);
    Open(door);
    // The second request comes at 2.5 s and this check at 3.2 s, when a door on its first schedule
    // would already be closing. The check after ten more frames is at 4.2 s, so the new wait has
    // to end between the two.
    Frames(7, kStep);
    EXPECT_EQ(State(door), kOpen) << "past the first schedule's close at about 3 s";
    EXPECT_EQ(var<std::int32_t>(door, "mi_Retrigger"), 0);
    Frames(10, kStep);
    EXPECT_EQ(State(door), kClosing) << "the new wait is over";
}

TEST_F(MovingDoorTest, ALeversRatioPlacesTheDoor)
{
    OBJ_GameObject* door = Door();
    // Sending 0.5 twice shows that the ratio sets a position and is not added to the last one:
    // both give 1.5 units, not 1.5 and then 3.
    for (float ratio : {0.5f, 0.5f, 1.0f, 0.0f})
    {
        AI_Msg_SendFull(door, objects::kMsgFollow, opener, nullptr, {}, {}, ratio, 0, 1, 0);
        Frame(kStep);
        EXPECT_FLOAT_EQ(Height(door), 3.0f * ratio);
    }
    // A ratio of 0.7 would lift the door to 2.1 units if it were taken. With parameter 3 the door
    // stays at 0, where the last ratio left it.
    AI_Msg_SendFull(door, objects::kMsgFollow, opener, nullptr, {}, {}, 0.7f, 0, 3, 0);
    Frame(kStep);
    EXPECT_FLOAT_EQ(Height(door), 0.0f) << "only parameter 1 carries a ratio";
}

TEST_F(MovingDoorTest, ADegenerateMoveEndsAtOnceWithoutANaN)
{
    // The two cases are the two ways a move can have nothing to divide by: no time to take, or no
    // distance to cover. The second one keeps its 1-s duration, so being open after 0.3 s shows
    // that the door did not wait it out.
    for (bool zeroDuration : {true, false})
    {
        SCOPED_TRACE(zeroDuration ? "zero duration" : "start equals end");
        OBJ_GameObject* door = Door(
            [&](OBJ_GameObject* d)
            {
                if (zeroDuration)
                {
                    setVar<float>(d, "mf_OpenDuration", 0.0f);
                }
                else
                {
                    setVar<MATH_Vector>(d, "mv_Translation", {0, 0, 0});
                    setVar<MATH_Vector>(d, "mv_RotationAxis", {0, 0, 1});
                    setVar<float>(d, "mf_RotationAngle", 0.0f);
                }
            });
        Open(door);
        Frames(3, kStep);
        EXPECT_EQ(State(door), kOpen);
        MATH_Vector sight{};
        AI_Obj_GetSight(door, &sight);
        EXPECT_TRUE(std::isfinite(Height(door)) && std::isfinite(sight.x) && std::isfinite(sight.y));
        // Turning back from such a move works out a new time base, and that must not become NaN
        // either.
        Send(door, opener, objects::kMsgSwitchOff);
        Frame(kStep);
        EXPECT_TRUE(std::isfinite(var<float>(door, "mf_StateTime")));
    }
}

TEST_F(MovingDoorTest, TheSavedStateMapsTheMovesToTheirEndsAndComesBack)
{
    struct Case
    {
        std::int32_t state;
        std::int32_t stayOpen;
        std::int32_t saved;
    };
    // A door can't be restored halfway, so 1 and 2 are saved as 3, and 4 and 5 as 6. State 6 with
    // stay open set is saved as 3, so that door comes back open.
    const Case cases[] = {{0, 0, 0}, {1, 0, 3}, {2, 0, 3}, {3, 0, 3}, {4, 0, 6}, {5, 0, 6}, {6, 0, 6}, {6, 1, 3}};
    std::int32_t owner = 0x5C00E301;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " stay open " << c.stayOpen);
        OBJ_GameObject* door = Door([&](OBJ_GameObject* d) { setVar<std::int32_t>(d, "mk_owner", owner); });
        // Written after the door has started and saved without running a frame, so the door's own
        // logic can't change the state first.
        setVar<std::int32_t>(door, "mi_State", c.state);
        setVar<std::int32_t>(door, "mi_StayOpen", c.stayOpen);
        setVar<std::int32_t>(door, "mi_ManualClose", 1);
        fn_Mem_Save(RefOf(door));
        {
            // The record is looked up and read inside a Procedure on the door, and the block ends
            // it before the second door is made.
            Procedure frame(door);
            ASSERT_EQ(AI_InstRec_Find(owner), 1);
            // The state sits in the low bits, with 0x100 added for stay open and 0x200 for manual
            // close. State 4 gives 0x206, and state 6 with stay open gives 0x303.
            EXPECT_EQ(AI_InstRec_GetValue(), c.saved | (c.stayOpen ? 0x100 : 0) | 0x200);
        }
        // No frame runs after this door's start, so its state, flag and height must all be set by
        // the start itself.
        OBJ_GameObject* again = Door([&](OBJ_GameObject* d) { setVar<std::int32_t>(d, "mk_owner", owner); });
        EXPECT_EQ(State(again), c.saved);
        EXPECT_EQ(var<std::int32_t>(again, "mi_ManualClose"), 1);
        EXPECT_EQ(Height(again), c.saved == kOpen ? 3.0f : 0.0f) << "an open door stands at its end";
        ++owner;
    }
}

TEST_F(MovingDoorTest, WithoutARecordTheDoorAsksItsGateAndRegistersUnderItsId)
{
    OBJ_GameObject* gate = Receiver();
    AI_Obj_ChangeControlFlags(gate, 0x40000, 0);
    // The gate has to be registered before the door starts, because the door sends its question
    // during its start.
    IO_Manager::fn_RegisterGP(RefOf(ioManager), RefOf(gate));
    OBJ_GameObject* door = Door(
        [](OBJ_GameObject* d)
        {
            AI_Obj_ChangeControlFlags(d, 0x40000, 0);
            // The door has an owner, but nothing was saved under this number. That makes it ask
            // its gate instead of restoring a state.
            Set(AI_InstanceOfObject(d), mk_owner, 0x5C00E3F0);
        });
    ObjRef found = kNoObject;
    IO_Manager::fn_GetIO(RefOf(ioManager), &found, 8);
    EXPECT_EQ(found, RefOf(door));
    Frames(3, kStep);
    // Exactly one request may arrive in three frames. It carries the door's IO id, 8, so a gate
    // with several objects can tell which one is asking.
    ASSERT_EQ(Received().size(), 1u);
    EXPECT_EQ(Received()[0].message.i1, objects::kEventRequest);
    EXPECT_EQ(Received()[0].message.i2, 8);
    EXPECT_EQ(Received()[0].message.sender, RefOf(door));
    AI_RaiseEvent(door, kEventRemoval);
    // found still holds the door from the first lookup, so kNoObject here shows that the call
    // overwrote it and that the removal took the door off the list.
    IO_Manager::fn_GetIO(RefOf(ioManager), &found, 8);
    EXPECT_EQ(found, kNoObject);
}

} // namespace io_movingdoor_test
