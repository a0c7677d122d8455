// The trap's cycle as its tracks run it frame by frame: warm-up, active phase and retraction per kind,
// the set-up of each kind, the floor trap set off by the main actor in its zone, and the spike line's
// queue of holes with its driven trap.
#include "scripts/objects/io_traps.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "scripts/camera/cinematic.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_model.h"
#include "scripts/camera/global_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_traps_vars.h"
#include "scripts/objects/protocol.h"
#include "scripts/player/talvan_model.h"
#include "tests/engine/collision/nav_fixture.h"
#include "tests/support/collision_fixture.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace scripts;

namespace io_traps_cycle_test
{
using namespace scripts::IO_Traps;
// Runs the trap script an eighth of a second at a time and follows its mode from activation
// through warm-up, active phase and rest. The fixture builds a trap of a given kind, raises its
// init and start events and puts a receiver in its first link slot; the tests then set variables,
// start or stop the trap by message or direct call, and read back modes, messages and positions. A
// kind's set-up acts on the third frame, so whatever it reads has to be written before that. Times
// are chosen as multiples of the frame wherever a test counts frames.
constexpr float kFrame = 0.125f;
// Given to the zones of the actors that step on things; the zones of the traps and holes
// themselves are made with 0.
constexpr std::uint8_t kTriggering = 3; // the state bits the trap's zone collections ask for

class TrapCycleTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        UseTestWorld();
        // The Global object has to be mapped to its key as well as created, since the trap raises
        // its trigger flag there and ExpectTrapFlagAndNoCinematic reads it back.
        OpenScene({&kModel, &Global::kModel, &Talvan::kModel}, {Global::kObjectKey});
        global = QuietActor(Global::kModel);
        MapObject(Global::kObjectKey, global);
        linked = Receiver();
    }
    void TearDown() override { ScriptTest::TearDown(); }
    // A trap of the kind at (5, 5, 0) looking along +x, its start run; its copies copy its AI.
    OBJ_GameObject* Trap(std::int32_t kind, bool events = true)
    {
        OBJ_GameObject* trap = Actor(kModel, false, OBJ_ID_AI);
        AI_Obj_SetSightAndUp(trap, {1, 0, 0}, {0, 0, 1});
        AI_Obj_SetPosition(trap, {5, 5, 0});
        AI_Instance* self = AI_InstanceOfObject(trap);
        Set(self, mi_Kind, kind);
        // No owner key is given, so these tests do not depend on a saved record.
        Set(self, mk_owner, -1);
        SetAt(self, mao_Linked, 0, RefOf(linked));
        // With events false the caller raises init and start itself, in that order, after adding
        // what must exist by then, such as zones or holes.
        if (events)
        {
            AI_RaiseEvent(trap, kEventInit);
            AI_RaiseEvent(trap, kEventStart);
        }
        return trap;
    }
    // The modes the trap passes through, each once in the order first seen, over the frames.
    std::vector<std::int32_t> Walk(OBJ_GameObject* trap, int frames, float seconds = kFrame)
    {
        std::vector<std::int32_t> modes;
        for (int i = 0; i < frames; ++i)
        {
            Frame(seconds);
            const std::int32_t mode = Get(AI_InstanceOfObject(trap), mi_Mode);
            // Only a change from the last entry is stored, so a mode that comes back is listed
            // again: 5, 5, 6, 5 gives 5, 6, 5. The mode is read after each frame, so one entered
            // and left within a single frame does not show.
            if (modes.empty() || modes.back() != mode)
            {
                modes.push_back(mode);
            }
        }
        return modes;
    }
    // The frames at which the receiver was told Event 207.
    std::vector<int> ToldOff(OBJ_GameObject* receiver)
    {
        std::vector<int> frames;
        for (const ReceivedMessage& r : Received())
        {
            // The id says that it is an event and i1 says which one; other events to the same
            // receiver are passed over.
            if (r.receiver == receiver && r.message.id == objects::kMsgEvent && r.message.i1 == objects::kEventOff)
            {
                frames.push_back(r.frame);
            }
        }
        return frames;
    }
    // The hurt messages waiting in the actor's queue (its tracks do not take them).
    std::vector<AI_Message> Hurts(OBJ_GameObject* actor)
    {
        std::vector<AI_Message> hurts;
        // Reads the queue without taking anything from it, so hurts pile up over a test until
        // AI_Msg_Clear is called.
        for (int i = 0; i < static_cast<int>(AI_Msg_GetCount(actor)); ++i)
        {
            if (const AI_Message* m = AI_Msg_GetAt(actor, i); m && m->id == 1)
            {
                hurts.push_back(*m);
            }
        }
        return hurts;
    }
    // A touched trap raises the interface object's trigger flag, and no cinematic reads as running for it.
    void ExpectTrapFlagAndNoCinematic()
    {
        EXPECT_EQ(Get(AI_InstanceOfObject(global), Global::mi_TrapTriggered), 1) << "the trigger flag";
        // Starts at -1 so that a 0 afterwards shows the function really wrote its answer.
        std::int32_t running = -1;
        Cinematic::fni_IsCinematicRunning(RefOf(global), &running);
        EXPECT_EQ(running, 0) << "a touched trap is no running cinematic";
    }
    bool Reported(const std::string& text)
    {
        return std::find(m_diagnostics.begin(), m_diagnostics.end(), text) != m_diagnostics.end();
    }
    OBJ_GameObject* global = nullptr;
    OBJ_GameObject* linked = nullptr;
};

