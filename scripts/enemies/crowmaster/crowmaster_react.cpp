// What the CrowMaster does about an evaluated hit: the kill checks and the kill rules (each a death action
// and the kill at once), the death by health, the level change of the levels fight, the object of a thrown
// hit taken in hand, the series of hits while stunned, the stun and the ordinary reaction by side. Every
// reaction also shows the hit effect at the attacker's weapon.
#include "scripts/enemies/crowmaster/crowmaster.h"

#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/enemies/brute/enemies_fxcarrier.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/coordination/weapon_model.h"
#include "scripts/enemies/crowmaster/crowmaster_body.h"
#include "scripts/enemies/crowmaster/crowmaster_comm.h"
#include "scripts/enemies/crowmaster/crowmaster_held.h"
#include "scripts/enemies/crowmaster/crowmaster_hurt.h"
#include "scripts/enemies/crowmaster/crowmaster_shared.h"
#include "scripts/enemies/crowmaster/crowmaster_slowmotion.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/enemies/crowmaster/crowmaster_visuals.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <optional>

namespace scripts::CrowMaster
{
namespace
{
// Turns one evaluated hit, read from the mi_Hurt and mo_Hurt variables, into a reaction.
// fn_Hurt_React first plays the effects, then lets the shared value or slow motion bring the
// health to 0. An opponent's hit goes through KillRule, and a match ends in Kill. Whatever is left
// goes to OrdinaryReaction, which tests death, level change, thrown object, hit series, teleport
// and stun in that order and stops at the first that applies. Health and mi_State carry the result
// on to the death or combat behaviour.
constexpr std::int32_t kReactNoAction = -1;
constexpr std::int32_t kStateHurt = 53;
constexpr std::int32_t kReactStateRecoil = 65;
constexpr std::int32_t kStateStunned = 66;
constexpr std::int32_t kStateLevelChange = 84;
constexpr std::int32_t kReactStateDying = 170;
constexpr std::int32_t kReactStateKilled = 171;
constexpr std::int32_t kReactStateHolding = 174;
constexpr std::int32_t kHurtTypeHeavy = 4;
constexpr std::int32_t kReactHurtTypeSlowMotion = 2;
constexpr std::int32_t kReactHurtTypeThrow = 6;
constexpr std::int32_t kModeBitsCombat = 0x200000;
constexpr std::int32_t kSeriesLength = 5;
constexpr float kStunTime = 5.0f;
constexpr float kTeleportWait = 3.0f;
constexpr float kHeavyShare = 0.7f;

struct Hit
{
    std::int32_t type;
    std::int32_t zone;
    std::int32_t weaponId;
    std::int32_t strength;
    std::int32_t flags;
};

void Act(ObjRef me, std::int32_t action)
{
    fn_SetAction(me, action, -1, 1, 1);
}

// Sets the combat mode bits before the switch of track 2. The hit series and the start of
// fn_Hurt_React call CombatOnTrack2 alone and leave the bits as they are.
void CombatEntry(AI_Instance* self)
{
    Enemies_FightManager::fn_Actor_SetModeBits(Keys()[kFightManager], Get(self, mo_Now_Me), kModeBitsCombat);
    CombatOnTrack2(self);
}

void LetGoOfThrownObject(ObjRef me, AI_Instance* self)
{
    // The thrown object is put in the held slot so that the usual release can be used for it. This
    // overwrites the slot, so what was held must be released before; fn_Hurt_React does that ahead
    // of every reaction.
    Set(self, mo_Weapon_Held, Get(self, mo_Hurt_Object));
    fn_HeldWeapon_Release(me);
}

bool TargetState(ObjRef me, std::int32_t mask)
{
    std::int32_t set = 0;
    fnb_TargetState_Test(me, &set, mask);
    return set != 0;
}

// Rules 2 to 5 of an outright kill.
std::optional<std::int32_t> OutrightRule(ObjRef me, AI_Instance* self, const Hit& hit)
{
    // The order matters, as the first match returns: the attacker's answer, the three target
    // states, a thrown object, then the rules by strength, weapon and zone.
    std::int32_t askedKill = 0;
    fnb_ActorComm_Ask(me, &askedKill, Get(self, mo_Hurt_Attacker), 4, 0x20000000, 0);
    if (askedKill != 0)
    {
        return 77;
    }
    if (TargetState(me, 0x200000) || TargetState(me, 0x10000) || TargetState(me, 0x400))
    {
        return 74;
    }
    if (hit.type == kReactHurtTypeThrow)
    {
        LetGoOfThrownObject(me, self);
        return 77;
    }
    // With bit 0 set, strength 3 kills whatever the weapon or zone. Lower strengths need weapon 0,
    // 1 or 3 and a zone from 1 to 6.
    if ((hit.flags & 1) != 0)
    {
        if (hit.strength == 3)
        {
            return 74;
        }
        if (hit.weaponId != 0 && hit.weaponId != 1 && hit.weaponId != 3)
        {
            return std::nullopt;
        }
        if (hit.zone == 1 || hit.zone == 2)
        {
            // Without a head channel the height is the origin's.
            const MATH_Vector head = PositionOf(Get(self, mo_Channel30));
            // The limit lies 0.1 below the head. With the head at 1.8, a hit at 1.75 gives action
            // 7, while one at 1.5 gives 75 or 76 by zone.
            if (head.z - 0.1f < Get(self, mv_Hurt_Position).z)
            {
                return 7;
            }
            return hit.zone == 1 ? 75 : 76;
        }
        if (hit.zone >= 3 && hit.zone <= 6)
        {
            return 74;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// The kill rules of an attacker that can kill outright: the death action of the first rule that applies
// (kNoAction: the kill without a new one), or nothing when no rule does.
std::optional<std::int32_t> KillRule(ObjRef me, AI_Instance* self, const Hit& hit)
{
    std::int32_t dying = 0;
    fni_GetActorInfo(me, &dying, 0x10000);
    // The outright rules need an actor that is already dying or has no health left. Health set to
    // 0 earlier in fn_Hurt_React opens this gate for the same hit.
    if (dying != 0 || Get(self, mi_HP) == 0)
    {
        if (const std::optional<std::int32_t> action = OutrightRule(me, self, hit))
        {
            return action;
        }
    }
    // This rule stands outside the gate above, so it kills an actor that still has health.
    if ((hit.flags & 1) == 0 && TargetState(me, 0x800000) && hit.weaponId == 5)
    {
        return kReactNoAction;
    }
    return std::nullopt;
}

// Ends the fight at once. Health is forced to 0 because a rule may match while some is left, and
// with kReactNoAction the action already playing goes on.
void Kill(ObjRef me, AI_Instance* self, std::int32_t action)
{
    if (action != kReactNoAction)
    {
        Act(me, action);
    }
    Set(self, mi_State, kReactStateKilled);
    Set(self, mi_HP, 0);
    fn_SwitchBehaviour(me, FunctionIn(self, mfn_Bhv_Death));
}

void StartLevelChange(ObjRef me, AI_Instance* self, OBJ_GameObject* object, std::int32_t tier, const Hit& hit)
{
    // Stored first: OrdinaryReaction starts a change only for a tier above this level, so a
    // further hit in the same tier does not start it again.
    Set(self, mi_Info_Life_Level, tier);
    Act(me, 54);
    fn_RobeSmoke_Toggle(me, 0);
    fn_Cloth_TriggerFX(me, 1);
    const MATH_Vector still{};
    // Zero gravity keeps the actor from being pulled down during the change. Nothing in this
    // function sets it back.
    AI_Dyn_SetGravity(object, &still);
    AI_Dyn_SetFlags(object, 4, 0);
    AI_Col_ChangeZoneMaskA(object, 0, 1);
    AI_Col_ChangeGeometryFlags(object, 0, -1);
    if (hit.type == kReactHurtTypeThrow)
    {
        LetGoOfThrownObject(me, self);
    }
    Set(self, mf_Teleport_Timer, kTeleportWait);
    Set(self, mi_State, kStateLevelChange);
}

std::int32_t BySide(ObjRef me, std::int32_t first)
{
    std::int32_t side = 0;
    fni_GetHurtSide(me, &side);
    // Sides 0 to 2 pick the first three actions and any other value the fourth: from 62, side 1
    // gives 63 and side 7 gives 65.
    return first + (side >= 0 && side <= 2 ? side : 3);
}

void OrdinaryReaction(ObjRef me, AI_Instance* self, OBJ_GameObject* object, const Hit& hit, bool asked)
{
    // Catches a hit at zero health that no kill rule took, including one from an attacker that is
    // not an opponent.
    if (Get(self, mi_HP) <= 0)
    {
        Act(me, 73);
        Set(self, mi_State, kReactStateDying);
        fn_SwitchBehaviour(me, FunctionIn(self, mfn_Bhv_Death));
        return;
    }
    std::int32_t tier = 0;
    fni_Life_GetTier(me, &tier);
    // Only a rise counts, and only in the levels fight: from level 1, tier 2 starts the change. In
    // the other modes the tier is just recorded and the hit is handled further down.
    if (Get(self, mi_Info_FightMode) == kFightLevels && tier > Get(self, mi_Info_Life_Level))
    {
        StartLevelChange(me, self, object, tier, hit);
        return;
    }
    Set(self, mi_Info_Life_Level, tier);
    const std::int32_t state = Get(self, mi_State);
    // 84 is the level change started above. During 84 to 86 a hit must not replace the running
    // action, so the branches below test this first.
    const bool teleporting = InRange(state, 84, 86);
    if (hit.type == kReactHurtTypeThrow)
    {
        std::int32_t kind = 0;
        Weapon::fni_GetWeaponType(Get(self, mo_Hurt_Object), &kind);
        // Objects of kind 0, 1 or 3 are caught and held. Other kinds are let go, and they stun the
        // actor unless it is teleporting.
        const bool takes = kind == 0 || kind == 1 || kind == 3;
        if (takes && !teleporting)
        {
            Act(me, 68);
            fn_Weapon_AttachToHand(me, Get(self, mo_Hurt_Object));
            if (OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Bone_Pelvis)))
            {
                AI_Mdf_TriggerType47Entry(pelvis, 1);
            }
            Set(self, mi_State, kReactStateHolding);
            CombatEntry(self);
        }
        else if (!takes)
        {
            if (!teleporting)
            {
                Act(me, 88);
                Set(self, mi_State, kStateStunned);
                CombatEntry(self);
            }
            LetGoOfThrownObject(me, self);
        }
        return;
    }
    if (state == kStateStunned || asked)
    {
        // Hits 1 to 4 of a series play an action from 100 to 103 and leave the state alone. The
        // fifth plays one from 62 to 65 and moves to the hurt state.
        const std::int32_t count = Get(self, mi_Hit_Count) + 1;
        Set(self, mi_Hit_Count, count);
        Act(me, BySide(me, count < kSeriesLength ? 100 : 62));
        if (asked)
        {
            // An asked hit ends the series at any count. Clearing the delay matters because
            // fni_ActorInfo_CanPerformAttack refuses until it is exactly 0.
            Set(self, mf_Attack_Delay, 0.0f);
            Set(self, mb_Counter_Ready, 1);
        }
        if (count < kSeriesLength && !asked)
        {
            return;
        }
        Set(self, mi_State, kStateHurt);
        CombatOnTrack2(self);
        return;
    }
    if (teleporting)
    {
        return;
    }
    // A hit during the recoil leads to the stun. State 66 then sends the following hits into the
    // series above.
    if (state == kReactStateRecoil)
    {
        Act(me, 88);
        Set(self, mf_Stun_Timer, kStunTime);
        Set(self, mi_State, kStateStunned);
        CombatEntry(self);
        return;
    }
    Act(me, BySide(me, 62));
    Set(self, mi_State, kStateHurt);
    CombatEntry(self);
}
} // namespace

void fn_Hurt_React(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    // The values are copied before any other call, so every later rule judges the same hit.
    const Hit hit{Get(self, mi_Hurt_Type), Get(self, mi_Hurt_Zone), Get(self, mi_Hurt_WeaponId),
                  Get(self, mi_Hurt_Strength), Get(self, mi_Hurt_Flags)};
    const ObjRef attacker = Get(self, mo_Hurt_Attacker);
    std::int32_t ask = 0;
    // Asked before the track switch and the effects; the answer is used only at the end, as asked
    // in OrdinaryReaction.
    fnb_ActorComm_Ask(actor, &ask, attacker, 3, 0x20000000, 3);
    const bool opponent = common::IsOpponent(Keys()[kCombatManager], Get(self, mi_AlliedType), attacker);
    bool killedByB = false;
    // These steps run for every hit, including one that kills.
    CombatOnTrack2(self);
    fn_FX_Element_SetState(actor, -1, 2);
    fn_WeaponSlot_Disable(actor, -1);
    fn_HitFX_Show(actor);
    fn_Particles_Emit(actor);
    fn_HeldWeapon_Release(actor);

    if (SharedValueB())
    {
        const bool heavy = hit.type == kHurtTypeHeavy && opponent;
        const bool special = hit.type == 1 || hit.type == 7;
        // Type 4 kills only when it comes from an opponent, while types 1, 7 and 6 kill from any
        // attacker. The death action starts here; the state and the behaviour change follow in
        // Kill or OrdinaryReaction.
        if (heavy || special || hit.type == kReactHurtTypeThrow)
        {
            Act(actor, heavy ? 74 : (special ? 73 : 77));
            killedByB = true;
            fn_SlowMotion_HitBoost(actor, 0.5f);
            Set(self, mi_HP, 0);
        }
        else
        {
            fn_SlowMotion_HitBoost(actor, 0.25f);
        }
    }
    else
    {
        std::int32_t playerSlowMotion = 0;
        Combat_Manager::fni_SlowMotion_IsOwnedByPlayer(Keys()[kCombatManager], &playerSlowMotion);
        if (playerSlowMotion != 0)
        {
            fn_SlowMotion_HitReaction(actor, 0.35f);
        }
        else if (hit.type == kReactHurtTypeSlowMotion &&
                 Get(self, mf_Hurt_Damage) / static_cast<float>(Get(self, mi_HP_Max)) >= kHeavyShare)
        {
            Set(self, mi_HP, 0);
        }
    }
    if (Get(self, mi_HP) == 0)
    {
        Set(self, mb_Spawn_Remains, 0);
    }
    if (opponent)
    {
        const std::optional<std::int32_t> rule = KillRule(actor, self, hit);
        // A matching rule replaces the death action started above. If only killedByB holds,
        // kReactNoAction lets that action play on.
        if (rule || killedByB)
        {
            Kill(actor, self, rule.value_or(kReactNoAction));
            return;
        }
    }
    OrdinaryReaction(actor, self, object, hit, ask != 0);
}

void fn_HitFX_Show(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    ObjRef weapon = kNoObject;
    Combat_Manager::fno_ActorInteraction_TakeWeapon(Keys()[kCombatManager], &weapon, Get(self, mo_Hurt_Attacker),
                                                    Get(self, mi_Hurt_WeaponId));
    // The effect object is copied from its template once and then reused for later hits. This
    // happens before the weapon is checked, so the copy may be made by a hit that shows nothing.
    if (Get(self, mo_HitFX_Template) != kNoObject && Get(self, mo_HitFX) == kNoObject)
    {
        OBJ_GameObject* copy = AI_Obj_Duplicate(ObjectOf(Get(self, mo_HitFX_Template)), {}, frame.object());
        if (copy)
        {
            AI_Obj_SetWorldToMain(copy);
        }
        Set(self, mo_HitFX, RefOf(copy));
    }
    if (Get(self, mo_HitFX) == kNoObject || !ObjectOf(weapon))
    {
        return;
    }
    MATH_Vector offset{0.0f, 0.0f, 0.5f};
    // Only an object of the weapon model can give its own impact point; others keep the default
    // offset of 0.5 along z.
    if (IsOfModelKey(InstanceOf(weapon), Weapon::kModelKey))
    {
        Weapon::fnv_GetImpactPoint(weapon, &offset);
    }
    Enemies_FXCarrier::fn_Attach(Get(self, mo_HitFX), Get(self, mo_Now_Me), weapon, offset, 0.25f, -1, 0);
}

} // namespace scripts::CrowMaster
