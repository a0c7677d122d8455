// The simpler lever: its grab distance by type, the actor's place at a lever, its messages, its angle set
// by room scripts, its saved state, and the door it opens in a loaded level.
#include "scripts/objects/io_rotatinglever.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/airecord.h"
#include "engine/world/engglobals.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_movingdoor.h"
#include "scripts/objects/lever.h"
#include "scripts/objects/protocol.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

using namespace scripts;

namespace io_rotatinglever_test
{

// Tests a rotating lever at three depths: single script functions on a lever that never gets its
// init event, a lever registered with a manager, and a loaded scene in which the lever drives a
// door. Angles are radians measured from the rest sight and positive to the right, so a lever
// resting along +Y has a sight x of sin(angle). The limits are the exception: they are set in
// degrees and converted by init, so they must be written before that event. The later fixtures
// also need a universe instance and a started manager before any lever starts.
class SimpleLeverTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&IO_RotatingLever::kModel});
        lever = Actor(IO_RotatingLever::kModel, false);
    }
    OBJ_GameObject* lever = nullptr;
};

TEST_F(SimpleLeverTest, TheGrabDistanceFollowsTheLeverType)
{
    struct Case
    {
        std::int32_t type;
        float distance;
        bool reported;
    };
    // 0 and 2 are the outermost valid types; -1 and 3 lie just outside. An invalid type still
    // yields a usable distance, 1.0, next to its diagnostic.
    for (const Case& c : {Case{0, 1.2f, false}, Case{2, 1.2f, false}, Case{3, 1.0f, true}, Case{-1, 1.0f, true}})
    {
        SCOPED_TRACE(c.type);
        m_diagnostics.clear();
        setVar<std::int32_t>(lever, "mi_LeverType", c.type);
        float out = 0.0f;
        IO_RotatingLever::fn_GetGrabDistance(RefOf(lever), &out);
        EXPECT_EQ(out, c.distance);
        EXPECT_EQ(m_diagnostics.size(), c.reported ? 1u : 0u);
        if (c.reported)
        {
            EXPECT_EQ(m_diagnostics[0], "Invalid lever type");
        }
    }
}

TEST_F(SimpleLeverTest, TheActorStandsOnTheSightLineAtItsOwnHeightFacingIt)
{
    OBJ_GameObject* actor = Plain();
    AI_Obj_SetPosition(lever, {0, 0, 5});
    AI_Obj_SetSightAndUp(lever, {0, 1, 0}, {0, 0, 1});
    AI_Obj_SetPosition(actor, {1, 3, 0});
    // The lever looks along +Y from the origin and the actor stands at x = 1. He ends 2.0 along
    // the sight and 0.6 beside it, at (0.6, 2.0), and looks along -X, back to the line. His own z
    // of 0 stays, although the lever is at 5.
    IO_RotatingLever::fn_PlaceActor(RefOf(lever), RefOf(actor), 2.0f, 0.6f);
    const MATH_Vector at = PositionOf(RefOf(actor));
    EXPECT_NEAR(at.x, 0.6f, 1e-5f);
    EXPECT_NEAR(at.y, 2.0f, 1e-5f);
    EXPECT_EQ(at.z, 0.0f) << "the lever's height is not the actor's";
    MATH_Vector sight{};
    AI_Obj_GetSight(actor, &sight);
    EXPECT_NEAR(sight.x, -1.0f, 1e-5f);
    EXPECT_NEAR(sight.y, 0.0f, 1e-5f);

    // With x = 0 the actor is on neither side, so there is no direction back to the line to turn
    // him to. The expected -X is the sight left by the call above, so the two calls must stay in
    // this order.
    AI_Obj_SetPosition(actor, {0, 3, 0});
    IO_RotatingLever::fn_PlaceActor(RefOf(lever), RefOf(actor), 2.0f, 0.6f);
    AI_Obj_GetSight(actor, &sight);
    EXPECT_NEAR(sight.x, -1.0f, 1e-5f) << "on the line itself the actor keeps facing as it did";
    EXPECT_NEAR(PositionOf(RefOf(actor)).y, 2.0f, 1e-5f);
}

