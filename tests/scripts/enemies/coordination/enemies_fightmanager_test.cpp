/*
 * Drives the fight manager with small test fighters and checks how it hands out attacks. A fighter
 * is registered into a slot, linked to a target in both directions and given a mode; a frame then
 * lets the manager grant a turn, start the request and put the target under attack. The results
 * are read back from the manager's slot arrays, its flags and its diagnostics. The fighters'
 * answers come from dispatch rows that a test adds for its own duration, and without them no
 * attacker gets a turn. The last test needs no scene and looks only at how an attack family is
 * found by its kind.
 */
#include "scripts/enemies/coordination/enemies_fightmanager.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/engglobals.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/kit/procedure.h"
#include "tests/support/fighter_models.h"
#include "tests/support/script_fixture.h"
#include "tools/ai/aiwriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace scripts;

namespace enemies_fightmanager_test
{
using namespace scripts::Enemies_FightManager;
constexpr std::int32_t kTestKind = 0x40;

// The answer for both permission tables. An attacker must be able to attack and to perform the
// attack, so the tests that expect a grant add this row to each of them.
void Yes(ObjRef, std::int32_t* out)
{
    *out = 1;
}
void TestInfo(ObjRef, std::int32_t, std::int32_t* out)
{
    *out = kTestKind;
}
// The family function is a plain function pointer with no room for a context, so its calls are
// recorded in a global. SetUp empties it, as it would otherwise carry entries from one test to the
// next.
std::vector<ObjRef> g_attacks;
void TestFamily(ObjRef, ObjRef actor, std::int32_t)
{
    g_attacks.push_back(actor);
}
constexpr Combat_Manager::AskFn kYes = Yes;
constexpr DispatchRow<Combat_Manager::AskFn> kYesRows[] = {{fighter_models::kTestFighter.key, kYes}};
// Gives the test fighter the kind kTestKind when the manager asks for its type; kFamilyRows then
// leads from that kind to TestFamily. Both rows are needed for g_attacks to fill.
constexpr DispatchRow<Combat_Manager::InfoFn> kInfoRows[] = {
    {fighter_models::kTestFighter.key, TestInfo, Combat_Manager::kInfoType}};
constexpr FamilyRow kFamilyRows[] = {{kTestKind, TestFamily}};

class FightManagerTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&kModel, &fighter_models::kTestFighter, &fighter_models::kSilhouette});
        universe = Instance(tvm_tools::AiVariablesFile{.variables = {tvm_tools::AiArray("state", type::Int, {64})}});
        // The universe has to be in place before the manager is made, because the manager's start
        // raises the ready flag in it.
        ENG_UniverseInstance = universe;
        managerObject = Actor(kModel);
        manager = RefOf(managerObject);
        m_diagnostics.clear(); // no main actor to register at start
        g_attacks.clear();
    }
    void TearDown() override
    {
        // The engine's global pointer and the main actor outlive the fixture, so both are cleared
        // before the scene they refer to is torn down.
        ENG_UniverseInstance = nullptr;
        AI_Glob_ClearObject(0);
        ScriptTest::TearDown();
    }
    // Places the fighter before registering it, so the manager knows it at the right position from
    // the first frame on. Slots are filled in the order of these calls, which some tests rely on.
    ObjRef Fighter(MATH_Vector at)
    {
        OBJ_GameObject* object = Actor(fighter_models::kTestFighter, false);
        AI_Obj_SetPosition(object, at);
        fn_RegisterActor(manager, RefOf(object));
        return RefOf(object);
    }
    // An attacker of the target in turn-attack mode.
    ObjRef Attacker(ObjRef target, MATH_Vector at)
    {
        const ObjRef attacker = Fighter(at);
        // The link is made in both directions: the attacker learns its target, then the target
        // gets the attacker in its entries. Mind the argument order, as the second call names the
        // target first.
        fn_Actor_SetParamB(manager, attacker, target);
        fn_Actor_SetTarget(manager, target, attacker);
        fn_Actor_SetModeBits(manager, attacker, kModeTurnAttack);
        return attacker;
    }
    // Finds the slot by a linear search and gives -1 for an actor that is not registered. State()
    // and Timer() use the result as an index at once, so they may be asked only about registered
    // actors.
    std::int32_t Slot(ObjRef actor)
    {
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(kSlots); ++i)
        {
            if (GetAt(Self(), mao_Actors, i) == actor)
            {
                return i;
            }
        }
        return -1;
    }
    std::int32_t State(ObjRef actor) { return GetAt(Self(), mai_ActorState, Slot(actor)); }
    float Timer(ObjRef actor) { return GetAt(Self(), maf_ActorAttackTimer, Slot(actor)); }
    bool Has(ObjRef actor, std::int32_t bits)
    {
        // The result starts at 0, so an actor that the manager does not know reads as having none
        // of the flags.
        std::int32_t out = 0;
        fni_Actor_TestFlags(manager, &out, actor, bits);
        return out != 0;
    }
    AI_Instance* Self() const { return InstanceOf(manager); }
    // The start again, with the attack states it keeps cleared too.
    void Restart()
    {
        Procedure frame(manager);
        bhv_Init();
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(kSlots); ++i)
        {
            // Without this a target that reused a slot from the case before could start under
            // attack, and its attacker would get no turn.
            SetAt(Self(), mai_ActorState, i, kStateFree);
        }
    }

    AI_Instance* universe = nullptr;
    OBJ_GameObject* managerObject = nullptr;
    ObjRef manager = kNoObject;
};

