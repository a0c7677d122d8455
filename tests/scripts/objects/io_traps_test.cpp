/*
 * Checks the behaviour of a trap script on a scene with one trap standing at (5, 5, 0) and facing
 * +x. Each test writes the trap's script variables, by name through setVar or by constant through
 * Set, then either calls a script function directly or sends a message, and reads the variables
 * back. A frame advances the clock and lets the trap's running tracks act, so message handling,
 * speed easing, victim expiry and arming by request show up only after a frame. Many tests are
 * tables whose cases run on the same trap, so each case first rewrites the variables it depends
 * on.
 */
#include "scripts/objects/io_traps.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/airecord.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_traps_vars.h"
#include "scripts/objects/swingpole_model.h"
#include "tests/engine/collision/nav_fixture.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace scripts;

namespace io_traps_test
{
// At this step a speed of 60 units a second moves one unit a frame and a speed of 6 moves 0.1,
// which the travel table relies on.
constexpr float kFrame = 1.0f / 60.0f;

// Gives each test a fresh trap whose rest position, sight and actor position agree, plus helpers
// that supply the running object to script calls that take none.
class TrapTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // The swing pole model is opened as well because several tests need an actor of another
        // model, or a function that is not the trap's own, to tell the trap's data apart from
        // foreign data.
        OpenScene({&IO_Traps::kModel, &SwingPole::kModel});
        trap = Actor(IO_Traps::kModel);
        // The set-up's track has tests of its own.
        AI_InstanceOfObject(trap)->tracks[4] = {};
        // With the sight on +x and up on +z, travel changes x alone, so tests can check that y
        // stays at 5.
        AI_Obj_SetSightAndUp(trap, {1, 0, 0}, {0, 0, 1});
        AI_Obj_SetPosition(trap, {5, 5, 0});
        // The rest position must equal the actor's position set above. An offset of 0 then means
        // standing at rest, and the tests can read any offset back as x minus 5.
        setVar(trap, "mv_RestPosition", MATH_Vector{5, 5, 0});
    }
    // Compares whole texts, so a diagnostic that merely contains the text does not count. Entries
    // stay in the list until it is cleared, so a test that expects silence later on has to clear
    // it first.
    bool Reported(const std::string& text)
    {
        return std::find(m_diagnostics.begin(), m_diagnostics.end(), text) != m_diagnostics.end();
    }
    ObjRef ref() const { return RefOf(trap); }
    // The behaviour takes no object argument. The Procedure in scope makes the trap the object it
    // runs for, so it must be opened before the call.
    void Init()
    {
        Procedure frame(trap);
        IO_Traps::bhv_Init();
    }
    // Track 0 takes the trap's messages, as its start sets it.
    void RunMessages()
    {
        Procedure frame(trap);
        AI_Flow_SwitchTrack(0, ADDR32_ToPtrAs<AI_Function>(ResolveChecked({type::Function, IO_Traps::kMessagesKey})));
    }
    // The code and the word travel as the last two integers of the message, and everything but the
    // object is left empty. Sending does not handle the message: the tests run a frame before they
    // look at the result.
    void SendEvent(std::int32_t id, std::int32_t code, std::int32_t word = 0, OBJ_GameObject* object = nullptr)
    {
        AI_Msg_SendFull(trap, id, nullptr, object, {}, {}, 0, 0, code, word);
    }
    OBJ_GameObject* trap = nullptr;
};

// Covers one step of travel: how far it goes, when it counts as arrived, and what time it sets for
// the next leg. An overshoot is mirrored about the target, and the time spent beyond the target is
// taken off the leg delay.
TEST_F(TrapTest, ATravelStepMovesAlongTheSightAndReflectsAnOvershoot)
{
    struct Case
    {
        const char* what;
        float offset, target, speed, returnSpeed;
        bool useReturn;
        float expected;
        bool done;
        float earlier; // seconds the next timed leg comes before the leg delay
    };
    // For the second case one frame at 60 units a second takes 9.5 to 10.5, half a unit past 10,
    // so the offset is mirrored to 9.5. That half unit took 0.5 / 60 seconds, so the next leg
    // comes that much earlier. At the return speed of 30, a step is half a unit: 2.0 becomes 1.5.
    const Case cases[] = {
        {"short of the target", 0.0f, 10.0f, 6.0f, 0.0f, false, 0.1f, false, 0.0f},
        {"past the target, mirrored back", 9.5f, 10.0f, 60.0f, 0.0f, false, 9.5f, true, 0.5f / 60.0f},
        {"exactly onto the target", 9.0f, 10.0f, 60.0f, 0.0f, false, 10.0f, true, 0.0f},
        {"back past rest, mirrored", 0.5f, 0.0f, 60.0f, 0.0f, false, 0.5f, true, 0.5f / 60.0f},
        {"back at the return speed", 2.0f, 0.0f, 60.0f, 30.0f, true, 1.5f, false, 0.0f},
        {"a still trap never arrives", 0.0f, 10.0f, 0.0f, 0.0f, false, 0.0f, false, 0.0f},
        {"exact arrival at rest when the outward speed is 0", 0.5f, 0.0f, 0.0f, 30.0f, true, 0.0f, true, 0.0f},
    };
    // One frame before the loop fixes the frame time that the steps use. No frame runs between the
    // cases, so the clock stands still and each case takes a single step of 1/60 second.
    Frame(kFrame);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        setVar(trap, "mb_TravelDone", 0);
        setVar(trap, "mf_TravelOffset", c.offset);
        setVar(trap, "mf_TravelTarget", c.target);
        setVar(trap, "mf_TravelSpeed", c.speed);
        setVar(trap, "mf_ReturnSpeed", c.returnSpeed);
        setVar(trap, "mb_UseReturnSpeed", c.useReturn ? 1 : 0);
        setVar(trap, "mb_TimedLegs", 1);
        setVar(trap, "mf_LegDelay", 2.0f);
        // No leg time computed here can be -1, so finding it unchanged after the step proves that
        // nothing was written.
        setVar(trap, "mf_NextLegTime", -1.0f);
        IO_Traps::fn_TravelStep(ref());
        EXPECT_NEAR(var<float>(trap, "mf_TravelOffset"), c.expected, 1e-5f);
        // Starts at a value the function does not return, so that a 0 must have been written by
        // the call.
        std::int32_t done = -1;
        IO_Traps::fn_IsTravelDone(ref(), &done);
        EXPECT_EQ(done, c.done ? 1 : 0);
        const MATH_Vector at = var<MATH_Vector>(trap, "mv_TravelPosition");
        EXPECT_NEAR(at.x, 5.0f + c.expected, 1e-5f) << "the offset runs along the trap's sight";
        EXPECT_NEAR(at.y, 5.0f, 1e-5f);
        const float next = var<float>(trap, "mf_NextLegTime");
        if (c.done)
        {
            EXPECT_NEAR(next, AI_Time_GetCurrent() + 2.0f - c.earlier, 1e-5f);
            // In the last case the outward speed is 0 and so is the overshoot. Dividing one by the
            // other would give a NaN, which would then spread into the leg time.
            EXPECT_TRUE(std::isfinite(next));
        }
        else
        {
            EXPECT_EQ(next, -1.0f) << "no leg time before an arrival";
        }
    }
    setVar(trap, "mb_TravelDone", 0);
    setVar(trap, "mf_TravelOffset", 3.0f);
    setVar(trap, "mf_TravelTarget", 3.0f);
    // A computed position would have x at 8, rest plus the offset of 3, so the cleared vector
    // shows whether the step took the early way out.
    setVar(trap, "mv_TravelPosition", MATH_Vector{});
    IO_Traps::fn_TravelStep(ref());
    EXPECT_EQ(var<std::int32_t>(trap, "mb_TravelDone"), 1) << "standing on the target is arriving";
    EXPECT_EQ(var<MATH_Vector>(trap, "mv_TravelPosition").x, 0.0f) << "and computes no position";
}

