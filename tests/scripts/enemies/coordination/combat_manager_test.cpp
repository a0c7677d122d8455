/*
 * Drives the combat manager through its start-up and then frame by frame, and reads its instance
 * variables to check what each frame did. A typical test starts the manager, writes a table entry
 * or calls one of its functions, advances time by chosen steps and compares the entry just before
 * and just after a limit. Two-part indices give the slot first and the target second. Functions
 * that answer do so through an out parameter, which several tests preset to an odd value so that
 * an unwritten answer shows. Reports are collected in m_diagnostics.
 */
#include "tests/scripts/enemies/coordination/combat_manager_fixture.h"

#include "scripts/enemies/coordination/actorcomm.h"

#include <gtest/gtest.h>

using namespace scripts;
using combat_manager_fixture::CombatManagerTest;
using combat_manager_fixture::kControlActive;

namespace combat_manager_test
{
using namespace scripts::Combat_Manager;

TEST_F(CombatManagerTest, StartUpClearsTheTablesRaisesThePresentFlagAndNumbersTheRays)
{
    // The object is made without its start-up, so the tables can be filled with stale entries
    // first. The init event raised below then has something to clear.
    managerObject = Actor(kModel, false);
    manager = RefOf(managerObject);
    MapObject(kObjectKey, managerObject);
    SetAt(Self(), mao_Targets, 3, manager);
    SetAt(Self(), mao_SlotOccupant, {2, 3}, manager);
    SetAt(Self(), mao_Allies, 4, manager);
    SetAt(Self(), mao_Enemies, 19, manager);
    SetAt(Self(), maf_TargetBusyTime, 14, 3.0f);
    // The start-up copies this default into the attack limit of the targets, which is why entries
    // 0 and 14 are expected to read 2.
    Set(Self(), mi_DefaultAttackLimit, 2);
    AI_Obj_ChangeIdentityFlags(managerObject, 0x8000, 0);
    AI_RaiseEvent(managerObject, kEventInit);

    EXPECT_EQ(Get(universe, kUniversePresent), 1);
    EXPECT_EQ(Get(Self(), mo_Me), manager);
    EXPECT_EQ(Get(Self(), mi_ForceUpdate), 1);
    EXPECT_NE(AI_Obj_TestIdentityFlags(managerObject, 0x8000), 0) << "the message queue stays";
    EXPECT_EQ(GetAt(Self(), mao_Targets, 3), kNoObject);
    EXPECT_EQ(GetAt(Self(), mao_SlotOccupant, {2, 3}), kNoObject);
    EXPECT_EQ(GetAt(Self(), mao_Allies, 4), kNoObject);
    EXPECT_EQ(GetAt(Self(), mao_Enemies, 19), kNoObject);
    EXPECT_EQ(GetAt(Self(), maf_TargetBusyTime, 14), 0.0f);
    for (std::int32_t i : {0, 14})
    {
        EXPECT_EQ(GetAt(Self(), mai_TargetAttackLimit, i), 2);
        for (std::int32_t j = 0; j < 4; ++j)
        {
            // Each slot owns two consecutive ray numbers: slot 0 has 0 and 1, slot 3 has 6 and 7.
            // Together the four slots fill the eight steps of the ray cycle, and the numbering is
            // the same for each target checked.
            EXPECT_EQ(GetAt(Self(), mai_RayTurn, {j, 0, i}), 2 * j);
            EXPECT_EQ(GetAt(Self(), mai_RayTurn, {j, 1, i}), 2 * j + 1);
        }
    }
    EXPECT_TRUE(m_diagnostics.empty());
}

TEST_F(CombatManagerTest, StartUpOnAnotherObjectReportsAndGoesOn)
{
    // Here the start-up runs as the actor is made, before any MapObject call ties the manager's
    // key to it. That mismatch is reported, but the present flag is still raised.
    managerObject = Actor(kModel);
    manager = RefOf(managerObject);
    EXPECT_EQ(m_diagnostics,
              (std::vector<std::string>{"Combat_Manager: the start-up runs on another object than the manager"}));
    EXPECT_EQ(Get(universe, kUniversePresent), 1);
}

TEST_F(CombatManagerTest, TheStartMakesFourProbesOfTheTemplateForTheFirstTarget)
{
    // Copies are made in the current world.
    WOR_CurrentWorld = World();
    // This object is only the template: the probes must be new objects, so none of them may equal
    // its reference.
    OBJ_GameObject* marker = Plain();
    Start(1, RefOf(marker));
    Frame();
    for (std::int32_t j = 0; j < 4; ++j)
    {
        const ObjRef probe = GetAt(Self(), mao_SlotProbe, {j, 0});
        EXPECT_NE(probe, kNoObject);
        EXPECT_NE(probe, RefOf(marker));
        // Only the first target's column is given probes; the next one stays empty.
        EXPECT_EQ(GetAt(Self(), mao_SlotProbe, {j, 1}), kNoObject);
    }
}

// The start-up keeps the manager's message queue: a manager that starts inactive is started by 110.
TEST_F(CombatManagerTest, WithoutStartActiveTheMainBehaviourWaitsForMessage110)
{
    // With 0 the manager is set up but its main behaviour does not run, so the countdown stays at
    // its starting value of 5 through three frames.
    Start(0);
    fn_Countdown_Start(manager);
    Frames(3);
    EXPECT_EQ(Get(Self(), mf_Countdown), 5.0f);

    // Message 111 only records a stop request here and the countdown still stands. Message 110 is
    // what sets the main behaviour going, after which the value falls.
    Send(managerObject, managerObject, 111);
    Frame();
    EXPECT_EQ(Get(Self(), mi_StopRequested), 1);
    EXPECT_EQ(Get(Self(), mf_Countdown), 5.0f);
    Send(managerObject, managerObject, 110);
    Frames(2);
    EXPECT_LT(Get(Self(), mf_Countdown), 5.0f);
}

TEST_F(CombatManagerTest, TheCountdownCountsMainRuns)
{
    Start();
    Frame();
    fn_Countdown_Start(manager);
    // The countdown starts at 5 and drops by one for each run, whatever the frame's length. Four
    // runs leave 1, the fifth reaches 0 although its frame lasts a mere millisecond, and the sixth
    // stays at 0 instead of going negative.
    Frames(4, 0.1f);
    EXPECT_FALSE(CountdownOver());
    Frame(0.001f);
    EXPECT_TRUE(CountdownOver());
    Frame();
    EXPECT_EQ(Get(Self(), mf_Countdown), 0.0f);
}

TEST_F(CombatManagerTest, ActorCountersChangeOnlyForTargetsAndStampTheirTimes)
{
    Start();
    const ObjRef target = MainTarget();
    Frame();
    // Neither an object outside the target table nor the null reference may touch the counters, so
    // both time stamps keep their initial 0.
    fn_ActorCounter_Update(manager, RefOf(Plain()), 0);
    fn_ActorCounter_Update(manager, kNoObject, 0);
    EXPECT_EQ(Get(Self(), mf_CounterLastChangeTime), 0.0f);
    EXPECT_EQ(Get(Self(), mf_CounterFirstChangeTime), 0.0f);

    Frame();
    const float first = AI_Time_GetCurrent();
    // With 1 as the last argument the counter reads 0 afterwards, yet the call counts as a change
    // and stamps both times. The calls with 0 below each add one.
    fn_ActorCounter_Update(manager, target, 1);
    EXPECT_EQ(GetAt(Self(), mai_ActorCounter, 0), 0);
    EXPECT_EQ(Get(Self(), mf_CounterLastChangeTime), first);
    EXPECT_EQ(Get(Self(), mf_CounterFirstChangeTime), first);

    Frame();
    fn_ActorCounter_Update(manager, target, 0);
    fn_ActorCounter_Update(manager, target, 0);
    EXPECT_EQ(GetAt(Self(), mai_ActorCounter, 0), 2);
    EXPECT_EQ(Get(Self(), mf_CounterLastChangeTime), AI_Time_GetCurrent());
    // Later changes move only the last-change time; the first-change time keeps the stamp of the
    // first call.
    EXPECT_EQ(Get(Self(), mf_CounterFirstChangeTime), first);
}

// The counters reset five seconds after their last change, on the periodic block; a cinematic moves the
// change time with it, so they outlive it.
TEST_F(CombatManagerTest, CountersResetFiveSecondsAfterTheLastChangeButNotDuringACinematic)
{
    for (const bool cinematic : {false, true})
    {
        SCOPED_TRACE(cinematic);
        Start();
        const ObjRef target = MainTarget();
        Frame();
        fn_ActorCounter_Update(manager, target, 0);
        SetCinematicRunning(cinematic);
        // 88 frames of 0.1 seconds make 8.8 seconds, eleven full rounds of the eight-frame
        // counter. The periodic block therefore comes round after the five-second limit wherever
        // the counter stood at the start.
        Frames(8 * 11, 0.1f);
        EXPECT_EQ(GetAt(Self(), mai_ActorCounter, 0), cinematic ? 1 : 0);
        SetCinematicRunning(false);
    }
}

TEST_F(CombatManagerTest, ACinematicShiftsTheEngageTimesThatAreSet)
{
    Start();
    Frame();
    // Entry 2 holds a time and is moved on by the frame's half second, from 4.0 to 4.5. Entry 3
    // holds 0, which means no time is set, and must stay 0, or the shift would turn it into a
    // false engage time.
    SetAt(Self(), maf_TargetEngageTime, 2, 4.0f);
    SetCinematicRunning(true);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(GetAt(Self(), maf_TargetEngageTime, 2), 4.5f);
    EXPECT_EQ(GetAt(Self(), maf_TargetEngageTime, 3), 0.0f);
    EXPECT_FLOAT_EQ(Get(Self(), mf_PauseShiftedTime), 0.5f);
}

// An attacker's hold of a slot of the main actor lapses five seconds after its stamp, the manager's own
// block one second after.
TEST_F(CombatManagerTest, SlotHoldsLapseAfterTheirLimit)
{
    StartWithProbes();
    MainTarget();
    Floor();
    Frames(2);
    const ObjRef attacker = RefOf(Plain());
    EXPECT_EQ(GetAt(Self(), mai_TargetSlotCount, 0), 4) << "the running frame builds the main actor's ring";
    const float now = AI_Time_GetCurrent();
    SetAt(Self(), mao_SlotOccupant, {0, 0}, attacker);
    SetAt(Self(), maf_SlotTime, {0, 0}, now);
    SetAt(Self(), mao_SlotOccupant, {3, 0}, manager);
    SetAt(Self(), maf_SlotTime, {3, 0}, now);
    // Five frames of 0.19 make 0.95 seconds, just short of the manager's one second; two more make
    // 1.33 and free slot 3. Three further seconds give 4.33, within the attacker's five, and the
    // last 0.7 brings 5.03, which frees slot 0.
    Frames(5, 0.19f);
    EXPECT_EQ(GetAt(Self(), mao_SlotOccupant, {3, 0}), manager);
    Frames(2, 0.19f);
    EXPECT_EQ(GetAt(Self(), mao_SlotOccupant, {3, 0}), kNoObject);
    EXPECT_EQ(GetAt(Self(), mao_SlotOccupant, {0, 0}), attacker);
    Frames(3, 1.0f);
    EXPECT_EQ(GetAt(Self(), mao_SlotOccupant, {0, 0}), attacker);
    Frame(0.7f);
    EXPECT_EQ(GetAt(Self(), mao_SlotOccupant, {0, 0}), kNoObject);
}

// Without an active main actor in the table the holds stay: only the main actor's ring is kept.
TEST_F(CombatManagerTest, HoldsOfAnInactiveMainActorStay)
{
    Start();
    MainTarget();
    AI_Obj_ChangeControlFlags(Puppet(), 0, kControlActive);
    Frame();
    // The slot count is written by hand, because the ring that would set it is not built for an
    // inactive main actor.
    SetAt(Self(), mai_TargetSlotCount, 0, 4);
    SetAt(Self(), mao_SlotOccupant, {1, 0}, manager);
    SetAt(Self(), maf_SlotTime, {1, 0}, AI_Time_GetCurrent());
    // Three seconds are well past the one second after which the manager's own block lapses on an
    // active main actor.
    Frames(3, 1.0f);
    EXPECT_EQ(GetAt(Self(), mao_SlotOccupant, {1, 0}), manager);
}

TEST_F(CombatManagerTest, AttackTurnsLapseAtTheLimitAndGateTheTarget)
{
    Start();
    Frame();
    fn_AttackTimerLimit_Update(manager);
    EXPECT_FLOAT_EQ(Get(Self(), mf_AttackTimerLimit), 2.15f);
    // One running timer in slot 1 closes target 5 as a whole, while target 4 stays open. After 1.0
    // second the turn is still inside the limit of 2.15; after 1.0 + 1.2 = 2.2 it is over, the
    // timer returns to 0 and the target opens again.
    SetAt(Self(), maf_SlotAttackTimer, {1, 5}, AI_Time_GetCurrent());
    Frame(1.0f);
    EXPECT_EQ(GetAt(Self(), mai_TargetAttackAllowed, 5), 0);
    EXPECT_EQ(GetAt(Self(), mai_TargetAttackAllowed, 4), 1);
    Frame(1.2f);
    EXPECT_EQ(GetAt(Self(), maf_SlotAttackTimer, {1, 5}), 0.0f);
    EXPECT_EQ(GetAt(Self(), mai_TargetAttackAllowed, 5), 1);
    EXPECT_FLOAT_EQ(Get(Self(), mf_AttackTimerLimit), 2.15f);
}

// A ready declaration lapses one second after it was made, for an active attacker only.
TEST_F(CombatManagerTest, ReadyDeclarationsOfActiveAttackersLapseAfterASecond)
{
    Start();
    Frame();
    OBJ_GameObject* active = Plain();
    AI_Obj_ChangeControlFlags(active, kControlActive, 0);
    OBJ_GameObject* inactive = Plain();
    AI_Obj_ChangeControlFlags(inactive, 0, kControlActive);
    const float now = AI_Time_GetCurrent();
    // Both declarations carry the same stamp and differ only in whether the occupant is active. At
    // 0.5 seconds neither has lapsed; at 1.1 the active attacker's is gone and the inactive one's
    // remains.
    for (auto [j, occupant] : {std::pair{0, active}, std::pair{1, inactive}})
    {
        SetAt(Self(), mao_SlotOccupant, {j, 7}, RefOf(occupant));
        SetAt(Self(), mai_SlotAttackReady, {j, 7}, 1);
        SetAt(Self(), maf_SlotReadyTime, {j, 7}, now);
    }
    Frame(0.5f);
    EXPECT_EQ(GetAt(Self(), mai_SlotAttackReady, {0, 7}), 1);
    Frame(0.6f);
    EXPECT_EQ(GetAt(Self(), mai_SlotAttackReady, {0, 7}), 0);
    EXPECT_EQ(GetAt(Self(), mai_SlotAttackReady, {1, 7}), 1);
}

TEST_F(CombatManagerTest, FrameCountersBusyTimesAndTheRayCycle)
{
    Start();
    Frame();
    SetAt(Self(), maf_TargetBusyTime, 6, 0.25f);
    Set(Self(), mi_FrameFlag, 1);
    const std::int32_t mod8 = Get(Self(), mi_FrameMod8);
    const std::int32_t rays = Get(Self(), mi_RayCounter);
    Frame(0.2f);
    // 0.25 less the frame's 0.2 leaves 0.05. The second frame would take it to -0.15, but the busy
    // time stops at 0.
    EXPECT_NEAR(GetAt(Self(), maf_TargetBusyTime, 6), 0.05f, 1e-6f);
    EXPECT_EQ(Get(Self(), mi_FrameFlag), 0);
    EXPECT_EQ(Get(Self(), mi_FrameMod8), (mod8 + 1) % 8);
    // The cycle has two steps for each slot of the ring, so four slots wrap at eight. The
    // comparison uses the counter's earlier value because the start-up frames have already moved
    // it.
    EXPECT_EQ(Get(Self(), mi_RayCounter), (rays + 1) % 8);
    EXPECT_EQ(Get(Self(), mi_RayTurn), Get(Self(), mi_RayCounter));
    Frame(0.2f);
    EXPECT_EQ(GetAt(Self(), maf_TargetBusyTime, 6), 0.0f);

    // A ring size of 0 from data gives an empty cycle: the counter stays at 0.
    Set(Self(), mi_SlotCount, 0);
    Frame();
    EXPECT_EQ(Get(Self(), mi_RayCounter), 0);

    fn_Counter_Increment(manager);
    EXPECT_EQ(Get(Self(), mi_Counter), 1);
    EXPECT_EQ(Get(Self(), mi_Counter2), 1);
}

// A new zone has no extent yet and grows to its radius as its fade falls over a second.
TEST_F(CombatManagerTest, ACryForHelpZoneGrowsFromItsCentre)
{
    Start();
    Frame();
    const MATH_Vector centre{4.0f, 0.0f, 0.0f};
    const ObjRef target = RefOf(Plain());
    fni_CryForHelp_AddZone(manager, 7, target, centre, 10.0f);
    std::int32_t zone = -1;
    // The answer is a zone number counted from 1, and 0 means no zone. A new zone does not yet
    // contain even its own centre.
    fni_CryForHelp_FindZone(manager, &zone, centre);
    EXPECT_EQ(zone, 0);
    EXPECT_EQ(Get(Self(), mf_CryZoneTimer), 10.0f);
    Frame(0.5f);
    // After half a second the reach lies between 3.9 and 5.1, about half of the full radius of 10,
    // so the first point is inside and the second outside.
    fni_CryForHelp_FindZone(manager, &zone, MATH_Vector{4.0f, 3.9f, 0.0f});
    EXPECT_EQ(zone, 1);
    fni_CryForHelp_FindZone(manager, &zone, MATH_Vector{4.0f, 5.1f, 0.0f});
    EXPECT_EQ(zone, 0);
    EXPECT_FLOAT_EQ(Get(Self(), mf_CryZoneTimer), 9.5f);

    ObjRef zoneTarget = kNoObject;
    std::int32_t group = 0;
    MATH_Vector position{};
    fni_CryForHelp_GetZoneTarget(manager, &zoneTarget, 1);
    fni_CryForHelp_GetZoneGroup(manager, &group, 1);
    fnv_CryForHelp_GetZonePosition(manager, &position, 1);
    EXPECT_EQ(zoneTarget, target);
    EXPECT_EQ(group, 7);
    EXPECT_EQ(position.x, 4.0f);
    // Zone numbers start at 1, so 0 and negative numbers name no zone. The getters must then
    // overwrite the values left by the calls above with null or zero, and do so without a report.
    for (std::int32_t index : {0, -3})
    {
        fni_CryForHelp_GetZoneTarget(manager, &zoneTarget, index);
        fni_CryForHelp_GetZoneGroup(manager, &group, index);
        fnv_CryForHelp_GetZonePosition(manager, &position, index);
        EXPECT_EQ(zoneTarget, kNoObject);
        EXPECT_EQ(group, 0);
        EXPECT_EQ(position.x, 0.0f);
    }
    EXPECT_TRUE(m_diagnostics.empty());
}

// Zone 0 ends: the last zone takes its place and ages in the same pass.
TEST_F(CombatManagerTest, AnEndingZoneTakesTheLastOneAndTheCountDrops)
{
    Start();
    Frame();
    for (std::int32_t group : {10, 11, 12})
    {
        fni_CryForHelp_AddZone(manager, group, kNoObject, MATH_Vector{}, 5.0f);
    }
    // The frame of 0.25 ends zone 0, whose fade is 0.1. Group 12 moves from place 2 to place 0 and
    // still ages in this pass, from 0.8 to 0.55. Group 11 keeps place 1, and the vacated place 2
    // is cleared.
    SetAt(Self(), maf_CryZoneFade, 0, 0.1f);
    SetAt(Self(), maf_CryZoneFade, 2, 0.8f);
    Frame(0.25f);
    EXPECT_EQ(Get(Self(), mi_CryZoneCount), 2);
    EXPECT_EQ(GetAt(Self(), mai_CryZoneGroup, 0), 12);
    EXPECT_FLOAT_EQ(GetAt(Self(), maf_CryZoneFade, 0), 0.55f);
    EXPECT_EQ(GetAt(Self(), mai_CryZoneGroup, 1), 11);
    EXPECT_EQ(GetAt(Self(), mai_CryZoneGroup, 2), 0);
    EXPECT_EQ(GetAt(Self(), maf_CryZoneRadius, 2), 0.0f);

    // Zones freeze while a cinematic runs.
    SetCinematicRunning(true);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(GetAt(Self(), maf_CryZoneFade, 0), 0.55f);
    SetCinematicRunning(false);
    // Group 12 has 0.55 left and group 11 has 0.75, its starting 1 less the one unfrozen frame.
    // Three frames of 0.25 end both, so a fade of exactly 0 counts as ended.
    Frames(3, 0.25f);
    EXPECT_EQ(Get(Self(), mi_CryZoneCount), 0);
}

TEST_F(CombatManagerTest, ASixthZoneIsRefused)
{
    Start();
    for (int k = 0; k < 6; ++k)
    {
        fni_CryForHelp_AddZone(manager, k, kNoObject, MATH_Vector{}, 5.0f);
    }
    // Groups 0 to 4 fill the five places. Group 5 is refused with one report, and the last place
    // still holds group 4.
    EXPECT_EQ(Get(Self(), mi_CryZoneCount), 5);
    EXPECT_EQ(GetAt(Self(), mai_CryZoneGroup, 4), 4);
    EXPECT_EQ(m_diagnostics, std::vector<std::string>{"fni_CryForHelp_AddZone: Not Enough Place"});
}

// Requests to the manager reach its own answer: interactions store or return the shared requests, one
// question reads the stored kind.
TEST_F(CombatManagerTest, TheManagerAnswersItsOwnCommunicationCodes)
{
    Start();
    // Each question starts from a zeroed request and a zeroed answer, so nothing carries over from
    // one call to the next except what the manager itself stored.
    const auto ask = [this](std::int32_t id, float f1 = 0.0f)
    {
        AI_Message request{};
        request.id = id;
        request.f1 = f1;
        AI_Message answer{};
        fnm_ActorComm(&answer, manager, &request);
        return answer;
    };
    const auto stored = [this](std::int32_t slot)
    {
        AI_Message message{};
        fn_CommunicationStorage_Get(manager, &message, slot);
        return message;
    };
    // Code 300 is stored in slot 0 and code 401 in slot 2, each without disturbing the other. Code
    // 302 hands back the message in slot 0 as the answer, so its id is that of the stored request
    // and not a plain 1.
    EXPECT_EQ(ask(0x100000 | 300, 1.5f).id, 1);
    EXPECT_EQ(stored(0).f1, 1.5f);
    EXPECT_EQ(ask(0x200000 | 401, 2.5f).id, 1);
    EXPECT_EQ(stored(2).f1, 2.5f);
    EXPECT_EQ(stored(0).f1, 1.5f);
    const AI_Message back = ask(0x100000 | 302);
    EXPECT_EQ(back.id, 0x100000 | 300);
    EXPECT_EQ(back.f1, 1.5f);
    EXPECT_EQ(ask(0x100000 | 5).id, 1) << "any other interaction only answers";
    EXPECT_EQ(stored(0).id, 0x100000 | 300);

    // 300 is 0x12C, which has each bit of 0x12D except the lowest. One missing bit is enough for
    // the answer 0.
    EXPECT_EQ(ask(0x02000000 | 8).id, 0) << "the stored id lacks bits of 0x12D";
    AI_Message kind{};
    kind.id = 0x100000 | 0x12D;
    fn_CommunicationStorage_Set(manager, 0, kind);
    EXPECT_EQ(ask(0x02000000 | 8).id, 1) << "the question the enemies ask, code 8";
    EXPECT_TRUE(m_diagnostics.empty());

    // 0x100 (bit 8 counted from 0) is not the question.
    for (std::int32_t id : {0x02000000, 0x02000000 | 0x100, 0x01000000 | 8, 0x40000000, 0})
    {
        const AI_Message answer = ask(id);
        EXPECT_EQ(answer.id, 0);
        EXPECT_EQ(answer.f1, 0.0f);
    }
    // Five unsupported ids give five reports, one each, and the answers stay zeroed.
    EXPECT_EQ(m_diagnostics, std::vector<std::string>(5, "{fnm_ActorComm_CombatManager} Communication NOT Supported"));
}

TEST_F(CombatManagerTest, TheSlowMotionHasOneOwnerAndTheMainActorTakesItFromTheSecondObject)
{
    Start();
    const ObjRef a = RefOf(Plain());
    const ObjRef b = RefOf(Plain());
    const auto toggle = [this](ObjRef requester, std::int32_t take)
    {
        std::int32_t out = -7;
        fni_SlowMotion_Toggle(manager, &out, requester, take);
        return out;
    };
    const auto owner = [this]
    {
        ObjRef out = 7;
        fno_SlowMotion_GetOwner(manager, &out);
        return out;
    };
    const auto ownedByPlayer = [this]
    {
        std::int32_t out = -7;
        fni_SlowMotion_IsOwnedByPlayer(manager, &out);
        return out;
    };
    EXPECT_EQ(toggle(kNoObject, 0), 1) << "releasing without an owner";
    EXPECT_EQ(toggle(a, 1), 1);
    EXPECT_EQ(toggle(a, 1), 1);
    // While a owns the slow motion, b can neither take it nor release it. The owner itself may ask
    // again and is granted it.
    EXPECT_EQ(toggle(b, 1), 0);
    EXPECT_EQ(toggle(b, 0), 0);
    EXPECT_EQ(owner(), a);
    EXPECT_EQ(m_diagnostics.size(), 6u);
    EXPECT_EQ(m_diagnostics[1], " can't gain access to Slow Motion cause ");
    EXPECT_EQ(toggle(a, 0), 1);
    std::int32_t active = -7;
    fni_SlowMotion_IsActive(manager, &active);
    EXPECT_EQ(active, 0);
    EXPECT_EQ(owner(), kNoObject);

    // The main actor takes it over from the second global object, and keeps its own reference.
    OBJ_GameObject* second = Plain();
    AI_Glob_SetObject(second, 1);
    Puppet();
    // The requester may be given as a global slot as well as by an object's own reference. An
    // ordinary object is refused against this owner, and only the main actor displaces it.
    EXPECT_EQ(toggle(kSecondSlot, 1), 1);
    EXPECT_EQ(toggle(b, 1), 0);
    EXPECT_EQ(toggle(kMainActor, 1), 1);
    EXPECT_EQ(owner(), kMainActor);
    EXPECT_EQ(ownedByPlayer(), 1);
    EXPECT_EQ(toggle(RefOf(second), 1), 0) << "not the other way round";
    // The owner is still the main actor at this point, so the answer 0 shows that the question
    // also needs the slow motion to be active.
    Set(Self(), mi_SlowMotionActive, 0);
    EXPECT_EQ(ownedByPlayer(), 0);
    // The global slot is not part of the manager's instance, so it is emptied here to keep later
    // tests from finding this object in it.
    AI_Glob_ClearObject(1);

    fn_MainActorSpecialMode_Set(manager, 1);
    std::int32_t mode = -7;
    fni_MainActorSpecialMode_Get(manager, &mode);
    EXPECT_EQ(mode, 1);
}

} // namespace combat_manager_test
