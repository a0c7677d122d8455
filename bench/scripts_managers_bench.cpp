// Two manager functions through the kit's checked accessors against the same computation on plain C++
// arrays: the fight manager's frame with fifteen registered actors, four attackers each, all active; and
// the actor manager's position query over fifty type-1 actors with the ray cache warm. The plain copies
// below keep the functions' loops and call the same engine natives and dispatch rows; only the managers'
// variable blocks become plain arrays. Before timing, each pair is run from the same state and must leave
// the same variables, make the same dispatch calls and give the same answers. Goal: the kit's side at most
// 2x the plain side, for each function.
#include "bench/bench_check.h"
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/engclock.h"
#include "platform/addr32.h"
#include "scripts/camera/cinematic.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/actor_manager_lists.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/enemies_fightmanager_slots.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/enemies/coordination/modelkeys.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "tests/scripts/enemies/coordination/combat_manager_fixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

using namespace scripts;
namespace FM = scripts::Enemies_FightManager;
namespace AM = scripts::Actor_Manager;

namespace
{
// Open writes this fixed frame length into the engine clock, so the timer steps do not depend on
// how fast the benchmark loop runs.
constexpr float kFrameTime = 1.0f / 60.0f;

// The dispatch answers both sides get: every fighter can attack and is of the test kind; the combo is
// offered to the fighters left of x = 5, the other combo to all; the silent fighters answer no message;
// the orders and the family's attack are counted, and logged while checking.
constexpr std::int32_t kTestKind = 0x40;
// Null except during the two frames of CheckFight, so the timed frames pay for the counter and one
// test but never for a growing vector.
std::vector<ObjRef>* g_log = nullptr;
std::uint64_t g_calls = 0;
// Each call logs two entries, the actor and then the code, so comparing two logs compares the
// order of the calls as well as their content.
void Note(ObjRef actor, std::int32_t what)
{
    ++g_calls;
    if (g_log)
    {
        g_log->push_back(actor);
        g_log->push_back(static_cast<ObjRef>(what));
    }
}
void Yes(ObjRef, std::int32_t* out)
{
    *out = 1;
}
// On the fight grid the columns stand at x = 0, 2.5, 5, 7.5 and 10, so six of the fifteen fighters
// get a yes here; the rest fall through to the combo with a value.
void LeftOnly(ObjRef actor, std::int32_t* out)
{
    *out = PositionOf(actor).x < 5.0f ? 1 : 0;
}
void Kind(ObjRef, std::int32_t, std::int32_t* out)
{
    *out = kTestKind;
}
// The orders log as 100 + value, the combos as 200 + value and the family attack as 300 + attack
// id, so switching an attack on logs 101 and stays distinct from a combo's 201.
void ToggleAttack(ObjRef actor, std::int32_t value)
{
    Note(actor, 100 + value);
}
// Serves both combo toggle tables, so a combo order logs as 201 whichever of the two dispatches
// made it.
void ToggleCombo(ObjRef actor, std::int32_t value)
{
    Note(actor, 200 + value);
}
void Attack(ObjRef, ObjRef actor, std::int32_t attackId)
{
    Note(actor, 300 + attackId);
}
// Filled by OpenQuery and cleared at the end of BM_Query; references left over from one run would
// otherwise mute fighters of the next.
std::vector<ObjRef> g_silent;
// Echoes the request's id as the answer. An id of zero means no answer, which is how
// plain_query::Answers reads it, so requests need a non-zero id.
void Answer(ObjRef receiver, AI_Message* answer, AI_Message* request)
{
    answer->id = std::find(g_silent.begin(), g_silent.end(), receiver) == g_silent.end() ? request->id : 0;
}

const std::uint32_t kFighter = fighter_models::kTestFighter.key;
constexpr Combat_Manager::AskFn kYes = Yes;
constexpr Combat_Manager::AskFn kLeftOnly = LeftOnly;
constexpr Combat_Manager::OrderFn kToggleAttack = ToggleAttack;
constexpr Combat_Manager::OrderFn kToggleCombo = ToggleCombo;
const DispatchRow<Combat_Manager::AskFn> kYesRows[] = {{kFighter, kYes}};
const DispatchRow<Combat_Manager::AskFn> kComboRows[] = {{kFighter, kLeftOnly}};
const DispatchRow<Combat_Manager::InfoFn> kInfoRows[] = {{kFighter, Kind, Combat_Manager::kInfoType}};
const DispatchRow<Combat_Manager::OrderFn> kToggleAttackRows[] = {{kFighter, kToggleAttack}};
const DispatchRow<Combat_Manager::OrderFn> kToggleComboRows[] = {{kFighter, kToggleCombo}};
const DispatchRow<Combat_Manager::CommFn> kAnswerRows[] = {{kFighter, Answer}};
// The row's key has to equal the value that Kind writes. With any other key the frame's family
// lookup would fail and take the diagnostic branch instead of calling Attack.
constexpr FM::FamilyRow kFamilyRows[] = {{kTestKind, Attack}};

// The rows above in their tables, for as long as it lives (at namespace scope: clang 14 cannot construct a nested
// class with member initialisers from its enclosing class).
struct Rows
{
    // Both attack questions get a yes from every fighter, so who is granted an attack depends on
    // flags, timers, request counts and the path test alone.
    TestRows<DispatchTable<Combat_Manager::AskFn>> canAttack{Combat_Manager::CanAttackTable(), kYesRows};
    TestRows<DispatchTable<Combat_Manager::AskFn>> canPerform{Combat_Manager::CanPerformAttackTable(), kYesRows};
    TestRows<DispatchTable<Combat_Manager::AskFn>> combo{Combat_Manager::CanPerformComboAttackTable(), kComboRows};
    // Says yes to all, so a fighter that LeftOnly turns down still gets a combo order, through the
    // second pair of calls.
    TestRows<DispatchTable<Combat_Manager::AskFn>> comboValue{Combat_Manager::CanPerformComboAttackWithValueTable(),
                                                              kYesRows};
    TestRows<DispatchTable<Combat_Manager::InfoFn>> info{Combat_Manager::InfoTable(), kInfoRows};
    TestRows<DispatchTable<Combat_Manager::OrderFn>> toggle{Combat_Manager::ToggleAttackTable(), kToggleAttackRows};
    TestRows<DispatchTable<Combat_Manager::OrderFn>> comboToggle{Combat_Manager::ToggleComboAttackTable(),
                                                                 kToggleComboRows};
    TestRows<DispatchTable<Combat_Manager::OrderFn>> comboValueToggle{Combat_Manager::ToggleComboAttackWithValueTable(),
                                                                      kToggleComboRows};
    TestRows<DispatchTable<Combat_Manager::CommFn>> answers{Combat_Manager::CommunicationTable(), kAnswerRows};
    TestRows<FM::FamilyTable> families{FM::Families(), kFamilyRows};
};

// The combat manager's scene outside a test run, with the rows above in their tables.
class ManagersScene : public combat_manager_fixture::CombatManagerTest
{
public:
    // GoogleTest's pure virtual, defined empty so that the fixture can be created as an ordinary
    // object; Open and Close make the SetUp and TearDown calls a test runner would make.
    void TestBody() override {}
    void Open()
    {
        SetUp();
        Start();
        // The rows go in after the fixture is up, and Close takes them out before TearDown.
        // Holding them in an optional is what allows a lifetime shorter than the scene's.
        m_rows.emplace();
        TIM_Clock.frameTime = kFrameTime;
    }
    void Close()
    {
        m_rows.reset();
        TearDown();
    }
    // A fighter at the place, active.
    ObjRef Fighter(const MATH_Vector& at)
    {
        OBJ_GameObject* object = Actor(fighter_models::kTestFighter, false);
        AI_Obj_SetPosition(object, at);
        AI_Obj_ChangeControlFlags(object, combat_manager_fixture::kControlActive, 0);
        return RefOf(object);
    }
    // Clearing drops every diagnostic collected so far, not just the expected one from the start,
    // so create the manager before any step whose diagnostics matter.
    OBJ_GameObject* Manager(const ModelDescription& model)
    {
        OBJ_GameObject* object = Actor(model);
        m_diagnostics.clear(); // no main actor to register at start
        return object;
    }
    // Aborts at the first message, because a run that strays into a diagnostic branch would be
    // timing different work.
    void NoDiagnostics(const char* where)
    {
        if (!m_diagnostics.empty())
        {
            std::fprintf(stderr, "%s: %s\n", where, m_diagnostics.front().c_str());
            std::abort();
        }
    }

private:
    std::optional<Rows> m_rows;
};

// ---- The fight manager's frame ----

constexpr std::int32_t kSlots = static_cast<std::int32_t>(FM::kSlots);
constexpr std::int32_t kAttackers = static_cast<std::int32_t>(FM::kAttackers);
constexpr std::int32_t kTimers = static_cast<std::int32_t>(FM::kTimers);

// The fight manager's variables that its frame reads and writes, as plain arrays.
struct FightBlock
{
    std::int32_t attackId[kSlots];
    ObjRef target[kSlots];
    float timers[kTimers];
    std::int32_t state[kSlots];
    std::int32_t flags[kSlots];
    float attackTimer[kSlots];
    float requestResetTimer;
    float sharedDelay;
    ObjRef attackers[kSlots][kAttackers];
    std::int32_t requestCount[kSlots];
    ObjRef actors[kSlots];