// A slider of 2 units at 4 units a second, run by its check each frame as the active phase runs it; the
// frames are steps of half a unit, so that every leg ends exactly.
TEST_F(TrapTest, ASingleRunSlidesOutAndBackOnceAndAFreeRunRepeatsUntilAStop)
{
    setVar(trap, "mi_Kind", 5);
    setVar(trap, "mf_TravelDistance", 2.0f);
    setVar(trap, "mf_TravelSpeed", 4.0f);
    setVar(trap, "mf_TravelTarget", 2.0f);
    setVar(trap, "mb_SingleRun", 1);
    float farthest = 0.0f;
    int frames = 0;
    std::int32_t complete = 0;
    // A frame of 0.125 seconds at 4 units a second covers half a unit, so a leg of 2 units takes
    // four frames. The limit of 200 only keeps the loop from running on if the trap does not
    // complete.
    while (!complete && frames < 200)
    {
        Frame(0.125f);
        IO_Traps::fn_TravelCheck(ref(), &complete);
        farthest = std::max(farthest, PositionOf(ref()).x - 5.0f);
        ++frames;
    }
    EXPECT_EQ(complete, 1);
    EXPECT_EQ(frames, 8) << "four frames out, four back";
    EXPECT_NEAR(farthest, 2.0f, 1e-4f);
    EXPECT_NEAR(PositionOf(ref()).x, 5.0f, 1e-4f) << "back at rest";
    // Completing resets the target from 0 to the travel distance, so a following run can begin
    // outward without being set up again. The free run below starts from exactly this state.
    EXPECT_NEAR(var<float>(trap, "mf_TravelTarget"), 2.0f, 1e-6f) << "the next outward leg is set";

    setVar(trap, "mb_SingleRun", 0);
    int legsBack = 0;
    for (int f = 0; f < 40; ++f)
    {
        Frame(0.125f);
        const float before = var<float>(trap, "mf_TravelTarget");
        IO_Traps::fn_TravelCheck(ref(), &complete);
        EXPECT_EQ(complete, 0) << "a free run never completes by itself";
        // The target going from 0 to a positive value within one check marks the end of a return
        // leg. A cycle takes 8 frames, so 40 frames hold 5 of them.
        legsBack += before == 0.0f && var<float>(trap, "mf_TravelTarget") > 0.0f;
    }
    EXPECT_EQ(legsBack, 5);
    // The request does not end the run on the spot: the trap finishes its cycle and completes at
    // rest. The 20 frames allowed are more than the 8 a whole cycle needs.
    setVar(trap, "mb_StopRequested", 1);
    for (int f = 0; f < 20 && !complete; ++f)
    {
        Frame(0.125f);
        IO_Traps::fn_TravelCheck(ref(), &complete);
    }
    EXPECT_EQ(complete, 1) << "a stop completes back at rest";
    EXPECT_NEAR(PositionOf(ref()).x, 5.0f, 1e-4f);
}

TEST_F(TrapTest, TimedLegsPauseBetweenLegs)
{
    setVar(trap, "mf_TravelDistance", 1.0f);
    setVar(trap, "mf_TravelSpeed", 10.0f);
    setVar(trap, "mf_TravelTarget", 1.0f);
    setVar(trap, "mb_TimedLegs", 1);
    setVar(trap, "mf_LegDelay", 0.5f);
    std::int32_t complete = 0;
    int outward = 0;
    // The check itself turns the target to 0 once the pause is over, so the loop counts travel and
    // pause together, including the frame in which the target changes.
    while (var<float>(trap, "mf_TravelTarget") > 0.0f && outward < 100)
    {
        Frame(0.05f);
        IO_Traps::fn_TravelCheck(ref(), &complete);
        ++outward;
    }
    EXPECT_EQ(outward, 2 + 10) << "two frames of travel, then half a second at the end";
}

