// The combat manager's membership: the target table, the two lists by allied type, the slot holders and
// the communication storage.
#include "scripts/enemies/coordination/combat_manager.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aitime.h"
#include "platform/addr32.h"
#include "scripts/enemies/coordination/combat_manager_vars.h"
#include "scripts/enemies/coordination/modelkeys.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_targettests.h"

#include <algorithm>

namespace scripts::Combat_Manager
{
namespace
{
// Message id that fn_ActorArray_Remove sends through fn_Target_MessageAttackers when a target
// leaves the table.
constexpr std::int32_t kMsgLeave = 2;
constexpr std::int32_t kLeaveParameter = 557;

// The first entry of the list that designates the actor; -1 when none.
std::int32_t IndexIn(const AI_Instance* self, Array<std::uint32_t> list, ObjRef actor)
{
    // Walks the whole array because removal empties entries in place and leaves holes. The lowest
    // matching index wins.
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(list.count); ++k)
    {
        if (Designates(GetAt(self, list, k), actor))
        {
            return k;
        }
    }
    return -1;
}

// An entry is empty when it equals kNoObject, so -1 means the list is full. The lowest hole is
// reused first: with entries A, 0, B, 0 the answer is 1.
std::int32_t FirstEmpty(const AI_Instance* self, Array<std::uint32_t> list)
{
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(list.count); ++k)
    {
        if (GetAt(self, list, k) == kNoObject)
        {
            return k;
        }
    }
    return -1;
}

// The target's index; an actor of 0 stands for the first empty entry, as the table's search finds it.
std::int32_t TargetIndex(const AI_Instance* self, ObjRef actor)
{
    return actor == kNoObject ? FirstEmpty(self, mao_Targets) : IndexIn(self, mao_Targets, actor);
}

Array<std::uint32_t> ListOf(std::int32_t alliedType)
{
    // Any value other than kAlliedEnemy selects the allies. fn_Join and fn_Release check the type
    // before they call this; fni_IsFull passes its argument straight on.
    return alliedType == kAlliedEnemy ? mao_Enemies : mao_Allies;
}

// The slot of the target that the attacker holds; -1 when none.
std::int32_t HeldSlot(const AI_Instance* self, std::int32_t target, ObjRef attacker)
{
    // Searches all kSlots32 slots, not just the target's current slot count, so a holder beyond a
    // lowered count is still found.
    for (std::int32_t j = 0; j < kSlots32; ++j)
    {
        if (Designates(GetAt(self, mao_SlotOccupant, {j, target}), attacker))
        {
            return j;
        }
    }
    return -1;
}

// Counts the attackers of the target's ring: occupants that are neither 0 nor the manager's block, and
// that the filter keeps.
template <class Keep> std::int32_t CountAttackers(const AI_Instance* self, ObjRef target, Keep keep)
{
    // Without a target, or with one that is not in the table, the count is 0 and nothing is
    // reported.
    const std::int32_t i = target == kNoObject ? -1 : IndexIn(self, mao_Targets, target);
    if (i == -1)
    {
        return 0;
    }
    const ObjRef me = Get(self, mo_Me);
    // The stored count is capped at kSlots32 so that a larger value cannot index past the ring. A
    // count of 0 skips the loop.
    const std::int32_t slots = std::min(GetAt(self, mai_TargetSlotCount, i), kSlots32);
    std::int32_t count = 0;
    for (std::int32_t j = 0; j < slots; ++j)
    {
        const ObjRef occupant = GetAt(self, mao_SlotOccupant, {j, i});
        // A ring of A, the manager, 0 and B counts 2 if the filter keeps both. Slots are counted,
        // not distinct actors, so an attacker holding two slots counts twice.
        if (occupant != kNoObject && !Designates(occupant, me) && keep(occupant))
        {
            ++count;
        }
    }
    return count;
}

// Accepts 0 to kCommSlots - 1, which is 0 to 3, and reports anything else. Both storage functions
// call it before they touch the arrays.
bool CommSlot(std::int32_t slot)
{
    if (slot < 0 || slot >= static_cast<std::int32_t>(kCommSlots))
    {
        Diag_Hook("Communication_Storage is Out of Bound", {static_cast<float>(slot)});
        return false;
    }
    return true;
}
} // namespace

