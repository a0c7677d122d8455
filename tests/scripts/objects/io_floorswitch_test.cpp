// The pressure plate: its walk through the states with what its targets and the GPs are told, its
// message table, its saved pressed state, and its keeping in place.
#include "scripts/objects/io_floorswitch.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/airecord.h"
#include "engine/world/engglobals.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_floorswitch_vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_movingdoor_model.h"
#include "scripts/objects/protocol.h"
#include "scripts/player/talvan_model.h"
#include "tests/support/collision_fixture.h"
#include "tests/support/io_manager_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace scripts;

namespace io_floorswitch_test
{
using namespace scripts::IO_FloorSwitch;
// With this step the plate's move time of 0.5 s is five frames, and delays given in tenths of a
// second are whole numbers of frames.
constexpr float kStep = 0.1f;

class FloorSwitchTest : public IoManagerTest
{
protected:
    void SetUp() override
    {
        IoManagerTest::SetUp();
        // The door model is needed by the test that opens a real door and the player's by the one
        // that walks on the plate; the other tests get by with plain receivers.
        OpenScene({&kModel, &IO_Manager::kModel, &IO_MovingDoor::kModel, &Talvan::kModel}, {IO_Manager::kObjectKey});
        StartIoManager();
        ioManager = manager;
        gate = gp;
    }
    void TearDown() override { IoManagerTest::TearDown(); }
    // A plate at (0, 0, 2), id 9, running its track from the start. With the proximity gate and nobody
    // near, no detection runs: the test sets what stands on it.
    OBJ_GameObject* Plate(std::int32_t owner = -1)
    {
        // No event is raised here. The set-up takes place in the first Frame after this call, so a
        // test can still change variables in between, as several do with mb_StartActive and the
        // target lists.
        OBJ_GameObject* plate = Actor(kModel, false);
        AI_Obj_SetPosition(plate, {0, 0, 2});
        AI_Instance* self = AI_InstanceOfObject(plate);
        // This id comes back as the second value of two of the reports that the gate receives.
        Set(self, mi_IOId, 9);
        Set(self, mb_StartActive, 1);
        Set(self, mb_ProximityGate, 1);
        Set(self, mf_MoveTime, 0.5f);
        Set(self, mk_owner, owner);
        return plate;
    }
    // Lists may have gaps: the tests fill slots such as 0 and 2 or 4 alone, and the slot number is
    // also the bit number in the press and release masks.
    void Target(OBJ_GameObject* plate, scripts::Run<std::uint32_t> list, std::int64_t i, OBJ_GameObject* target)
    {
        SetAt(AI_InstanceOfObject(plate), list, i, RefOf(target));
    }
    std::int32_t State(OBJ_GameObject* plate) { return Get(AI_InstanceOfObject(plate), mi_PlateState); }
    // Drops the frame numbers from what the receiver was told and keeps the codes in order, for
    // checks where the sequence matters and the timing does not.
    std::vector<std::int32_t> Codes(OBJ_GameObject* receiver)
    {
        std::vector<std::int32_t> codes;
        for (const auto& [frame, code] : Told(receiver))
        {
            codes.push_back(code);
        }
        return codes;
    }