TEST_F(TrapTest, TheBladeWallSideFollowsWhereItsActivatorStands)
{
    // The wall faces +x from (5, 5, 0); its edges lie 4 units along its local x axis either side.
    MATH_Vector edge{};
    const MATH_Vector local{4, 0, 0};
    // Turns the local edge into a world direction through the engine, so the test does not have to
    // assume whether local +x of an actor facing +x points to world +y or -y.
    AI_Obj_DirToWorld(trap, &local, &edge);
    const float e = edge.y / 4.0f; // the world y direction of the +4 edge
    struct Case
    {
        const char* what;
        MATH_Vector point;
        std::int32_t side;
    };
    // Points 6 units to the side lie past an edge at 4 and give side 2 or 1, while points 2 units
    // to the side lie within the edges and give 0. Multiplying by e keeps each point on its
    // intended side whichever way the edge points.
    const Case cases[] = {
        {"ahead, beyond the +4 edge", {10, 5 + 6 * e, 0}, 2},
        {"ahead, between centre and the +4 edge", {10, 5 + 2 * e, 0}, 0},
        {"ahead, beyond the -4 edge", {10, 5 - 6 * e, 0}, 1},
        {"ahead, between centre and the -4 edge", {10, 5 - 2 * e, 0}, 0},
        {"straight ahead", {10, 5, 0}, 0},
    };
    // The points above mean what their names say only if e is +1 or -1, so the test stops here if
    // it is neither.
    ASSERT_NEAR(std::fabs(e), 1.0f, 1e-5f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::int32_t side = -1;
        IO_Traps::fn_BladeWall_GetSide(ref(), &side, c.point);
        EXPECT_EQ(side, c.side);
    }

    OBJ_GameObject* activator = Plain();
    setVar(trap, "mo_Activator", RefOf(activator));
    AI_Obj_SetPosition(activator, {10, 5 - 6 * e, 0});
    // The activator is beyond the -4 edge, which selects the single action. The report comes from
    // both action flags being clear beforehand, yet the choice is still made.
    IO_Traps::fn_BladeWall_ChooseSide(ref());
    EXPECT_TRUE(Reported("Bad configuration used for the BladeWall")) << "neither action was set up";
    EXPECT_EQ(var<std::int32_t>(trap, "mb_ActionOnce"), 1);
    EXPECT_EQ(var<std::int32_t>(trap, "mb_ActionLoop"), 0);
    // The first call left one action set, so the second finds a valid configuration. Clearing the
    // list is needed to show that it reports nothing while it swaps the two flags.
    m_diagnostics.clear();
    AI_Obj_SetPosition(activator, {10, 5 + 6 * e, 0});
    IO_Traps::fn_BladeWall_ChooseSide(ref());
    EXPECT_TRUE(m_diagnostics.empty());
    EXPECT_EQ(var<std::int32_t>(trap, "mb_ActionOnce"), 0);
    EXPECT_EQ(var<std::int32_t>(trap, "mb_ActionLoop"), 1);
    AI_Obj_SetPosition(activator, {10, 5, 0});
    IO_Traps::fn_BladeWall_ChooseSide(ref());
    EXPECT_EQ(var<std::int32_t>(trap, "mb_ActionLoop"), 1) << "between the edges nothing changes";
    setVar(trap, "mo_Activator", kNoObject);
    // With no activator there is no point to compare with the edges, and the call reports it.
    IO_Traps::fn_BladeWall_ChooseSide(ref());
    EXPECT_TRUE(Reported("The Trigger Actor is invalid"));
}

TEST_F(TrapTest, TheKindIsReadFromAnyBlockLargeEnough)
{
    setVar(trap, "mi_Kind", 14);
    std::int32_t kind = -1;
    IO_Traps::fn_GetKind(ref(), &kind);
    EXPECT_EQ(kind, 14);
    // The variable still holds 14 from the trap, so reading 0 shows that the call writes its
    // result even when the block has no room for the kind.
    IO_Traps::fn_GetKind(RefOf(Actor(SwingPole::kModel)), &kind);
    EXPECT_EQ(kind, 0) << "a block too small for the word reads nothing";
    IO_Traps::fn_GetKind(RefOf(Plain()), &kind);
    EXPECT_EQ(kind, 0);
}

// Changing the mode records the mode and the current time in every case here, but touches track 2
// only where listed: mode 0 empties it, and modes 3, 5, 6, 8 and 9 leave the running function in
// place.
TEST_F(TrapTest, ModeZeroStopsTrackTwoAndOtherModesWithoutAFunctionKeepIt)
{
    AI_Instance* self = AI_InstanceOfObject(trap);
    Actor(SwingPole::kModel);
    // Serves only as a recognisable function to put on track 2. No frame runs in this test, so the
    // track is inspected without being advanced.
    AI_Function* running = ADDR32_ToPtrAs<AI_Function>(ResolveChecked({type::Function, SwingPole::kInitKey}));
    ASSERT_NE(running, nullptr);
    for (const std::int32_t mode : {3, 5, 6, 8, 9, 0})
    {
        SCOPED_TRACE(mode);
        {
            Procedure frame(trap);
            // Track switching acts on the object of the open Procedure, and the inner scope closes
            // it before the mode is set. The track is filled again for each mode so that no case
            // depends on the one before.
            AI_Flow_SwitchTrack(2, running);
        }
        IO_Traps::fn_SetMode(ref(), mode);
        EXPECT_EQ(var<std::int32_t>(trap, "mi_Mode"), mode);
        EXPECT_EQ(var<float>(trap, "mf_ModeTime"), AI_Time_GetCurrent());
        EXPECT_EQ(self->tracks[2].function, mode == 0 ? nullptr : running);
    }
}