// Puts the actor in the list of its allied type. The answer drops to 0 only when that list has no
// empty entry; an actor that is already a member keeps 1 and nothing changes.
void fn_Join(ObjRef manager, std::int32_t* out, std::int32_t alliedType, ObjRef actor)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    *out = 1;
    if (alliedType != kAlliedEnemy && alliedType != kAlliedPlayer)
    {
        Diag_Hook("Unknown type of actor", {static_cast<float>(alliedType)});
        return;
    }
    const Array<std::uint32_t> list = ListOf(alliedType);
    if (IndexIn(self, list, actor) != -1)
    {
        return;
    }
    // Looked up only after the membership test, so that an actor already in the list does not get
    // a second entry.
    const std::int32_t free = FirstEmpty(self, list);
    if (free == -1)
    {
        *out = 0;
        return;
    }
    SetAt(self, list, free, actor);
    // Allied players also become targets that attackers can surround. The call is made for its
    // effect on the table, and the index it returns is not used here.
    if (alliedType == kAlliedPlayer)
    {
        std::int32_t index = -1;
        fni_ActorArray_FindOrAdd(manager, &index, actor);
    }
}

// Undoes fn_Join and drops other mentions of the actor: first the main actor's target, then the
// target table, the list entry and last the object in communication slot 0.
void fn_Release(ObjRef manager, std::int32_t alliedType, ObjRef actor)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    // The main actor is told to forget the target only while the engine has an object 0.
    if (AI_Glob_GetObject(0))
    {
        Talvan::fn_ForgetTarget(kMainActor, actor);
    }
    fn_ActorArray_Remove(manager, actor);
    if (alliedType == kAlliedEnemy || alliedType == kAlliedPlayer)
    {
        const Array<std::uint32_t> list = ListOf(alliedType);
        const std::int32_t k = IndexIn(self, list, actor);
        // An actor missing from its list ends the release here, before the communication storage
        // is looked at. The target table has already been handled by then.
        if (k == -1)
        {
            Diag_Hook("Combat Manager Release - The actor was not found inside the available actor");
            return;
        }
        SetAt(self, list, k, kNoObject);
    }
    // Works on a copy: only the object is cleared and the other fields are written back unchanged.
    // fn_CommunicationStorage_Set also renews the slot's time.
    AI_Message stored{};
    fn_CommunicationStorage_Get(manager, &stored, 0);
    if (Designates(stored.object, actor))
    {
        stored.object = kNoObject;
        fn_CommunicationStorage_Set(manager, 0, stored);
    }
}

// Answers 1 when either the list or the target table has no hole. The target table counts for both
// types, although fn_Join enters only allied players there: 15 targets make it full for an enemy
// too.
void fni_IsFull(ObjRef manager, std::int32_t* out, std::int32_t alliedType)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    *out = FirstEmpty(self, ListOf(alliedType)) == -1 || FirstEmpty(self, mao_Targets) == -1 ? 1 : 0;
}

// No actor answers -1 here, whereas fni_ActorArray_FindOrAdd answers the first empty index for it.
void fni_ActorArray_Find(ObjRef manager, std::int32_t* out, ObjRef actor)
{
    Procedure frame(manager, kModel);
    *out = actor == kNoObject ? -1 : IndexIn(frame.instance(), mao_Targets, actor);
}

// Gives the actor's index in the target table and claims the first hole for a new one. The answer
// is -1 when the table is full. For no actor it reports, then returns the first empty index
// without claiming it.
void fni_ActorArray_FindOrAdd(ObjRef manager, std::int32_t* out, ObjRef actor)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (actor == kNoObject)
    {
        Diag_Hook("Invalid Actor");
        *out = FirstEmpty(self, mao_Targets);
        return;
    }
    *out = IndexIn(self, mao_Targets, actor);
    // A known target returns here, so repeated calls neither move probes nor rebuild a layout.
    if (*out != -1)
    {
        return;
    }
    *out = FirstEmpty(self, mao_Targets);
    if (*out == -1)
    {
        Diag_Hook("No more place in array");
        return;
    }
    SetAt(self, mao_Targets, *out, actor);
    // Must follow the store above, because it finds the main actor by searching this table. It
    // does nothing while the main actor is absent or already has a probe in slot 0.
    fn_SlotProbes_ToMainActor(manager);
    if (Designates(actor, kMainActor))
    {
        // Runs before the build, whose last argument reads maf_LayoutAngle for the same entry. The
        // slot count, radius and spread come from the values shared by the whole manager.
        AdvanceLayoutAngle(self, *out);
        fn_MatrixLayout_Build(manager, *out, Get(self, mi_SlotCount), Get(self, mf_SlotRadius),
                              Get(self, mf_SlotSpread), GetAt(self, maf_LayoutAngle, *out));
    }
}

