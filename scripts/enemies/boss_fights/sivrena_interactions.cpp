// The boss model's interaction table: knock-backs, dodges, push-backs and side actions it accepts while it
// can be interrupted, the duel's struggle input, and what an accepted interaction resets.
#include "scripts/enemies/boss_fights/sivrena_interactions.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aimath.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/boss_fights/sivrena.h"
#include "scripts/enemies/boss_fights/sivrena_actions.h"
#include "scripts/enemies/boss_fights/sivrena_answers.h"
#include "scripts/enemies/boss_fights/sivrena_attacks.h"
#include "scripts/enemies/boss_fights/sivrena_body.h"
#include "scripts/enemies/boss_fights/sivrena_comm.h"
#include "scripts/enemies/boss_fights/sivrena_fight.h"
#include "scripts/enemies/boss_fights/sivrena_held.h"
#include "scripts/enemies/boss_fights/sivrena_hits.h"
#include "scripts/enemies/boss_fights/sivrena_hurthandling.h"
#include "scripts/enemies/boss_fights/sivrena_membership.h"
#include "scripts/enemies/boss_fights/sivrena_shared.h"
#include "scripts/enemies/boss_fights/sivrena_small.h"
#include "scripts/enemies/boss_fights/sivrena_visuals.h"
#include "scripts/kit/procedure.h"

namespace scripts::Sivrena
{
namespace
{
// Masks a request's word down to the interaction number. Higher bits drop out before the switch:
// 0x100032 becomes 0x32, which is case 50.
constexpr std::int32_t kInteractionBits = 0xFFFFF;
constexpr float kInteractionsGravityDown = -25.0f;

bool CanBeInterrupted(ObjRef actor)
{
    // Starting from 0 means the answer is no unless fnb_IsAvailable writes something else.
    std::int32_t yes = 0;
    fnb_IsAvailable(actor, &yes);
    return yes != 0;
}

void InteractionsSetAction(ObjRef actor, std::int32_t action)
{
    fn_Action_Change(actor, action, -1, 1, 1);
}

// What an accepted interaction resets: the boss gives up its attack, slide, weapon, look and glow.
void Accepted(ObjRef actor, AI_Instance* self, OBJ_GameObject* object)
{
    AI_Col_ChangeZoneMaskB(object, 0, 32);
    // mo_SightObject holds the request's sender by now, because fnm_ActorComm_Interact stores it
    // before the switch. Without that earlier store, the attacker would be whoever was there
    // before.
    Set(self, mo_Attacker, Get(self, mo_SightObject));
    MATH_Vector gravity{};
    AI_Dyn_GetGravity(object, &gravity);
    // The comparison is exact, so gravity already at (0, 0, -25) skips the call, while a z of -10
    // hands over -10 and -25 as the two values.
    if (gravity.x != 0.0f || gravity.y != 0.0f || gravity.z != kInteractionsGravityDown)
    {
        fn_Player_Float_Set(actor, 4, 0, gravity.z, kInteractionsGravityDown, 0.25f);
    }
    fn_Fight_AttackDone(actor, 1);
    fn_Target_ResetSpeedSamples(actor, MATH_Vector{});
    fn_Navigation_ResetSpeedSamples(actor, MATH_Vector{});
    fn_Clear20(actor);
    fn_Clear128(actor);
    fn_Reaction_Slide_Stop(actor);
    fn_Weapon_Drop(actor);
    fn_Clear1100(actor, -1);
    fn_FX_Element_SetState(actor, -1, 2);
    fn_AnimFrequency_Reset(actor, 1);
}
} // namespace

// The answer is built in a local message and copied to the reply on both ways out, so the asker
// gets the boss as sender even when refused. Without an instance the sender is kNoObject, and the
// check that opens the switch is never asked.
void fnm_ActorComm_Interact(ObjRef actor, AI_Message* reply, const AI_Message& request)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    AI_Message answer{};
    answer.sender = self ? Get(self, mo_Now_Me) : kNoObject;
    std::int32_t open = 0;
    if (self)
    {
        fnb_ActorComm_InteractCheck(actor, &open, request);
    }
    if (open == 0)
    {
        *reply = answer;
        return;
    }
    // Stored before the switch since Accepted reads it afterwards. It stays changed even when the
    // case below refuses the request.
    Set(self, mo_SightObject, request.sender);
    // The whole id is kept because cases 50, 51 and 60 test a flag bit in it. Those cases need
    // their number in i1: i1 50 with id 1024 reaches the dodge.
    const std::int32_t query = request.id;
    bool accepted = false;
    // The boss's own askers put the interaction in the word at byte 40; the shared sender every other model
    // uses (the player's included) leaves that word 0 and puts the number in the id.
    const std::int32_t interaction =
        (request.i1 & kInteractionBits) != 0 ? request.i1 & kInteractionBits : request.id & kInteractionBits;
    switch (interaction)
    {
    case 1:
        // In state 162 a knock-back is refused: the id stays 0 and nothing is reset.
        if (Get(self, mi_State) != 162)
        {
            std::int32_t done = 0;
            fn_Interact_Knockback(actor, &done);
            answer.id = 1;
            accepted = true;
        }
        break;
    case 2:
    case 3:
        // Agreed to without an action change, and with accepted left false the boss keeps its
        // attack and weapon.
        answer.id = 1;
        break;
    case 4:
    case 5:
    {
        std::int32_t guarded = 0;
        fni_GetActorInfo(actor, &guarded, 0x800000);
        if (guarded != 0)
        {
            // The helper may rewrite the whole answer, so acceptance is read back from its id.
            fnm_Interact_Accept(actor, &answer);
            accepted = answer.id != 0;
        }
        break;
    }
    case 7:
        // The answer travels in i1 here, and the id stays 0.
        answer.i1 = 2;
        break;
    case 15:
    case 16:
        // Only a question: the id reports whether the boss could be interrupted, and nothing about
        // the boss changes.
        answer.id = CanBeInterrupted(actor) ? 1 : 0;
        break;
    case 17:
    case 18:
        if (CanBeInterrupted(actor))
        {
            // The action changes inside the call, but accepted stays false, so Accepted does not
            // run for a push-back.
            fn_Interact_PushBack(actor, &answer);
        }
        break;
    case 50:
        if ((query & 1024) != 0)
        {
            // The present target is kept only if there is one and it is not the asker. Otherwise
            // object 0 of the AI globals becomes the target.
            const ObjRef target = Get(self, mo_Target);
            fn_SetTarget(actor, target != kNoObject && !Designates(target, request.sender)
                                    ? target
                                    : RefOf(AI_Glob_GetObject(0)));
            fn_Interact_Dodge(actor, &answer.id, query);
            accepted = answer.id != 0;
        }
        break;
    case 51:
        if ((query & 1024) != 0)
        {
            answer.id = 1;
            answer.i1 = 0;
        }
        break;
    case 60:
        if ((query & 0x4000) != 0)
        {
            fn_Interact_SideAction(actor, &answer.id);
            accepted = answer.id != 0;
        }
        break;
    case 70:
        fnm_Duel_Input(actor, &answer, request);
        break;
    default:
        break;
    }
    // Runs after the case has chosen its action, so the resets come on top of the new action
    // rather than before it.
    if (accepted)
    {
        Accepted(actor, self, frame.object());
    }
    *reply = answer;
}