TEST_F(TrapTest, TheMessageTrackActsOnEachMessageOfItsTable)
{
    using namespace IO_Traps;
    // Base for the record keys. It is raised before every case, so a record saved by an earlier
    // case cannot be mistaken for one saved by the current case.
    constexpr std::int32_t kOwner = 0x5C00E400;
    struct Case
    {
        const char* what;
        std::int32_t modeBefore;
        std::int32_t id, code, word;
        std::int32_t mode, stop, single, armed, hurtInfo;
        bool victimsCleared, saved;
    };
    // Ids 110 and 111 act by themselves, while 2 and 7 choose their action by code. In the table
    // 110 works only from mode 0 and 111 only from a running mode, so each appears with both
    // starting modes.
    const Case cases[] = {
        {"110 starts an idle trap", 0, 110, 0, 0, 1, 0, 0, 0, 2, false, false},
        {"110 leaves a running trap alone", 5, 110, 0, 0, 5, 0, 0, 0, 2, false, false},
        {"111 asks a running trap to stop", 5, 111, 0, 0, 5, 1, 0, 0, 2, false, false},
        {"111 does nothing to an idle trap", 0, 111, 0, 0, 0, 0, 0, 0, 2, false, false},
        {"2/206 starts a single run", 0, 2, 206, 0, 1, 0, 1, 0, 2, false, false},
        {"2/213 arms", 5, 2, 213, 0, 5, 0, 0, 1, 2, false, false},
        {"2/214 disarms", 5, 2, 214, 0, 5, 0, 0, 0, 2, false, false},
        {"2/751 sets the hurt information", 5, 2, 751, 9, 5, 0, 0, 0, 9, false, false},
        {"2/752 empties the victim slots", 5, 2, 752, 0, 5, 0, 0, 0, 2, true, false},
        {"2/other is dropped", 5, 2, 207, 0, 5, 0, 0, 0, 2, false, false},
        {"7/1 saves the running mode", 5, 7, 1, 0, 5, 0, 0, 0, 2, false, true},
        {"7/other saves nothing", 5, 7, 5, 0, 5, 0, 0, 0, 2, false, false},
        {"an unknown id is dropped", 5, 300, 0, 0, 5, 0, 0, 0, 2, false, false},
    };
    RunMessages();
    // The warm-up a start switches in idles throughout, so that each case reads the mode it left.
    setVar(trap, "mi_FrameCount", -1000000);
    OBJ_GameObject* victim = Plain();
    std::int32_t owner = kOwner;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AI_Instance* self = AI_InstanceOfObject(trap);
        Set(self, mk_owner, ++owner);
        Set(self, mi_Mode, c.modeBefore);
        Set(self, mb_StopRequested, 0);
        Set(self, mb_SingleRun, 0);
        // Disarming has to start from an armed trap, or finding it disarmed afterwards would show
        // nothing.
        Set(self, mb_Armed, c.id == 2 && c.code == 214 ? 1 : 0);
        Set(self, mi_HurtInfo, 2);
        // The message track also frees expired victims. A delay of 100 seconds together with the
        // fresh time stamped below keeps the slot filled, so that only message 2/752 can be what
        // empties it.
        Set(self, mf_RehitDelay, 100.0f);
        SetAt(self, mao_Victims, 0, RefOf(victim));
        Frame(kFrame);
        SetAt(self, maf_VictimTimes, 0, AI_Time_GetCurrent());
        // The message is sent between two frames, and the second frame lets the message track
        // receive it.
        SendEvent(c.id, c.code, c.word);
        Frame(kFrame);
        EXPECT_EQ(Get(self, mi_Mode), c.mode);
        EXPECT_EQ(Get(self, mb_StopRequested), c.stop);
        EXPECT_EQ(Get(self, mb_SingleRun), c.single);
        EXPECT_EQ(Get(self, mb_Armed), c.armed);
        // The request must follow the armed state. If the two differed, the track that applies
        // requests would undo the arming or disarming in a later frame.
        EXPECT_EQ(Get(self, mb_ArmRequest), c.armed);
        EXPECT_EQ(Get(self, mi_HurtInfo), c.hurtInfo);
        EXPECT_EQ(GetAt(self, mao_Victims, 0) == kNoObject, c.victimsCleared);
        if (c.mode == 1 && c.modeBefore == 0)
        {
            EXPECT_EQ(Get(self, mo_Activator), kMainActor) << "no activator given: the main actor";
        }
        std::int32_t saved = 0;
        {
            // The record lookup takes only a key and is made on behalf of the running object, so
            // it needs an open Procedure.
            Procedure frame(trap);
            saved = AI_InstRec_Find(owner);
        }
        EXPECT_EQ(saved == 1, c.saved);
    }
}

// Follows the counters through a sequence of requests: a start on an idle trap counts one pending
// start, the first stop takes it back to 0, and a further stop is counted as pending. The steps
// build on each other, so their order matters.
TEST_F(TrapTest, StartsAndStopsAreCountedByWhereTheCycleStands)
{
    using namespace IO_Traps;
    AI_Instance* self = AI_InstanceOfObject(trap);
    IO_Traps::fn_RequestStop(ref());
    EXPECT_EQ(Get(self, mb_StopRequested), 0) << "an idle trap has nothing to stop";
    IO_Traps::fn_Activate(ref(), RefOf(trap));
    EXPECT_EQ(Get(self, mo_Activator), RefOf(trap));
    EXPECT_EQ(Get(self, mi_PendingStarts), 1);
    IO_Traps::fn_RequestStop(ref());
    EXPECT_EQ(Get(self, mi_PendingStarts), 0);
    IO_Traps::fn_RequestStop(ref());
    EXPECT_EQ(Get(self, mi_PendingStops), 1) << "a second stop is counted";
    Actor(SwingPole::kModel);
    {
        Procedure frame(trap);
        // Something is now running on track 2 when the next start arrives. That start cancels the
        // counted stop, but it leaves the stop flag set and is counted as pending itself.
        AI_Flow_SwitchTrack(2, ADDR32_ToPtrAs<AI_Function>(ResolveChecked({type::Function, SwingPole::kSettleKey})));
    }
    IO_Traps::fn_Activate(ref(), kNoObject);
    EXPECT_EQ(Get(self, mi_PendingStops), 0);
    EXPECT_EQ(Get(self, mb_StopRequested), 1) << "retracting: the stop stays";
    EXPECT_EQ(Get(self, mi_PendingStarts), 1) << "and the start waits for the retraction";
}

// The message track eases the speed in every frame.
TEST_F(TrapTest, TheSpeedEasesAtHalfAUnitASecondWithoutOvershoot)
{
    using namespace IO_Traps;
    AI_Instance* self = AI_InstanceOfObject(trap);
    // Each frame of 0.25 seconds adds 0.125. The speed is 0.5 after four frames and 1.0 after
    // eight, and the ninth would reach 1.125 if the target did not limit it.
    Set(self, mf_AnimSpeed, 0.0f);
    IO_Traps::fn_SetSpeedTarget(ref(), 1.0f);
    float highest = 0.0f;
    for (int f = 0; f < 9; ++f)
    {
        Frame(0.25f);
        highest = std::max(highest, Get(self, mf_AnimSpeed));
        if (f == 3)
        {
            EXPECT_NEAR(Get(self, mf_AnimSpeed), 0.5f, 1e-6f);
        }
    }
    EXPECT_EQ(highest, 1.0f);
    IO_Traps::fn_SetSpeedTarget(ref(), 0.75f);
    Frame(0.25f);
    EXPECT_NEAR(Get(self, mf_AnimSpeed), 0.875f, 1e-6f);
    // A full second would allow a change of 0.5, but only 0.125 is left to go down, so the speed
    // must stop exactly at 0.75.
    Frame(1.0f);
    EXPECT_EQ(Get(self, mf_AnimSpeed), 0.75f);
}

