/*
 * Takes a hit from message to outcome. fnm_Hurt refuses hits the actor cannot take, lets
 * fn_TakeDamage lower mi_HP, and then goes to React if any is left or to fn_Die if not. Damage has
 * to come first, because both the outcome and the reaction depend on the HP and the weak flag it
 * leaves. fn_Die chooses how death begins, and fn_Kill does the final bookkeeping.
 */
#include "scripts/enemies/pouncer/pouncer_hurt.h"

#include "engine/ai/aiinstance.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/ailist.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vecangle.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/pouncer/pouncer_behaviours.h"
#include "scripts/enemies/pouncer/pouncer_comm.h"
#include "scripts/enemies/pouncer/pouncer_flags.h"
#include "scripts/enemies/pouncer/pouncer_keys.h"
#include "scripts/enemies/pouncer/pouncer_links.h"
#include "scripts/enemies/pouncer/pouncer_membership.h"
#include "scripts/enemies/pouncer/pouncer_messages.h"
#include "scripts/enemies/pouncer/pouncer_tracks.h"
#include "scripts/enemies/pouncer/pouncer_vars.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Pouncer
{
namespace
{
constexpr std::uint32_t kKillerModel = 0x08000399;
constexpr float kKillDamage = 9999999.0f;
constexpr float kHurtPhase = 1.5707960f;
constexpr float kTurnShare = 0.3f;
constexpr std::uint32_t kHurtDynFallHit = 0x40000;
constexpr std::int32_t kHurtModeLeapOver = 22;
constexpr std::int32_t kHurtModeClinging = 16;
constexpr std::int32_t kModeOnBackThrow = 32;
constexpr std::int32_t kModeInteraction30 = 56;
constexpr std::int32_t kModeKnockedDown = 63;
constexpr std::int32_t kModeHitLying = 65;
constexpr std::int32_t kModeSpecialHurt = 67;
constexpr std::int32_t kCameraKilled = 76;
constexpr std::int32_t kEntryKilled = 100;
constexpr std::int32_t kHurtArmourModifiers = 46;
constexpr std::int32_t kHurtAllModifiers = -1;
constexpr std::int32_t kModeBitsHurt = 0x400000;

// The same range in which fn_Die sets kFlagDeathPending. Mode 78, which DeathMode can also return,
// lies outside it.
bool Dying(std::int32_t mode)
{
    return mode >= 69 && mode <= 76;
}

std::int32_t ReactionByType(std::int32_t type)
{
    switch (type)
    {
    case 1:
        return 61;
    case 2:
        return 60;
    case 6:
        return 62;
    default:
        return 59;
    }
}

// What the actor is doing outweighs the hit: the first two tests look at the running mode alone.
// Mode 56 returns itself, so fn_Die finds it already playing and kills at once instead of starting
// an action.
std::int32_t DeathMode(std::int32_t mode, std::int32_t kind, std::int32_t type)
{
    if (mode == kHurtModeLeapOver)
    {
        return 78;
    }
    if (mode == kModeInteraction30)
    {
        return kModeInteraction30;
    }
    if (kind == 6 || mode == kModeOnBackThrow)
    {
        return 75;
    }
    switch (type)
    {
    case 1:
        return 72;
    case 2:
        return 73;
    case 3:
    case 4:
        return 71;
    default:
        return 78;
    }
}

void TurnTowards(OBJ_GameObject* actor, AI_Instance* self, ObjRef sender)
{
    const MATH_Vector sight = Get(self, mv_Sight);
    const MATH_Vector at = PositionOf(sender);
    const MATH_Vector here = Get(self, mv_Pos);
    const MATH_Vector toward{at.x - here.x, at.y - here.y, at.z - here.z};
    const MATH_Vector up{0.0f, 0.0f, 1.0f};
    // The signed angle about the vertical turns the actor the shorter way, and only by part of it:
    // a hit from 90 degrees aside turns it by 27.
    AI_Obj_RotateAroundAxis(actor, up, kTurnShare * AI_Vec_SignedAngle(&sight, &toward, &up));
}

void React(ObjRef me, AI_Instance* self, const AI_Message& message, std::int32_t word, std::int32_t kind,
           std::int32_t type)
{
    if (Get(self, mi_Flags) & kFlagWeak)
    {
        fn_Dialog_RandomPlay(me, 4);
    }
    fn_FightManager_SetHurtMode(me);
    const std::int32_t mode = Get(self, mi_Mode);
    // An actor already down gets the lying hit and stays in its behaviour, so further hits cannot
    // start the knock-down again.
    if (RunsBehaviour(Behaviour::KnockDown))
    {
        fn_SetMode(me, kModeHitLying);
        return;
    }
    if (mode == kModeInteraction30)
    {
        return;
    }
    std::int32_t knocks = 0;
    // The sender is asked only when the hit does not knock down by itself, by kind 2 or 3 or by a
    // 3 in bits 8 to 10: 0x0B00 & 0x700 = 0x300 does.
    if (!(kind == 2 || kind == 3 || (word & 0x700) == 0x300))
    {
        fni_ActorComm_Query(me, &knocks, message.sender, 0x20000000, 3, 3);
    }
    if (kind == 2 || kind == 3 || (word & 0x700) == 0x300 || knocks != 0)
    {
        fn_SetMode(me, kModeKnockedDown);
        SwitchTo(Behaviour::KnockDown);
        return;
    }
    if (kind == 6)
    {
        // Starts at 0, one of the types that leave the actor standing. Types other than 0, 1 and 3
        // knock it down.
        std::int32_t w = 0;
        Weapon::fni_GetWeaponType(message.object, &w);
        if (w != 0 && w != 1 && w != 3)
        {
            fn_SetMode(me, kModeKnockedDown);
            SwitchTo(Behaviour::KnockDown);
        }
        else if (Get(self, mi_Flags) & kFlagWeak)
        {
            fn_Die(me, 75);
        }
        else
        {
            fn_SetMode(me, kModeSpecialHurt);
            SwitchTo(Behaviour::Reaction);
        }
        return;
    }
    fn_SetMode(me, ReactionByType(type));
    SwitchTo(Behaviour::Reaction);
}
} // namespace

void fnm_Hurt(ObjRef pouncer, std::int32_t* answer, const AI_Message& message)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* actor = frame.object();
    *answer = 0;
    if (!self || Get(self, mi_HP) < 1 || RunsBehaviour(Behaviour::Death) || RunsBehaviour(Behaviour::Leap))
    {
        return;
    }
    // The actor goes back on the grid below, and fn_Grid_Occupy may fall back to this point. Off
    // the grid it is out of date, so the present position replaces it.
    if (!(Get(self, mi_Flags) & kFlagOnCell))
    {
        Set(self, mv_GroundPoint, Get(self, mv_Pos));
    }
    const bool fallHit = (static_cast<std::uint32_t>(AI_Dyn_SetFlags(actor, 0, 0)) & kHurtDynFallHit) != 0;
    // A hit ends any hold-off and takes the fall-hit bit afresh from the body's state.
    Set(self, mi_Sense, (Get(self, mi_Sense) & ~(kSenseFallHit | kSenseHoldOff)) | (fallHit ? kSenseFallHit : 0));
    std::int32_t word = message.i1;
    // Bits 11 to 13 of the word: 0x1000 gives 2, for which ReactionByType answers 60 and DeathMode
    // 73.
    const std::int32_t type = (word >> 11) & 7;
    const std::int32_t kind = AI_List_GetBitField(word, 0, 4);
    const std::int32_t killBits = AI_List_GetBitField(message.i2, 0, 4);
    const std::int32_t kill = killBits == 1 || killBits == 2 ? 1 : 0;
    if (IsOfModelKey(InstanceOf(message.sender), kKillerModel) || kind == 1)
    {
        // Far more than the HP is meant to hold, together with the kill mark, so the HP goes
        // straight to 0.
        fn_TakeDamage(pouncer, kKillDamage, 1);
    }
    else
    {
        if (common::IsOpponent(CoordinatorOf(Coordinator::CombatManager), Get(self, mi_AlliedType), message.sender))
        {
            fn_TakeDamage(pouncer, message.f1, kill);
        }
        else
        {
            // A hit from a sender that is no opponent does no damage. Keeping just this bit means
            // bits 8 to 10 can no longer read 3, so they cannot knock the actor down; kind and
            // type were read before and still count.
            word &= 0x200;
        }
    }
    const std::int32_t mode = Get(self, mi_Mode);
    // The damage stands, but a falling or clinging actor neither reacts nor is sent to fn_Die from
    // here, and the answer stays 0.
    if (RunsBehaviour(Behaviour::Fall) || mode == kHurtModeClinging)
    {
        return;
    }
    // Shows in slow motion, where SlowMotionFactor turns this phase into a short burst of speed.
    Set(self, mf_SlowPhase, kHurtPhase);
    fn_Fight_AttackDone(pouncer, 0);
    // The hit breaks off whatever was going on: held objects stop striking, the reserved
    // destination is given up and the actor stands on its own cell again.
    Set(self, mi_Flags,
        (Get(self, mi_Flags) & ~(kFlagWeaponStrikes | kFlagShieldStrikes | kFlagDestination)) | kFlagOnCell);
    if (!RunsBehaviour(Behaviour::KnockDown))
    {
        TurnTowards(actor, self, message.sender);
    }
    Set(self, mi_Flags, Get(self, mi_Flags) | kFlagHurtVisuals);
    *answer = 1;
    // A death action already playing is not restarted, though the hit has still done its damage
    // and is answered with 1.
    if (Dying(mode))
    {
        return;
    }
    if (Get(self, mi_HP) > 0)
    {
        React(pouncer, self, message, word, kind, type);
    }
    else
    {
        fn_Die(pouncer, DeathMode(mode, kind, type));
    }
}