TEST_F(SimpleLeverTest, ASavedStateNeedsAnOwnerKeyAndItsRecord)
{
    // Starts at -1 so that a 0 written by the function can be told from no write at all.
    std::int32_t out = -1;
    IO_RotatingLever::fn_HasSavedState(RefOf(lever), &out);
    EXPECT_EQ(out, 0) << "owner -1";
    const std::int32_t owner = 0x5C00E3B1;
    setVar<std::int32_t>(lever, "mk_owner", owner);
    IO_RotatingLever::fn_HasSavedState(RefOf(lever), &out);
    EXPECT_EQ(out, 0) << "no record yet";
    {
        // The record functions act within a script procedure, so one is opened for the lever. The
        // braces end it before the next script function is called.
        Procedure frame(lever);
        AI_InstRec_Attach(owner);
    }
    IO_RotatingLever::fn_HasSavedState(RefOf(lever), &out);
    EXPECT_EQ(out, 1);
}

// Adds a started manager and a universe instance, which a lever needs to register and to handle
// its messages. Each test makes its own levers with Lever().
class PlainLeverTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&IO_RotatingLever::kModel, &IO_Manager::kModel}, {IO_Manager::kObjectKey});
        // A plain block of 64 Ints is enough as the universe here; it only has to give readers of
        // ENG_UniverseInstance some memory to look at.
        universe = Instance(tvm_tools::AiVariablesFile{.variables = {tvm_tools::AiArray("state", type::Int, {64})}});
        ENG_UniverseInstance = universe;
        ioManager = Actor(IO_Manager::kModel, false);
        MapObject(IO_Manager::kObjectKey, ioManager);
        // The manager gets its events before any lever exists, because a lever registers with it
        // in its own start event.
        AI_RaiseEvent(ioManager, kEventInit);
        AI_RaiseEvent(ioManager, kEventStart);
    }
    void TearDown() override
    {
        // ENG_UniverseInstance is a global and would otherwise still point to this test's instance
        // when the next test begins.
        ENG_UniverseInstance = nullptr;
        ScriptTest::TearDown();
    }
    // A lever looking along +y between -90 and 90 degrees, id 5, registered with the manager.
    OBJ_GameObject* Lever(std::int32_t lockAtLimit = 0, std::int32_t owner = -1)
    {
        // Sight, limits and angle settings come before the events, because init converts the
        // limits from degrees and orients the lever from them. An owner of -1 means the lever has
        // no saved state.
        OBJ_GameObject* lever = Actor(IO_RotatingLever::kModel, false);
        AI_Obj_SetSightAndUp(lever, {0, 1, 0}, {0, 0, 1});
        setVar<float>(lever, "mf_MaxAngle", 90.0f);
        setVar<float>(lever, "mf_MinAngle", -90.0f);
        setVar<std::int32_t>(lever, "mi_IOId", 5);
        setVar<std::int32_t>(lever, "mi_Interactive", 1);
        setVar<std::int32_t>(lever, "mi_LockAtLimit", lockAtLimit);
        setVar<std::int32_t>(lever, "mk_owner", owner);
        AI_RaiseEvent(lever, kEventInit);
        AI_RaiseEvent(lever, kEventStart);
        return lever;
    }
    std::int32_t Flags(OBJ_GameObject* lever) { return var<std::int32_t>(lever, "mi_Flags"); }
    ObjRef Registered(std::int32_t id)
    {
        ObjRef found = kNoObject;
        IO_Manager::fn_GetIO(RefOf(ioManager), &found, id);
        return found;
    }

    AI_Instance* universe = nullptr;
    OBJ_GameObject* ioManager = nullptr;
};