TEST_F(FightManagerTest, StartingRaisesTheReadyFlagAndStoppingLowersIt)
{
    EXPECT_EQ(Get(universe, kUniverseReady), 1);
    bhv_Stop();
    EXPECT_EQ(Get(universe, kUniverseReady), 0);
}

// The start clears every free zone and each frame ages them.
TEST_F(FightManagerTest, TheFreeZonesAreClearedAtTheStartAndAgedEachFrame)
{
    // Only the id and the lifetime matter to this test; the other arguments are fixed so that each
    // zone differs in nothing else.
    const auto insert = [this](std::int32_t id, float lifetime)
    { fn_FreeZone_Insert(manager, kNoObject, kNoObject, kZoneSphere, id, {}, 1.0f, {}, 0.0f, lifetime, 0.0f); };
    const auto find = [this](std::int32_t id)
    {
        std::int32_t index = -1;
        fni_FreeZone_Find(manager, &index, id);
        return index;
    };
    // A permanent zone does not age away, so its absence afterwards can only come from the
    // clearing at the start.
    insert(1, kZonePermanent);
    {
        Procedure frame(manager);
        bhv_Init();
    }
    EXPECT_EQ(find(1), -1) << "every zone cleared";
    // The lifetime is two and a half frames of 1/60 s. The zone is thus still there after two
    // frames and gone after the third, with half a frame to spare on either side.
    insert(2, 2.5f / 60.0f);
    Frames(2);
    EXPECT_EQ(find(2), 0) << "half a frame left";
    Frames(1);
    EXPECT_EQ(find(2), -1) << "gone once its lifetime ran out";
}

// A target keeps four attackers: a fifth takes over a Silhouette's entry, or is dropped without a word.
TEST_F(FightManagerTest, AFifthAttackerTakesASilhouettesEntryOrIsDropped)
{
    OBJ_GameObject* silhouette = Actor(fighter_models::kSilhouette, false);
    fn_RegisterActor(manager, RefOf(silhouette));
    const ObjRef target = Fighter({});
    const auto attackers = [&]
    {
        std::vector<ObjRef> entries;
        for (std::int32_t k = 0; k < static_cast<std::int32_t>(kAttackers); ++k)
        {
            entries.push_back(GetAt(Self(), mao_Attackers, {k, Slot(target)}));
        }
        return entries;
    };
    const ObjRef a = Fighter({});
    const ObjRef b = Fighter({});
    const ObjRef c = Fighter({});
    const ObjRef fifth = Fighter({});
    const ObjRef sixth = Fighter({});
    // The attacker a is given twice on purpose. The second time must not use up an entry, or c
    // would find the four entries full.
    for (ObjRef attacker : {a, RefOf(silhouette), b, a, c})
    {
        fn_Actor_SetTarget(manager, target, attacker);
    }
    EXPECT_EQ(attackers(), (std::vector<ObjRef>{a, RefOf(silhouette), b, c})) << "each attacker once";
    fn_Actor_SetTarget(manager, target, fifth);
    EXPECT_EQ(attackers(), (std::vector<ObjRef>{a, fifth, b, c})) << "over the Silhouette";
    m_diagnostics.clear();
    fn_Actor_SetTarget(manager, target, sixth);
    EXPECT_EQ(attackers(), (std::vector<ObjRef>{a, fifth, b, c})) << "dropped";
    EXPECT_TRUE(m_diagnostics.empty());
}

