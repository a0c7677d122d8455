/*
 * Keeps a table of registered actors in parallel arrays, where one slot index selects an actor's
 * flags, target, attack state, attack timer, request count and list of attackers. Nearly every
 * procedure opens a frame on the manager, looks the actor up with SlotOf and leaves the table
 * alone when that gives -1, so registration has to come first. fn_Actor_Request raises an attack
 * and sets state and timer; fn_Actor_AttackDone takes the slot on to its cool-down. The
 * manager-wide timers and the shared delay stand apart from the slots.
 */
#include "scripts/enemies/coordination/enemies_fightmanager.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjflags.h"
#include "platform/addr32.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies_fightmanager_slots.h"
#include "scripts/enemies/coordination/modelkeys.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Enemies_FightManager
{
namespace
{
constexpr std::int32_t kControlActive = 0x40000;
// A float this large has steps of 65536, so subtracting a few seconds leaves it unchanged. It is
// above 0, so fni_Timer_IsRunning answers 1 for a disabled timer.
constexpr float kTimerDisabled = 1e12f;
constexpr float kAloneAttackTime = 5.0f;
constexpr float kUnderAttackTime = 20.0f;
// Has to stay above 0: fn_Actor_AttackDone takes a delay of 0 to mean that no cool-down starts.
constexpr float kQuickDelay = 0.001f;
constexpr float kPostpone = 5.0f;
constexpr float kSharedDelay = 0.5f;

const char* const kUnableToRegister = "AI Error: Unable to register actor.";

// The actor's slot; reports nothing, answers -1 when unregistered.
std::int32_t Slot(const Procedure& frame, ObjRef actor)
{
    return SlotOf(frame.instance(), actor);
}

// A timer index the timers have; the text otherwise.
bool TimerIndex(std::int32_t index)
{
    if (index < 0 || index >= static_cast<std::int32_t>(kTimers))
    {
        Diag_Hook("AI Error: Unknown Timer Index", {static_cast<float>(index)});
        return false;
    }
    return true;
}

// Whether the object runs the model of the key.
bool RunsModel(ObjRef object, std::uint32_t modelKey)
{
    static KeyCache keys(
        {KeySpec{type::Model, model_keys::kSilhouette}, KeySpec{type::Model, model_keys::kCrowManager}});
    keys.Refresh();
    // Every key other than the Silhouette's is tested as the crow manager's. A third model needs
    // its own entry in the cache and its own index here.
    const std::size_t index = modelKey == model_keys::kSilhouette ? 0 : 1;
    const AI_Model* model = ADDR32_ToPtrAs<AI_Model>(keys[index]);
    return model && AI_Inst_IsModel(ObjectOf(object), model);
}

ObjRef CombatManager()
{
    static KeyCache keys({KeySpec{type::Object, Combat_Manager::kObjectKey}});
    keys.Refresh();
    return keys[0];
}
} // namespace

std::int32_t SlotOf(const AI_Instance* self, ObjRef actor)
{
    // Empty slots hold kNoObject, so without this test a missing actor could be taken for the
    // owner of an empty slot.
    if (actor == kNoObject)
    {
        return -1;
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kSlots); ++i)
    {
        if (Designates(GetAt(self, mao_Actors, i), actor))
        {
            return i;
        }
    }
    return -1;
}

bool IsActive(ObjRef actor)
{
    OBJ_GameObject* object = ObjectOf(actor);
    // A reference that resolves to no object counts as inactive, which keeps such entries out of
    // the count in fni_Target_HasAttackers.
    return object && (AI_Obj_GetControlFlags(object) & kControlActive);
}

void fn_RegisterActor(ObjRef manager, ObjRef actor)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (actor == kNoObject)
    {
        Diag_Hook(kUnableToRegister);
        return;
    }
    std::int32_t slot = Slot(frame, actor);
    // Runs only for an actor without a slot and ends at the first empty one. An actor registered
    // twice therefore keeps its slot, and only has its flags and target reset below.
    for (std::int32_t i = 0; slot < 0 && i < static_cast<std::int32_t>(kSlots); ++i)
    {
        slot = GetAt(self, mao_Actors, i) == kNoObject ? i : -1;
    }
    if (slot < 0)
    {
        Diag_Hook("AI Error [Enemies_FightManager]: Not enough place in the actor buffer");
        return;
    }
    SetAt(self, mao_Actors, slot, actor);
    SetAt(self, mai_ActorFlags, slot, 0);
    SetAt(self, mao_ActorTarget, slot, kNoObject);
}