TEST_F(PlainLeverTest, InitMarksTheLimitItStandsOnAndStartRegistersItAsTypeTwo)
{
    OBJ_GameObject* lever = Actor(IO_RotatingLever::kModel, false);
    AI_Obj_SetSightAndUp(lever, {0, 1, 0}, {0, 0, 1});
    setVar<float>(lever, "mf_MaxAngle", 90.0f);
    // Unlike the limit above, the angle is given in radians: 90 x 0.017453 = 1.57077. It equals
    // the converted limit, so init has to mark the lever as standing at its maximum.
    setVar<float>(lever, "mf_Angle", 90.0f * 0.017453f);
    setVar<std::int32_t>(lever, "mi_Interactive", 1);
    setVar<std::int32_t>(lever, "mi_IOId", 6);
    AI_RaiseEvent(lever, kEventInit);
    EXPECT_EQ(Flags(lever) & objects::lever::kAtMax, objects::lever::kAtMax);
    MATH_Vector sight{};
    AI_Obj_GetSight(lever, &sight);
    // A quarter turn to the right takes the sight from +Y to +X.
    EXPECT_NEAR(sight.x, 1.0f, 1e-4f) << "init orients it";
    AI_RaiseEvent(lever, kEventStart);
    std::int32_t type = 0;
    IO_Manager::fn_GetIOType(RefOf(ioManager), &type, RefOf(lever));
    EXPECT_EQ(type, 2);
    EXPECT_EQ(Registered(6), RefOf(lever));
}

TEST_F(PlainLeverTest, TheMessageFunctionTakesEachMessageAsItsTableSays)
{
    // Raised for each case, so a record saved by one lever is not found by the next.
    std::int32_t owner = 0x5C00E3E0;
    struct Case
    {
        std::int32_t id;
        std::int32_t param;
        float f1;
        std::int32_t flagsBefore;
        std::int32_t flagsAfter; // a turn's movement has ended by then
        float angle;             // after the message
        bool saved;              // a record exists for the owner
        bool registered;         // still in the manager's lists
        const char* diagnostic;  // nullptr: none
    };
    // The same factor as in the lever's own conversion, so the result matches the limit far more
    // closely than the 1e-5 tolerance.
    const float max = 90.0f * 0.017453f;
    // Message 213 sets the angle in two ways. Parameter 3 takes f1 as the angle itself, 0.25;
    // parameter 1 takes it as a share of the range, -1.57077 + 3.14154 x 0.75 = 0.785385, halfway
    // between rest and maximum. Any change to the limits in Lever() changes this second number.
    for (const Case& c : {
             Case{110, 0, 0.0f, objects::lever::kLocked, 0, 0.0f, false, true, nullptr},
             Case{111, 0, 0.0f, 0, objects::lever::kLocked, 0.0f, false, true, nullptr},
             Case{213, 3, 0.25f, 0, 0, 0.25f, false, true, nullptr},
             Case{213, 1, 0.75f, 0, 0, -max + 2 * max * 0.75f, false, true, nullptr},
             Case{213, 2, 0.75f, 0, 0, 0.0f, false, true, "IO_RotatingLever: unknown slave turn"},
             Case{7, 1, 0.0f, 0, 0, 0.0f, true, true, nullptr},
             Case{7, 5, 0.0f, 0, 0, 0.0f, true, false, "IO_RotatingLever: leaving"},
             Case{2, 712, 0.0f, 0, 0, 0.0f, false, true, nullptr},
             Case{104, 0, 0.0f, 0, 0, 0.0f, false, true, nullptr},
         })
    {
        SCOPED_TRACE(std::to_string(c.id) + "/" + std::to_string(c.param));
        OBJ_GameObject* lever = Lever(0, ++owner);
        // Written after the events in Lever(), so the case starts from exactly these flags
        // whatever init marked.
        setVar<std::int32_t>(lever, "mi_Flags", c.flagsBefore);
        m_diagnostics.clear();
        AI_Msg_SendFull(lever, c.id, Receiver(), nullptr, {}, {}, c.f1, 0, c.param, 0);
        Frames(2, 0.1f);
        EXPECT_EQ(Flags(lever), c.flagsAfter);
        EXPECT_NEAR(var<float>(lever, "mf_Angle"), c.angle, 1e-5f);
        std::int32_t has = 0;
        IO_RotatingLever::fn_HasSavedState(RefOf(lever), &has);
        EXPECT_EQ(has, c.saved ? 1 : 0);
        EXPECT_EQ(Registered(5) == RefOf(lever), c.registered);
        // Looks for the text anywhere in the list, so other reports may stand beside it.
        const bool reported = c.diagnostic && std::find(m_diagnostics.begin(), m_diagnostics.end(),
                                                        std::string(c.diagnostic)) != m_diagnostics.end();
        EXPECT_EQ(reported, c.diagnostic != nullptr);
        // Takes the lever out of the manager, so that id 5 can lead to the lever of the next case.
        AI_RaiseEvent(lever, kEventRemoval);
    }
}