// Releasing clears the target's request count and the attacker's entry; unregistering clears the slot.
TEST_F(FightManagerTest, ReleasingAndUnregistering)
{
    const ObjRef target = Fighter({});
    const ObjRef a = Attacker(target, {2.0f, 0.0f, 0.0f});
    const ObjRef b = Attacker(target, {0.0f, 2.0f, 0.0f});
    // Any count other than 0 will do here; it lets the check below tell a cleared count from one
    // that was never raised.
    SetAt(Self(), mai_ActorRequestCount, Slot(target), 5);
    fn_Actor_ReleaseTarget(manager, target, a);
    EXPECT_EQ(GetAt(Self(), mai_ActorRequestCount, Slot(target)), 0);
    EXPECT_EQ(GetAt(Self(), mao_Attackers, {0, Slot(target)}), kNoObject);
    // Releasing leaves a gap and does not move the later entries up, so b is still at entry 1.
    EXPECT_EQ(GetAt(Self(), mao_Attackers, {1, Slot(target)}), b);

    // The slot is remembered now because Slot() gives -1 once the target is unregistered, while
    // the cleared arrays still have to be read at the old index.
    const std::int32_t slot = Slot(target);
    fn_Actor_SetFlags(manager, target, kGranted);
    m_diagnostics.clear();
    fn_UnregisterActor(manager, target);
    EXPECT_EQ(Slot(target), -1);
    EXPECT_EQ(GetAt(Self(), mai_ActorFlags, slot), 0);
    EXPECT_EQ(GetAt(Self(), mao_Attackers, {1, slot}), kNoObject);
    EXPECT_FALSE(Has(target, kGranted)) << "no longer registered";
    fn_UnregisterActor(manager, target);
    EXPECT_TRUE(m_diagnostics.empty()) << "an actor not registered is passed";
    fn_UnregisterActor(manager, kNoObject);
    EXPECT_EQ(m_diagnostics, std::vector<std::string>{"AI Error: Unable to register actor."});
    EXPECT_NE(Slot(b), -1) << "the other attacker stays";
}

// The full flag follows the target's four entries, frame by frame.
TEST_F(FightManagerTest, TheFullFlagFollowsTheFourEntries)
{
    const ObjRef target = Fighter({});
    std::vector<ObjRef> attackers;
    for (int k = 0; k < 4; ++k)
    {
        attackers.push_back(Attacker(target, {10.0f + k, 0.0f, 0.0f}));
        // Held attackers start no attack, so the frames below change the full flag and nothing
        // else of interest.
        fn_Actor_SetModeBits(manager, attackers.back(), kModeHeld);
    }
    // The flag is worked out during the frame and not by the calls that fill or free an entry, so
    // it can be read only after a frame has run.
    Frame(0.1f);
    EXPECT_TRUE(Has(target, kAttackersFull));
    fn_Actor_ReleaseTarget(manager, target, attackers[2]);
    Frame(0.1f);
    EXPECT_FALSE(Has(target, kAttackersFull));
}