void fn_UnregisterActor(ObjRef manager, ObjRef actor)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (actor == kNoObject)
    {
        Diag_Hook(kUnableToRegister);
        return;
    }
    const std::int32_t slot = Slot(frame, actor);
    if (slot < 0)
    {
        return;
    }
    // Clears the list of those attacking this actor, so that the next actor given the slot does
    // not inherit them.
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(kAttackers); ++k)
    {
        SetAt(self, mao_Attackers, {k, slot}, kNoObject);
    }
    SetAt(self, mao_Actors, slot, kNoObject);
    SetAt(self, mao_ActorTarget, slot, kNoObject);
    SetAt(self, mai_ActorFlags, slot, 0);
}

void fni_IsFull(ObjRef manager, std::int32_t* out)
{
    Procedure frame(manager, kModel);
    *out = 1;
    // Starts from full; a single empty slot turns the answer to 0, and later taken slots keep that
    // 0.
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kSlots); ++i)
    {
        *out = GetAt(frame.instance(), mao_Actors, i) == kNoObject ? 0 : *out;
    }
}

void fn_Actor_SetParamA(ObjRef manager, ObjRef actor, std::int32_t attackId)
{
    Procedure frame(manager, kModel);
    const std::int32_t slot = Slot(frame, actor);
    if (slot >= 0)
    {
        SetAt(frame.instance(), mai_ActorAttackId, slot, attackId);
    }
}

void fn_Actor_SetParamB(ObjRef manager, ObjRef actor, ObjRef target)
{
    Procedure frame(manager, kModel);
    const std::int32_t slot = Slot(frame, actor);
    if (slot >= 0)
    {
        // Changes only the actor's own target entry. The list of attackers on the target's side is
        // filled separately, by fn_Actor_SetTarget.
        SetAt(frame.instance(), mao_ActorTarget, slot, target);
    }
}

void fn_Actor_SetModeBits(ObjRef manager, ObjRef actor, std::int32_t mode)
{
    Procedure frame(manager, kModel);
    const std::int32_t slot = Slot(frame, actor);
    if (slot >= 0)
    {
        // Replaces the mode and keeps the other flags: 0x1080000 (under attack, idle) with mode
        // 0x100000 becomes 0x1100000. The mode is not masked, so a caller must pass only bits
        // inside kModeMask.
        SetAt(frame.instance(), mai_ActorFlags, slot,
              mode | (GetAt(frame.instance(), mai_ActorFlags, slot) & ~kModeMask));
    }
}

void fn_Actor_SetFlags(ObjRef manager, ObjRef actor, std::int32_t bits)
{
    Procedure frame(manager, kModel);
    const std::int32_t slot = Slot(frame, actor);
    if (slot >= 0)
    {
        SetAt(frame.instance(), mai_ActorFlags, slot, GetAt(frame.instance(), mai_ActorFlags, slot) | bits);
    }
}

void fn_Actor_ClearFlags(ObjRef manager, ObjRef actor, std::int32_t bits)
{
    Procedure frame(manager, kModel);
    const std::int32_t slot = Slot(frame, actor);
    if (slot >= 0)
    {
        SetAt(frame.instance(), mai_ActorFlags, slot, GetAt(frame.instance(), mai_ActorFlags, slot) & ~bits);
    }
}

void fni_Actor_TestFlags(ObjRef manager, std::int32_t* out, ObjRef actor, std::int32_t bits)
{
    Procedure frame(manager, kModel);
    // One shared bit is enough for a 1, and the test is for nonzero, so kSeen, the sign bit, works
    // too.
    const std::int32_t slot = Slot(frame, actor);
    *out = slot >= 0 && (GetAt(frame.instance(), mai_ActorFlags, slot) & bits) ? 1 : 0;
}

void fn_Actor_SetTarget(ObjRef manager, ObjRef target, ObjRef attacker)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t slot = Slot(frame, target);
    if (slot < 0)
    {
        return;
    }
    std::int32_t empty = -1;
    std::int32_t silhouette = -1;
    // The whole list is walked before anything is written, because the attacker may stand behind a
    // gap: with an empty entry 0 and the attacker in entry 1, the procedure leaves at entry 1 and
    // does not enter it twice.
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(kAttackers); ++k)
    {
        const ObjRef entry = GetAt(self, mao_Attackers, {k, slot});
        if (Designates(entry, attacker))
        {
            return;
        }
        if (entry == kNoObject && empty < 0)
        {
            empty = k;
        }
        if (entry != kNoObject && silhouette < 0 && RunsModel(entry, model_keys::kSilhouette))
        {
            silhouette = k;
        }
    }
    // With no empty entry and no Silhouette to replace, the attacker is dropped without a report.
    const std::int32_t entry = empty >= 0 ? empty : silhouette;
    if (entry >= 0)
    {
        SetAt(self, mao_Attackers, {entry, slot}, attacker);
    }
}

