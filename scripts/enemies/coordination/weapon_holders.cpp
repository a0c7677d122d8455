// The weapon's hold kinds, its holder, its durability and accessors, and the forgetting of its holders.
#include "scripts/enemies/coordination/weapon.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aidisplaylink.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "scripts/enemies/assassin/assassin_setup.h"
#include "scripts/enemies/coordination/modelkeys.h"
#include "scripts/enemies/coordination/weapon_vars.h"
#include "scripts/enemies/crowmaster/crowmaster.h"
#include "scripts/enemies/disciple/disciple.h"
#include "scripts/enemies/horde/horde_setup.h"
#include "scripts/enemies/pouncer/pouncer_answers.h"
#include "scripts/enemies/silhouette/silhouette.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_actorcomm.h"

namespace scripts::Weapon
{
namespace
{
// Holder, applied mark and held flag are written together, so a hold set here leaves no difference
// for the rewind to settle.
void SetKind(AI_Instance* self, const HoldKind& kind, ObjRef holder)
{
    Set(self, kind.holder, holder);
    Set(self, kind.applied, 1);
    Set(self, kind.held, 1);
}

// Without the forget flag the last holder stays on record although the hold is over. The rewind
// needs that record: it gives a weapon back to a holder whose applied mark is 0 but whose
// reference is still there.
void ClearKind(ObjRef weapon, const HoldKind& kind, std::int32_t forget)
{
    Procedure frame(weapon, kModel);
    Set(frame.instance(), kind.applied, 0);
    Set(frame.instance(), kind.held, 0);
    if (forget != 0)
    {
        Set(frame.instance(), kind.holder, kNoObject);
    }
}

// A held weapon runs no behaviour of its own and follows no animation target.
void TakeInHand(OBJ_GameObject* weapon)
{
    AI_Flow_StopTrack(kTrackOfBehaviours);
    AI_Obj_SetAnimTarget(weapon, nullptr);
}

template <class T> void Read(ObjRef weapon, T* out, Var<T> var)
{
    Procedure frame(weapon, kModel);
    *out = Get(frame.instance(), var);
}

// The value while the kind is held, else the fallback.
void ReadWhileHeld(ObjRef weapon, std::int32_t* out, Var<std::int32_t> held, Var<std::int32_t> value)
{
    // The fallback is -1, so a caller can tell a kind that isn't held from a stored value of 0.
    Procedure frame(weapon, kModel);
    *out = Get(frame.instance(), held) != 0 ? Get(frame.instance(), value) : -1;
}

// Pairs a holder's model with the function by which that model forgets an object. A new kind of
// holder needs a row here, or fn_Reference_UnregisterFromActor will only log that it isn't
// supported.
constexpr DispatchRow<Combat_Manager::ReferenceFn> kHolderRows[] = {
    {model_keys::kCrowMaster, CrowMaster::fn_Reference_Remove},
    {model_keys::kHorde, Horde::fn_Reference_RemoveFromActor},
    {model_keys::kDisciple, Disciple::fn_Reference_Remove},
    {model_keys::kSilhouette, Silhouette::fn_Reference_RemoveFromActor},
    {model_keys::kTalvan, Talvan::fn_ForgetObject},
    {model_keys::kPouncer, Pouncer::fn_Reference_Remove},
    {model_keys::kAssassin, Assassin::fn_Reference_Remove},
};
} // namespace

int bhv_Release()
{
    fn_Holder_Release(RefOf(AI_CurObject));
    return kGoOn;
}

// Goes through the four kinds and tells the holders to drop their reference, then takes the weapon
// off the IO manager's list.
int bhv_ForgetHolders()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef weapon = RefOf(AI_CurObject);
    for (const HoldKind& kind : {kMain, kGrip, kSpare, kWorn})
    {
        const ObjRef holder = Get(self, kind.holder);
        // The applied mark decides, not the held flag: it records what the holder was last told,
        // and so whether it still has a reference to give up.
        if (Get(self, kind.applied) != 0 && holder != kNoObject)
        {
            fn_Reference_UnregisterFromActor(weapon, holder);
        }
    }
    // A removal may come after the game-state object's (the close empties the removed objects last): one
    // that is gone counts as none.
    const ObjRef state = RefOf(ObjectOf(GameStateObject()));
    // The manager must be present before it is asked to remove anything. Either registration flag
    // is enough, since a rewind can leave the two different for a while.
    if (Get(GameStateOf(state), kIOManagerPresent) != 0 &&
        (Get(self, mi_Registered) != 0 || Get(self, mi_RegisteredApplied) != 0))
    {
        fn_UnRegister(weapon);
    }
    Diag_Hook("Weapon:: Release - Forget Holders");
    return kGoOn;
}