// A registered actor standing within the cone between an attacker and its target keeps the attacker
// from its turn.
TEST_F(FightManagerTest, AnActorInThePathKeepsTheAttackerWaiting)
{
    // The row objects add their rows to the shared tables while they are in scope, so they are
    // kept as named locals until the end of the test.
    TestRows canAttack(Combat_Manager::CanAttackTable(), kYesRows);
    TestRows canPerform(Combat_Manager::CanPerformAttackTable(), kYesRows);
    struct Case
    {
        const char* name;
        MATH_Vector blocker;
        bool granted;
    };
    // The attacker stands at (2, 0, 0) and looks towards the origin. The first blocker is one unit
    // ahead and 0.1 aside; the last has almost the same direction but is four units away, beyond
    // the target, and no longer counts.
    const Case cases[] = {
        {"in the path", {1.0f, 0.1f, 0.0f}, false},
        {"beside the path", {2.0f, 1.5f, 0.0f}, true},
        {"behind the attacker", {3.0f, 0.0f, 0.0f}, true},
        {"beyond the limit", {-2.0f, 0.1f, 0.0f}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        const ObjRef target = Fighter({});
        const ObjRef attacker = Attacker(target, {2.0f, 0.0f, 0.0f});
        const ObjRef blocker = Fighter(c.blocker);
        Frame(0.01f);
        // The attacker may be granted and start its request within the same frame, so the check
        // asks for both flags.
        EXPECT_EQ(Has(attacker, kGranted | kRequesting), c.granted);
        fn_UnregisterActor(manager, blocker);
    }
}

void ComboYes(ObjRef, std::int32_t* out)
{
    *out = 1;
}
std::vector<std::int32_t> g_comboToggles;
void RecordCombo(ObjRef, std::int32_t value)
{
    g_comboToggles.push_back(value);
}
constexpr DispatchRow<Combat_Manager::AskFn> kComboRows[] = {{fighter_models::kTestFighter.key, ComboYes}};
constexpr DispatchRow<Combat_Manager::OrderFn> kComboToggleRows[] = {{fighter_models::kTestFighter.key, RecordCombo}};

// By its mode: a turn attacker is granted by the manager and switches its combo on as it requests, a
// free attacker grants itself, a held one does nothing.
TEST_F(FightManagerTest, ModesDecideHowAnAttackStarts)
{
    TestRows canAttack(Combat_Manager::CanAttackTable(), kYesRows);
    TestRows canPerform(Combat_Manager::CanPerformAttackTable(), kYesRows);
    TestRows combo(Combat_Manager::CanPerformComboAttackTable(), kComboRows);
    TestRows toggle(Combat_Manager::ToggleComboAttackTable(), kComboToggleRows);
    struct Case
    {
        const char* name;
        std::int32_t mode;
        bool requests;
        std::vector<std::int32_t> toggles;
    };
    // The fighter can perform a combo in each case, yet only the turn attacker toggles it, once
    // and with 1. The held flag wins over the turn mode beside it.
    const Case cases[] = {
        {"turn attack", kModeTurnAttack, true, {1}},
        {"free attack", kModeFreeAttack, true, {}},
        {"held turn attack", kModeTurnAttack | kModeHeld, false, {}},
        {"idle", kModeIdle, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        g_comboToggles.clear();
        const ObjRef target = Fighter({});
        const ObjRef attacker = Attacker(target, {2.0f, 0.0f, 0.0f});
        // Attacker() has already set the turn mode. The case's mode takes its place, otherwise the
        // idle attacker would still request.
        fn_Actor_SetModeBits(manager, attacker, c.mode);
        Frame(0.01f);
        EXPECT_EQ(Has(attacker, kRequesting), c.requests);
        EXPECT_EQ(State(target), c.requests ? kStateUnderAttack : kStateFree);
        EXPECT_EQ(g_comboToggles, c.toggles);
    }
}

TEST_F(FightManagerTest, RegisteringAgainKeepsTheSlotAndClearsFlagsAndTarget)
{
    const ObjRef a = Fighter({});
    const ObjRef target = Fighter({});
    // The target and the flag are set only to give the second registration something to clear.
    fn_Actor_SetParamB(manager, a, target);
    fn_Actor_SetFlags(manager, a, kGranted);
    const std::int32_t slot = Slot(a);
    fn_RegisterActor(manager, a);
    EXPECT_EQ(Slot(a), slot);
    EXPECT_FALSE(Has(a, kGranted));
    EXPECT_EQ(GetAt(Self(), mao_ActorTarget, slot), kNoObject);

    m_diagnostics.clear();
    fn_RegisterActor(manager, kNoObject);
    // Two slots are taken already. Thirteen of these fourteen fighters fill the rest, up to
    // fifteen, and the last one is refused with the single buffer message expected below.
    for (int i = 0; i < 14; ++i)
    {
        Fighter({});
    }
    EXPECT_EQ(m_diagnostics,
              (std::vector<std::string>{"AI Error: Unable to register actor.",
                                        "AI Error [Enemies_FightManager]: Not enough place in the actor buffer"}));
    std::int32_t full = 0;
    fni_IsFull(manager, &full);
    EXPECT_EQ(full, 1);
}

TEST_F(FightManagerTest, RequestsByTheMainActorOrAgainstTheManager)
{
    OBJ_GameObject* main = Actor(fighter_models::kTestFighter, false);
    // Object 0 of the globals is the main actor. It is set after the manager has started, so the
    // registration has to be done by hand.
    AI_Glob_SetObject(main, 0);
    const ObjRef target = Fighter({});
    fn_RegisterActor(manager, RefOf(main));
    fn_Actor_Request(manager, RefOf(main), target);
    EXPECT_EQ(State(target), kStateFree) << "a request by the main actor changes nothing";
    EXPECT_FALSE(Has(RefOf(main), kRequesting));

    const ObjRef alone = Fighter({});
    // With the manager itself as the target there is no opponent to put under attack. The state
    // and the 5 s timer go to the requester; in the request against a fighter below, they go to
    // the target with 20 s.
    fn_Actor_Request(manager, alone, manager);
    EXPECT_EQ(State(alone), kStateAttackingAlone);
    EXPECT_EQ(Timer(alone), 5.0f);
    EXPECT_TRUE(Has(alone, kRequesting));

    fn_Actor_Request(manager, alone, target);
    EXPECT_EQ(State(target), kStateUnderAttack);
    EXPECT_EQ(Timer(target), 20.0f);
    EXPECT_TRUE(Has(target, kUnderAttack));
}

TEST_F(FightManagerTest, TheAttackCycleGrantsOneAttackerAtATime)
{
    TestRows canAttack(Combat_Manager::CanAttackTable(), kYesRows);
    TestRows canPerform(Combat_Manager::CanPerformAttackTable(), kYesRows);
    TestRows info(Combat_Manager::InfoTable(), kInfoRows);
    TestRows families(Families(), kFamilyRows);
    // The attackers stand three units away at a right angle to each other, so neither blocks the
    // path of the other and only the order of the entries decides.
    const ObjRef target = Fighter({0.0f, 0.0f, 0.0f});
    const ObjRef first = Attacker(target, {3.0f, 0.0f, 0.0f});
    const ObjRef second = Attacker(target, {0.0f, 3.0f, 0.0f});
    Frame(0.1f);
    EXPECT_TRUE(Has(first, kRequesting)) << "granted and requesting in the same frame";
    EXPECT_FALSE(Has(second, kGranted | kRequesting));
    EXPECT_EQ(State(target), kStateUnderAttack);
    EXPECT_TRUE(Has(target, kUnderAttack));
    EXPECT_NEAR(Timer(target), 20.0f, 1e-4f);
    Frame(0.1f);
    EXPECT_FALSE(Has(second, kGranted | kRequesting)) << "the target is under attack";

    // Ends the attack the way a fighter would: the attacker drops its request, then the target is
    // told that the attack is done and starts to cool down.
    fn_Actor_ClearFlags(manager, first, kRequesting);
    fn_Actor_AttackDone(manager, target, 0);
    EXPECT_EQ(State(target), kStateCoolingDown);
    EXPECT_GE(Timer(target), 0.5f);
    EXPECT_LE(Timer(target), 0.75f);
    int frames = 0;
    // The limit of ten frames keeps a target that stays in its cool-down from hanging the test. A
    // delay of 0.5 to 0.75 s at 0.1 s a frame takes between five and eight frames.
    while (State(target) == kStateCoolingDown && frames < 10)
    {
        Frame(0.1f);
        ++frames;
    }
    EXPECT_GE(frames, 5);
    EXPECT_LE(frames, 8);
    EXPECT_TRUE(Has(first, kRequesting)) << "the first entry with 3 requests or fewer is granted again";
    EXPECT_FALSE(Has(second, kGranted | kRequesting));
    EXPECT_EQ(State(target), kStateUnderAttack) << "freed, granted and attacked in one frame";
    EXPECT_FALSE(g_attacks.empty()) << "the family row of the fighters' kind runs";
}

TEST_F(FightManagerTest, TheGrantOrderAndItsBlocks)
{
    TestRows canAttack(Combat_Manager::CanAttackTable(), kYesRows);
    TestRows canPerform(Combat_Manager::CanPerformAttackTable(), kYesRows);
    struct Case
    {
        const char* name;
        std::int32_t counts[4];
        std::int32_t blockingEntry; // an entry already granted, -1 for none
        std::int32_t granted;       // -1 for none
    };
    // In the first row entry 1 wins with 2 although later entries are lower, because the search
    // ends at the first count of 3 or less. In the second row none is that low, so the smallest, 4
    // at entry 2, wins. In the last row entry 0 would win at once, but the grant held by entry 3
    // stops the search's result.
    const Case cases[] = {
        {"a low count wins at once", {5, 2, 1, 0}, -1, 1},
        {"else the smallest", {6, 5, 4, 5}, -1, 2},
        {"the first of equals", {5, 5, 5, 5}, -1, 0},
        {"a granted later entry blocks", {0, 5, 5, 5}, 3, -1},
    };
    // One attacker on each side of the target, so that no path is blocked and the counts alone
    // decide.
    const MATH_Vector places[] = {{3, 0, 0}, {0, 3, 0}, {-3, 0, 0}, {0, -3, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        {
            Procedure frame(manager);
            bhv_Init();
        }
        // The periodic reset would otherwise run in the first frame and set the counts of slots 0
        // to 3 to 0. That covers the target and the first three attackers, so the low counts would
        // no longer be those of the case.
        Set(Self(), mf_RequestResetTimer, 100.0f);
        const ObjRef target = Fighter({});
        ObjRef attackers[4];
        for (int k = 0; k < 4; ++k)
        {
            attackers[k] = Attacker(target, places[k]);
            SetAt(Self(), mai_ActorRequestCount, Slot(attackers[k]), c.counts[k]);
            fn_Actor_SetFlags(manager, attackers[k], kNoTurnRequest); // granted, then no request
        }
        if (c.blockingEntry >= 0)
        {
            fn_Actor_SetFlags(manager, attackers[c.blockingEntry], kGranted);
        }
        Frame(0.01f);
        for (int k = 0; k < 4; ++k)
        {
            // A blocking entry keeps the grant it was given, so it is expected to have the flag as
            // well as the entry that wins.
            EXPECT_EQ(Has(attackers[k], kGranted), k == c.granted || k == c.blockingEntry) << "entry " << k;
        }
    }
}

TEST_F(FightManagerTest, TheCloseFlagHoldsBetweenTwoAndFiveUnits)
{
    const ObjRef target = Fighter({});
    OBJ_GameObject* attacker = ObjectOf(Attacker(target, {1.5f, 0.0f, 0.0f}));
    Frame(0.1f);
    EXPECT_TRUE(Has(target, kAttackerClose));
    AI_Obj_SetPosition(attacker, MATH_Vector{3.5f, 0.0f, 0.0f});
    // Three seconds at 3.5 units are long enough for the hold timer to run out. That is why a
    // single frame at 6 units is enough to drop the flag.
    Frames(30, 0.1f);
    EXPECT_TRUE(Has(target, kAttackerClose)) << "between 2 and 5 units nothing changes";
    AI_Obj_SetPosition(attacker, MATH_Vector{6.0f, 0.0f, 0.0f});
    Frame(0.1f);
    EXPECT_FALSE(Has(target, kAttackerClose)) << "the hold timer ran out";
}

TEST_F(FightManagerTest, TimersByIndex)
{
    struct Case
    {
        std::int32_t index;
        bool known;
    };
    // Indices 0 to 14 are valid. The smallest integer is included because it would overflow in a
    // check that negates or subtracts from the index.
    const Case cases[] = {{0, true}, {14, true}, {15, false}, {-1, false}, {INT32_MIN, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        m_diagnostics.clear();
        fn_Timer_Set(manager, c.index, 3.0f);
        // Starting at -1 shows that the result is written even for an unknown index, where it must
        // be 0.
        std::int32_t running = -1;
        fni_Timer_IsRunning(manager, &running, c.index);
        EXPECT_EQ(running, c.known ? 1 : 0);
        fn_Timer_Disable(manager, c.index);
        fn_Timer_SetRandom(manager, c.index, 1.0f, 2.0f);
        // Each of the four calls reports an unknown index once: set, is running, disable and set
        // random.
        EXPECT_EQ(m_diagnostics.size(), c.known ? 0u : 4u);
    }
    fn_Timer_Disable(manager, 5);
    // Ten frames of 1000 s would run down any ordinary timer, so one that still runs afterwards is
    // not being counted.
    Frames(10, 1000.0f);
    std::int32_t running = 0;
    fni_Timer_IsRunning(manager, &running, 5);
    EXPECT_EQ(running, 1) << "a disabled timer runs for ever";
}

TEST_F(FightManagerTest, AttackDoneWithoutDelayLeavesTheTargetUnderAttack)
{
    // With a delay of 0 the target has nothing to cool down for. It loses its flag but keeps its
    // state, so flag and state have to be read separately.
    Set(Self(), mf_CoolDownDelay, 0.0f);
    const ObjRef target = Fighter({});
    const ObjRef attacker = Fighter({5, 5, 0});
    fn_Actor_Request(manager, attacker, target);
    fn_Actor_AttackDone(manager, target, 0);
    EXPECT_EQ(State(target), kStateUnderAttack);
    EXPECT_FALSE(Has(target, kUnderAttack));
    // The last argument chooses the quick delay, which does not depend on the cool-down delay set
    // to 0 above. The limit of 0.251 leaves a little room for float error.
    fn_Actor_AttackDone(manager, target, 1);
    EXPECT_EQ(State(target), kStateCoolingDown) << "the quick delay is never 0";
    EXPECT_LE(Timer(target), 0.251f);
}

TEST_F(FightManagerTest, ThePeriodicResetReachesSlotsZeroToThreeOnly)
{
    std::vector<ObjRef> actors;
    for (int i = 0; i < 6; ++i)
    {
        actors.push_back(Fighter({static_cast<float>(10 * i), 0, 0}));
        // The counts are written by slot index, so six actors must be registered to have two slots
        // beyond the reach of the reset.
        SetAt(Self(), mai_ActorRequestCount, i, 7);
    }
    Frame(0.1f);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(GetAt(Self(), mai_ActorRequestCount, i), i < 4 ? 0 : 7) << "slot " << i;
    }
    // The reset ran in the first frame, which shows that its timer starts out expired; it is then
    // set to 20 s for the next round.
    EXPECT_NEAR(Get(Self(), mf_RequestResetTimer), 20.0f, 1e-4f);
}

} // namespace enemies_fightmanager_test

namespace enemies_fightmanager_test
{
void KindThree(ObjRef, ObjRef, std::int32_t) {}
// Kind 3 is the union of the bits of 1 and 2, which both belong to the Disciple's row. A lookup by
// bits would find that row in place of this one.
constexpr FamilyRow kKindThreeRows[] = {{3, KindThree}};

// A kind is served by the row of that very kind: a union of served bits is no kind of its own.
TEST(FamilyDispatch, ARowServesItsExactKind)
{
    TestRows<FamilyTable> test(Families(), kFamilyRows);
    TestRows<FamilyTable> three(Families(), kKindThreeRows);
    struct Case
    {
        std::int32_t kind;
        FamilyFn served; // null: no row
    };
    // The expected functions are taken from the table's own rows. Both lookups are dereferenced
    // without a check, so the rows for 0x8 and 4 must exist.
    const FamilyFn kNoAttack = Families().Find(0x8)->attack;
    // The Disciple's three kinds share its row.
    const FamilyFn kDisciple = Families().Find(4)->attack;
    // The kinds 0x8 and 0x80 are each served, yet 0x88 finds no row; likewise 5 finds none,
    // although 1 and 4 are served. Kind 0 has no row either.
    const Case cases[] = {
        {0x8, kNoAttack},         {0x80, kNoAttack}, {0x2000, kNoAttack}, {0x8000, kNoAttack},
        {0x88, nullptr},          {0x2008, nullptr}, {0x8080, nullptr},   {0, nullptr},
        {1, kDisciple},           {2, kDisciple},    {3, KindThree},      {kTestKind, TestFamily},
        {kTestKind | 8, nullptr}, {5, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        const FamilyRow* row = Families().Find(c.kind);
        EXPECT_EQ(row ? row->attack : nullptr, c.served);
    }
}
} // namespace enemies_fightmanager_test