// Tells the target's attackers that it leaves, then empties its entry.
void fn_ActorArray_Remove(ObjRef manager, ObjRef actor)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (actor == kNoObject)
    {
        Diag_Hook("AI Error: Invalid Actor to search for");
    }
    const std::int32_t i = TargetIndex(self, actor);
    // An actor that is no target is passed over quietly. fn_Release relies on this, since it also
    // comes here for enemies, which fn_Join does not enter in the table.
    if (i == -1)
    {
        return;
    }
    AI_Message leave{};
    leave.id = kMsgLeave;
    leave.i1 = kLeaveParameter;
    // Names the departing target, so a receiver can tell which one is leaving.
    leave.object = actor;
    fn_Target_MessageAttackers(manager, i, leave);
    // Emptied in place: the other targets must keep their indices, because the per-slot and
    // per-target arrays are addressed by them.
    SetAt(self, mao_Targets, i, kNoObject);
}

// Sends the message to the occupants within the target's slot count. The manager's own object is
// not filtered out here, unlike in CountAttackers.
void fn_Target_MessageAttackers(ObjRef manager, std::int32_t targetIndex, const AI_Message& message)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (targetIndex == -1)
    {
        return;
    }
    const std::int32_t slots = std::min(GetAt(self, mai_TargetSlotCount, targetIndex), kSlots32);
    for (std::int32_t j = 0; j < slots; ++j)
    {
        OBJ_GameObject* occupant = ObjectOf(GetAt(self, mao_SlotOccupant, {j, targetIndex}));
        // Skips empty slots and references that no longer lead to an object.
        if (occupant)
        {
            // Each receiver gets a fresh copy, because AI_Msg_Send takes a pointer to a message it
            // may change.
            AI_Message copy = message;
            AI_Msg_Send(occupant, &copy);
        }
    }
}

// Frees every slot the attacker holds in any ring and resets its attack kind, ready mark and ready
// time, so the next occupant does not inherit them. The loops do not stop at the first match.
void fn_RemoveAttackerFromAll(ObjRef manager, ObjRef attacker)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (attacker == kNoObject)
    {
        Diag_Hook("Invalid Actor");
        return;
    }
    for (std::int32_t i = 0; i < kTargets32; ++i)
    {
        for (std::int32_t j = 0; j < kSlots32; ++j)
        {
            if (Designates(GetAt(self, mao_SlotOccupant, {j, i}), attacker))
            {
                SetAt(self, mao_SlotOccupant, {j, i}, kNoObject);
                SetAt(self, mai_SlotAttackKind, {j, i}, 0);
                SetAt(self, mai_SlotAttackReady, {j, i}, 0);
                SetAt(self, maf_SlotReadyTime, {j, i}, 0.0f);
            }
        }
    }
}

// Empties only the occupant entries, and only in this target's ring; the wider reset of attack
// data belongs to fn_RemoveAttackerFromAll. An attacker holding several slots loses them all.
void fn_Target_RemoveAttacker(ObjRef manager, ObjRef target, ObjRef attacker)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (target == kNoObject)
    {
        Diag_Hook("Invalid Actor Target");
    }
    if (attacker == kNoObject)
    {
        Diag_Hook("Invalid Actor");
    }
    const std::int32_t i = target == kNoObject ? -1 : IndexIn(self, mao_Targets, target);
    if (i == -1)
    {
        Diag_Hook("AI Error: Invalid Layout");
        return;
    }
    for (std::int32_t j = 0; j < kSlots32; ++j)
    {
        if (Designates(GetAt(self, mao_SlotOccupant, {j, i}), attacker))
        {
            SetAt(self, mao_SlotOccupant, {j, i}, kNoObject);
        }
    }
}

// Marks the first slot that the attacker holds in the target's ring. An unknown target or an
// attacker without a slot changes nothing and reports nothing.
void fn_Strategy_Attackers_SetAttackReady(ObjRef manager, ObjRef attacker, ObjRef target, std::int32_t ready)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t i = target == kNoObject ? -1 : IndexIn(self, mao_Targets, target);
    const std::int32_t j = i == -1 ? -1 : HeldSlot(self, i, attacker);
    if (j == -1)
    {
        return;
    }
    SetAt(self, mai_SlotAttackReady, {j, i}, ready);
    // Any nonzero value stamps the current time, and repeating the call renews it. Clearing the
    // mark sets the time to 0.
    SetAt(self, maf_SlotReadyTime, {j, i}, ready != 0 ? AI_Time_GetCurrent() : 0.0f);
}