TEST_F(TrapTest, VictimsExpireAfterTheRehitDelayAndOnlyThoseOnTheTrapAreReleased)
{
    using namespace IO_Traps;
    AI_Instance* self = AI_InstanceOfObject(trap);
    OBJ_GameObject* part = Plain();
    OBJ_GameObject* elsewhere = Plain();
    OBJ_GameObject* onPart = Plain();
    OBJ_GameObject* onOther = Plain();
    // An actor attached to one of the trap's parts counts as standing on the trap. The other
    // victim hangs on an unrelated object and must stay attached, although it sits in a victim
    // slot too.
    SetAt(self, mao_Parts, 1, RefOf(part));
    AI_Obj_AttachToFather(onPart, part);
    AI_Obj_AttachToFather(onOther, elsewhere);
    SetAt(self, mao_Victims, 0, RefOf(onPart));
    SetAt(self, mao_Victims, 1, RefOf(onOther));
    IO_Traps::fn_ReleaseVictims(ref());
    EXPECT_EQ(AI_Obj_GetFather(onPart), nullptr);
    EXPECT_EQ(AI_Obj_GetFather(onOther), elsewhere);
    EXPECT_EQ(GetAt(self, mao_Victims, 0), RefOf(onPart)) << "the slots keep their victims";

    // The message track expires the slots in every frame.
    Set(self, mf_RehitDelay, 1.0f);
    Frame(0.5f);
    SetAt(self, maf_VictimTimes, 0, AI_Time_GetCurrent());
    // The expiry is checked at its exact limit below, so the stored time has to equal the clock
    // without rounding. Frames of half a second keep the sums exact.
    ASSERT_EQ(GetAt(self, maf_VictimTimes, 0), AI_Time_GetCurrent());
    Frame(0.5f);
    EXPECT_EQ(GetAt(self, mao_Victims, 0), RefOf(onPart)) << "half a second short";
    // Slot 1 had no time stamped during the earlier frames, so it is filled again here. It is half
    // a second younger than slot 0: when slot 0 reaches the delay of 1 second, slot 1 is only
    // halfway and stays.
    SetAt(self, mao_Victims, 1, RefOf(onOther));
    SetAt(self, maf_VictimTimes, 1, AI_Time_GetCurrent());
    Frame(0.5f);
    EXPECT_EQ(GetAt(self, mao_Victims, 0), kNoObject) << "exactly the delay frees the slot";
    EXPECT_EQ(GetAt(self, mao_Victims, 1), RefOf(onOther));
}

TEST_F(TrapTest, TheAccessorsAnswerForTrapsOnlyAndADrivenSpikeTrapNeverSaves)
{
    using namespace IO_Traps;
    AI_Instance* self = AI_InstanceOfObject(trap);
    Set(self, mi_Kind, 14);
    Set(self, mb_PushAlongTravel, 1);
    Set(self, mv_HurtDirection, MATH_Vector{0, 1, 0});
    std::int32_t spike = 0;
    std::int32_t along = 0;
    MATH_Vector direction{};
    IO_Traps::fn_IsSpikeLine(ref(), &spike);
    IO_Traps::fn_IsPushAlongTravel(ref(), &along);
    IO_Traps::fn_GetHurtDirection(ref(), &direction);
    EXPECT_EQ(spike, 1);
    EXPECT_EQ(along, 1);
    EXPECT_EQ(direction.y, 1.0f);
    // The result still holds 1 from the trap, so the 0 must come from the call on the other model.
    const ObjRef other = RefOf(Actor(SwingPole::kModel));
    IO_Traps::fn_IsSpikeLine(other, &spike);
    EXPECT_EQ(spike, 0) << "another model's block is not read as a trap's";

    Set(self, mk_owner, 0x5C00E500);
    Set(self, mi_Mode, 5);
    // A kind 14 trap with hole mode 0 is the driven one, and its save is skipped even though it is
    // running and has a key. Setting the hole mode to 1 with everything else unchanged lets the
    // record appear.
    Set(self, mi_HoleMode, 0);
    IO_Traps::fn_Mem_Save(ref());
    Procedure frame(trap);
    EXPECT_EQ(AI_InstRec_Find(0x5C00E500), 0);
    Set(self, mi_HoleMode, 1);
    IO_Traps::fn_Mem_Save(ref());
    EXPECT_EQ(AI_InstRec_Find(0x5C00E500), 1);
    // An owner key of -1 stands for none, and saving under it is reported.
    Set(self, mk_owner, -1);
    IO_Traps::fn_Mem_Save(ref());
    EXPECT_TRUE(Reported("IO Traps: The owner key is not set for this object"));
}

TEST_F(TrapTest, ATrapSavedRunningStartsRunningAndOneSavedStoppingStaysIdle)
{
    using namespace IO_Traps;
    struct Case
    {
        const char* what;
        std::int32_t mode, stop, startActive;
        std::int32_t modeAfter;
    };
    // A saved mode of 5 comes back as 1: loading starts a new cycle and does not resume the old
    // phase. With a stop pending, or with the trap set to start active by itself, the load leaves
    // the mode at 0.
    const Case cases[] = {
        {"saved active", 5, 0, 0, 1},
        {"saved with a stop asked", 5, 1, 0, 0},
        {"saved idle", 0, 0, 0, 0},
        {"starting active anyway: the load adds nothing", 5, 0, 1, 0},
    };
    std::int32_t owner = 0x5C00E600;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AI_Instance* self = AI_InstanceOfObject(trap);
        Set(self, mk_owner, ++owner);
        Set(self, mi_Mode, c.mode);
        Set(self, mb_StopRequested, c.stop);
        AI_RaiseEvent(trap, kEventSave);
        // Clears the running mode after saving, so that whatever mode is found after the load was
        // put there by the load.
        Set(self, mi_Mode, 0);
        Set(self, mb_StartActive, c.startActive);
        IO_Traps::fn_Mem_Load(ref());
        EXPECT_EQ(Get(self, mi_Mode), c.modeAfter);
    }
}

