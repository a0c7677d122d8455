/*
 * Turns changes of a Pouncer's status word into effects on its body, held objects, spawner and
 * managers. fn_Flags_Apply compares mi_Flags with the copy its last pass left in mi_FlagsApplied,
 * handles the differing bits in a fixed order and then stores the word again. A change of the
 * deactivation bit goes on to fn_Life_Toggle, which tells the spawner and, except after a rewind,
 * switches the behaviour. The hurt visuals work differently: their bit is a request, used up once
 * there is a shape to show them on.
 */
#include "scripts/enemies/pouncer/pouncer_status.h"

#include "engine/ai/aiopmath.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfeffect.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/enemies/pouncer/pouncer_behaviours.h"
#include "scripts/enemies/pouncer/pouncer_death.h"
#include "scripts/enemies/pouncer/pouncer_flags.h"
#include "scripts/enemies/pouncer/pouncer_links.h"
#include "scripts/enemies/pouncer/pouncer_membership.h"
#include "scripts/enemies/pouncer/pouncer_removal.h"
#include "scripts/enemies/pouncer/pouncer_tracks.h"
#include "scripts/enemies/pouncer/pouncer_vars.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <string>

namespace scripts::Pouncer
{
namespace
{
constexpr std::int32_t kStatusAll = -1;
constexpr std::int32_t kStatusHeldModifiers = 9;
constexpr std::int32_t kWeakOption = 3;
constexpr std::int32_t kStatusArmourModifiers = 46;
constexpr std::int32_t kEntryFullLife = 40;
constexpr std::int32_t kEntryWeak = 50;
constexpr std::int32_t kStatusEntryKilled = 100;

void Disable(ObjRef object, std::int32_t type, bool disabled)
{
    if (OBJ_GameObject* o = ObjectOf(object))
    {
        AI_Mdf_SetDisabled(o, type, kStatusAll, disabled ? 1 : 0);
    }
}

void Trigger(OBJ_GameObject* shape, std::int32_t entry)
{
    AI_Mdf_TriggerType47Entry(shape, entry);
}

void ApplyPresence(OBJ_GameObject* actor, AI_Instance* self, std::int32_t flags)
{
    // Either bit is enough, so a killed Pouncer that is no longer hidden still counts as gone.
    const bool gone = (flags & (kFlagHidden | kFlagKilled)) != 0;
    // The second argument holds the bits to set and the third those to clear: gone passes 0 and -1
    // and empties the mask, back passes -1 and 0 and fills it.
    AI_Col_ChangeZoneMaskA(actor, gone ? 0 : kStatusAll, gone ? kStatusAll : 0);
    AI_Col_ChangeGeometryFlags(actor, gone ? 0 : kStatusAll, gone ? kStatusAll : 0);
    AI_Mdf_SetDisabled(actor, 1, kStatusAll, gone ? 1 : 0);
    AI_Mdf_SetDisabled(actor, 0, kStatusAll, gone ? 1 : 0);
    if (Get(self, mi_HasArmour) != 0)
    {
        Disable(Get(self, mo_Channel30), kStatusArmourModifiers, gone);
        Disable(Get(self, mo_BodyChannel30), kStatusArmourModifiers, gone);
    }
    // Updating follows the hidden bit alone, so a killed Pouncer that is still visible goes on
    // updating, and its weapon with it.
    const bool hidden = (flags & kFlagHidden) != 0;
    AI_Obj_SetUpdateDisabled(actor, hidden ? 1 : 0);
    if (OBJ_GameObject* weapon = ObjectOf(Get(self, mo_Weapon)))
    {
        AI_Obj_SetUpdateDisabled(weapon, hidden ? 1 : 0);
    }
}

// One hit's look: a flinch, then the wounds by the quarter of life left (none at full life).
void HurtVisuals(AI_Instance* self, OBJ_GameObject* shape)
{
    Trigger(shape, AI_Rand_Int(0, 2) == 0 ? 2 : 3);
    const std::int32_t hp = Get(self, mi_HP);
    const std::int32_t maxHP = Get(self, mi_MaxHP);
    if (hp == maxHP)
    {
        Trigger(shape, kEntryFullLife);
        return;
    }
    // Multiplying before the integer division keeps the fraction: 30 of 40 gives 120 / 40 = 3 and
    // adds entry 41 alone, while 29 of 40 gives 116 / 40 = 2 and adds 42 and one of 4 or 5 as
    // well.
    const std::int32_t quarters = AI_Math::IntOp(AI_Math::Op::Div, WrappingProduct(hp, 4), maxHP);
    Trigger(shape, 41);
    if (quarters < 3)
    {
        Trigger(shape, AI_Rand_Int(0, 2) == 0 ? 4 : 5);
        Trigger(shape, 42);
    }
    // Below half life this comes on top of the steps above, so both flinch entries are triggered
    // here whichever one was drawn at the start.
    if (quarters < 2)
    {
        for (const std::int32_t entry : {2, 43, 3, 44})
        {
            Trigger(shape, entry);
        }
    }
}

void ApplyWeak(AI_Instance* self, OBJ_GameObject* shape, bool weak)
{
    if (Get(self, mi_HasArmour) != 0)
    {
        AI_Mdf_SetType28Option(shape, 1, kWeakOption, weak ? 1 : 0);
    }
    if (weak)
    {
        Trigger(shape, kEntryWeak);
    }
    else
    {
        // The killed entry is reset together with the weak one, though only the weak one is
        // triggered in this function.
        AI_Mdf_ResetType47(shape, kEntryWeak);
        AI_Mdf_ResetType47(shape, kStatusEntryKilled);
    }
}

void Report(ObjRef me, const char* word)
{
    Diag_Hook((std::to_string(me) + ": " + word).c_str());
}
} // namespace

void fn_Flags_Apply(ObjRef pouncer)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* actor = frame.object();
    if (!self)
    {
        return;
    }
    // The word is read once, and the tests on changed and flags keep to this reading even if a
    // procedure called below writes mi_Flags.
    const std::int32_t flags = Get(self, mi_Flags);
    const std::int32_t changed = flags ^ Get(self, mi_FlagsApplied);
    if (changed & (kFlagHidden | kFlagKilled))
    {
        ApplyPresence(actor, self, flags);
    }
    // Only the fall of the bit is handled; when it rises, nothing is done here.
    if ((changed & kFlagBodyDouble) && !(flags & kFlagBodyDouble))
    {
        if (Get(self, mi_HasArmour) != 0)
        {
            Disable(Get(self, mo_BodyChannel30), kStatusArmourModifiers, true);
        }
        fn_Doubles_Destroy(pouncer);
        fn_Pieces_Show(pouncer, 0);
    }
    OBJ_GameObject* shape = ObjectOf(Get(self, mo_Channel3));
    // This tests the word as it stands, not the change, so a request that found no shape stays set
    // and is shown in a later pass.
    if (shape && (Get(self, mi_Flags) & kFlagHurtVisuals))
    {
        // The request is removed from the stored word, so the next hit can raise it again.
        Set(self, mi_Flags, Get(self, mi_Flags) & ~kFlagHurtVisuals);
        HurtVisuals(self, shape);
    }
    if (changed & kFlagWeaponStrikes)
    {
        // The argument says disabled, hence the negation: the modifiers work while the strike bit
        // is set.
        Disable(Get(self, mo_Weapon), kStatusHeldModifiers, !(flags & kFlagWeaponStrikes));
    }
    if (changed & kFlagShieldStrikes)
    {
        Disable(Get(self, mo_Shield), kStatusHeldModifiers, !(flags & kFlagShieldStrikes));
    }
    if ((changed & kFlagWeak) && shape)
    {
        ApplyWeak(self, shape, (flags & kFlagWeak) != 0);
    }
    if (changed & kFlagDeactivated)
    {
        fn_Life_Toggle(pouncer);
    }
    if (changed & kFlagKilled)
    {
        fn_Spawner_NotifyLife(pouncer);
    }
    if (changed & kFlagInFight)
    {
        if (flags & kFlagInFight)
        {
            fn_CombatManager_JoinWithTarget(pouncer);
        }
        else
        {
            fn_Managers_Leave(pouncer);
        }
    }
    // The word is read again instead of storing flags, since the hurt bit may have been cleared
    // above; the older reading would make that look like a change in the next pass. Bits written
    // by the procedures called above count as applied for the same reason.
    Set(self, mi_FlagsApplied, Get(self, mi_Flags));
}