    OBJ_GameObject* ioManager = nullptr;
    OBJ_GameObject* gate = nullptr;
};

TEST_F(FloorSwitchTest, APressSinksThePlateTellsTheTargetsWaitsToBeFreedAndARequestRaisesIt)
{
    OBJ_GameObject* plate = Plate();
    AI_Instance* self = AI_InstanceOfObject(plate);
    OBJ_GameObject* nearNow = Receiver();
    OBJ_GameObject* nearLater = Receiver();
    OBJ_GameObject* far = Receiver();
    Target(plate, mao_NearTargets, 0, nearNow);
    // Slot 1 stays empty between the two near targets, which shows that a gap does not end the
    // walk through the list and that the mask bit follows the slot, not the number of targets
    // found.
    Target(plate, mao_NearTargets, 2, nearLater);
    Target(plate, mao_FarTargets, 4, far);
    // The two delays add up: 0.3 s before the first message and 0.2 s of the target's own make 0.5
    // s, five frames after the press.
    SetAt(self, maf_NearFirstDelay, 2, 0.3f);
    SetAt(self, maf_NearDelay, 2, 0.2f);
    SetAt(self, maf_ReleaseFirstDelay, 2, 0.3f);
    Set(self, mi_ReturnReport, 4);
    Frame(kStep);
    // The down position is worked out by the set-up frame as 2 - 0.15 = 1.85, before anything
    // presses the plate.
    EXPECT_NEAR(Get(self, mv_DownPosition).z, 1.85f, 1e-6f) << "0.15 down along the plate's own axis";
    EXPECT_NEAR(Get(self, mv_ZoneTop).z, 2.14695f, 1e-6f);
    EXPECT_EQ(State(plate), kUp);

    // Writing the count by hand stands in for the zone detection, which the proximity gate keeps
    // from running here. It has to come after the set-up frame.
    Set(self, mi_Pressers, 1);
    Frame(kStep);
    // The frame of the press is kept as the reference for the arrival times below: the undelayed
    // targets must hear in this same frame.
    const int pressed = m_frame;
    EXPECT_EQ(State(plate), kSinking);
    // Two near targets and one far one are counted, the delayed one included, although it has not
    // heard yet.
    EXPECT_EQ(Get(self, mi_TargetsTold), 3);
    EXPECT_EQ(Get(self, mi_PressMask), 1 << 2) << "only the target with a first delay keeps its bit";
    // Five frames cover the move of 0.5 s and the sixth lets the state go on from sinking to down.
    Frames(6, kStep);
    EXPECT_EQ(State(plate), kDown);
    EXPECT_NEAR(PositionOf(RefOf(plate)).z, 1.85f, 1e-5f) << "sunk 0.15 in its move time";
    EXPECT_EQ(Told(nearNow).front(), (std::pair<int, std::int32_t>{pressed, objects::kEventOn})) << "at once";
    EXPECT_EQ(Told(far).front(), (std::pair<int, std::int32_t>{pressed, objects::kEventOn}));
    ASSERT_FALSE(Told(nearLater).empty());
    EXPECT_EQ(Told(nearLater).front().first, pressed + 5) << "after the first delay and its own";
    // Up to here the gate has heard a single report; the other two of the three compared at the
    // end come later in the cycle.
    EXPECT_EQ(Codes(gate), std::vector<std::int32_t>{objects::kEventReport});

    Frames(3, kStep);
    EXPECT_EQ(State(plate), kDown) << "down while something stands on it";
    Set(self, mi_Pressers, 0);
    // With the count at 0 the plate leaves the down state but does not rise. It tells its near
    // targets that they may close and stays low until a request comes back.
    Frames(3, kStep);
    EXPECT_EQ(State(plate), kReleased) << "freed, it waits for a return request";
    EXPECT_EQ(Codes(nearNow), (std::vector<std::int32_t>{objects::kEventOn, objects::kEventCloseAllowed}));
    EXPECT_EQ(Codes(far), std::vector<std::int32_t>{objects::kEventOn}) << "far targets hear only the press";

    // The near target answers that it has closed, and the plate takes this as the return request
    // that it was waiting for.
    Send(plate, nearNow, objects::kMsgClosed);
    // Eight frames leave room for handling the request, the five frames of the rise and the change
    // to the up state, which also clears the request.
    Frames(8, kStep);
    EXPECT_EQ(State(plate), kUp);
    EXPECT_EQ(Get(self, mb_ReturnRequested), 0);
    EXPECT_NEAR(PositionOf(RefOf(plate)).z, 2.0f, 1e-5f) << "back up";
    EXPECT_EQ(Codes(nearNow).back(), objects::kEventOff);
    EXPECT_EQ(Codes(nearLater).back(), objects::kEventOff);
    // Slot 2 is the one with a first release delay, so bit 2 alone is set, just as in the press
    // mask.
    EXPECT_EQ(Get(self, mi_ReleaseMask), 1 << 2);
    std::vector<std::pair<std::int32_t, std::int32_t>> reports;
    for (const ReceivedMessage& r : Received())
    {
        if (r.receiver == gate)
        {
            reports.emplace_back(r.message.i1, r.message.i2);
        }
    }
    // Sorted because reports sent in one frame have no order that the test may rely on; the
    // comparison is about which reports came, once each.
    std::sort(reports.begin(), reports.end());
    // The pair with 4 carries the value set in mi_ReturnReport, the two with 9 the plate's own id.
    EXPECT_EQ(reports, (std::vector<std::pair<std::int32_t, std::int32_t>>{{352, 4}, {352, 9}, {726, 9}}));
}

TEST_F(FloorSwitchTest, TheMessageFunctionTakesEachMessageAsItsTableSays)
{
    // Raised before each plate is made, so no case can find a record that an earlier one saved;
    // the saved column depends on this.
    std::int32_t owner = 0x5C00E3F0;
    struct Case
    {
        const char* name;
        std::int32_t id;
        std::int32_t param;
        std::int32_t stateBefore;
        std::int32_t stateAfter;
        std::int32_t returnRequested;
        std::int32_t stopped;
        bool saved;
    };
    for (const Case& c : {
             Case{"2/206 sinks the plate at once", 2, 206, kUp, kSinking, 0, 0, false},
             Case{"2/other asks a pressed plate back", 2, 250, kDown, kDown, 1, 0, false},
             Case{"2/other leaves an up plate alone", 2, 250, kUp, kUp, 0, 0, false},
             Case{"207 as 2/other", 207, 206, kReleased, kRising, 1, 0, false},
             Case{"7/1 saves", 7, 1, kUp, kUp, 0, 0, true},
             Case{"111 stops", 111, 0, kUp, kUp, 0, 1, false},
             Case{"other ids are ignored", 105, 0, kDown, kDown, 0, 0, false},
         })
    {
        SCOPED_TRACE(c.name);
        OBJ_GameObject* plate = Plate(++owner);
        AI_Instance* self = AI_InstanceOfObject(plate);
        Frame(kStep);
        // A down plate needs something standing on it, or the frame after the message would free
        // it and the expected state would be wrong.
        Set(self, mi_Pressers, c.stateBefore == kDown ? 1 : 0);
        // The state is forced after the set-up frame, which puts the plate in its starting state,
        // and before the message, whose effect depends on it.
        Set(self, mi_PlateState, c.stateBefore);
        AI_Msg_SendFull(plate, c.id, gate, nullptr, {}, {}, 0, 0, c.param, 0);
        Frame(kStep);
        EXPECT_EQ(State(plate), c.stateAfter);
        EXPECT_EQ(Get(self, mb_ReturnRequested), c.returnRequested);
        EXPECT_EQ(Get(self, mb_Stopped), c.stopped);
        // A stop takes the function off track 2; in the other cases the track must still be
        // running after the message.
        EXPECT_EQ(AI_InstanceOfObject(plate)->tracks[2].function == nullptr, c.stopped == 1);
        std::int32_t has = 0;
        {
            // The record lookup is made inside a procedure frame on the plate. The inner block
            // closes that frame again before the next case runs.
            Procedure frame(plate);
            has = AI_InstRec_Find(owner);
        }
        EXPECT_EQ(has == 1, c.saved);
    }
}

TEST_F(FloorSwitchTest, ARestartRunsAStoppedPlateAgainAndTheLastOfItsClosingAsksTellsEveryTarget)
{
    OBJ_GameObject* plate = Plate();
    AI_Instance* self = AI_InstanceOfObject(plate);
    OBJ_GameObject* nearTarget = Receiver();
    OBJ_GameObject* farTarget = Receiver();
    Target(plate, mao_NearTargets, 1, nearTarget);
    Target(plate, mao_FarTargets, 7, farTarget);
    Frame(kStep);
    // Both ids are tried on the same plate. Each round stops it first and asserts that the track
    // is gone, so that the restart has something to bring back.
    for (const std::int32_t restart : {110, 104})
    {
        SCOPED_TRACE(restart);
        Send(plate, gate, objects::kMsgSwitchOff);
        Frame(kStep);
        ASSERT_EQ(AI_InstanceOfObject(plate)->tracks[2].function, nullptr);
        Send(plate, gate, restart);
        Frame(kStep);
        EXPECT_EQ(Get(self, mb_Stopped), 0);
        EXPECT_NE(AI_InstanceOfObject(plate)->tracks[2].function, nullptr);
    }
    // Set by hand as if three targets had been told, so the asks count down 3, 2, 1, 0 without a
    // press being played through.
    Set(self, mi_TargetsTold, 3);
    for (int i = 0; i < 3; ++i)
    {
        Send(plate, gate, objects::kMsgAskClose);
        Frame(kStep);
        // The first two asks bring the count to 2 and 1 and must stay silent. The third reaches 0
        // and sends the close message to the near and the far target.
        EXPECT_EQ(Codes(nearTarget).size(), i == 2 ? 1u : 0u) << "only the ask that brings the count to 0";
    }
    EXPECT_EQ(Codes(nearTarget), std::vector<std::int32_t>{objects::kEventClose});
    EXPECT_EQ(Codes(farTarget), std::vector<std::int32_t>{objects::kEventClose});
    // A fourth ask finds the count already at 0 and must not send the close message a second time.
    Send(plate, gate, objects::kMsgAskClose);
    Frame(kStep);
    EXPECT_EQ(Codes(nearTarget).size(), 1u) << "once";
}

TEST_F(FloorSwitchTest, APlateSavedPressedStartsDownWithoutTellingItsTargetsAgainAndKeepsWhatFits)
{
    struct Case
    {
        std::int32_t pressers;
        std::int32_t told;
        std::int32_t pressMask;
        std::int32_t pressersBack;
        std::int32_t toldBack;
        std::int32_t pressMaskBack;
    };
    std::int32_t owner = 0x5C00E400;
    // The second case goes past what the record holds. The counts 16 and 40 both come back as 15,
    // so they are limited and do not wrap round (16 would wrap to 0), and of the mask 0x7FF the
    // low five bits are left, 0x1F.
    for (const Case& c : {Case{2, 3, 0x3, 2, 3, 0x3}, Case{16, 40, 0x7FF, 15, 15, 0x1F}})
    {
        SCOPED_TRACE(c.pressers);
        ++owner;
        OBJ_GameObject* first = Plate(owner);
        Frame(kStep);
        AI_Instance* was = AI_InstanceOfObject(first);
        // Written after the set-up frame, so these are the values that the plate holds when it is
        // saved.
        Set(was, mi_Pressers, c.pressers);
        Set(was, mi_TargetsTold, c.told);
        Set(was, mi_PressMask, c.pressMask);
        Set(was, mi_ReleaseMask, 0x2);
        Set(was, mb_ReturnRequested, 1);
        // Saves directly instead of through the checkpoint message, so no further frame can change
        // the pressed state before it is stored.
        fn_Mem_Save(RefOf(first));

        // The same owner makes this plate find the record of the first one during its set-up
        // frame.
        OBJ_GameObject* plate = Plate(owner);
        AI_Instance* self = AI_InstanceOfObject(plate);
        // Without the start flag a plate that is up would stay idle, so a running track here is
        // due to the saved press alone.
        Set(self, mb_StartActive, 0);
        OBJ_GameObject* target = Receiver();
        Target(plate, mao_NearTargets, 0, target);
        Frame(kStep);
        EXPECT_EQ(Get(self, mi_Pressers), c.pressersBack);
        EXPECT_EQ(Get(self, mi_TargetsTold), c.toldBack);
        EXPECT_EQ(Get(self, mi_PressMask), c.pressMaskBack);
        EXPECT_EQ(Get(self, mi_ReleaseMask), 0x2);
        EXPECT_EQ(Get(self, mb_ReturnRequested), 1);
        EXPECT_EQ(State(plate), kDown);
        EXPECT_NEAR(PositionOf(RefOf(plate)).z, 1.85f, 1e-5f) << "it starts down";
        EXPECT_NE(AI_InstanceOfObject(plate)->tracks[2].function, nullptr) << "a pressed plate runs";
        Set(self, mi_Pressers, 0);
        Frames(2, kStep);
        // The saved return request lets it rise at once; one frame's messages come in no order of their own.
        std::vector<std::int32_t> codes = Codes(target);
        std::sort(codes.begin(), codes.end());
        // The press code is missing because the first plate had already told it. What arrives is
        // the close permission from being freed and the off code from the rise.
        EXPECT_EQ(codes, (std::vector<std::int32_t>{objects::kEventOff, objects::kEventCloseAllowed}))
            << "no press told again; freed, it says so";
    }
}

TEST_F(FloorSwitchTest, APlatePushedFarAwaySnapsBackToItsPose)
{
    struct Case
    {
        std::int32_t keep;
        std::int32_t state;
        MATH_Vector pushedTo;
        float z; // after the frame
    };
    // Pushed to 10.5 the plate returns to the pose of its state, z 2 when up and 1.85 when down.
    // At exactly 10.0 it stays, its raised z of 2.2 untouched, and with keeping switched off even
    // 20 is left alone.
    for (const Case& c : {Case{1, kUp, {10.5f, 0, 2}, 2.0f}, Case{1, kDown, {10.5f, 0, 2}, 1.85f},
                          Case{1, kUp, {10.0f, 0, 2.2f}, 2.2f}, Case{0, kUp, {20.0f, 0, 2}, 2.0f}})
    {
        SCOPED_TRACE(c.pushedTo.x);
        OBJ_GameObject* plate = Plate();
        AI_Instance* self = AI_InstanceOfObject(plate);
        Set(self, mb_KeepInPlace, c.keep);
        Set(self, mb_StartActive, 0);
        Frame(kStep);
        // Set after the set-up frame, which has worked out the down position that the second case
        // must snap to.
        Set(self, mi_PlateState, c.state);
        AI_Obj_SetPosition(plate, c.pushedTo);
        Frame(kStep);
        const MATH_Vector at = PositionOf(RefOf(plate));
        // Repeats the rule for x: keeping must be on and the push must exceed 10, so 10.0 itself
        // does not count. The expected z comes from the table.
        const bool snapped = c.keep && c.pushedTo.x > 10.0f;
        EXPECT_NEAR(at.x, snapped ? 0.0f : c.pushedTo.x, 1e-5f);
        EXPECT_NEAR(at.z, c.z, 1e-5f);
    }
}

TEST_F(FloorSwitchTest, ADoorOpenedByThePlateClosesByItselfAndItsClosingLetsTheFreedPlateRise)
{
    OBJ_GameObject* door = RisingDoor({0, 0, 0});
    // The closed height is read from the door before anything moves, so the later checks are
    // relative to it.
    const float closed = PositionOf(RefOf(door)).z;
    OBJ_GameObject* plate = Plate();
    AI_Instance* self = AI_InstanceOfObject(plate);
    Target(plate, mao_NearTargets, 0, door);
    Frame(kStep);
    Set(self, mi_Pressers, 1);
    float highest = closed;
    bool rose = false;
    // Eighty frames are 8 s. The plate is pressed for about the first half, which gives the door
    // time to open, wait and close, and is freed in the second half, which leaves time for the
    // rise.
    for (int f = 0; f < 80; ++f)
    {
        Frame(kStep);
        highest = std::max(highest, PositionOf(RefOf(door)).z);
        if (f == 40)
        {
            Set(self, mi_Pressers, 0);
        }
        // The rising state lasts for a few frames in the middle of the run, so it has to be caught
        // as it passes. Just the frames after the plate is freed count.
        rose = rose || (f > 40 && State(plate) == kRising);
    }
    EXPECT_FLOAT_EQ(highest, closed + 3.0f) << "the door opened";
    EXPECT_FLOAT_EQ(PositionOf(RefOf(door)).z, closed) << "and closed after its wait";
    EXPECT_TRUE(rose) << "the door's closing asked the plate back";
    EXPECT_EQ(State(plate), kUp);
    EXPECT_NEAR(PositionOf(RefOf(plate)).z, 2.0f, 1e-5f);
}

// What stands in the plate's zone 2 is found by the zone collection every other frame: the main actor
// walking on presses it and walking off frees it; the main actor far below the plate or in the mode plates
// ignore counts nothing, nor does an object without the state bits the plate asks for.
TEST_F(FloorSwitchTest, WhatStandsInThePlatesZonePressesItAndLeavingFreesIt)
{
    // Comes before the zones are added, since both calls to AddQueryableZones put their zones in
    // this world.
    UseTestWorld();
    OBJ_GameObject* plate = Plate();
    AI_Instance* self = AI_InstanceOfObject(plate);
    AddQueryableZones(plate, World(), 1.5f, 3, 0);
    // The main actor: the player's block, his behaviours stopped.
    OBJ_GameObject* actor = QuietActor(Talvan::kModel);
    // Global object 0 is how the plate knows the main actor; the object's model alone would not
    // make it so.
    AI_Glob_SetObject(actor, 0);
    AddQueryableZones(actor, World(), 0.3f, 3, 0x80);
    AI_Obj_SetPosition(actor, {4, 0, 2});
    // The collection runs every other frame, so four frames include at least one look by the
    // plate, whose count must still be 0.
    Frames(4, kStep);
    EXPECT_EQ(Get(self, mi_Pressers), 0) << "near enough to look, not on it";
    EXPECT_EQ(State(plate), kUp);

    AI_Obj_SetPosition(actor, {0, 0, 2.1f});
    // Two frames in a row contain one collection whichever of them it falls on, enough to find the
    // actor and start the sinking.
    Frames(2, kStep);
    EXPECT_EQ(Get(self, mi_Pressers), 1);
    EXPECT_EQ(Get(self, mo_Presser), RefOf(actor));
    EXPECT_EQ(State(plate), kSinking);
    Frames(8, kStep);
    EXPECT_EQ(State(plate), kDown);
    AI_Obj_SetPosition(actor, {4, 0, 2});
    // One frame more than the collection needs, so that the state can follow the count down to 0.
    Frames(3, kStep);
    EXPECT_EQ(Get(self, mi_Pressers), 0);
    EXPECT_EQ(State(plate), kReleased);

    struct Case
    {
        const char* what;
        MATH_Vector at;
        std::uint8_t bits;
        std::int32_t action;
        std::int32_t pressers;
    };
    // In the second case the actor's z of 0.5 is 1.5 below the raised plate and still 1.35 below a
    // fully sunk one at 1.85, so it is over the 1.2 limit however far the plate has moved.
    const Case cases[] = {
        {"the main actor on the plate", {0, 0, 2.1f}, 0x80, 1, 1},
        {"the main actor more than 1.2 below the plate", {0, 0, 0.5f}, 0x80, 1, 0},
        {"the main actor in the action plates ignore", {0, 0, 2.1f}, 0x80, 74, 0},
        {"an object of another state", {0, 0, 2.1f}, 0x02, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        setVar<std::int32_t>(actor, "mi_CurrentAction", c.action);
        // The earlier part leaves the plate released and a case may leave it sinking; putting it
        // back up gives the cases the same start.
        Set(self, mi_PlateState, kUp);
        actor->stateBits = c.bits;
        AI_Obj_SetPosition(actor, c.at);
        // Again a pair of frames for one collection. It has to renew the count, since the first
        // case leaves it at 1 and the next ones expect 0.
        Frames(2, kStep);
        EXPECT_EQ(Get(self, mi_Pressers), c.pressers);
    }
}

} // namespace io_floorswitch_test