TEST_F(TrapTest, InitResetsTheCycleAndTurnsThePushDirectionIntoAWorldUnitVector)
{
    using namespace IO_Traps;
    AI_Instance* self = AI_InstanceOfObject(trap);
    struct Case
    {
        std::int32_t kind;
        float warmUp, warmUpAfter;
    };
    // For kind 14 both 0.1 and 0.2 become 0.3, while 0.15 between them stays. The change therefore
    // picks out particular values and is not a lower limit, and kind 1 keeps its 0.1.
    for (const Case& c : {Case{14, 0.1f, 0.3f}, Case{14, 0.2f, 0.3f}, Case{14, 0.15f, 0.15f}, Case{1, 0.1f, 0.1f}})
    {
        SCOPED_TRACE(c.kind);
        Set(self, mi_Kind, c.kind);
        Set(self, mf_HoleWarmUp, c.warmUp);
        Set(self, mi_Mode, 5);
        // Init overwrites this vector with its result, so it is set anew for each case. Its length
        // of 3 makes the scaling to 1 visible.
        Set(self, mv_PushDirection, MATH_Vector{0, 0, 3});
        SetAt(self, mao_Parts, 2, RefOf(trap));
        Init();
        EXPECT_EQ(Get(self, mf_HoleWarmUp), c.warmUpAfter);
        EXPECT_EQ(Get(self, mi_Mode), 0);
        EXPECT_EQ(GetAt(self, mao_Parts, 2), kNoObject);
        const MATH_Vector push = Get(self, mv_PushDirection);
        EXPECT_NEAR(push.x * push.x + push.y * push.y + push.z * push.z, 1.0f, 1e-5f);
    }
    // A vector without length cannot be scaled to 1. Init must leave it at zero, since dividing by
    // the length would produce NaNs.
    Set(self, mv_PushDirection, MATH_Vector{});
    Init();
    EXPECT_EQ(Get(self, mv_PushDirection).x, 0.0f) << "a null direction stays null";
}

TEST_F(TrapTest, SyncAppliesAChangedArmRequestAndRemovalForgetsTheDrivenTrap)
{
    using namespace IO_Traps;
    AI_Instance* self = AI_InstanceOfObject(trap);
    // The request now differs from the armed state, and one frame is enough for the track to bring
    // the trap into line.
    Set(self, mb_ArmRequest, 1);
    Frame(kFrame);
    EXPECT_EQ(Get(self, mb_Armed), 1) << "track 3 arms the trap";

    OBJ_GameObject* line = Actor(IO_Traps::kModel);
    AI_Instance* lineSelf = AI_InstanceOfObject(line);
    Set(lineSelf, mi_Kind, 14);
    Set(lineSelf, mi_HoleMode, 1);
    // The link runs both ways: the line names its driven trap and the driven trap names its owner.
    // Each side has to be cleaned up whichever is removed first, and the test tries both orders.
    Set(lineSelf, mo_HoleTrap, RefOf(trap));
    Set(self, mi_Kind, 14);
    Set(self, mi_HoleMode, 0);
    Set(self, mo_HoleOwner, RefOf(line));
    AI_RaiseEvent(trap, kEventRemoval);
    EXPECT_EQ(Get(lineSelf, mo_HoleTrap), kNoObject) << "the line forgets a driven trap removed first";

    // A new driven trap is linked for the opposite order, in which the line goes first and takes
    // the driven trap with it.
    OBJ_GameObject* driven = Actor(IO_Traps::kModel);
    Set(lineSelf, mo_HoleTrap, RefOf(driven));
    Set(AI_InstanceOfObject(driven), mo_HoleOwner, RefOf(line));
    Set(AI_InstanceOfObject(driven), mi_Kind, 14);
    AI_RaiseEvent(line, kEventRemoval);
    EXPECT_EQ(Get(lineSelf, mo_HoleTrap), kNoObject) << "a removed line destroys its driven trap";
}

TEST_F(TrapTest, TheHurtMessageCarriesTheAmountAndPackedWordOfTheKind)
{
    using namespace IO_Traps;
    AI_Instance* self = AI_InstanceOfObject(trap);
    struct Case
    {
        std::int32_t kind;
        float amount;
        bool carriesInfo;
        std::int32_t side; // after the message
    };
    // Kinds 3, 8 and 15 pass on the hurt information, and kind 2 sends a message with amount 0.
    // Kind 6 alone changes the side, to 1, because its single action is set below.
    const Case cases[] = {
        {1, 30, false, 0},  {3, 40, true, 0},  {4, 50, false, 0}, {5, 20, false, 0},
        {6, 75, false, 1},  {8, 35, true, 0},  {9, 30, false, 0}, {13, 50, false, 0},
        {14, 30, false, 0}, {15, 35, true, 0}, {2, 0, false, 0},
    };
    OBJ_GameObject* victim = Receiver();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        Set(self, mi_Kind, c.kind);
        Set(self, mi_HurtType, 2);
        Set(self, mi_HurtSide, 0);
        Set(self, mb_ActionOnce, 1);
        Set(self, mi_HurtInfo, 7);
        // Comparing with the count from before shows that each call delivers exactly one message,
        // also for the kind whose amount is 0.
        const std::size_t before = Received().size();
        IO_Traps::fn_SendHurt(ref(), RefOf(victim), ref());
        Frame(kFrame);
        ASSERT_EQ(Received().size(), before + 1);
        const AI_Message& m = Received().back().message;
        EXPECT_EQ(m.id, 1);
        EXPECT_EQ(m.sender, ref());
        EXPECT_EQ(m.object, ref());
        EXPECT_EQ(m.f1, c.amount);
        // The word packs 1, the type times 16, and the side plus 512 times 2048. Type 2 with side
        // 0 gives 1 + 32 + 1048576 = 1048609, and side 1 adds 2048.
        EXPECT_EQ(m.i1, 1 + 16 * 2 + 2048 * (c.side + 512));
        EXPECT_EQ(m.i2, c.carriesInfo ? 7 : 0);
    }
    Set(self, mi_Kind, 1);
    // The last message received is still the one of kind 2, which carries no direction. Kind 1,
    // sent next, fills in both the direction and the point.
    EXPECT_EQ(Received().back().message.vec2.x, 0.0f);
    IO_Traps::fn_SendHurt(ref(), RefOf(victim), ref());
    Frame(kFrame);
    EXPECT_NEAR(Received().back().message.vec2.x, 1.0f, 1e-6f) << "a floor trap hurts along its sight";
    EXPECT_NEAR(Received().back().message.vec1.x, 5.0f, 1e-6f) << "from its position";

    Set(self, mi_HurtType, 0x7FFFFFFF);
    Set(self, mi_HurtSide, 0x7FFFFFFF);
    IO_Traps::fn_SendHurt(ref(), RefOf(victim), ref());
    Frame(kFrame);
    // Computed unsigned because signed overflow is undefined in C++, while unsigned arithmetic
    // wraps modulo 2 to the 32nd. Here the type part wraps to -16 and the side part to 2048 * 511,
    // so the word is 1046513.
    const std::uint32_t wrapped = 1u + 16u * 0x7FFFFFFFu + 2048u * (0x7FFFFFFFu + 512u);
    EXPECT_EQ(Received().back().message.i1, static_cast<std::int32_t>(wrapped)) << "32-bit arithmetic";
}