void fn_TakeDamage(ObjRef pouncer, float damage, std::int32_t kill)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    fn_Dialog_EndSpeech(pouncer);
    const std::int32_t hp = Get(self, mi_HP);
    const std::int32_t flags = Get(self, mi_Flags);
    // A killing hit finishes a weak actor whatever its damage, and others only if the damage
    // covers their HP; with 50 HP and damage 40 it counts as an ordinary hit. This path keeps the
    // drop template, which running out of HP below clears.
    if (kill != 0 && ((flags & kFlagWeak) || damage >= static_cast<float>(hp)))
    {
        Set(self, mi_HP, 0);
    }
    else
    {
        float taken = damage;
        std::int32_t left = hp;
        const std::int32_t weakHP = Get(self, mi_WeakHP);
        if (flags & kFlagWeak)
        {
            // A weak actor takes a tenth, rounded: 20 costs 2 HP, while 4 gives 0.4 and costs
            // none.
            taken = damage * 0.1f;
        }
        else if (static_cast<float>(hp) - damage <= static_cast<float>(weakHP))
        {
            left = weakHP;
            Set(self, mi_Flags, flags | kFlagWeak);
            taken = (damage - (static_cast<float>(hp) - static_cast<float>(weakHP))) * 0.1f;
        }
        left = WrappingDifference(left, AI_RoundToInt(taken));
        Set(self, mi_HP, left);
        if (left <= 0)
        {
            Set(self, mo_DropTemplate, kNoObject);
        }
    }
    Set(self, mi_Flags, Get(self, mi_Flags) | kFlagHurtVisuals);
}