TEST_F(TrapCycleTest, ASingleRunSliderWalksEveryModeOnceAndTellsItsLinkedObject)
{
    OBJ_GameObject* trap = Trap(5);
    AI_Instance* self = AI_InstanceOfObject(trap);
    // A leg of 2.0 at speed 4.0 takes 0.5 s, or 4 frames. The 60 frames below make 7.5 s, enough
    // for the whole cycle and the linked object's 0.5 s delay.
    Set(self, mf_TravelDistance, 2.0f);
    Set(self, mf_TravelSpeed, 4.0f);
    Set(self, mb_ActionLoop, 1);
    SetAt(self, maf_LinkDelays, 0, 0.5f);
    AI_Msg_SendFull(trap, objects::kMsgEvent, nullptr, nullptr, {}, {}, 0, 0, objects::kEventOn, 0);
    float farthest = 0.0f;
    std::vector<std::int32_t> modes;
    // Written out instead of using Walk because the position has to be sampled in the same frames:
    // the largest distance from the start at x = 5 shows how far the slider went before coming
    // back.
    for (int i = 0; i < 60; ++i)
    {
        Frame(kFrame);
        farthest = std::max(farthest, PositionOf(RefOf(trap)).x - 5.0f);
        const std::int32_t mode = Get(self, mi_Mode);
        if (modes.empty() || modes.back() != mode)
        {
            modes.push_back(mode);
        }
    }
    // The hand-over to the active phase, the end of the cycle and the rest pass within their frames.
    EXPECT_EQ(modes, (std::vector<std::int32_t>{1, 4, 5, 7, 0}));
    EXPECT_FLOAT_EQ(farthest, 2.0f) << "one outward leg of the travel distance";
    EXPECT_FLOAT_EQ(PositionOf(RefOf(trap)).x, 5.0f) << "back at rest";
    EXPECT_EQ(Get(self, mb_SingleRun), 0);
    EXPECT_EQ(Get(self, mb_Armed), 0);
    EXPECT_EQ(Get(self, mb_ModifierOff), 1) << "the slider's stop turns its modifiers off again";
    EXPECT_EQ(Get(self, mi_HurtType), 6) << "set up as a slider";
    EXPECT_NE(AI_Obj_TestExtendedBits(trap, 0x4000), 0);
    // An empty function means the cycle's track has stopped; reaching mode 0 alone would not show
    // that.
    EXPECT_EQ(self->tracks[2].function, nullptr);
    ASSERT_EQ(ToldOff(linked).size(), 1u);
}