void fn_Life_Toggle(ObjRef pouncer)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef spawner = Get(self, mo_Spawner);
    // The caller comes here on a change in either direction, so the bit's present value tells
    // which one: set means deactivated, clear means reactivated.
    if (Get(self, mi_Flags) & kFlagDeactivated)
    {
        Report(pouncer, "deactivation");
        if (spawner != kNoObject)
        {
            Enemies_Spawner::fn_Child_Remove(spawner, pouncer);
        }
        Set(self, mf_StateTime, -1.0f);
        fn_SetMode(pouncer, 0);
        SwitchTo(Behaviour::Death);
    }
    else if (Get(self, mi_Sense) & kSenseRestored)
    {
        // Life, mode and behaviour are left as they are here; only the spawner is told, if there
        // is one.
        Report(pouncer, "reactivation by rewind");
        if (spawner != kNoObject)
        {
            Enemies_Spawner::fn_Child_Activate(spawner, pouncer);
        }
    }
    else
    {
        Report(pouncer, "reactivation by spawner");
        if (OBJ_GameObject* shape = ObjectOf(Get(self, mo_Channel3)))
        {
            // The same entry that HurtVisuals shows at full life, to match the life restored next.
            Trigger(shape, kEntryFullLife);
        }
        fn_RestoreHP(pouncer);
        SwitchTo(Behaviour::Lurk);
    }
}

} // namespace scripts::Pouncer