void fn_Interact_Dodge(ObjRef actor, std::int32_t* out, std::int32_t queryFlags)
{
    Procedure frame(actor, kModel);
    *out = 0;
    // The flag is tested again here, so a direct caller without bit 1024 gets 0 and the guard and
    // action stay untouched.
    if ((queryFlags & 1024) == 0 || !frame.instance())
    {
        return;
    }
    fn_Guard_Update(actor, 0x40000000);
    std::int32_t action = -1;
    fni_SideDodge_Action(actor, &action);
    InteractionsSetAction(actor, action);
    fn_Dialog_Play(actor, 3);
    *out = 1;
}

void fn_Interact_SideAction(ObjRef actor, std::int32_t* out)
{
    std::int32_t action = -1;
    fni_InteractiveObject_GetApproachAction(actor, &action);
    // With -1 there is no approach action, so the current one goes on without a dialog line. The
    // result is 1 either way, and case 60 therefore counts as accepted.
    if (action != -1)
    {
        InteractionsSetAction(actor, action);
        fn_Dialog_Play(actor, 3);
    }
    *out = 1;
}

void fn_Interact_Knockback(ObjRef actor, std::int32_t* out)
{
    std::int32_t action = -1;
    fni_Knockback_Action(actor, &action);
    InteractionsSetAction(actor, action);
    fn_Dialog_Play(actor, 3);
    *out = 1;
}

// A roll of 0 gives action 77 and every other roll gives 78.
void fni_Knockback_Action(ObjRef, std::int32_t* out)
{
    *out = AI_Rand_Int(0, 2) == 0 ? 77 : 78;
}

void fni_SideDodge_Action(ObjRef actor, std::int32_t* out)
{
    // Only the sign of the dot product matters. A direction (1, 0, 0) against a sight of (-0.5,
    // 0.8, 0) gives -0.5 and action 75, while a right angle gives 0 and action 76.
    // fn_Interact_Dodge calls this only after it has found an instance.
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    *out = COL_Dot(Get(self, mv_Target_DirToMe), Get(self, mv_Nav_Sight)) < 0.0f ? 75 : 76;
}

void fn_Interact_PushBack(ObjRef actor, AI_Message* reply)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    AI_Message answer{};
    answer.sender = Get(self, mo_Now_Me);
    const MATH_Vector at = Get(self, mv_Target_Position);
    // The cell under the target's position decides: with bit 0x20 set the boss evades instead of
    // taking one of the two push-back actions.
    if ((AI_Grid_GetCellAtPoint(&at) & 0x20) != 0)
    {
        std::int32_t evade = -1;
        fni_Evade_Action(actor, &evade);
        InteractionsSetAction(actor, evade);
    }
    else
    {
        fn_Dialog_SpeakerDone(actor);
        // A sight of (0, 1, 0) and an offset of (0, -2, 0) give -2 and action 41. Zero or more
        // gives 40.
        InteractionsSetAction(actor,
                              COL_Dot(Get(self, mv_Nav_Sight), Get(self, mv_Target_OffsetToMe)) < 0.0f ? 41 : 40);
    }
    *reply = answer;
}

} // namespace scripts::Sivrena