TEST_F(TrapCycleTest, AKindWithoutProceduresCyclesBetweenActiveAndPauseUntilAStop)
{
    OBJ_GameObject* trap = Trap(2);
    AI_Instance* self = AI_InstanceOfObject(trap);
    // A pause of 0.5 s is 4 frames, so the 12 frames walked later, 1.5 s, have room for at least
    // two active phases.
    Set(self, mf_CyclePause, 0.5f);
    Set(self, mb_ActionLoop, 1);
    AI_Msg_SendId(trap, objects::kMsgSwitchOn, 0);
    // Lets the set-up and warm-up pass first, so the walk begins inside the repeating part, in
    // either mode 5 or mode 6.
    Frames(12, kFrame);
    const std::vector<std::int32_t> modes = Walk(trap, 12);
    EXPECT_EQ(modes.front() == 5 || modes.front() == 6, true);
    EXPECT_GE(std::count(modes.begin(), modes.end(), 5), 2) << "back to the active phase after each pause";
    EXPECT_EQ(std::count(modes.begin(), modes.end(), 7) + std::count(modes.begin(), modes.end(), 0), 0);
    AI_Msg_SendId(trap, objects::kMsgSwitchOff, 0);
    Frames(8, kFrame);
    EXPECT_EQ(Get(self, mi_Mode), 6) << "asked to stop, it waits for its action to end (it has none)";
    // The kind is changed in place while the trap is held in mode 6 with its stop pending. Nothing
    // else changes, so going idle within two frames is due to the kind alone.
    Set(self, mi_Kind, 9);
    Frames(2, kFrame);
    EXPECT_EQ(Get(self, mi_Mode), 0) << "a looping ram retracts without waiting for its action";
    EXPECT_TRUE(ToldOff(linked).empty()) << "no single run, nobody told";
}

TEST_F(TrapCycleTest, TheCatchingTrapLeavesItsActivePhaseOnlyWhenAStopMeetsACompletedLeg)
{
    OBJ_GameObject* trap = Trap(13);
    AI_Instance* self = AI_InstanceOfObject(trap);
    Set(self, mf_TravelDistance, 2.0f);
    Set(self, mf_TravelSpeed, 4.0f);
    Frame(kFrame);
    // Eight is the count at which the warm-up stops idling, so its frame wait is skipped.
    Set(self, mi_FrameCount, 8);
    fn_Activate(RefOf(trap), kNoObject);
    // 24 frames are 3 s, six times the 0.5 s one leg takes. Completed legs alone therefore do not
    // end the active phase; the stop requested next is the other half of the condition.
    std::vector<std::int32_t> modes = Walk(trap, 24);
    EXPECT_EQ(modes.back(), 5) << "legs complete, but nobody asked it to stop";
    fn_RequestStop(RefOf(trap));
    modes = Walk(trap, 24);
    EXPECT_EQ(modes.back(), 0);
    EXPECT_NE(std::find(modes.begin(), modes.end(), 7), modes.end()) << "through the retraction";
}

// The set-up and the warm-up count their frames in one word: once the set-up has taken its two, the
// warm-up idles six more frames.
TEST_F(TrapCycleTest, AWarmUpWaitsItsEightFramesAndAStoppedFloorTrapGoesIdleUnarmed)
{
    OBJ_GameObject* trap = Trap(1);
    AI_Instance* self = AI_InstanceOfObject(trap);
    // The set-up acts on the third frame and leaves the shared count at 2, which is where the
    // warm-up goes on counting from.
    Frames(3, kFrame);
    ASSERT_EQ(Get(self, mi_FrameCount), 2);
    Set(self, mb_WarmUpAction, 0);
    Set(self, mf_WarmUpTime, 0.0f);
    Set(self, mb_SingleRun, 1);
    fn_Activate(RefOf(trap), kNoObject);
    int frames = 0;
    // Bounded at 20 so that a warm-up which never ends fails the check instead of hanging the
    // test. From 2 the count needs six frames to reach 8, and the seventh acts, which gives 7.
    while (Get(self, mi_Mode) == 1 && frames < 20)
    {
        Frame(kFrame);
        ++frames;
    }
    EXPECT_EQ(frames, 7) << "counted to eight, then the warm-up acts";
    EXPECT_EQ(Get(self, mb_Armed), 1) << "a single run sets the floor trap off at once";

    OBJ_GameObject* stopped = Trap(1);
    AI_Instance* other = AI_InstanceOfObject(stopped);
    // Starting at 8 leaves just the warm-up time of 0.5 s, 4 frames, and the 6 frames run below
    // cover it. The stop is asked for before any frame has run, so the trap goes idle without ever
    // being seen armed.
    Set(other, mi_FrameCount, 8);
    Set(other, mf_WarmUpTime, 0.5f);
    fn_Activate(RefOf(stopped), kNoObject);
    fn_RequestStop(RefOf(stopped));
    Frames(6, kFrame);
    EXPECT_EQ(Get(other, mi_Mode), 0);
    EXPECT_EQ(Get(other, mb_StopRequested), 0);
    EXPECT_EQ(Get(other, mb_Armed), 0);
    EXPECT_EQ(other->tracks[2].function, nullptr);
}