void fni_Target_CountAttackersExcept(ObjRef manager, std::int32_t* out, ObjRef target, ObjRef excluded)
{
    Procedure frame(manager, kModel);
    *out = CountAttackers(frame.instance(), target,
                          [excluded](ObjRef occupant) { return !Designates(occupant, excluded); });
}

// Counts the attackers whose model is neither of the two looked up here.
void fni_Target_CountOtherAttackers(ObjRef manager, std::int32_t* out, ObjRef target)
{
    static KeyCache keys({KeySpec{type::Model, model_keys::kCrow}, KeySpec{type::Model, model_keys::kHorde}});
    keys.Refresh();
    Procedure frame(manager, kModel);
    const AI_Model* crow = ADDR32_ToPtrAs<AI_Model>(keys[0]);
    const AI_Model* horde = ADDR32_ToPtrAs<AI_Model>(keys[1]);
    *out = CountAttackers(frame.instance(), target,
                          [crow, horde](ObjRef occupant)
                          {
                              const OBJ_GameObject* object = ObjectOf(occupant);
                              // A null model skips its own test, so its absence excludes no
                              // occupant.
                              return !(crow && AI_Inst_IsModel(object, crow)) &&
                                     !(horde && AI_Inst_IsModel(object, horde));
                          });
}

// Answers -1 for an index outside the table or a selector of -1. The selector has no other effect
// on the result.
void fni_Target_IsTaken(ObjRef manager, std::int32_t* out, std::int32_t targetIndex, std::int32_t selector)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (targetIndex < 0 || targetIndex > kTargets32 - 1 || selector == -1)
    {
        *out = -1;
        return;
    }
    std::int32_t held = 0;
    for (std::int32_t j = 0; j < kSlots32; ++j)
    {
        // Every nonzero occupant counts, including the manager's own object, which CountAttackers
        // leaves out.
        held += GetAt(self, mao_SlotOccupant, {j, targetIndex}) != kNoObject ? 1 : 0;
    }
    const ObjRef target = GetAt(self, mao_Targets, targetIndex);
    // The target that is engine object 1 is taken as soon as one slot is held; any other needs as
    // many held slots as mi_SlotCount. With a count of 4 and 2 held, the first answers 1 and the
    // others 0. The null test keeps a vanished target from equalling a missing object 1.
    const bool second = target != kNoObject && ObjectOf(target) && ObjectOf(target) == AI_Glob_GetObject(1);
    *out = second ? (held > 0 ? 1 : 0) : (held == Get(self, mi_SlotCount) ? 1 : 0);
}

// Gives the main actor's ring the probes of the first target that has any. Slot 0 stands for the
// whole ring in both tests.
void fn_SlotProbes_ToMainActor(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t m = IndexIn(self, mao_Targets, kMainActor);
    if (m == -1 || GetAt(self, mao_SlotProbe, {0, m}) != kNoObject)
    {
        return;
    }
    for (std::int32_t i = 0; i < kTargets32; ++i)
    {
        if (GetAt(self, mao_SlotProbe, {0, i}) != kNoObject)
        {
            for (std::int32_t j = 0; j < kSlots32; ++j)
            {
                // With the main actor at index 2 and probes at index 0, entry {3, 0} is copied to
                // {3, 2}. The source entries stay, so both rings then name the same probes.
                SetAt(self, mao_SlotProbe, {j, m}, GetAt(self, mao_SlotProbe, {j, i}));
            }
            return;
        }
    }
}

void fn_CommunicationStorage_Get(ObjRef manager, AI_Message* out, std::int32_t slot)
{
    Procedure frame(manager, kModel);
    // A slot out of range leaves the output untouched, so the caller should initialise it, as
    // fn_Release does.
    if (CommSlot(slot))
    {
        *out = GetAt(frame.instance(), maCommStorage, slot);
    }
}

void fn_CommunicationStorage_Set(ObjRef manager, std::int32_t slot, const AI_Message& message)
{
    Procedure frame(manager, kModel);
    if (CommSlot(slot))
    {
        SetAt(frame.instance(), maCommStorage, slot, message);
        // Written with every stored message, so the time under an index always belongs to the
        // message under the same index.
        SetAt(frame.instance(), maf_CommStorageTime, slot, AI_Time_GetCurrent());
    }
}

} // namespace scripts::Combat_Manager