void fn_Die(ObjRef pouncer, std::int32_t mode)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    // Once the death behaviour runs, another call changes nothing.
    if (!self || RunsBehaviour(Behaviour::Death))
    {
        return;
    }
    fn_Dialog_EndSpeech(pouncer);
    if (mode > 68 && mode < 77)
    {
        Set(self, mi_Flags, Get(self, mi_Flags) | kFlagDeathPending);
    }
    // -1 means death without an action of its own and without a drop. A mode already playing also
    // kills at once; any other mode is started, and fn_Kill is not called here.
    if (mode == -1)
    {
        fn_Kill(pouncer);
        Set(self, mo_DropTemplate, kNoObject);
    }
    else if (mode == Get(self, mi_Mode))
    {
        fn_Kill(pouncer);
    }
    else
    {
        fn_SetMode(pouncer, mode);
    }
    Set(self, mf_StateTime, -1.0f);
    SwitchTo(Behaviour::Death);
}

void fn_Kill(ObjRef pouncer)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // From here on fnm_Hurt refuses further hits, since it wants at least 1 HP.
    Set(self, mi_HP, 0);
    fn_Camera_Notify(pouncer, kCameraKilled, 0);
    // Leaving the fight makes bhv_Physics take the fight bit off the zone mask. kFlagKilled, which
    // stops gravity there, is not set here.
    Set(self, mi_Flags,
        (Get(self, mi_Flags) & ~(kFlagWeaponStrikes | kFlagShieldStrikes | kFlagInFight | kFlagAnnounced)) | kFlagWeak);
    // The actor's own part and its counterpart on the body double are treated alike, so it does
    // not matter which is shown; one that does not exist is skipped. The armour below follows the
    // same pattern.
    for (const ObjRef body : {Get(self, mo_Channel3), Get(self, mo_BodyChannel3)})
    {
        if (OBJ_GameObject* shape = ObjectOf(body))
        {
            AI_Mdf_TriggerType47Entry(shape, kEntryKilled);
        }
    }
    if (Get(self, mi_HasArmour) != 0)
    {
        for (const ObjRef armour : {Get(self, mo_Channel30), Get(self, mo_BodyChannel30)})
        {
            if (OBJ_GameObject* pieces = ObjectOf(armour))
            {
                AI_Mdf_SetDisabled(pieces, kHurtArmourModifiers, kHurtAllModifiers, 0);
            }
        }
    }
}

void fn_FightManager_SetHurtMode(ObjRef pouncer)
{
    Procedure frame(pouncer, kModel);
    // Does nothing while the fight manager is not in use, so React can call it for any hit.
    if (frame.instance() && FightManagerInUse())
    {
        Enemies_FightManager::fn_Actor_SetModeBits(CoordinatorOf(Coordinator::FightManager), pouncer, kModeBitsHurt);
    }
}

} // namespace scripts::Pouncer