TEST_F(TrapTest, TwoVictimSlotsHoldEachActorOnceAndAThirdWaitsUnhurt)
{
    using namespace IO_Traps;
    AI_Instance* self = AI_InstanceOfObject(trap);
    const ObjRef first = RefOf(Plain());
    const ObjRef second = RefOf(Plain());
    const ObjRef third = RefOf(Plain());
    struct Case
    {
        ObjRef victim;
        std::int32_t added;
    };
    // The order matters: the first two actors fill the two slots, each repeat returns 0 without
    // taking another slot, and the third finds no room, which is what produces the report.
    for (const Case& c : {Case{first, 1}, Case{first, 0}, Case{second, 1}, Case{third, 0}, Case{second, 0}})
    {
        std::int32_t added = -1;
        IO_Traps::fn_AddVictim(ref(), &added, c.victim);
        EXPECT_EQ(added, c.added);
    }
    EXPECT_TRUE(Reported("No more place in the array"));
    EXPECT_EQ(GetAt(self, mao_Victims, 0), first);
    EXPECT_EQ(GetAt(self, mao_Victims, 1), second);
    IO_Traps::fn_ClearVictims(ref());
    std::int32_t added = 0;
    IO_Traps::fn_AddVictim(ref(), &added, third);
    EXPECT_EQ(added, 1) << "a freed slot takes the waiting actor";
}

TEST_F(TrapTest, QueueEntriesKeepToTheirFiveBits)
{
    using namespace IO_Traps;
    AI_Instance* self = AI_InstanceOfObject(trap);
    IO_Traps::fn_ClearHoleQueue(ref());
    // Six entries of five bits fill the low 30 bits of an int, and an empty entry has all five
    // bits set. Fifteen entries need three ints, the last holding only three entries, or 15 bits.
    const std::int32_t allEmpty = 0x3FFFFFFF;
    EXPECT_EQ(GetAt(self, mai_HoleQueue, 0), allEmpty);
    EXPECT_EQ(GetAt(self, mai_HoleQueue, 2), 0x7FFF) << "three entries in the last int";
    IO_Traps::fn_SetQueueEntry(ref(), 7, 3);
    // Entry 7 is the second one of the second int, since 7 is 6 + 1, so its value sits 5 bits up
    // and the other five entries must stay empty.
    EXPECT_EQ(GetAt(self, mai_HoleQueue, 1), (allEmpty & ~(31 << 5)) | 3 << 5);
    // 40 is 32 + 8 and needs a sixth bit, which would land in the bits of entry 7 next to it.
    IO_Traps::fn_SetQueueEntry(ref(), 6, 40);
    EXPECT_EQ(GetAt(self, mai_HoleQueue, 1) >> 5 & 31, 3) << "a value beyond five bits spills nowhere";
    IO_Traps::fn_SetQueueEntry(ref(), 15, 0);
    IO_Traps::fn_SetQueueEntry(ref(), -1, 0);
    EXPECT_EQ(GetAt(self, mai_HoleQueue, 0), allEmpty) << "entries outside 0 to 14 write nothing";
}

// A catching trap of 2 units at 4 units a second, its check run each frame of half a unit as the active
// phase runs it, meets the main actor at its first step.
TEST_F(TrapTest, TheCatchingTrapHoldsTheMainActorOutwardAndLetsItGoNearTheEnd)
{
    using namespace IO_Traps;
    AI_Instance* self = AI_InstanceOfObject(trap);
    Set(self, mi_Kind, 13);
    Set(self, mf_TravelDistance, 2.0f);
    Set(self, mf_TravelSpeed, 4.0f);
    Set(self, mf_TravelTarget, 2.0f);
    // Long enough that the caught actor cannot leave its slot by expiry, so an empty slot at the
    // end is the work of the catch.
    Set(self, mf_RehitDelay, 100.0f);
    Set(self, mb_SingleRun, 1);
    // Arming comes first because the catch uses it up: the first check already finds the trap
    // disarmed, and it is armed again only when it is back at rest.
    IO_Traps::fn_Arm(ref());
    SetAt(self, mao_Victims, 0, RefOf(Puppet()));
    struct Step
    {
        std::int32_t holding, returning, armed, complete;
        float x; // the trap's offset from rest
    };
    // The trap moves half a unit a check but turns at 1.5, short of its target of 2. It lets go
    // there and stands for two checks with the returning flag set, then goes back in three steps.
    // Completion and arming fall on the same last check.
    const Step steps[] = {
        {1, 0, 0, 0, 0.5f}, {1, 0, 0, 0, 1.0f}, {1, 0, 0, 0, 1.5f}, {0, 1, 0, 0, 1.5f}, // let go, left behind
        {0, 1, 0, 0, 1.5f}, {0, 0, 0, 0, 1.0f}, {0, 0, 0, 0, 0.5f}, {0, 0, 1, 1, 0.0f}, // back, re-armed
    };
    int n = 0;
    for (const Step& s : steps)
    {
        SCOPED_TRACE(++n);
        Frame(0.125f);
        std::int32_t complete = -1;
        IO_Traps::fn_Check_Catch(ref(), &complete);
        EXPECT_EQ(Get(self, mb_CatchHolding), s.holding);
        EXPECT_EQ(Get(self, mb_CatchReturning), s.returning);
        EXPECT_EQ(Get(self, mb_Armed), s.armed);
        EXPECT_EQ(complete, s.complete);
        EXPECT_NEAR(PositionOf(ref()).x - 5.0f, s.x, 1e-5f);
    }
    EXPECT_EQ(GetAt(self, mao_Victims, 0), kNoObject) << "a caught actor leaves its slot";
}