// Scene: the main actor (the player's block, alive) steps onto a floor trap, stays, and leaves.
TEST_F(TrapCycleTest, TheMainActorSetsOffAFloorTrapThatHurtsItOncePerRehitWindow)
{
    const ActiveGrid grid(16);
    const auto cellBeside = []
    {
        // A point half a unit to the side of the trap at (5, 5) on both axes: its cell reads 0
        // while free and 2 while the armed trap blocks it.
        const MATH_Vector at{5.5f, 4.5f, 0.0f};
        return AI_Grid_GetCellAtPoint(&at);
    };
    OBJ_GameObject* player = QuietActor(Talvan::kModel);
    AI_Glob_SetObject(player, 0);
    // The main actor has to be alive for the trap to take notice of it, hence a life above zero.
    Set(AI_InstanceOfObject(player), VarOf<std::int32_t>(Talvan::kVars, "mi_Life"), 100);
    // Fifteen units from the trap, so the first part of the test runs with nobody in its zone.
    AI_Obj_SetPosition(player, {20, 5, 0});
    AddQueryableZones(player, World(), 0.4f, 4, kTriggering);
    AI_Col_SetZoneUserByte(player, 2, 0x40);

    OBJ_GameObject* trap = Trap(1, false);
    // The zones are added before init and start are raised, which is why the trap is made without
    // its events.
    AddQueryableZones(trap, World(), 0.8f, 4, 0);
    AI_RaiseEvent(trap, kEventInit);
    AI_RaiseEvent(trap, kEventStart);
    AI_Instance* self = AI_InstanceOfObject(trap);
    // Together these make a cycle of 2 s: 0.5 s active, 1.0 s of rest and 0.5 s of warm-up. The
    // rehit delay of 1.0 s is longer than the active phase, so one phase hurts the actor once, and
    // shorter than the cycle, so the next phase can hurt it again.
    Set(self, mf_RehitDelay, 1.0f);
    Set(self, mf_WarmUpTime, 0.5f);
    Set(self, mf_RestTime, 1.0f);
    Set(self, mb_StartActive, 0);
    fn_Activate(RefOf(trap), kNoObject);
    // 16 frames are 2 s, four times the warm-up time, so it is the missing actor and not the clock
    // that holds the trap in mode 1.
    Frames(16, kFrame);
    EXPECT_EQ(Get(self, mi_Mode), 1) << "nobody on it: the warm-up waits for its trigger";
    EXPECT_EQ(Get(self, mb_Armed), 0);
    EXPECT_EQ(cellBeside(), 0);

    AI_Obj_SetPosition(player, {5, 5, 0});
    Frame(kFrame);
    EXPECT_EQ(Get(self, mb_Armed), 1) << "stepped on: armed";
    EXPECT_EQ(cellBeside(), 2) << "armed, it blocks the cells round it";
    ExpectTrapFlagAndNoCinematic();
    // Each cycle hurts once: half a second active, a second of rest, half a second of warm-up.
    Frames(20, kFrame);
    const std::vector<AI_Message> hurts = Hurts(player);
    // Asserted, since the lines below read the first entry. Hurts come about 2 s apart, so 2.5 s
    // holds the first and the second, while a third would need some 4 s.
    ASSERT_EQ(hurts.size(), 2u) << "two and a half seconds on it";
    // One integer carries three parts: 1 + 32 + 1048576 = 1048609.
    EXPECT_EQ(hurts[0].i1, 1 + 16 * 2 + 2048 * 512);
    EXPECT_FLOAT_EQ(hurts[0].f1, 30.0f);
    EXPECT_EQ(hurts[0].sender, RefOf(trap));

    AI_Obj_SetPosition(player, {20, 5, 0});
    const std::vector<std::int32_t> modes = Walk(trap, 24);
    EXPECT_NE(std::find(modes.begin(), modes.end(), 9), modes.end()) << "it retracts once left";
    EXPECT_EQ(modes.back(), 1) << "and waits for the next actor";
    EXPECT_EQ(Get(self, mb_Armed), 1) << "a cycle's end disarms every kind but the floor trap";
    EXPECT_EQ(cellBeside(), 2) << "so its cells stay blocked";
    fn_RequestStop(RefOf(trap));
    Frames(4, kFrame);
    EXPECT_EQ(Get(self, mb_Armed), 0) << "stopped";
    EXPECT_EQ(cellBeside(), 0) << "the cells are free again";
    // The earlier hurts are still in the queue because nothing takes them; without clearing it the
    // check below would find those instead of new ones.
    AI_Msg_Clear(player);
    Frames(8, kFrame);
    EXPECT_TRUE(Hurts(player).empty()) << "nobody on it, nobody hurt";
}