TEST_F(PlainLeverTest, SetAngleMarksALimitWithinATenthAlsoAFullTurnAway)
{
    using objects::lever::kAtMax;
    using objects::lever::kAtMin;
    using objects::lever::kLocked;
    struct Case
    {
        float given;
        std::int32_t lockAtLimit;
        std::int32_t flags;
    };
    const float max = 90.0f * 0.017453f;
    // A given angle runs against the lever's own direction: 1.57077 lands on the minimum, while
    // 6.283185 - 1.57077 = 4.712415, a full turn from -1.57077, lands on the maximum. Offsets of
    // 0.05 and 0.08 still count as on the limit; 1.0 is about 0.57 away and does not. Lock setting
    // 1 locks at the maximum and 2 at the minimum, so 2 at the maximum leaves the lever free.
    // Flags of -1 mean that only the finite result is checked.
    for (const Case& c : {Case{max, 0, kAtMin}, Case{max, 2, kAtMin | kLocked}, Case{max + 0.05f, 0, kAtMin},
                          Case{6.283185f - max, 0, kAtMax}, Case{6.283185f - max - 0.08f, 1, kAtMax | kLocked},
                          Case{6.283185f - max, 2, kAtMax}, Case{1.0f, 1, 0}, Case{3.0e30f, 0, -1}})
    {
        SCOPED_TRACE(c.given);
        OBJ_GameObject* lever = Lever(c.lockAtLimit);
        // Both limit marks are set first, so the check also shows that SetAngle clears the one
        // that does not apply.
        setVar<std::int32_t>(lever, "mi_Flags", kAtMax | kAtMin);
        IO_RotatingLever::fn_SetAngle(RefOf(lever), c.given);
        EXPECT_EQ(var<float>(lever, "mf_LastStopAngle"), objects::lever::kStopUnknown);
        if (c.flags < 0)
        {
            // At 3.0e30 a float no longer changes when a full turn is subtracted, so wrapping by
            // repeated subtraction would never finish.
            EXPECT_TRUE(std::isfinite(var<float>(lever, "mf_Angle"))) << "a huge angle ends, not loops";
            continue;
        }
        EXPECT_EQ(Flags(lever), c.flags);
        // The target lies a quarter turn, 1.570796, beyond the angle just set.
        EXPECT_NEAR(var<float>(lever, "mf_TargetAngle"), var<float>(lever, "mf_Angle") + 1.570796f, 1e-5f);
        std::int32_t can = -1;
        IO_RotatingLever::fn_CanTurn(RefOf(lever), &can, {0, -1, 0});
        if (c.flags & kAtMax)
        {
            EXPECT_EQ(can, 0) << "it refuses to turn further that way";
        }
    }
}