// The trap stands at (5, 5, 0) facing +x, its travel running along +x.
TEST_F(TrapTest, TheSliderPushesAwayFromItsAnchorsAlongItsTravelOrAlongItsSetDirection)
{
    using namespace IO_Traps;
    AI_Instance* self = AI_InstanceOfObject(trap);
    OBJ_GameObject* victim = Plain();
    OBJ_GameObject* anchor = Plain();
    AI_Obj_SetPosition(anchor, {7, 7, 0});
    // Each component of a unit vector at 45 degrees, needed for the anchored case. Away from the
    // trap is (0, 1) and away from the anchor is (-1, 0), and their sum scaled to length 1 is (-r,
    // r).
    const float r = std::sqrt(0.5f);
    struct Case
    {
        const char* what;
        MATH_Vector victimAt;
        bool anchored;
        float travelLeft; // target minus offset
        MATH_Vector push;
        bool withTravel;
        MATH_Vector expected;
        std::int32_t along;
    };
    // A set push is negated when it points towards the victim's opposite side. In the fifth case
    // the victim lies at (2, 1) from the trap and (-1, 1) gives a dot product of -1, so the push
    // becomes (1, -1), with its length unchanged.
    const Case cases[] = {
        {"still, nothing set: away from the trap", {5, 7, 0}, false, 0, {}, false, {0, 1, 0}, 0},
        {"still, a set push turned to face the victim", {5, 7, 0}, false, 0, {0, -1, 0}, false, {0, 1, 0}, 0},
        {"moving, victim ahead: along the travel", {7, 6, 0}, false, 1, {}, true, {1, 0, 0}, 1},
        {"moving, victim behind: against the travel", {3, 6, 0}, false, 1, {}, true, {-1, 0, 0}, 0},
        {"moving, victim ahead, a set push facing the travel", {7, 6, 0}, false, 1, {-1, 1, 0}, false, {1, -1, 0}, 0},
        {"still with an anchor: between away from trap and anchor", {5, 7, 0}, true, 0, {}, false, {-r, r, 0}, 0},
    };
    Set(self, mi_Kind, 5);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AI_Obj_SetPosition(victim, c.victimAt);
        // Writing the empty reference matters as much as writing the anchor, because the slot
        // would otherwise keep the anchor for later cases.
        SetAt(self, mao_PushAnchors, 0, c.anchored ? RefOf(anchor) : kNoObject);
        Set(self, mf_TravelOffset, 0.0f);
        // With the offset at 0 the target alone is the travel left, and a target of 0 means that
        // the trap stands still.
        Set(self, mf_TravelTarget, c.travelLeft);
        Set(self, mv_PushDirection, c.push);
        Set(self, mb_PushWithTravel, c.withTravel ? 1 : 0);
        // No case expects a component of 9, so a direction left unwritten cannot pass for a
        // computed one.
        Set(self, mv_HurtDirection, MATH_Vector{9, 9, 9});
        IO_Traps::fn_ComputePushDirection(ref(), RefOf(victim));
        const MATH_Vector g = Get(self, mv_HurtDirection);
        EXPECT_NEAR(g.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(g.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(g.z, c.expected.z, 1e-5f);
        EXPECT_EQ(Get(self, mb_PushAlongTravel), c.along);
    }
    Set(self, mi_Kind, 8);
    Set(self, mv_HurtDirection, MATH_Vector{9, 9, 9});
    IO_Traps::fn_ComputePushDirection(ref(), RefOf(victim));
    EXPECT_EQ(Get(self, mv_HurtDirection).x, 9.0f) << "only the slider writes its push";
}

// Arming a floor trap blocks the four grid cells round it and disarming frees them; other kinds leave the
// grid alone, and without a grid nothing is written.
TEST_F(TrapTest, AnArmedFloorTrapBlocksTheCellsRoundItAndADisarmedOneFreesThem)
{
    const auto cell = [](float x, float y)
    {
        const MATH_Vector at{x, y, 0.0f};
        return AI_Grid_GetCellAtPoint(&at);
    };
    setVar(trap, "mi_Kind", 1);
    // Called before any grid exists, so this covers the way through arming that has no cells to
    // block. The grid is created only afterwards.
    IO_Traps::fn_Arm(ref());
    EXPECT_EQ(var<std::int32_t>(trap, "mb_Armed"), 1) << "armed without a grid";
    const ActiveGrid grid(16);
    struct Case
    {
        std::int32_t kind;
        bool arm;
        std::int32_t round; // each of the four cells round the trap
    };
    // The grid keeps its state from case to case. Disarming frees what the first case blocked, and
    // the last case then shows that a slider armed on a free grid leaves it free.
    for (const Case c : {Case{1, true, 2}, Case{1, false, 0}, Case{5, true, 0}})
    {
        setVar(trap, "mi_Kind", c.kind);
        c.arm ? IO_Traps::fn_Arm(ref()) : IO_Traps::fn_Disarm(ref());
        // The trap stands at (5, 5), and these points lie half a unit from it along both axes, one
        // in each of the four cells round it.
        for (const auto& [x, y] : {std::pair{5.5f, 5.5f}, {5.5f, 4.5f}, {4.5f, 5.5f}, {4.5f, 4.5f}})
        {
            EXPECT_EQ(cell(x, y), c.round) << c.kind << (c.arm ? " armed" : " disarmed") << " at " << x << ", " << y;
        }
        EXPECT_EQ(cell(7.5f, 7.5f), 0) << "further away";
    }
}

} // namespace io_traps_test