// This holder is separate from the four hold kinds: setting it touches none of their flags, and
// fn_Holder_Release is what tells it to let go.
void fn_Holder_Set(ObjRef weapon, ObjRef holder)
{
    Procedure frame(weapon, kModel);
    Set(frame.instance(), mo_Holder, holder);
}

void fn_Holder_Clear(ObjRef weapon)
{
    fn_Holder_Set(weapon, kNoObject);
}

void fn_Holder_Release(ObjRef weapon)
{
    Procedure frame(weapon, kModel);
    const ObjRef holder = Get(frame.instance(), mo_Holder);
    // Makes a repeated release harmless, as the first one leaves no holder behind.
    if (holder == kNoObject)
    {
        return;
    }
    // The holder is told through the combat manager, with the reference read beforehand; the
    // weapon's own record is cleared after that call, so it ends empty whatever the call wrote
    // there.
    Combat_Manager::fn_Reference_RemoveFromActor(CombatManagerObject(), holder, frame.self());
    Set(frame.instance(), mo_Holder, kNoObject);
}

// Takes the amount off the durability and answers 1 once nothing is left. From 10, an amount of 3
// leaves 7 and answers 0, while 10 or 12 leaves 0 and answers 1.
void fni_Durability_Consume(ObjRef weapon, std::int32_t* out, std::int32_t amount)
{
    Procedure frame(weapon, kModel);
    // Worked out in 64 bits, since a negative amount adds: 2147483647 less -1 would overflow 32
    // bits, but here becomes 2147483648 and is then cut back to INT32_MAX.
    const std::int64_t left = std::int64_t{Get(frame.instance(), mi_Durability)} - amount;
    const bool spent = left <= 0;
    Set(frame.instance(), mi_Durability, spent ? 0 : static_cast<std::int32_t>(left > INT32_MAX ? INT32_MAX : left));
    *out = spent ? 1 : 0;
}

// Records the grip alone. Unlike the main and spare holds it doesn't stop the weapon's behaviour
// track or clear its animation target; the worn hold below works the same way.
void fn_Grip_Set(ObjRef weapon, ObjRef holder)
{
    Procedure frame(weapon, kModel);
    SetKind(frame.instance(), kGrip, holder);
}

void fn_Worn_Set(ObjRef weapon, ObjRef holder)
{
    Procedure frame(weapon, kModel);
    SetKind(frame.instance(), kWorn, holder);
}

// Records the main hold and stops the weapon's own behaviour, which also ends the ground timers if
// they were running.
void fn_MainHold_Set(ObjRef weapon, ObjRef holder)
{
    Procedure frame(weapon, kModel);
    SetKind(frame.instance(), kMain, holder);
    TakeInHand(frame.object());
    // The first test matters when there is no main actor: a holder that is gone and a missing main
    // actor would both be null and compare equal.
    if (ObjectOf(holder) && ObjectOf(holder) == AI_Glob_GetObject(0))
    {
        fn_ProfileFlag_Set(weapon, 0);
    }
}

void fn_Spare_Set(ObjRef weapon, ObjRef holder, std::int32_t slot)
{
    Procedure frame(weapon, kModel);
    SetKind(frame.instance(), kSpare, holder);
    // The slot is kept with the weapon because the rewind must know which of a Silhouette's slots
    // to empty.
    Set(frame.instance(), mi_SpareSlot, slot);
    TakeInHand(frame.object());
}

void fn_Grip_Clear(ObjRef weapon, std::int32_t forget)
{
    ClearKind(weapon, kGrip, forget);
}

void fn_Worn_Clear(ObjRef weapon, std::int32_t forget)
{
    ClearKind(weapon, kWorn, forget);
}

// Clears the marks but starts no behaviour, so the weapon's track stays stopped until something
// else, such as a drop, switches it on again.
void fn_MainHold_Clear(ObjRef weapon, std::int32_t forget)
{
    ClearKind(weapon, kMain, forget);
}

// The slot number is left as it was. The rewind still uses it when the applied mark comes out set.
void fn_Spare_Clear(ObjRef weapon, std::int32_t forget)
{
    ClearKind(weapon, kSpare, forget);
}

void fn_SetHoldMode(ObjRef weapon, std::int32_t value)
{
    Procedure frame(weapon, kModel);
    Set(frame.instance(), mi_HoldMode, value);
}