TEST_F(PlainLeverTest, TheWholeFlagsWordAndTheAngleComeBack)
{
    const std::int32_t owner = 0x5C00E3D2;
    OBJ_GameObject* lever = Lever(0, owner);
    setVar<std::int32_t>(lever, "mi_AnnounceOnLoad", 2);
    setVar<std::int32_t>(lever, "mi_Flags", 0x12345);
    setVar<float>(lever, "mf_Angle", -0.7f);
    setVar<float>(lever, "mf_TargetAngle", 0.3f);
    IO_RotatingLever::fn_Mem_Save(RefOf(lever));
    {
        Procedure frame(lever);
        // AI_InstRec_GetValue takes no key and reads the record that was found last, so the find
        // has to come first and must succeed.
        ASSERT_EQ(AI_InstRec_Find(owner), 1);
        EXPECT_EQ(AI_InstRec_GetValue(), 0x12345) << "no direction or quarter packing";
    }
    // Overwrites what was saved, so the values checked below can only come from the load. The last
    // stop angle gets 1.0 because loading must reset it to unknown rather than keep it.
    setVar<std::int32_t>(lever, "mi_Flags", 0);
    setVar<float>(lever, "mf_Angle", 0.0f);
    setVar<float>(lever, "mf_LastStopAngle", 1.0f);
    IO_RotatingLever::fn_Mem_Load(RefOf(lever));
    EXPECT_EQ(Flags(lever), 0x12345);
    EXPECT_FLOAT_EQ(var<float>(lever, "mf_Angle"), -0.7f);
    EXPECT_FLOAT_EQ(var<float>(lever, "mf_TargetAngle"), 0.3f);
    EXPECT_EQ(var<float>(lever, "mf_LastStopAngle"), objects::lever::kStopUnknown);
    MATH_Vector sight{};
    AI_Obj_GetSight(lever, &sight);
    // Only the angle is saved, not the sight, so the load has to turn the lever again: the sight x
    // becomes sin(-0.7), about -0.644.
    EXPECT_NEAR(sight.x, std::sin(-0.7f), 1e-4f) << "oriented from the restored angle";
}

} // namespace io_rotatinglever_test

