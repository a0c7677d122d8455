// The CrowMaster's message track: hurts, its animation's commands (weapon hits and geometry, effect elements,
// alerts, the end of a hidden wait, the held weapon), cinematic messages, and going online (110) and
// offline (111). A hurt is evaluated at most once every 0.2 s, and only the main actor's hits cost health.
#include "scripts/enemies/crowmaster/crowmaster.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/airesolve.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/cinematic.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/crowmaster/crowmaster_actions.h"
#include "scripts/enemies/crowmaster/crowmaster_answers.h"
#include "scripts/enemies/crowmaster/crowmaster_body.h"
#include "scripts/enemies/crowmaster/crowmaster_cinematic.h"
#include "scripts/enemies/crowmaster/crowmaster_held.h"
#include "scripts/enemies/crowmaster/crowmaster_hurt.h"
#include "scripts/enemies/crowmaster/crowmaster_membership.h"
#include "scripts/enemies/crowmaster/crowmaster_shared.h"
#include "scripts/enemies/crowmaster/crowmaster_slowmotion.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/enemies/crowmaster/crowmaster_visuals.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::CrowMaster
{
namespace
{
// The ids bhv_Messages tells apart; a message with another id is ignored.
constexpr std::int32_t kMessageHurt = 1;
constexpr std::int32_t kMessageCommand = 2;
constexpr std::int32_t kMessageCinematic = 7;
constexpr std::int32_t kMessageHold = 8;
constexpr std::int32_t kMessageOnline = 110;
constexpr std::int32_t kMessageOffline = 111;

// What fn_Msg_Hurt can answer. Only a parry or a hurt evaluated to its end gives anything but
// kReplyNone.
constexpr std::int32_t kReplyNone = 0;
constexpr std::int32_t kReplyTaken = 1;
constexpr std::int32_t kReplyParried = 5;
constexpr std::int32_t kReplyTakenThrow = 7;
constexpr std::int32_t kInboxHurtTypeSlowMotion = 2;
constexpr std::int32_t kInboxHurtTypeThrow = 6;
constexpr float kHurtSpacing = 0.2f;
constexpr std::int32_t kNoCryFlag = 0x200;
constexpr std::int32_t kSlotHidden = 3;
constexpr float kAlertTime = 4.0f;
// While mi_AlertB_State holds this value, fn_Alert_SetB leaves the stored point and timer as they
// are.
constexpr std::int32_t kAlertLocked = 2;

// The slot index of a weapon command: -1 or 0; anything else is reported and taken as 0.
std::int32_t SlotIndex(std::int32_t index)
{
    if (index == -1 || index == 0)
    {
        return index;
    }
    Diag_Hook("CrowMaster: bad weapon slot index", {static_cast<float>(index)});
    return 0;
}

// An effect element 0 to 3; anything else is 0.
std::int32_t Element(std::int32_t element)
{
    return element >= 0 && element <= 3 ? element : 0;
}

// Compares the resolved objects and not the references themselves. A missing sender is turned away
// first, so it never counts as the main actor.
bool IsMainActor(ObjRef sender)
{
    return sender != kNoObject && AI_Ref_Resolve(sender) == AI_Ref_Resolve(RefOf(AI_Glob_GetObject(0)));
}

// The message's i1 picks the command; i2 carries a slot index or an effect element, and vec1 the
// point of an alert.
void Command(ObjRef me, AI_Instance* self, const AI_Message& message)
{
    switch (message.i1)
    {
    // The hit list is emptied before the slot is enabled, so that the hits recorded from then on
    // belong to this attack alone.
    case 213:
        fn_Attack_ClearHits(me);
        fn_WeaponSlot_Enable(me, SlotIndex(message.i2));
        break;
    case 214:
        fn_WeaponSlot_Disable(me, SlotIndex(message.i2));
        break;
    // Skipped once track 2 runs the death behaviour, so a late animation command can't put an
    // element into state 1 on a dying CrowMaster. State 2, from command 225, has no such
    // condition.
    case 224:
        if (!AI_Flow_IsTrackFunction(2, FunctionIn(self, mfn_Bhv_Death)))
        {
            fn_FX_Element_SetState(me, Element(message.i2), 1);
        }
        break;
    case 225:
        fn_FX_Element_SetState(me, Element(message.i2), 2);
        break;
    case 303:
        Set(self, mb_Reappear_Now, 1);
        break;
    case 570:
        fn_Alert_SetB(me, message.vec1);
        break;
    case 571:
        fn_Alert_SetA(me, message.vec1);
        break;
    case 572:
        fn_WeaponSlot_GeometryOn(me, SlotIndex(message.i2));
        break;
    case 573:
        fn_WeaponSlot_GeometryOff(me, SlotIndex(message.i2));
        break;
    default:
        break;
    }
}

void CinematicMessage(ObjRef me, AI_Instance* self, const AI_Message& message)
{
    switch (message.i1)
    {
    case 2:
        Diag_Hook("CrowMaster: cinematic message 2");
        break;
    // The fall starts only in cinematic mode 2; in another mode the message does nothing.
    case 3:
        if (Get(self, mi_Cinematic_Mode) == 2)
        {
            fn_Fall_Start(me, 1);
        }
        break;
    case 8:
        fn_Cinematic_End(me);
        break;
    case 9:
        fn_Msg_CinematicInit(me, &message);
        break;
    // Unlike message 8, this ends the cinematic only if the entry is reported as a cinematic one.
    // pending starts at 0, which counts as no such entry and leaves just the diagnostics.
    case 10:
    {
        std::int32_t pending = 0;
        fnb_Entry_IsCinematic(me, &pending);
        if (pending != 0)
        {
            fn_Cinematic_End(me);
        }
        else
        {
            Diag_Hook("CrowMaster: cinematic end without an entry");
            Diag_Hook("CrowMaster: cinematic end ignored");
        }
        break;
    }
    default:
        break;
    }
}

// Sets the mode and its copy together, then stops what would go on showing: the pelvis particles,
// the robe smoke and the attached weapon's update.
void InboxGoOffline(ObjRef me, AI_Instance* self)
{
    Diag_Hook("CrowMaster: offline");
    if (Get(self, mi_ActorMode) != kModeOffline)
    {
        fn_Setup_Offline(me);
        Set(self, mi_ActorMode, kModeOffline);
        Set(self, mi_ActorModeCopy, kModeOffline);
    }
    fn_Body_SetParticles(me, Get(self, mo_Bone_Pelvis), 1, 0);
    fn_RobeSmoke_Toggle(me, 0);
    // A slot already hidden is skipped, so its weapon isn't disabled a second time. The state
    // becomes hidden even if no object is attached.
    if (GetAt(self, mai_Attachment_State, 0) != kSlotHidden)
    {
        if (OBJ_GameObject* weapon = ObjectOf(GetAt(self, mao_Attachment, 0)))
        {
            AI_Obj_SetUpdateDisabled(weapon, 1);
        }
        SetAt(self, mai_Attachment_State, 0, kSlotHidden);
    }
}

// Reverses the particle switch made on going offline, then passes through kModeSetUp before
// EnterOnline runs; the figure is made visible last.
void GoOnlineAgain(ObjRef me, AI_Instance* self)
{
    Diag_Hook("CrowMaster: online");
    fn_Body_SetParticles(me, Get(self, mo_Bone_Pelvis), 0, 0);
    Set(self, mi_Word2464, 0);
    fn_SetActorMode(me, kModeSetUp);
    EnterOnline(me, self);
    fn_Visible_Set(me, 1);
}

// A hurt inside the spacing, or without a sender: a slow-motion hit only eases time; any other lets the
// main actor be cried for and keeps the combat manager's counter of the target.
void NotEvaluated(ObjRef me, AI_Instance* self, ObjRef sender)
{
    if (Get(self, mi_Hurt_Type) == kInboxHurtTypeSlowMotion)
    {
        fn_SlowMotion_PresetEnter(me);
        return;
    }
    // The cry is only for a CrowMaster still without a target, and a non-zero answer for flag
    // 0x200 on the sender keeps it quiet.
    if (Get(self, mo_Target) == kNoObject && IsMainActor(sender))
    {
        std::int32_t quiet = 0;
        Enemies_FightManager::fni_Actor_TestFlags(Keys()[kFightManager], &quiet, sender, kNoCryFlag);
        if (quiet == 0)
        {
            fn_CryForHelp_AddZone(me, sender);
        }
    }
    // mo_Target is read afresh here, because the cry for help above may just have set one.
    if (const ObjRef target = Get(self, mo_Target); target != kNoObject)
    {
        Combat_Manager::fn_ActorCounter_Update(Keys()[kCombatManager], target, 0);
    }
}
} // namespace

// Takes a hurt through its stages: spacing, state and sender checks, decoding, parry, damage,
// reaction, reply and reset. The reply is set to kReplyNone first, so each early return except the
// parry leaves it at that.
void fn_Msg_Hurt(ObjRef actor, std::int32_t* reply, const AI_Message* message)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *reply = kReplyNone;
    if (!self)
    {
        return;
    }
    const ObjRef sender = message->sender;
    const float now = AI_Time_GetCurrent();
    // With the last check at 10.0, a hurt at 10.15 is 0.15 later and goes to NotEvaluated, while
    // one at 10.25 passes and becomes the new reference time.
    if (now - Get(self, mf_HurtCheck_Time) < kHurtSpacing)
    {
        NotEvaluated(actor, self, sender);
        return;
    }
    // Stamped before the checks below, so a hurt they reject still opens a new spacing. A hurt
    // turned away by the spacing itself doesn't prolong it.
    Set(self, mf_HurtCheck_Time, now);
    std::int32_t cinematic = 0;
    Cinematic::fni_IsCinematicRunning(Keys()[kGlobal], &cinematic);
    // Only an online CrowMaster with health left, outside a running cinematic, goes on from here;
    // otherwise the hurt ends with no cry and no reaction.
    if (Get(self, mi_ActorMode) != kModeOnline || cinematic != 0 || Get(self, mi_HP) == 0)
    {
        return;
    }
    fn_Dialog_EndSpeech(actor);
    if (sender == kNoObject)
    {
        NotEvaluated(actor, self, sender);
        return;
    }
    // A hurt it sent itself is dropped before decoding, though it has already cut off the speech.
    if (sender == Get(self, mo_Now_Me))
    {
        return;
    }
    // Must come before the parry test, the damage and the reply, since these work on the mi_Hurt_
    // and mf_Hurt_ variables and not on the message.
    fn_Hurt_Decode(actor, message);
    std::int32_t canReact = 0;
    fnb_Hurt_CanReact(actor, &canReact);
    const bool fromMainActor = IsMainActor(sender);
    // Only the main actor's hit can be parried. Another actor's hit goes on to the reaction even
    // when canReact is 1, but costs no health.
    if (canReact == 1 && fromMainActor)
    {
        *reply = kReplyParried;
        return;
    }
    if (fromMainActor)
    {
        fn_Hurt_ApplyDamage(actor, Get(self, mf_Hurt_Damage));
    }
    fn_Hurt_React(actor);
    // Gives back the attack turn, as the hurt has broken into whatever attack was under way.
    fn_Fight_AttackDone(actor, 1);
    *reply = Get(self, mi_Hurt_Type) == kInboxHurtTypeThrow ? kReplyTakenThrow : kReplyTaken;
    fn_Hurt_Clear(actor);
}