TEST_F(TrapCycleTest, EachKindIsSetUpOnItsThirdRunWithItsHurtTypeAndWeapons)
{
    struct Case
    {
        std::int32_t kind, hurtType, kindAfter;
        bool unknown, weapons;
    };
    // Kind 12 is turned into kind 6 and shares its hurt type 4. Kinds 7 and 16 are reported as
    // unknown and keep the -1 written beforehand. The rows with weapons true report a missing
    // channel, since these traps have no channel objects to attach to.
    const Case cases[] = {
        {1, 2, 1, false, false}, {2, 2, 2, false, false},   {3, 5, 3, false, true},    {4, 8, 4, false, true},
        {5, 6, 5, false, false}, {6, 4, 6, false, true},    {8, 3, 8, false, true},    {9, 11, 9, false, false},
        {12, 4, 6, false, true}, {13, 7, 13, false, false}, {14, 2, 14, false, false}, {15, 3, 15, false, true},
        {7, -1, 7, true, false}, {16, -1, 16, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        m_diagnostics.clear();
        OBJ_GameObject* trap = Trap(c.kind);
        AI_Instance* self = AI_InstanceOfObject(trap);
        // A marker none of the known kinds uses, so the test can tell the frame in which the
        // set-up writes the hurt type.
        Set(self, mi_HurtType, -1);
        Frames(2, kFrame);
        EXPECT_EQ(Get(self, mi_HurtType), -1) << "two frames of waiting";
        EXPECT_NE(self->tracks[4].function, nullptr);
        Frame(kFrame);
        EXPECT_EQ(Get(self, mi_HurtType), c.hurtType);
        EXPECT_EQ(Get(self, mi_Kind), c.kindAfter);
        EXPECT_EQ(self->tracks[4].function, nullptr) << "the set-up stops its track";
        EXPECT_EQ(Reported("IO Traps: unknown trap kind"), c.unknown);
        EXPECT_EQ(Reported("Invalid WEAPON CHANNEL to attach the weapon to"), c.weapons);
        for (std::uint32_t part = 0; part < mao_Parts.count; ++part)
        {
            EXPECT_EQ(GetAt(self, mao_Parts, part), kNoObject) << "no channel objects: no weapons";
        }
    }
}

TEST_F(TrapCycleTest, AWeaponTheLevelGaveIsKeptAndAMissingTemplateMakesNone)
{
    OBJ_GameObject* trap = Trap(3);
    AI_Instance* self = AI_InstanceOfObject(trap);
    OBJ_GameObject* given = Plain();
    // Filled before the third frame, so the set-up finds the slot taken and leaves it; kind 3 is
    // one of those that otherwise look for weapons.
    SetAt(self, mao_Parts, 0, RefOf(given));
    Frames(3, kFrame);
    EXPECT_EQ(GetAt(self, mao_Parts, 0), RefOf(given));
    // Starts as something other than kNoObject, so the check shows that the function clears the
    // reference when there is no template.
    ObjRef weapon = 1;
    fn_AttachWeapon(RefOf(trap), &weapon, 10, kNoObject);
    EXPECT_EQ(weapon, kNoObject);
}

TEST_F(TrapCycleTest, TheLinkedObjectsAreToldAfterTheirOwnDelays)
{
    OBJ_GameObject* trap = Trap(2);
    AI_Instance* self = AI_InstanceOfObject(trap);
    OBJ_GameObject* later = Receiver();
    SetAt(self, maf_LinkDelays, 0, 0.0f);
    SetAt(self, mao_Linked, 1, RefOf(later));
    SetAt(self, maf_LinkDelays, 1, 1.5f);
    Frame(kFrame);
    // The linked objects are told from the frame after the call, so no delay gives now + 1, while
    // 1.5 s at 0.125 s a frame is 12 frames.
    const int now = m_frame;
    fn_NotifyLinkedOff(RefOf(trap));
    Frames(16, kFrame);
    ASSERT_EQ(ToldOff(linked).size(), 1u);
    EXPECT_EQ(ToldOff(linked)[0], now + 1) << "at once: taken in the next frame";
    ASSERT_EQ(ToldOff(later).size(), 1u);
    EXPECT_EQ(ToldOff(later)[0], now + 12) << "1.5 s later";
    const auto told = std::find_if(Received().begin(), Received().end(),
                                   [&](const ReceivedMessage& r) { return r.receiver == later; });
    EXPECT_EQ(told->message.sender, RefOf(later)) << "the linked object's own reference at +0";
    EXPECT_EQ(told->message.object, RefOf(trap));
}

TEST_F(TrapCycleTest, TheHoleQueueKeepsFifteenEntriesInOrder)
{
    OBJ_GameObject* trap = Trap(14);
    const ObjRef ref = RefOf(trap);
    fn_ClearHoleQueue(ref);
    std::int32_t length = -1;
    fn_GetQueueLength(ref, &length);
    EXPECT_EQ(length, 0);
    for (std::int32_t entry = 0; entry < 15; ++entry)
    {
        // Entries 0 to 14 receive holes 14 down to 0, so a mix-up between an entry's index and its
        // hole number would show.
        fn_SetQueueEntry(ref, entry, 14 - entry);
    }
    fn_GetQueueLength(ref, &length);
    EXPECT_EQ(length, 0) << "a full queue reads as length 0";
    std::int32_t queued = 0;
    fn_IsHoleQueued(ref, &queued, 3);
    EXPECT_EQ(queued, 1);
    std::int32_t hole = -1;
    // Taking the front hole moves the others up by one: hole 13 goes from entry 1 to entry 0, and
    // entry 14 is left at -1, the mark of an empty entry.
    fn_PopQueuedHole(ref, &hole);
    EXPECT_EQ(hole, 14);
    fn_GetQueueLength(ref, &length);
    EXPECT_EQ(length, 14) << "fourteen left, the last entry empty";
    fn_GetQueuedHole(ref, &hole, 0);
    EXPECT_EQ(hole, 13);
    fn_GetQueuedHole(ref, &hole, 14);
    EXPECT_EQ(hole, -1);
    fn_GetQueuedHole(ref, &hole, 15);
    EXPECT_EQ(hole, -1) << "past the queue";
    fn_IsHoleQueued(ref, &queued, 14);
    EXPECT_EQ(queued, 0);
}

TEST_F(TrapCycleTest, ASpikeLineSetUpCountsItsHolesAndMakesASleepingDrivenTrap)
{
    struct Case
    {
        int holes;
        std::int32_t last;
        bool reported;
    };
    // A full set, a partly filled one and none. The last hole is the count less one, so no holes
    // give -1 along with the report.
    for (const Case c : {Case{15, 14, false}, Case{5, 4, false}, Case{0, -1, true}})
    {
        SCOPED_TRACE(c.holes);
        m_diagnostics.clear();
        OBJ_GameObject* line = Trap(14, false);
        AI_Instance* self = AI_InstanceOfObject(line);
        Set(self, mi_HoleMode, 1);
        Set(self, mf_WarmUpTime, 0.7f);
        for (int i = 0; i < c.holes; ++i)
        {
            OBJ_GameObject* hole = Plain();
            // Holes lie at x = 0, 1, 2 and so on, while the line itself starts at x = 5; finding
            // it at 0 shows that the set-up moved it to the first hole.
            AI_Obj_SetPosition(hole, {static_cast<float>(i), 0, 0});
            SetAt(self, mao_Holes, i, RefOf(hole));
        }
        AI_RaiseEvent(line, kEventInit);
        AI_RaiseEvent(line, kEventStart);
        // Written again after the two events, so the set-up frames find it at 1 whatever the
        // events did to it.
        Set(self, mi_HoleMode, 1);
        Frames(3, kFrame);
        EXPECT_EQ(Get(self, mi_LastHole), c.last);
        EXPECT_EQ(Reported("No hole defined for spike line. Spike line won't work."), c.reported);
        // -1 means that no hole has been taken yet for the driven trap.
        EXPECT_EQ(GetAt(self, mai_HoleLock, 0), -1);
        EXPECT_FLOAT_EQ(Get(self, mf_HoleWaitTime), 0.7f);
        std::int32_t length = -1;
        fn_GetQueueLength(RefOf(line), &length);
        EXPECT_EQ(length, 0);
        if (c.holes > 0)
        {
            EXPECT_FLOAT_EQ(PositionOf(RefOf(line)).x, 0.0f) << "at its first hole";
        }
        // The driven trap is made even when the line has no holes, so this is checked for each
        // case. It points back to its line, has hole mode 0 and starts with the frame count at 8,
        // past the warm-up's idle frames.
        OBJ_GameObject* driven = ObjectOf(Get(self, mo_HoleTrap));
        ASSERT_NE(driven, nullptr);
        AI_Instance* own = AI_InstanceOfObject(driven);
        ASSERT_NE(own, self) << "an instance of its own";
        EXPECT_EQ(Get(own, mo_HoleOwner), RefOf(line));
        EXPECT_EQ(Get(own, mi_HoleMode), 0);
        EXPECT_EQ(Get(own, mi_FrameCount), 8);
        EXPECT_EQ(Get(self, mi_HoleMode), 1) << "the line's own block is untouched";
    }
}

// Scene: three holes, the main actor stepping on the second then the third; the line queues each hole
// stepped on and moves its driven trap to the front one once nothing stands on it.
TEST_F(TrapCycleTest, ASpikeLineQueuesTheHolesSteppedOnAndMovesItsDrivenTrapThereOnceFree)
{
    OBJ_GameObject* line = Trap(14, false);
    AI_Instance* self = AI_InstanceOfObject(line);
    for (int i = 0; i < 3; ++i)
    {
        OBJ_GameObject* hole = Plain();
        // Holes at x = 0, 3 and 6 are far enough apart for their zones that the actor stands on
        // one at a time.
        AI_Obj_SetPosition(hole, {3.0f * static_cast<float>(i), 0, 0});
        AddQueryableZones(hole, World(), 0.5f, 3, 0);
        SetAt(self, mao_Holes, i, RefOf(hole));
    }
    OBJ_GameObject* actor = Puppet();
    AddQueryableZones(actor, World(), 0.3f, 3, kTriggering);
    AI_Obj_SetPosition(actor, {20, 0, 0});
    AI_RaiseEvent(line, kEventInit);
    AI_RaiseEvent(line, kEventStart);
    Set(self, mi_HoleMode, 1);
    Frames(3, kFrame);
    ASSERT_EQ(Get(self, mi_LastHole), 2);
    OBJ_GameObject* driven = ObjectOf(Get(self, mo_HoleTrap));
    ASSERT_NE(driven, nullptr);
    // A copy starts from its model's data, where a level keeps the holes; the test's holes came later.
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        SetAt(AI_InstanceOfObject(driven), mao_Holes, i, GetAt(self, mao_Holes, i));
    }
    fn_Activate(RefOf(line), kNoObject);
    EXPECT_EQ(Get(AI_InstanceOfObject(driven), mi_Mode), 1) << "the driven trap starts with its line";

    std::int32_t front = -1;
    AI_Obj_SetPosition(actor, {3, 0, 0});
    Frame(kFrame);
    // Entry 0 is the front of the queue. The hole is queued in the frame it is stepped on, but the
    // lock stays at -1 until the actor has left it.
    fn_GetQueuedHole(RefOf(line), &front, 0);
    EXPECT_EQ(front, 1) << "the hole stepped on is queued";
    EXPECT_EQ(GetAt(self, mai_HoleLock, 0), -1) << "but not taken while the actor stands on it";
    ExpectTrapFlagAndNoCinematic();

    // One step does two things: it frees the hole at x = 3, which the driven trap then takes, and
    // it queues the hole at x = 6, which becomes the front once the other has been taken off.
    AI_Obj_SetPosition(actor, {6, 0, 0});
    Frame(kFrame);
    EXPECT_EQ(GetAt(self, mai_HoleLock, 0), 1) << "the freed hole goes to the driven trap";
    EXPECT_FLOAT_EQ(PositionOf(RefOf(driven)).x, 3.0f);
    EXPECT_EQ(Get(AI_InstanceOfObject(driven), mb_RoamMoved), 1);
    EXPECT_EQ(driven->secondFlags & OBJ_SF_ACTIVE, OBJ_SF_ACTIVE) << "woken";
    fn_GetQueuedHole(RefOf(line), &front, 0);
    EXPECT_EQ(front, 2) << "the third hole waits its turn";
    // The actor stays on the third hole for another frame; entry 1 still reading -1 shows that
    // standing there does not queue it again.
    Frame(kFrame);
    fn_GetQueuedHole(RefOf(line), &front, 1);
    EXPECT_EQ(front, -1) << "a hole is queued once";
}