    // The floats are compared exactly, so the plain copy has to do its arithmetic with the same
    // operations in the same order; even a last-bit difference in a timer fails the check.
    bool operator==(const FightBlock&) const = default;
};

// Reads the block through the checked accessors, outside the timed loop. It gives the plain side
// its starting state and turns the kit's result into something comparable.
FightBlock FightBlockOf(const AI_Instance* self)
{
    FightBlock b{};
    for (std::int32_t i = 0; i < kSlots; ++i)
    {
        b.attackId[i] = GetAt(self, FM::mai_ActorAttackId, i);
        b.target[i] = GetAt(self, FM::mao_ActorTarget, i);
        b.state[i] = GetAt(self, FM::mai_ActorState, i);
        b.flags[i] = GetAt(self, FM::mai_ActorFlags, i);
        b.attackTimer[i] = GetAt(self, FM::maf_ActorAttackTimer, i);
        b.requestCount[i] = GetAt(self, FM::mai_ActorRequestCount, i);
        b.actors[i] = GetAt(self, FM::mao_Actors, i);
        for (std::int32_t k = 0; k < kAttackers; ++k)
        {
            // The script array takes the entry first and the slot second, the reverse of the plain
            // array's order. Swapping them here would mix up the attackers of different targets.
            b.attackers[i][k] = GetAt(self, FM::mao_Attackers, {k, i});
        }
    }
    for (std::int32_t i = 0; i < kTimers; ++i)
    {
        b.timers[i] = GetAt(self, FM::maf_Timers, i);
    }
    b.requestResetTimer = Get(self, FM::mf_RequestResetTimer);
    b.sharedDelay = Get(self, FM::mf_SharedDelay);
    return b;
}

// The frame's copy on plain arrays: the same steps as the model's frame, its request included.
namespace plain_fight
{
using FM::kAttackerClose;
using FM::kAttackersFull;
using FM::kGranted;
using FM::kModeFreeAttack;
using FM::kModeHeld;
using FM::kModeIdle;
using FM::kModeTurnAttack;
using FM::kNoGrant;
using FM::kNoRequest;
using FM::kNoTurnRequest;
using FM::kRequesting;
using FM::kSeen;
using FM::kStateAttackingAlone;
using FM::kStateFree;
using FM::kStateUnderAttack;
using FM::kUnderAttack;

// Index of one timer shared by all slots, not one per target: a close attacker at any target arms
// the hold that the other targets test too.
constexpr std::int32_t kCloseTimer = 12;
constexpr float kCloseHold = 2.0f;
// Squared distances: an attacker within 2 units raises the close flag and one at 5 units or more
// may lower it. In between the flag keeps its value, so it does not flicker.
constexpr float kCloseSq = 4.0f;
constexpr float kFarSq = 25.0f;
constexpr float kRequestResetPeriod = 20.0f;
// The periodic reset covers the first four slots; the counts in the other slots keep growing.
constexpr std::int32_t kResetSlots = 4;
constexpr std::int32_t kFewRequests = 3;
constexpr float kPathLimitSq = 9.0f;
// Cosine of 30 degrees: another actor blocks the path when it stands within that angle of the line
// from attacker to target.
constexpr float kPathCone = 0.866025f;
constexpr float kAloneAttackTime = 5.0f;
constexpr float kUnderAttackTime = 20.0f;

// Looked up once at the start of a frame and passed down, so the loops over the slots do no key
// lookups of their own.
struct Keys
{
    ObjRef combat;
    OBJ_GameObject* cinematic;
    const AI_Model* player;
};

Keys Resolved()
{
    // The order of the specs fixes the indices read below: 0 is the combat manager, 1 the
    // cinematic object and 2 the player's model.
    static KeyCache keys({KeySpec{type::Object, Combat_Manager::kObjectKey}, KeySpec{type::Object, 0x4E000254},
                          KeySpec{type::Model, model_keys::kTalvan}});
    keys.Refresh();
    return {keys[0], keys.Object(1), ADDR32_ToPtrAs<AI_Model>(keys[2])};
}

// Stops at exactly zero, which callers rely on when they compare with 0.0f: 0.01 less a frame of
// 0.0167 gives 0, not -0.0067. A value already at or below zero comes back unchanged.
float CountDown(float value, float t)
{
    if (value <= 0.0f)
    {
        return value;
    }
    return value - t < 0.0f ? 0.0f : value - t;
}

// Clears first and sets second, so a bit named in both masks ends up set.
void SetFlagBits(FightBlock& b, std::int32_t slot, std::int32_t set, std::int32_t clear)
{
    b.flags[slot] = (b.flags[slot] & ~clear) | set;
}

std::int32_t SlotOf(const FightBlock& b, ObjRef actor)
{
    // Free slots hold kNoObject, so a null actor is turned away before the scan instead of being
    // matched against them.
    if (actor == kNoObject)
    {
        return -1;
    }
    for (std::int32_t i = 0; i < kSlots; ++i)
    {
        if (Designates(b.actors[i], actor))
        {
            return i;
        }
    }
    return -1;
}

// Records that the requester attacks: it counts the request, switches the attack on and then marks
// whoever is affected. A null requester, the main actor or an unregistered one changes nothing,
// and a null target ends the work after the requester's own part.
void Request(FightBlock& b, const OBJ_GameObject* managerObject, ObjRef combat, ObjRef requester, ObjRef target)
{
    if (requester == kNoObject || requester == RefOf(AI_Glob_GetObject(0)))
    {
        return;
    }
    const std::int32_t slot = SlotOf(b, requester);
    if (slot < 0)
    {
        return;
    }
    b.requestCount[slot] = WrappingSum(b.requestCount[slot], 1);
    // The grant is used up and becomes a pending request. TargetGrantAttacker stops at an attacker
    // with either bit, so the target does not get a second attacker between the two.
    b.flags[slot] = (b.flags[slot] & ~kGranted) | kRequesting;
    Combat_Manager::fn_ActorInfo_ToggleAttack(combat, requester, 1);
    if (target == kNoObject)
    {
        return;
    }
    // Naming the manager itself as the target means attacking alone. The state and timer then go
    // to the requester's own slot, and a timer that is already running is left as it is.
    if (ObjectOf(target) == managerObject)
    {
        b.state[slot] = kStateAttackingAlone;
        if (b.attackTimer[slot] == 0.0f)
        {
            b.attackTimer[slot] = kAloneAttackTime;
        }
        return;
    }
    const std::int32_t under = SlotOf(b, target);
    if (under >= 0)
    {
        // The target's timer restarts at the full 20 seconds with each request. FirstPass frees
        // the slot and drops this flag when the timer runs out.
        b.flags[under] |= kUnderAttack;
        b.attackTimer[under] = kUnderAttackTime;
        b.state[under] = kStateUnderAttack;
    }
}

void TimersUpdate(FightBlock& b, float t)
{
    for (std::int32_t i = 0; i < kTimers; ++i)
    {
        b.timers[i] = CountDown(b.timers[i], t);
    }
}

// Returns early while time is left. A timer that starts at zero falls straight through, so the
// first frame already resets the counts and starts the 20-second period.
void RequestCountPeriodicReset(FightBlock& b, float t)
{
    const float left = b.requestResetTimer;
    if (left > 0.0f)
    {
        b.requestResetTimer = left - t;
        if (left - t > 0.0f)
        {
            return;
        }
    }
    for (std::int32_t i = 0; i < kResetSlots; ++i)
    {
        if (b.actors[i] != kNoObject)
        {
            b.requestCount[i] = 0;
        }
    }
    b.requestResetTimer = kRequestResetPeriod;
}

// Finds the nearest live attacker by distance in three dimensions, then sets the flag from the
// engine's XY distance. At a squared distance of 4 the flag is raised and the hold re-armed, at 16
// nothing changes, and at 25 the flag falls once the hold has ended.
void TargetUpdateCloseFlag(FightBlock& b, std::int32_t slot)
{
    const ObjRef target = b.actors[slot];
    const MATH_Vector at = PositionOf(target);
    ObjRef nearest = kNoObject;
    float best = 0.0f;
    for (std::int32_t k = 0; k < kAttackers; ++k)
    {
        const ObjRef entry = b.attackers[slot][k];
        if (!ObjectOf(entry))
        {
            continue;
        }
        const MATH_Vector p = PositionOf(entry);
        const float d = (p.x - at.x) * (p.x - at.x) + (p.y - at.y) * (p.y - at.y) + (p.z - at.z) * (p.z - at.z);
        // The first live entry is taken whatever its distance, since best has no meaning until
        // then; on a tie the earlier entry stays.
        if (nearest == kNoObject || d < best)
        {
            nearest = entry;
            best = d;
        }
    }
    // Read before this call may re-arm the timer. While it runs, neither an empty attacker list
    // nor a distant attacker can lower the flag.
    const bool holding = b.timers[kCloseTimer] > 0.0f;
    if (nearest == kNoObject)
    {
        if (!holding)
        {
            SetFlagBits(b, slot, 0, kAttackerClose);
        }
        return;
    }
    const float d2 = AI_Obj_GetDistanceSqXY(ObjectOf(target), ObjectOf(nearest));
    if (d2 <= kCloseSq)
    {
        SetFlagBits(b, slot, kAttackerClose, 0);
        b.timers[kCloseTimer] = kCloseHold;
    }
    else if (d2 >= kFarSq && !holding)
    {
        SetFlagBits(b, slot, 0, kAttackerClose);
    }
}

// The list is full when every entry resolves to an object, so an entry whose object is gone counts
// as free. Each call either sets or clears the flag, leaving no stale value.
void TargetUpdateFullFlag(FightBlock& b, std::int32_t slot)
{
    bool empty = false;
    for (std::int32_t k = 0; k < kAttackers; ++k)
    {
        empty = empty || !ObjectOf(b.attackers[slot][k]);
    }
    SetFlagBits(b, slot, empty ? 0 : kAttackersFull, empty ? kAttackersFull : 0);
}

// Looks for another active actor that is near the attacker and in the direction of the target.
// With the attacker at (0, 0), the target at (5, 0) and a third actor at (2.5, 0), the squared
// distance 6.25 is under the limit of 9 and the cosine is 1, so the path is blocked.
bool AttackerIsPathClear(const FightBlock& b, ObjRef attacker, std::int32_t slot)
{
    OBJ_GameObject* a = ObjectOf(attacker);
    if (!a)
    {
        Diag_Hook("AI Error: Invalid Actor to attack");
        return true;
    }
    const ObjRef target = b.actors[slot];
    // Actors a little beyond the target still count, up to 3 units from the attacker: a target at
    // squared distance 6.25 gives a limit of 7.25, one at 25 gives 9.
    const float limit = std::fmin(AI_Obj_GetDistanceSqXY(a, ObjectOf(target)) + 1.0f, kPathLimitSq);
    const MATH_Vector from = PositionOf(attacker);
    const MATH_Vector to = PositionOf(target);
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    for (std::int32_t h = 0; h < kSlots; ++h)
    {
        const ObjRef other = b.actors[h];
        if (other == kNoObject || other == attacker || other == target || !FM::IsActive(other))
        {
            continue;
        }
        const MATH_Vector o = PositionOf(other);
        // An actor at the attacker's own x and y is skipped, as it has no direction and its zero
        // length would be a divisor below.
        if (AI_Obj_GetDistanceSqXY(a, ObjectOf(other)) >= limit || (o.x == from.x && o.y == from.y))
        {
            continue;
        }
        const float bx = o.x - from.x;
        const float by = o.y - from.y;
        const float bl = std::sqrt(bx * bx + by * by);
        // The length test comes first so that an attacker standing on its target's spot never
        // reaches the division; nothing blocks it then.
        if (length > 0.0f && (bx * dx + by * dy) / (bl * length) > kPathCone)
        {
            return false;
        }
    }
    return true;
}

// Grants at most one attacker per target. The target must be free and not under attack, and the
// flag goes to the chosen attacker's slot only after the whole list has been read, so a return
// from inside the loop leaves nothing half done.
bool TargetGrantAttacker(FightBlock& b, ObjRef combat, std::int32_t slot)
{
    if ((b.flags[slot] & kUnderAttack) || b.state[slot] != kStateFree)
    {
        return false;
    }
    std::int32_t chosen = -1;
    std::int32_t chosenCount = 0;
    for (std::int32_t k = 0; k < kAttackers; ++k)
    {
        const ObjRef entry = b.attackers[slot][k];
        if (entry == kNoObject || !FM::IsActive(entry))
        {
            continue;
        }
        // An attacker that is not registered gives -1 and therefore flags of 0. It then fails the
        // turn-mode test, which keeps the -1 from being used as an index into requestCount.
        const std::int32_t a = SlotOf(b, entry);
        const std::int32_t flags = a >= 0 ? b.flags[a] : 0;
        // One attacker already granted or requesting settles it for this target, even if an
        // earlier entry had been chosen.
        if (flags & (kGranted | kRequesting))
        {
            return false;
        }
        if (!(flags & kModeTurnAttack) || (flags & kNoGrant))
        {
            continue;
        }
        std::int32_t canPerform = 0;
        std::int32_t canAttack = 0;
        // Both questions are dispatched before either answer is tested. Asking the second only
        // after a yes would change the sequence of calls.
        Combat_Manager::fni_ActorInfo_CanPerformAttack(combat, &canPerform, entry);
        Combat_Manager::fni_ActorInfo_CanAttack(combat, &canAttack, entry);
        if (!canPerform || !canAttack || b.attackTimer[slot] != 0.0f || !AttackerIsPathClear(b, entry, slot))
        {
            continue;
        }
        const std::int32_t count = b.requestCount[a];
        // The first candidate with at most three requests wins; without one, the lowest count
        // does. Counts of 5, 2, 1 choose the 2, because the search stops replacing once it holds a
        // small count, while 6, 4, 5 choose the 4.
        if (chosen >= 0 && chosenCount <= kFewRequests)
        {
            continue;
        }
        if (chosen < 0 || count <= kFewRequests || count < chosenCount)
        {
            chosen = a;
            chosenCount = count;
        }
    }
    if (chosen < 0)
    {
        return false;
    }
    SetFlagBits(b, chosen, kGranted, 0);
    return true;
}

// Works in the order expiry, flags, grant. A target whose timer ends in this frame is freed first
// and can therefore be granted an attacker in the same frame.
void FirstPass(FightBlock& b, const Keys& keys, float t)
{
    for (std::int32_t i = 0; i < kSlots; ++i)
    {
        const ObjRef actor = b.actors[i];
        if (actor == kNoObject || !FM::IsActive(actor))
        {
            continue;
        }
        const float timer = b.attackTimer[i];
        // The state is reset only in the frame where the timer reaches zero; a timer already at
        // zero leaves the state alone.
        if (timer > 0.0f)
        {
            b.attackTimer[i] = CountDown(timer, t);
            if (b.attackTimer[i] == 0.0f)
            {
                b.state[i] = kStateFree;
                SetFlagBits(b, i, 0, kUnderAttack);
            }
        }
        TargetUpdateCloseFlag(b, i);
        TargetUpdateFullFlag(b, i);
        std::int32_t running = 0;
        Cinematic::fni_IsCinematicRunning(RefOf(keys.cinematic), &running);
        // A running cinematic stops new grants, while timers and flags go on updating.
        if (!running)
        {
            TargetGrantAttacker(b, keys.combat, i);
        }
    }
}

// Grants come from the first pass and are spent in the second, so a turn-taker can be granted and
// attack within one frame. The main actor takes part in the first pass but is skipped in the
// second.
void Frame(FightBlock& b, OBJ_GameObject* managerObject)
{
    const ObjRef manager = RefOf(managerObject);
    const Keys keys = Resolved();
    TimersUpdate(b, AI_Time_GetFrameTime());
    b.sharedDelay = CountDown(b.sharedDelay, AI_Time_GetFrameTime());
    RequestCountPeriodicReset(b, AI_Time_GetFrameTime());
    // Called on the manager object itself and not on b, so this step costs the same on both sides.
    FM::fn_FreeZones_Update(manager);
    FirstPass(b, keys, AI_Time_GetFrameTime());
    const OBJ_GameObject* main = AI_Glob_GetObject(0);
    for (std::int32_t j = 0; j < kSlots; ++j)
    {
        const ObjRef actor = b.actors[j];
        if (actor == kNoObject || ObjectOf(actor) == main || !FM::IsActive(actor))
        {
            continue;
        }
        // A snapshot for the mode tests below: the seen and idle bits set a few lines further on
        // do not influence this frame's choice of branch. Marks left by requests from earlier
        // slots are already in it.
        const std::int32_t f = b.flags[j];
        std::int32_t kind = 0;
        Combat_Manager::fni_GetActorType(keys.combat, &kind, actor);
        if (!(f & kNoRequest))
        {
            if (!(f & kSeen))
            {
                SetFlagBits(b, j, kSeen | kModeIdle, 0);
            }
            const bool held = f & kModeHeld;
            if (!held && (f & kModeTurnAttack))
            {
                // A turn-taker needs a grant and no pending request. The combo order goes out
                // before Request, which uses up the grant and switches the attack on.
                if (!(f & (kRequesting | kNoTurnRequest)) && (f & kGranted))
                {
                    std::int32_t combo = 0;
                    Combat_Manager::fni_ActorInfo_CanPerformComboAttack(keys.combat, &combo, actor);
                    if (combo)
                    {
                        Combat_Manager::fn_ActorInfo_ToggleComboAttack(keys.combat, actor, 1);
                    }
                    else
                    {
                        Combat_Manager::fni_ActorInfo_CanPerformComboAttack_WithValue(keys.combat, &combo, actor);
                        if (combo)
                        {
                            Combat_Manager::fn_ActorInfo_ToggleComboAttack_WithValue(keys.combat, actor, 1);
                        }
                    }
                    Request(b, managerObject, keys.combat, actor, b.target[j]);
                }
            }
            else if (!held && (f & kModeFreeAttack) && !(f & kNoGrant))
            {
                // Free attackers need no turn: with two yes answers they grant themselves, and
                // Request turns that into a pending request at once. The second question is asked
                // only after a yes to the first.
                std::int32_t canPerform = 0;
                std::int32_t canAttack = 0;
                Combat_Manager::fni_ActorInfo_CanPerformAttack(keys.combat, &canPerform, actor);
                if (canPerform)
                {
                    Combat_Manager::fni_ActorInfo_CanAttack(keys.combat, &canAttack, actor);
                }
                if (canPerform && canAttack)
                {
                    SetFlagBits(b, j, kGranted, 0);
                    Request(b, managerObject, keys.combat, actor, b.target[j]);
                }
            }
        }
        // Actors of the player's model get no family attack; if that model does not resolve, the
        // test is passed over and every actor goes on.
        if (keys.player && AI_Inst_IsModel(ObjectOf(actor), keys.player))
        {
            continue;
        }
        // Reached whether or not the actor requested anything this frame, so the family's attack
        // runs each frame for the other actors.
        if (const FM::FamilyRow* row = FM::Families().Find(kind))
        {
            row->attack(manager, actor, b.attackId[j]);
        }
        else
        {
            Diag_Hook("unknown actor kind", {static_cast<float>(kind)});
        }
    }
}
} // namespace plain_fight

// Fifteen fighters on a 5 x 3 grid, each registered, each the target of the next four and attacking the
// one before; two in three take turns, the others attack freely. The block as it stands before the frame.
struct FightScene
{
    OBJ_GameObject* manager;
    // The raw bytes of the manager's live variable block after set-up, copied back before each kit
    // frame.
    std::vector<std::uint8_t> start;
};

// Registration is finished before the links are made, since the second loop names actors up to
// four places ahead, and those exist only once the first loop has ended.
FightScene OpenFight(ManagersScene& scene)
{
    OBJ_GameObject* managerObject = scene.Manager(FM::kModel);
    const ObjRef manager = RefOf(managerObject);
    ObjRef actors[kSlots];
    for (std::int32_t i = 0; i < kSlots; ++i)
    {
        // Five columns and rows 2.5 apart: i = 7 stands at (5, 2.5).
        actors[i] = scene.Fighter({2.5f * static_cast<float>(i % 5), 2.5f * static_cast<float>(i / 5), 0.0f});
        FM::fn_RegisterActor(manager, actors[i]);
    }
    for (std::int32_t i = 0; i < kSlots; ++i)
    {
        for (std::int32_t k = 1; k <= kAttackers; ++k)
        {
            // The indices wrap round, so i = 13 is linked with 14, 0, 1 and 2.
            FM::fn_Actor_SetTarget(manager, actors[i], actors[(i + k) % kSlots]);
        }
        FM::fn_Actor_SetParamA(manager, actors[i], i);
        // Adding kSlots - 1 instead of subtracting 1 keeps the index from going negative: i = 0
        // gives 14.
        FM::fn_Actor_SetParamB(manager, actors[i], actors[(i + kSlots - 1) % kSlots]);
        FM::fn_Actor_SetModeBits(manager, actors[i], i % 3 == 2 ? FM::kModeFreeAttack : FM::kModeTurnAttack);
    }
    const AI_Instance* self = AI_InstanceOfObject(managerObject);
    scene.NoDiagnostics("the fight's set-up");
    return {managerObject, std::vector<std::uint8_t>(self->live, self->live + BlockSize(self))};
}

// One frame of each side from the same start: the same variables and the same dispatch calls, in order.
void CheckFight(ManagersScene& scene, const FightScene& fight)
{
    AI_Instance* self = AI_InstanceOfObject(fight.manager);
    std::vector<ObjRef> kitCalls;
    std::vector<ObjRef> plainCalls;
    std::memcpy(self->live, fight.start.data(), fight.start.size());
    // Copied out before the kit's frame runs, so what that frame writes to the live block does not
    // reach the plain side's input.
    FightBlock b = FightBlockOf(self);
    {
        Procedure frame(fight.manager);
        g_log = &kitCalls;
        FM::bhv_Frame();
        g_log = &plainCalls;
        plain_fight::Frame(b, fight.manager);
        // Logging ends here, before the vectors go out of scope, and the timed frames run without
        // it.
        g_log = nullptr;
    }
    BENCH_Check(FightBlockOf(self) == b, "the fight manager's variables after a frame");
    BENCH_Check(kitCalls == plainCalls, "the dispatch calls of a frame");
    // A call logs two entries, so one family attack from each of the fifteen actors makes 30.
    // Exceeding that takes at least one order on top, which rules out a frame where nobody
    // requests.
    BENCH_Check(kitCalls.size() > 2 * static_cast<std::size_t>(kSlots), "a frame that requests and attacks");
    scene.NoDiagnostics("the fight's frame");
}

// Google Benchmark may call this several times while it settles on an iteration count, so each
// call builds, checks and closes its own scene.
void BM_FightFrame(benchmark::State& state, bool kit)
{
    ManagersScene scene;
    scene.Open();
    const FightScene fight = OpenFight(scene);
    CheckFight(scene, fight);
    AI_Instance* self = AI_InstanceOfObject(fight.manager);
    // The check's kit frame has changed the live block, so the starting bytes go back before the
    // plain copy is taken from them.
    std::memcpy(self->live, fight.start.data(), fight.start.size());
    const FightBlock start = FightBlockOf(self);
    // Opened once around the loop, so entering the procedure is not part of the measured time on
    // either side.
    Procedure frame(fight.manager);
    for (auto _ : state)
    {
        // Each frame starts from the same state, the block's bytes or the plain copy of them.
        if (kit)
        {
            std::memcpy(self->live, fight.start.data(), fight.start.size());
            FM::bhv_Frame();
        }
        else
        {
            FightBlock b = start;
            plain_fight::Frame(b, fight.manager);
            // Keeps the compiler from dropping the plain frame's writes to a local that nothing
            // else reads.
            benchmark::DoNotOptimize(b);
        }
    }
    scene.NoDiagnostics("the timed frames");
    scene.Close();
}

// ---- The actor manager's position query ----

constexpr std::int32_t kListSlots = static_cast<std::int32_t>(AM::kSlots);
constexpr std::int32_t kTypes = static_cast<std::int32_t>(AM::kTypes);

// The actor manager's variables that the query reads and writes, as plain arrays.
struct QueryBlock
{
    // Indexed by list slot alone and not by type, so the same slot in each type's list shares one
    // cached ray.
    float rayTime[kListSlots];
    std::int32_t rayClear[kListSlots];
    float maxUp;
    float maxDown;
    std::int32_t activeCount[kTypes];
    ObjRef active[kTypes][kListSlots];