void fn_Actor_ReleaseTarget(ObjRef manager, ObjRef target, ObjRef attacker)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t slot = Slot(frame, target);
    if (slot < 0)
    {
        return;
    }
    // Happens even when the attacker turns out not to be in the list.
    SetAt(self, mai_ActorRequestCount, slot, 0);
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(kAttackers); ++k)
    {
        if (Designates(GetAt(self, mao_Attackers, {k, slot}), attacker))
        {
            SetAt(self, mao_Attackers, {k, slot}, kNoObject);
            // Stopping at the first match is enough, since fn_Actor_SetTarget enters an attacker
            // once.
            return;
        }
    }
}

void fni_Target_HasAttackers(ObjRef manager, std::int32_t* out, ObjRef excluded, ObjRef target,
                             std::int32_t excludeFlag)
{
    Procedure frame(manager, kModel);
    *out = 0;
    const std::int32_t slot = Slot(frame, target);
    if (slot < 0)
    {
        return;
    }
    // Compared by object, not by reference value. With two active attackers A and B, leaving out A
    // gives a count of 1 and the answer 0; without the exclude flag the count is 2 and the answer
    // 1.
    const OBJ_GameObject* left = excludeFlag ? ObjectOf(excluded) : nullptr;
    int count = 0;
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(kAttackers); ++k)
    {
        const ObjRef entry = GetAt(frame.instance(), mao_Attackers, {k, slot});
        if (IsActive(entry) && !(left && ObjectOf(entry) == left))
        {
            ++count;
        }
    }
    *out = count > 1 ? 1 : 0;
}

void fni_Target_HasCrowManagerAttacker(ObjRef manager, std::int32_t* out, std::int32_t slot, ObjRef excluded)
{
    Procedure frame(manager, kModel);
    *out = 0;
    // This question takes a slot index instead of an actor, so the range is checked here rather
    // than by a lookup.
    if (slot < 0 || slot >= static_cast<std::int32_t>(kSlots))
    {
        return;
    }
    const OBJ_GameObject* left = ObjectOf(excluded);
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(kAttackers); ++k)
    {
        const ObjRef entry = GetAt(frame.instance(), mao_Attackers, {k, slot});
        if (entry != kNoObject && ObjectOf(entry) != left && RunsModel(entry, model_keys::kCrowManager))
        {
            *out = 1;
        }
    }
}

void fn_Actor_Request(ObjRef manager, ObjRef requester, ObjRef target)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    // The main actor is compared as given: its reference 1 is not its object.
    if (requester == kNoObject || requester == RefOf(AI_Glob_GetObject(0)))
    {
        return;
    }
    const std::int32_t slot = Slot(frame, requester);
    if (slot < 0)
    {
        return;
    }
    // The sum wraps because overflow of a plain signed addition is undefined in C++.
    SetAt(self, mai_ActorRequestCount, slot, WrappingSum(GetAt(self, mai_ActorRequestCount, slot), 1));
    // A new request gives up an earlier grant, so the two flags are not left set together here.
    SetAt(self, mai_ActorFlags, slot, (GetAt(self, mai_ActorFlags, slot) & ~kGranted) | kRequesting);
    Combat_Manager::fn_ActorInfo_ToggleAttack(CombatManager(), requester, 1);
    if (target == kNoObject)
    {
        return;
    }
    // The manager itself as target stands for an attack without a registered opponent. The timer
    // is started only from 0, so repeated requests do not push a running one back.
    if (ObjectOf(target) == frame.object())
    {
        SetAt(self, mai_ActorState, slot, kStateAttackingAlone);
        if (GetAt(self, maf_ActorAttackTimer, slot) == 0.0f)
        {
            SetAt(self, maf_ActorAttackTimer, slot, kAloneAttackTime);
        }
        return;
    }
    // Here it is the target's slot that changes, not the requester's, and its timer restarts at 20
    // on every request. An unregistered target leaves only the requester's count and flags
    // changed.
    const std::int32_t under = Slot(frame, target);
    if (under >= 0)
    {
        SetAt(self, mai_ActorFlags, under, GetAt(self, mai_ActorFlags, under) | kUnderAttack);
        SetAt(self, maf_ActorAttackTimer, under, kUnderAttackTime);
        SetAt(self, mai_ActorState, under, kStateUnderAttack);
    }
}

