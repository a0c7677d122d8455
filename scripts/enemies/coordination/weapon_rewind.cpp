// The weapon after a rewind: the hold flags the rewind brought back are squared with what the holders were
// last told, one branch by what the weapon is doing now.
#include "scripts/enemies/coordination/weapon.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimdftrail.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aivcr.h"
#include "platform/addr32.h"
#include "scripts/enemies/coordination/modelkeys.h"
#include "scripts/enemies/coordination/weapon_vars.h"
#include "scripts/enemies/silhouette/silhouette.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::Weapon
{
namespace
{
// The steps from which Reconcile builds its branches. They compare the applied marks, meaning what
// a holder was last told, with what should be true now, and don't write those marks themselves.
// Because of that, several steps in a row can rely on the same marks.
class Restore
{
public:
    Restore(OBJ_GameObject* weapon, AI_Instance* self) : m_weapon(weapon), m_self(self), m_me(RefOf(weapon)) {}

    // The holder forgets the weapon it was told about.
    void Remove(const HoldKind& kind) const
    {
        // The holder stays on record afterwards, so a later rewind can still find whom to give the
        // weapon back to. RemoveAndForget drops that record as well, even when there was nobody to
        // tell.
        const ObjRef holder = Get(m_self, kind.holder);
        if (Get(m_self, kind.applied) != 0 && holder != kNoObject)
        {
            Combat_Manager::fn_Reference_RemoveFromActor(CombatManagerObject(), holder, m_me);
        }
    }
    void RemoveAndForget(const HoldKind& kind) const
    {
        Remove(kind);
        Set(m_self, kind.holder, kNoObject);
    }
    // The holder takes the weapon back.
    void Add(const HoldKind& kind) const
    {
        const ObjRef holder = Get(m_self, kind.holder);
        // The reverse test of Remove: a holder already told about the weapon isn't told a second
        // time.
        if (Get(m_self, kind.applied) == 0 && holder != kNoObject)
        {
            Combat_Manager::fn_Reference_AddToActor(CombatManagerObject(), holder, m_me);
        }
    }
    // The main actor lets go of the weapon it was told it held.
    void LetGo() const
    {
        // Limited to the main actor; a main hold by someone else is left untouched by this step.
        if (Get(m_self, mi_MainApplied) != 0 && Designates(Get(m_self, mo_MainHolder), kMainActor))
        {
            Talvan::fn_SetSecondWeapon(kMainActor, kNoObject, 0);
            Set(m_self, mo_MainHolder, kNoObject);
        }
    }
    void TakeBackIntoHands() const
    {
        if (Get(m_self, mi_MainApplied) == 0 && Designates(Get(m_self, mo_MainHolder), kMainActor))
        {
            // Taken back unsnapped, then put in the hand socket only when it sits elsewhere.
            Talvan::fn_SetSecondWeapon(kMainActor, m_me, 1);
            Talvan::fn_CheckWeaponSockets(kMainActor, 0, 1);
        }
    }
    // A Silhouette empties the spare slot; whoever held it as a spare does not grip it.
    void ReseatSpare() const
    {
        const ObjRef holder = Get(m_self, mo_SpareHolder);
        // Acts when the spare hold was applied, just where Add for the spare kind does nothing. A
        // branch can therefore call both, and at most one of them takes effect.
        if (Get(m_self, mi_SpareApplied) == 0 || holder == kNoObject)
        {
            return;
        }
        static KeyCache keys({KeySpec{type::Model, model_keys::kSilhouette}});
        keys.Refresh();
        const AI_Model* silhouette = ADDR32_ToPtrAs<AI_Model>(keys[0]);
        if (silhouette && AI_Inst_IsModel(ObjectOf(holder), silhouette))
        {
            // The emptied slot is the one the weapon was stored in, so the Silhouette's other
            // slots keep their contents.
            Silhouette::fn_Weapon_SetInChannel(holder, kNoObject, Get(m_self, mi_SpareSlot));
        }
        // With the grip holder gone, a grip step that comes later in the same branch finds nobody
        // and does nothing. The place of this call among the grip steps therefore matters.
        Set(m_self, mo_GripHolder, kNoObject);
    }
    // The modifier and the high flag are switched as a pair, both on in flight and both off in a
    // hand or worn.
    void Held(bool inFlight) const
    {
        AI_Mdf_EnableType9(m_weapon, 0, inFlight ? 1 : 0);
        if (inFlight)
        {
            AI_Dyn_SetHighFlag(m_weapon);
        }
        else
        {
            AI_Dyn_ClearHighFlag(m_weapon);
        }
    }

private:
    OBJ_GameObject* m_weapon;
    AI_Instance* m_self;
    ObjRef m_me;
};

// Picks one branch by what the weapon is doing now, in a fixed order: flight, main hold, spare,
// grip, worn, loose. The first match wins, so a weapon in flight has its holders removed even if a
// held flag came back set.
void Reconcile(OBJ_GameObject* weapon, AI_Instance* self, bool inFlight)
{
    const Restore r(weapon, self);
    if (inFlight)
    {
        r.Remove(kSpare);
        r.Remove(kGrip);
        r.RemoveAndForget(kWorn);
        r.RemoveAndForget(kMain);
        r.Held(true);
    }
    else if (Get(self, mi_MainHeld) != 0)
    {
        r.Remove(kSpare);
        r.Remove(kGrip);
        r.RemoveAndForget(kWorn);
        r.TakeBackIntoHands();
        r.Held(false);
    }
    else if (Get(self, mi_SpareHeld) != 0)
    {
        r.RemoveAndForget(kWorn);
        r.LetGo();
        r.Add(kGrip);
        r.ReseatSpare();
        r.Add(kSpare);
        r.Held(false);
    }
    else if (Get(self, mi_GripHeld) != 0)
    {
        r.ReseatSpare();
        r.Add(kSpare);
        r.RemoveAndForget(kWorn);
        r.LetGo();
        r.Add(kGrip);
        r.Held(false);
    }
    else if (Get(self, mi_WornHeld) != 0)
    {
        r.ReseatSpare();
        r.Remove(kSpare);
        r.Remove(kGrip);
        r.LetGo();
        r.Add(kWorn);
        r.Held(false);
    }
    else
    {
        // A loose weapon is taken from whoever was told about it, but only the main holder is
        // wiped from the record. The modifier and the high flag need no step here, since
        // bhv_RewindRestore turns them off for a weapon not in flight.
        r.Remove(kSpare);
        r.Remove(kGrip);
        r.Remove(kWorn);
        r.RemoveAndForget(kMain);
    }
    // Done after the branches because they read the old marks. If the main mark is 1 while the
    // spare is what is held, LetGo must still see that 1; afterwards the marks match the held
    // flags and nothing is left to settle.
    for (const HoldKind& kind : {kSpare, kGrip, kWorn, kMain})
    {
        Set(self, kind.applied, Get(self, kind.held));
    }
    // The applied flag shows what the IO manager was last told. Applied 1 against registered 0
    // unregisters the weapon, 0 against 1 registers it, and either call makes the two equal again.
    const std::int32_t registered = Get(self, mi_RegisteredApplied);
    if (registered != Get(self, mi_Registered))
    {
        if (registered != 0)
        {
            fn_UnRegister(RefOf(weapon));
        }
        else
        {
            fn_Register(RefOf(weapon));
        }
    }
}
} // namespace

int bhv_RewindRestore()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* weapon = AI_CurObject;
    // A positive rest time means the weapon's updates have to run again after the rewind.
    if (Get(self, mf_RestTime) > 0.0f)
    {
        AI_Obj_SetUpdateDisabled(weapon, 0);
    }
    AI_Function* flight = ThrownFlightFunction();
    // If the flight function can't be found, the weapon counts as not in flight and isn't compared
    // with a null function.
    const bool inFlight = flight && AI_Flow_IsTrackFunction(kTrackOfBehaviours, flight) != 0;
    // The holders are squared at the end of the rewind alone; the other steps here run whenever
    // this behaviour does.
    if (AI_Vcr_IsRewindFinishing() != 0)
    {
        Reconcile(weapon, self, inFlight);
    }
    // Read after Reconcile, which may just have changed the registration. A registered weapon is
    // loose, so a father brought back by the rewind must not keep hold of it.
    if (Get(self, mi_Registered) != 0)
    {
        AI_Obj_DetachFromFather(weapon);
    }
    if (!inFlight)
    {
        AI_Mdf_EnableType9(weapon, 0, 0);
        AI_Dyn_ClearHighFlag(weapon);
    }
    return kGoOn;
}

} // namespace scripts::Weapon