    bool operator==(const QueryBlock&) const = default;
};

QueryBlock QueryBlockOf(const AI_Instance* self)
{
    QueryBlock b{};
    for (std::int32_t i = 0; i < kListSlots; ++i)
    {
        b.rayTime[i] = GetAt(self, AM::maf_RayCheck_Time, i);
        b.rayClear[i] = GetAt(self, AM::mai_RayCheck_Clear, i);
        for (std::int32_t t = 0; t < kTypes; ++t)
        {
            // As with the attackers, the script array takes the entry first and the type second.
            b.active[t][i] = GetAt(self, AM::mao_ActiveActors, {i, t});
        }
    }
    for (std::int32_t t = 0; t < kTypes; ++t)
    {
        b.activeCount[t] = GetAt(self, AM::mai_ActiveCount, t);
    }
    b.maxUp = Get(self, AM::mf_Query_MaxAngleUp);
    b.maxDown = Get(self, AM::mf_Query_MaxAngleDown);
    return b;
}

struct Query
{
    // The viewer is never returned as an answer, and the rays run to its eye. A null viewer is
    // allowed: the best candidate is then taken without a ray.
    ObjRef viewer;
    MATH_Vector centre;
    ObjRef excluded;
    MATH_Vector direction;
    float largestAngle;
    float largestDistance;
    AI_Message message;
    // Non-zero skips the ray as well as the cache: needsRay stays false and the best candidate is
    // taken as it is.
    std::int32_t noCache;
    // Non-zero leaves every candidate's angle at 0, so distance and elevation decide and the
    // direction is not read.
    std::int32_t noDirection;
};

// The query's copy on plain arrays: the same scans, answers and ray cache as the model's.
namespace plain_query
{
constexpr std::int32_t kQueryMask = 0x4000;
constexpr float kEyeHeight = 1.2f;
constexpr float kRayCache = 0.25f;
// Two pi, more than acos can return, so the first candidate of a scan is limited by the query's
// own largest angle alone.
constexpr float kFullTurn = 6.2831855f;

// Unit vector in the XY plane. Something straight above or below gives the zero vector, whose dot
// product of 0 makes an angle of a quarter turn, about 1.57.
MATH_Vector Flat(const MATH_Vector& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? MATH_Vector{v.x / length, v.y / length, 0.0f} : MATH_Vector{};
}

bool Answers(ObjRef combat, ObjRef entry, const AI_Message& query)
{
    Procedure frame(combat);
    // The message is copied for each entry, so a receiver that writes to its request cannot alter
    // what the next one is asked.
    AI_Message request = query;
    AI_Message answer;
    Combat_Manager::fnm_ActorComm(&answer, entry, &request);
    return answer.id != 0;
}

// Forces the stored count into the range of the list, so a negative or oversized value cannot lead
// the loops outside the array.
std::int32_t CountOf(const QueryBlock& b, std::int32_t type)
{
    const std::int32_t count = b.activeCount[type];
    return count < 0 ? 0 : count > kListSlots ? kListSlots : count;
}

// Each scan picks the best candidate; if its cached ray is stale, one ray is cast. A clear ray
// ends the search, and a blocked one is stored so that the next scan passes over that slot.
ObjRef AroundPosition(QueryBlock& b, std::int32_t type, const Query& q)
{
    static KeyCache keys({KeySpec{type::Object, Combat_Manager::kObjectKey}});
    keys.Refresh();
    if (type < 0 || type >= kTypes)
    {
        Diag_Hook("Cannot check for a NULL actor");
        return kNoObject;
    }
    ObjRef out = kNoObject;
    const MATH_Vector aim = q.noDirection ? q.direction : Flat(q.direction);
    OBJ_GameObject* view = ObjectOf(q.viewer);
    const OBJ_GameObject* left = ObjectOf(q.excluded);
    std::int32_t savedMask = 0;
    MATH_Vector eye{};
    if (view)
    {
        // The viewer's zone mask is changed for the length of the query. Later exits leave the
        // loop with break, not return, so they all pass the restore at the end.
        savedMask = AI_Col_GetZoneMaskB(view);
        AI_Col_ChangeZoneMaskB(view, kQueryMask, 0);
        AI_Obj_GetPosition(view, &eye);
        eye.z += kEyeHeight;
    }
    const std::int32_t count = CountOf(b, type);
    // Each blocked ray rules out one slot, so one scan more than there are entries is enough: with
    // three candidates, all blocked, scans 0 to 2 cast and scan 3 finds none and stops.
    for (std::int32_t scan = 0; scan <= count; ++scan)
    {
        std::int32_t bestSlot = -1;
        bool bestNeedsRay = false;
        float bestSq = q.largestDistance * q.largestDistance;
        float bestAngle = kFullTurn;
        for (std::int32_t i = 0; i < count; ++i)
        {
            const ObjRef entry = b.active[type][i];
            OBJ_GameObject* object = ObjectOf(entry);
            // The cheap tests come first and short-circuit, so the message is dispatched only to
            // active objects that are neither the viewer nor the excluded one.
            if (!object || !(AI_Obj_GetControlFlags(object) & AM::kControlActive) || object == view ||
                (left && object == left) || !Answers(keys[0], entry, q.message))
            {
                continue;
            }
            MATH_Vector at{};
            AI_Obj_GetPosition(object, &at);
            const MATH_Vector d{at.x - q.centre.x, at.y - q.centre.y, at.z - q.centre.z};
            const float sq = d.x * d.x + d.y * d.y + d.z * d.z;
            if (sq > bestSq)
            {
                continue;
            }
            const float elevation = std::atan2(std::fabs(d.z), std::sqrt(d.x * d.x + d.y * d.y));
            // The elevation has no sign, so the sign of d.z chooses the limit: above the centre it
            // is maxUp, level or below it is maxDown.
            if (elevation > (d.z > 0.0f ? b.maxUp : b.maxDown))
            {
                continue;
            }
            float angle = 0.0f;
            if (!q.noDirection)
            {
                const MATH_Vector flat = Flat(d);
                const float dot = aim.x * flat.x + aim.y * flat.y;
                // Rounding can push the dot product of two unit vectors just past 1, where acos
                // gives NaN, and a NaN would slip through both comparisons below.
                angle = std::acos(dot > 1.0f ? 1.0f : dot < -1.0f ? -1.0f : dot);
                // A later entry has to be no worse in both distance and angle. With the best at
                // squared distance 16 and angle 0.2, an entry at 9 and 0.3 is passed over and one
                // at 9 and 0.1 takes its place.
                if (angle > q.largestAngle || angle > bestAngle)
                {
                    continue;
                }
            }
            bool needsRay = false;
            if (!q.noCache)
            {
                // A result stored at time 10.0 counts until 10.25. Within that time a blocked slot
                // is skipped and a clear one needs no new ray.
                if (AI_Time_GetCurrent() < b.rayTime[i] + kRayCache)
                {
                    if (b.rayClear[i] != 1)
                    {
                        continue;
                    }
                }
                else
                {
                    needsRay = true;
                }
            }
            bestSlot = i;
            bestNeedsRay = needsRay;
            bestSq = sq;
            bestAngle = angle;
        }
        if (bestSlot < 0)
        {
            break;
        }
        const ObjRef entry = b.active[type][bestSlot];
        if (!bestNeedsRay || !view)
        {
            if (bestNeedsRay)
            {
                Diag_Hook("Cannot check Ray for a NULL actor");
            }
            out = entry;
            break;
        }
        // The time is stored whatever the ray finds. Without it a blocked slot would look stale
        // again and be picked by every following scan.
        b.rayTime[bestSlot] = AI_Time_GetCurrent();
        MATH_Vector from{};
        AI_Obj_GetPosition(ObjectOf(entry), &from);
        from.z += kEyeHeight;
        // Runs from the candidate's eye to the viewer's, unnormalised, so its length is the
        // distance between them. Hitting nothing or the viewer itself counts as clear.
        const MATH_Vector ray{eye.x - from.x, eye.y - from.y, eye.z - from.z};
        const OBJ_GameObject* hit = AI_Col_RayCast(view, from, ray, -1, 0, 0, 1);
        const bool clear = !hit || hit == view;
        b.rayClear[bestSlot] = clear ? 1 : 0;
        if (clear)
        {
            out = entry;
            break;
        }
    }
    if (view)
    {
        // Passing the complement as the bits to clear restores exactly the saved mask, including a
        // query bit that was set beforehand.
        AI_Col_ChangeZoneMaskB(view, savedMask, ~savedMask);
    }
    return out;
}
} // namespace plain_query

// Fifty type-1 fighters on a widening spiral round the viewer, at heights that put some beyond the
// elevation limits; every seventh is silent; each slot's ray result kept from now, every fifth one
// blocked. The queries look along a few directions, with and without the direction test.
struct QueryScene
{
    ObjRef manager;
    std::vector<Query> queries;
};

QueryScene OpenQuery(ManagersScene& scene)
{
    const ObjRef manager = RefOf(scene.Manager(AM::kModel));
    AI_Instance* self = InstanceOf(manager);
    for (std::int32_t i = 0; i < kListSlots; ++i)
    {
        const float angle = 0.7f * static_cast<float>(i);
        // Distances run from 2.0 to 21.6 and the heights cycle through -1.5, -0.5, 0.5 and 1.5.
        const float distance = 2.0f + 0.4f * static_cast<float>(i);
        const float height = static_cast<float>(i % 4) - 1.5f;
        const ObjRef fighter = scene.Fighter({distance * std::cos(angle), distance * std::sin(angle), height});
        AM::fn_AddActor(manager, 1, fighter);
        if (i % 7 == 3)
        {
            g_silent.push_back(fighter);
        }
        // Stamped with the current time, and the benchmark does not advance the clock, so the
        // slots stay inside the quarter-second window.
        SetAt(self, AM::maf_RayCheck_Time, i, AI_Time_GetCurrent());
        SetAt(self, AM::mai_RayCheck_Clear, i, i % 5 == 0 ? 0 : 1);
    }
    // Stands at the origin, the centre of every query, and is not added to the manager's list.
    const ObjRef viewer = scene.Fighter({});
    AI_Message message{};
    // Has to be non-zero: the answer echoes it, and an id of zero would make every fighter count
    // as silent.
    message.id = 0x1000000;
    QueryScene query{manager, {}};
    for (const MATH_Vector& direction :
         {MATH_Vector{1.0f, 0.0f, 0.0f}, MATH_Vector{0.0f, -1.0f, 0.0f}, MATH_Vector{-0.6f, 0.8f, 0.0f}})
    {
        // Thirty units reach past the outermost fighter, so here the angle of 0.8 radians and the
        // elevation limits do the sorting.
        query.queries.push_back({viewer, {}, kNoObject, direction, 0.8f, 30.0f, message, 0, 0});
    }
    // No direction test, and a reach of 12 that leaves out the outer half of the spiral, slots 25
    // to 49.
    query.queries.push_back({viewer, {}, kNoObject, {}, 0.8f, 12.0f, message, 0, 1});
    scene.NoDiagnostics("the query's set-up");
    return query;
}

// Each query on both sides from the same cache: the same answer, a found actor, and the cache untouched.
void CheckQueries(ManagersScene& scene, const QueryScene& query)
{
    const AI_Instance* self = InstanceOf(query.manager);
    const QueryBlock start = QueryBlockOf(self);
    for (const Query& q : query.queries)
    {
        ObjRef kit = 99;
        AM::fn_QueryAroundPosition(query.manager, &kit, 1, q.viewer, q.centre, q.excluded, q.direction, q.largestAngle,
                                   q.largestDistance, q.message, q.noCache, q.noDirection);
        QueryBlock b = start;
        BENCH_Check(plain_query::AroundPosition(b, 1, q) == kit, "the query's answer");
        BENCH_Check(kit != kNoObject, "a query that finds an actor");
        // An unchanged cache on both sides shows that no ray was cast and stored, so the timed
        // loop can repeat the queries without restoring anything.
        BENCH_Check(QueryBlockOf(self) == start && b == start, "the ray cache, warm");
    }
    scene.NoDiagnostics("the queries");
}

void BM_Query(benchmark::State& state, bool kit)
{
    ManagersScene scene;
    scene.Open();
    const QueryScene query = OpenQuery(scene);
    CheckQueries(scene, query);
    QueryBlock b = QueryBlockOf(InstanceOf(query.manager));
    std::size_t n = 0;
    for (auto _ : state)
    {
        // Takes the four queries in turn, so the reported time is an average over them and both
        // sides see the same mix.
        const Query& q = query.queries[n++ % query.queries.size()];
        ObjRef out = kNoObject;
        if (kit)
        {
            AM::fn_QueryAroundPosition(query.manager, &out, 1, q.viewer, q.centre, q.excluded, q.direction,
                                       q.largestAngle, q.largestDistance, q.message, q.noCache, q.noDirection);
        }
        else
        {
            out = plain_query::AroundPosition(b, 1, q);
        }
        benchmark::DoNotOptimize(out);
    }
    scene.NoDiagnostics("the timed queries");
    g_silent.clear();
    scene.Close();
}

// The captured bool selects the side. Both sides of a pair report in the same unit, so their times
// can be compared directly.
BENCHMARK_CAPTURE(BM_FightFrame, Kit, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FightFrame, Plain, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Query, Kit, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Query, Plain, false)->Unit(benchmark::kMicrosecond);
} // namespace