namespace io_rotatinglever_test
{
constexpr std::uint32_t kLeverKey = 0x5C00E3D3;
constexpr std::uint32_t kDoorKey = 0x5C00E3D4;

// Sets up just the universe instance, since the manager, door and lever come from the scene that
// the test loads.
class PlainLeverSceneTest : public ScriptTest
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

TEST_F(PlainLeverSceneTest, ALeverTurnedToItsLimitOpensTheDoorAndReportsEveryStepToTheGates)
{
    // Overrides are raw 32-bit words, so a float is passed by its bit pattern; a numeric
    // conversion would turn 0.2 into 0.
    const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    LoadScene({{.key = IO_Manager::kObjectKey, .model = &IO_Manager::kModel, .messageQueue = true},
               {.key = kDoorKey,
                .model = &IO_MovingDoor::kModel,
                .overrides = {{"mv_Translation", bits(3.0f)},
                              {"mf_OpenDuration", bits(1.0f)},
                              {"mf_CloseDuration", bits(1.0f)},
                              {"mi_StayOpen", 1}},
                .messageQueue = true},
               {.key = kLeverKey,
                .model = &IO_RotatingLever::kModel,
                .overrides = {{"mf_MaxAngle", bits(90.0f)},
                              {"mi_IOId", 5},
                              {"mi_Interactive", 1},
                              {"mi_LimitMessagesOn", 1},
                              {"mi_EventObjectCount", 1}},
                .messageQueue = true}});
    OBJ_GameObject* lever = Placed(kLeverKey);
    OBJ_GameObject* door = Placed(kDoorKey);
    OBJ_GameObject* manager = Placed(IO_Manager::kObjectKey);
    ASSERT_NE(lever, nullptr);
    ASSERT_NE(door, nullptr);
    AI_Instance* self = AI_InstanceOfObject(lever);
    // Filled in after loading because the door's reference exists only then. Element 0 of the
    // three arrays belongs together: the door, the action sent to it at the maximum, and its delay
    // of 0.2 s. mi_EventObjectCount is 1, so just this element counts.
    SetAt(self, scripts::Run<std::uint32_t>{Offset(lever, "mao_EventObjects"), 10}, 0, RefOf(door));
    SetAt(self, scripts::Run<std::int32_t>{Offset(lever, "mai_ActionAtMax"), 10}, 0, 1);
    SetAt(self, scripts::Run<float>{Offset(lever, "maf_EventDelays"), 10}, 0, 0.2f);
    Frame(0.1f);
    OBJ_GameObject* gate = Receiver();
    AI_Obj_ChangeControlFlags(gate, 0x40000, 0);
    IO_Manager::fn_RegisterGP(RefOf(manager), RefOf(gate));
    // The player looks 45 degrees to the left of the lever's rest sight and pulls: the lever turns right.
    const MATH_Vector rest = var<MATH_Vector>(lever, "mv_RestSight");
    OBJ_GameObject* player = Plain();
    // Rotates the rest sight by 45 degrees to the left: (x, y) becomes (x - y, x + y) x 0.7071068,
    // so a rest sight of (0, 1) gives (-0.707, 0.707).
    AI_Obj_SetSightAndUp(player, {(rest.x - rest.y) * 0.7071068f, (rest.x + rest.y) * 0.7071068f, 0}, {0, 0, 1});
    const float closed = PositionOf(RefOf(door)).x;
    const float max = var<float>(lever, "mf_MaxAngle");

    std::int32_t held = 0;
    // Takes hold of the lever before the turning starts; the release after the loop is its
    // counterpart.
    IO_RotatingLever::fn_Activate(RefOf(lever), &held);
    ASSERT_EQ(held, 1);
    int steps = 0;
    int reachedAt = -1;
    std::vector<float> angles;
    // The gate lies outside the loaded world, whose frames alone run: its queue is read here each step.
    std::vector<float> reported;
    // 25 steps of 0.1 s are more than the quarter turn needs, so the loop also covers steps in
    // which the lever already stands at its limit.
    for (int f = 0; f < 25; ++f)
    {
        float speed = 0.0f, applied = 0.0f;
        IO_RotatingLever::fn_GetTurnSpeed(RefOf(lever), &speed, RefOf(player), 0.6f, -1);
        // Read before the turn, so that the applied amount can be compared with the real change,
        // also in the step that the limit cuts short.
        const float was = var<float>(lever, "mf_Angle");
        IO_RotatingLever::fn_Rotate(RefOf(lever), &applied, speed, 1);
        ++steps;
        angles.push_back(var<float>(lever, "mf_Angle"));
        // The queue is read after the turn and before the frame, so each report is matched with
        // the angle of its own step.
        ForEachMessage(gate,
                       [&](const AI_Message& m)
                       {
                           if (m.id != objects::kMsgFollow)
                           {
                               return;
                           }
                           EXPECT_EQ(m.i1, 3);
                           EXPECT_EQ(m.i2, 5);
                           EXPECT_EQ(m.sender, RefOf(manager)) << "no slave message was built";
                           reported.push_back(m.f1);
                       });
        EXPECT_NEAR(applied, var<float>(lever, "mf_Angle") - was, 1e-6f);
        // Exact equality is meant: the last step is cut to the limit, so the angle takes the
        // limit's value instead of coming close to it.
        if (reachedAt < 0 && var<float>(lever, "mf_Angle") == max)
        {
            reachedAt = m_frame;
        }
        Frame(0.1f);
    }
    ASSERT_GE(reachedAt, 0) << "the lever reached its limit";
    EXPECT_EQ(var<float>(lever, "mf_Angle"), max) << "exactly on the limit";
    MATH_Vector sight{};
    AI_Obj_GetSight(lever, &sight);
    // A quarter turn to the right maps (x, y) to (y, -x).
    EXPECT_NEAR(sight.x, rest.y, 1e-3f) << "turned a quarter to the right of its rest sight";
    EXPECT_NEAR(sight.y, -rest.x, 1e-3f);
    // The lists must match in length and value, so a step at the limit that leaves the angle
    // unchanged is reported too.
    EXPECT_EQ(reported, angles) << "one report with the angle at every step";
    std::int32_t out = 0;
    IO_RotatingLever::fn_Release(RefOf(lever), &out);
    // 1.5 s cover the 0.2 s delay and the 1.0 s opening, even if both began only at the release.
    // mi_StayOpen keeps the door from closing again before the check.
    Frames(15, 0.1f);
    EXPECT_FLOAT_EQ(PositionOf(RefOf(door)).x, closed + 3.0f) << "the door stands open";
}

} // namespace io_rotatinglever_test