// A generated actor removed while it fills a victim slot, then the releases and the clearing of the
// victims, and the slot's expiry: nothing reaches the freed actor.
TEST_F(TrapCycleTest, AGeneratedVictimRemovedWhileItsSlotIsFilledIsNeverReachedAgain)
{
    OBJ_GameObject* trap = Trap(2);
    AI_Instance* self = AI_InstanceOfObject(trap);
    OBJ_GameObject* part = Plain();
    SetAt(self, mao_Parts, 1, RefOf(part));
    Set(self, mf_RehitDelay, 1.0f);
    OBJ_GameObject* victim = AI_Obj_Duplicate(Plain(), {5, 5, 0}, nullptr);
    ASSERT_NE(victim, nullptr);
    // The victim hangs from a part of the trap, so the events sent later have an attachment to
    // release as well as a slot to clear.
    AI_Obj_AttachToFather(victim, part);
    Frame(kFrame);
    SetAt(self, mao_Victims, 0, RefOf(victim));
    SetAt(self, maf_VictimTimes, 0, AI_Time_GetCurrent());
    // Both calls come before the next frame, so when the trap next runs its slot 0 names an actor
    // that is already gone.
    AI_Obj_Destroy(victim);
    AI_Obj_ClearDestroyedList();
    AI_Msg_SendFull(trap, objects::kMsgEvent, nullptr, nullptr, {}, {}, 0, 0, 750, 0);
    Frame(kFrame);
    AI_Msg_SendFull(trap, objects::kMsgEvent, nullptr, nullptr, {}, {}, 0, 0, 752, 0);
    Frame(kFrame);
    EXPECT_EQ(GetAt(self, mao_Victims, 0), kNoObject);
    SetAt(self, mao_Victims, 1, RefOf(victim));
    SetAt(self, maf_VictimTimes, 1, AI_Time_GetCurrent());
    // 10 frames are 1.25 s, just past the rehit delay of 1.0 s after which a victim slot is
    // emptied.
    Frames(10, kFrame);
    EXPECT_EQ(GetAt(self, mao_Victims, 1), kNoObject) << "the slot expires";
}

} // namespace io_traps_cycle_test