void fn_SetThrowSpeed(ObjRef weapon, float value)
{
    Procedure frame(weapon, kModel);
    Set(frame.instance(), mf_ThrowSpeed, value);
}

// Built on first use and shared by later calls.
DispatchTable<Combat_Manager::ReferenceFn>& HolderTable()
{
    static DispatchTable<Combat_Manager::ReferenceFn> table("WeaponHolderTable", kHolderRows);
    return table;
}

// Has the actor forget the weapon by the function for its model, then detaches the weapon from its
// father. The weapon's hold flags aren't written here; a caller who wants them cleared must use
// the clear functions.
void fn_Reference_UnregisterFromActor(ObjRef weapon, ObjRef actor)
{
    Procedure frame(weapon, kModel);
    // A holder freed before the weapon (a world's close removes them in its own order) is told nothing.
    OBJ_GameObject* holder = ObjectOf(actor);
    if (!holder)
    {
        return;
    }
    if (const auto* row = HolderTable().Find(holder))
    {
        row->call(actor, frame.self());
    }
    else
    {
        // An unknown model is logged and not treated as fatal: the weapon is still detached below,
        // so it doesn't stay hanging on the actor.
        Diag_Hook("MAJOR BUG: The Object AI does NOT support The DeReferencing");
    }
    // Tested after the holder's call, which may already have detached the weapon.
    if (AI_Obj_GetFather(frame.object()))
    {
        AI_Obj_DetachFromFather(frame.object());
    }
    Diag_Hook("Weapon:: Reference - Unregister From Actor");
}

void fn_Reference_Remove(ObjRef, ObjRef)
{
    Diag_Hook("{fn_Reference_Remove} NOT Supported");
}

// A holder kept on record after its hold was cleared isn't reported: the answer is none unless the
// main hold is in force.
void fni_GetMainHolder(ObjRef weapon, ObjRef* out)
{
    Procedure frame(weapon, kModel);
    *out = Get(frame.instance(), mi_MainHeld) != 0 ? Get(frame.instance(), mo_MainHolder) : kNoObject;
}

// Gives -1 while the weapon has no main hold, so callers must not take the result as a plain
// number.
void fni_GetMainValue(ObjRef weapon, std::int32_t* out)
{
    ReadWhileHeld(weapon, out, mi_MainHeld, mi_MainValue);
}

void fni_GetGripValue(ObjRef weapon, std::int32_t* out)
{
    ReadWhileHeld(weapon, out, mi_GripHeld, mi_GripValue);
}

// Gives the durability left, which bhv_Init fills from the maximum and fni_Durability_Consume
// lowers to no less than 0.
void fni_GetDurability(ObjRef weapon, std::int32_t* out)
{
    Read(weapon, out, mi_Durability);
}

void fni_GetDurabilityMax(ObjRef weapon, std::int32_t* out)
{
    Read(weapon, out, mi_DurabilityMax);
}

void fni_GetWeaponType(ObjRef weapon, std::int32_t* out)
{
    Read(weapon, out, mi_WeaponType);
}

void fni_GetWeaponClass(ObjRef weapon, std::int32_t* out)
{
    Read(weapon, out, mi_WeaponClass);
}

void fni_GetValue216(ObjRef weapon, std::int32_t* out)
{
    Read(weapon, out, mi_Value216);
}

void fni_GetValue220(ObjRef weapon, std::int32_t* out)
{
    Read(weapon, out, mi_Value220);
}

void fni_GetValue240(ObjRef weapon, std::int32_t* out)
{
    Read(weapon, out, mi_Value240);
}

void fni_GetValue328(ObjRef weapon, std::int32_t* out)
{
    Read(weapon, out, mi_Value328);
}

void fni_Weapon_GetWarningLevel(ObjRef weapon, std::int32_t* out)
{
    Read(weapon, out, mi_WarningLevel);
}

// The offset is in the weapon's own axes and must be turned into world axes before it is added to
// a position, as the floating glow does.
void fnv_GetTipOffset(ObjRef weapon, MATH_Vector* out)
{
    Read(weapon, out, mv_TipOffset);
}

void fnv_GetImpactPoint(ObjRef weapon, MATH_Vector* out)
{
    Read(weapon, out, mv_ImpactPoint);
}

void fnv_GetThrowDirection(ObjRef weapon, MATH_Vector* out)
{
    Read(weapon, out, mv_ThrowDirection);
}

} // namespace scripts::Weapon