void fn_Actor_AttackDone(ObjRef manager, ObjRef actor, std::int32_t quick)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t slot = Slot(frame, actor);
    if (slot < 0)
    {
        return;
    }
    const std::int32_t state = GetAt(self, mai_ActorState, slot);
    // An actor attacking alone stays in that state and merely gets its pause of 5 again.
    if (state == kStateAttackingAlone)
    {
        SetAt(self, maf_ActorAttackTimer, slot, kAloneAttackTime);
        return;
    }
    if (state != kStateUnderAttack)
    {
        return;
    }
    // In this state the slot belongs to the actor that was attacked, so callers pass the target
    // here, not its attacker.
    SetAt(self, mai_ActorFlags, slot, GetAt(self, mai_ActorFlags, slot) & ~kUnderAttack);
    const float delay = quick ? kQuickDelay : Get(self, mf_CoolDownDelay);
    // Without a cool-down delay the flag is cleared but state and timer stay as they are. The
    // quick delay is above 0 and so does not end here.
    if (delay == 0.0f)
    {
        return;
    }
    SetAt(self, mai_ActorState, slot, kStateCoolingDown);
    // The random share spreads the cool-downs: a delay of 2 gives a timer between 2 and 2.25.
    SetAt(self, maf_ActorAttackTimer, slot, AI_Rand_Float(0.0f, 0.25f) + delay);
}

void fni_Actor_GetRequestCount(ObjRef manager, std::int32_t* out, ObjRef actor)
{
    Procedure frame(manager, kModel);
    const std::int32_t slot = Slot(frame, actor);
    *out = slot >= 0 ? GetAt(frame.instance(), mai_ActorRequestCount, slot) : 0;
}

void fn_Actor_ClearRequestCount(ObjRef manager, ObjRef actor, std::int32_t postpone)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t slot = Slot(frame, actor);
    if (slot < 0)
    {
        return;
    }
    SetAt(self, mai_ActorRequestCount, slot, 0);
    if (postpone)
    {
        // This timer is one for the whole manager, not one per slot, and the time adds up: two
        // postponing calls move it by 10.
        Set(self, mf_RequestResetTimer, Get(self, mf_RequestResetTimer) + kPostpone);
    }
}

void fni_Actor_IsAttackTimerZero(ObjRef manager, std::int32_t* out, ObjRef actor)
{
    Procedure frame(manager, kModel);
    // An unregistered actor also answers 0, so a 0 does not prove that a timer is running.
    const std::int32_t slot = Slot(frame, actor);
    *out = slot >= 0 && GetAt(frame.instance(), maf_ActorAttackTimer, slot) == 0.0f ? 1 : 0;
}

void fn_Timer_Set(ObjRef manager, std::int32_t index, float seconds)
{
    Procedure frame(manager, kModel);
    // A bad index is reported and leaves every timer unchanged; the same guard protects the array
    // in the other timer procedures.
    if (TimerIndex(index))
    {
        SetAt(frame.instance(), maf_Timers, index, seconds);
    }
}

void fn_Timer_SetRandom(ObjRef manager, std::int32_t index, float min, float max)
{
    Procedure frame(manager, kModel);
    if (TimerIndex(index))
    {
        SetAt(frame.instance(), maf_Timers, index, AI_Rand_Float(min, max));
    }
}

void fn_Timer_Disable(ObjRef manager, std::int32_t index)
{
    Procedure frame(manager, kModel);
    if (TimerIndex(index))
    {
        SetAt(frame.instance(), maf_Timers, index, kTimerDisabled);
    }
}

void fni_Timer_IsRunning(ObjRef manager, std::int32_t* out, std::int32_t index)
{
    // The index test has to come first, as it keeps the read after it inside the array; a bad
    // index answers 0.
    Procedure frame(manager, kModel);
    *out = TimerIndex(index) && GetAt(frame.instance(), maf_Timers, index) > 0.0f ? 1 : 0;
}

void fni_IsIdle(ObjRef manager, std::int32_t* out)
{
    Procedure frame(manager, kModel);
    *out = Get(frame.instance(), mf_SharedDelay) == 0.0f ? 1 : 0;
}

void fn_ResetSharedDelay(ObjRef manager)
{
    Procedure frame(manager, kModel);
    // Starts the delay instead of clearing it: fni_IsIdle answers 0 from here until the delay is
    // exactly 0 again.
    Set(frame.instance(), mf_SharedDelay, kSharedDelay);
}

} // namespace scripts::Enemies_FightManager