// A new point replaces the old one and restarts the timer at 4, unless the state is locked at 2.
void fn_Alert_SetB(ObjRef actor, const MATH_Vector& point)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || Get(self, mi_AlertB_State) == kAlertLocked)
    {
        return;
    }
    Set(self, mv_AlertB_Point, point);
    Set(self, mf_AlertB_Timer, kAlertTime);
    Set(self, mi_AlertB_State, 1);
}

// Works through the object's messages in one pass and then lets the track go on. The hurt's reply
// is local here and is dropped; it matters only to callers that use fn_Msg_Hurt directly.
int bhv_Messages()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    ForEachMessage(object,
                   [&](const AI_Message& message)
                   {
                       switch (message.id)
                       {
                       case kMessageHurt:
                       {
                           std::int32_t reply = 0;
                           fn_Msg_Hurt(me, &reply, &message);
                           break;
                       }
                       case kMessageCommand:
                           Command(me, self, message);
                           break;
                       case kMessageCinematic:
                           CinematicMessage(me, self, message);
                           break;
                       case kMessageHold:
                           // 170 attaches the held weapon and triggers an entry on the pelvis, if
                           // there is one; 171 releases the weapon.
                           if (message.i1 == 170)
                           {
                               fn_Hold_Attach(me, Get(self, mo_Weapon_Held));
                               if (OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Bone_Pelvis)))
                               {
                                   AI_Mdf_TriggerType47Entry(pelvis, 1);
                               }
                           }
                           else if (message.i1 == 171)
                           {
                               fn_HeldWeapon_Release(me);
                           }
                           break;
                       case kMessageOnline:
                           // Returns only from offline and only with health left, so a repeated
                           // online message, or one to a dead CrowMaster, changes nothing.
                           if (Get(self, mi_ActorMode) == kModeOffline && Get(self, mi_HP) > 0)
                           {
                               GoOnlineAgain(me, self);
                           }
                           break;
                       case kMessageOffline:
                       {
                           const std::int32_t mode = Get(self, mi_ActorMode);
                           // Going offline is accepted only from set-up or online and with health
                           // left; in other modes the message is ignored.
                           if ((mode == kModeSetUp || mode == kModeOnline) && Get(self, mi_HP) > 0)
                           {
                               InboxGoOffline(me, self);
                           }
                           break;
                       }
                       default:
                           break;
                       }
                   });
    return kGoOn;
}

} // namespace scripts::CrowMaster
