// The interactions other actors ask of the Silhouette: thrown down, leapt away (from 15 to 17), caught,
// held; the accepted ones clear its fight data. Each request gets a reply built here.
#include "scripts/enemies/silhouette/silhouette.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common_values.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/enemies/silhouette/silhouette_answers.h"
#include "scripts/enemies/silhouette/silhouette_membership.h"
#include "scripts/enemies/silhouette/silhouette_navigation.h"
#include "scripts/enemies/silhouette/silhouette_shared.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "scripts/enemies/silhouette/silhouette_visuals.h"
#include "scripts/kit/procedure.h"

namespace scripts::Silhouette
{
namespace
{
using common::InRange;

// Keeps the low 20 bits of a request's id, so 0x100032 is handled as 0x32, interaction 50.
constexpr std::int32_t kInteractionMask = 0xFFFFF;
constexpr float kLandingZoneLife = 2.0f;

// The local starts at 0, so a query that writes nothing counts as a no.
bool InteractInfo(ObjRef me, std::int32_t flag)
{
    std::int32_t yes = 0;
    fni_GetActorInfo(me, &yes, flag);
    return yes != 0;
}

// What an accepted interaction clears.
void InteractAccepted(ObjRef me, AI_Instance* self, OBJ_GameObject* object)
{
    std::int32_t zone = 0;
    fn_ZoneB32_Set(me, &zone, 0);
    // Takes back the geometry flags that Fly sets during a leap, for an actor whose leap is cut
    // short by the interaction.
    AI_Col_ChangeGeometryFlags(object, kAllGeometry, 0);
    // From here the attacker is whoever mo_Held names, replacing any earlier one.
    Set(self, mo_Attacker, Get(self, mo_Held));
    fn_Fight_AttackDone(me, 1);
    fn_Navigation_ResetSpeedSamples(me, {});
    fn_Target_ResetSpeedSamples(me, {});
    fn_AlertA_Clear(me);
    Set(self, mi_Reaction_State, 0);
    fn_Reaction_Slide_Stop(me);
    fn_HeldWeapon_Release(me);
    fn_LookAt_ClearWeight(me);
    fn_FX_Element_SetState(me, -1, 2);
    fn_AnimFrequency_Reset(me, 1);
}

// Interaction 50: thrown down, with a free zone at the landing point for the others to keep clear.
void ThrowDown(ObjRef me, AI_Instance* self, OBJ_GameObject* object, AI_Message* reply, const AI_Message& request)
{
    if (!InteractInfo(me, 0x400))
    {
        return;
    }
    const ObjRef target = Get(self, mo_Target);
    // The current target is used only if there is one and the request came from someone other than
    // the main actor; in every other case the main actor is used.
    const ObjRef g = ObjectOf(target) && ObjectOf(request.sender) != ObjectOf(kMainActor) ? target : kMainActor;
    fn_SetTarget(me, g);
    std::int32_t answer = 0;
    // Starts the action as well as answering, and tests flag 0x400 again for callers that come to
    // it directly.
    fni_Interact_ThrowDown(me, &answer);
    reply->id = answer;
    if (answer != 1)
    {
        return;
    }
    const MATH_Vector position = Get(self, mv_Nav_Position);
    // Points from g to the actor, so the zone lies behind the actor as seen from g. With g at (2,
    // 0, 0) and the actor at (4, 0, 0) it is (1, 0, 0), and the zone is put at (5.5, 0, 0).
    const MATH_Vector away = Unit(COL_Sub(position, PositionOf(g)));
    // A zone at a point: the free-zone test handles that kind (a kind of 0 it would refuse).
    Enemies_FightManager::fn_FreeZone_Insert(
        Keys()[kFightManager], Get(self, mo_Now_Me), g, Enemies_FightManager::kZoneSphere, 0,
        COL_Add(position, COL_Mul(away, 1.5f)), 2.0f, {}, 0.4f, kLandingZoneLife, 2.0f);
    // Reached only once the throw has started; a refused one leaves the fight data as it was.
    InteractAccepted(me, self, object);
}
} // namespace

// Works on local copies of request and reply, and writes the reply on every way out, so the caller
// gets a reset message even when the request is refused.
void fnm_ActorComm_Interact(ObjRef actor, AI_Message* reply, AI_Message* request)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    AI_Message answer{};
    AI_Msg_Reset(&answer);
    if (!self || !request)
    {
        *reply = answer;
        return;
    }
    AI_Message asked = *request;
    const std::int32_t i = asked.id & kInteractionMask;
    asked.id = i;
    answer.sender = Get(self, mo_Now_Me);
    std::int32_t allowed = 0;
    // A refusal still returns the sender set above, with the rest of the reply as reset.
    fnb_ActorComm_InteractCheck(actor, &allowed, asked);
    if (allowed == 0)
    {
        *reply = answer;
        return;
    }
    if (InRange(i, 14, 44))
    {
        Set(self, mo_Attacker, asked.sender);
        fn_SetSight(actor, asked.sender, 1.0f, 1);
        if (InRange(i, 15, 17))
        {
            fn_Interact_Leap(actor, &answer, &asked);
            // Interactions 16 and 17 start the leap like 15 but answer 0; only 15 passes on the
            // leap's own answer.
            if (i != 15)
            {
                answer.id = 0;
            }
        }
        else
        {
            // The action asked for the others is not played; interaction 37 gives back a hit point there.
            std::int32_t action = -1;
            // The lookup also rewrites mb_LeapVariantA, whatever action it returns.
            fni_Interact_ActionFor(actor, &action, i, 0);
            answer.id = i == 18 ? 1 : 0;
        }
        *reply = answer;
        return;
    }
    std::int32_t zone = 0;
    switch (i)
    {
    case 1:
        Set(self, mf_Timer12, 3.0f);
        // Works as a switch: 0xA0000000 contains the tested bit 0x20000000, so a second request
        // finds it set and puts the flags back to 0.
        Set(self, mi_HurtTestFlags,
            (Get(self, mi_HurtTestFlags) & 0x20000000) != 0 ? 0 : static_cast<std::int32_t>(0xA0000000u));
        break;
    case 2:
    case 3:
        answer.id = 1;
        break;
    case 4:
    case 5:
        if (InteractInfo(actor, 0x800000))
        {
            fnm_Interact_Accept(actor, &answer);
            // The clearing depends on the reply that fnm_Interact_Accept filled in, so that call
            // has to come first.
            if (answer.id != 0)
            {
                InteractAccepted(actor, self, object);
            }
        }
        break;
    case 7:
        answer.id = 1;
        // In state 105 and in states 160 to 180 the zone is left alone, though the answer is still
        // 1.
        if (Get(self, mi_State) != 105 && !InRange(Get(self, mi_State), 160, 180))
        {
            fn_ZoneB32_Set(actor, &zone, 0);
        }
        break;
    case 50:
        ThrowDown(actor, self, object, &answer, asked);
        break;
    case 51:
        answer.id = 1;
        // The inverse of the flag ThrowDown tests: i1 is 1 when a throw would be refused for lack
        // of it.
        answer.i1 = InteractInfo(actor, 0x400) ? 0 : 1;
        break;
    case 56:
        answer.id = InteractInfo(actor, 0x1000) ? 1 : 0;
        break;
    case 57:
        fn_SetSight(actor, Get(self, mo_Held), 1.0f, 1);
        break;
    default:
        break;
    }
    *reply = answer;
}

void fni_Interact_ThrowDown(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self || !InteractInfo(actor, 0x400))
    {
        return;
    }
    Set(self, mf_Timer12, 3.0f);
    // Bit 0x20000000 is not in this value, so an interaction 1 that follows sets its own flags
    // instead of clearing them.
    Set(self, mi_HurtTestFlags, static_cast<std::int32_t>(0xC0000000u));
    std::int32_t side = 25;
    fni_Interact_SideAction(actor, &side);
    Play(actor, side);
    *out = 1;
}

// Chooses between the two throw actions by the sign of a dot product. Sight (0, 1, 0) against
// direction (0, -1, 0) gives -1 and action 25; at a right angle the product is 0 and the action is
// 26.
void fni_Interact_SideAction(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    *out = COL_Dot(Get(self, mv_Nav_Sight), Get(self, mv_Target_DirToMeXY)) < 0.0f ? 25 : 26;
}

// Resets the reply before reading the request, so the two must be separate messages, as they are
// in fnm_ActorComm_Interact.
void fn_Interact_Leap(ObjRef actor, AI_Message* reply, const AI_Message* request)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    AI_Message answer{};
    AI_Msg_Reset(&answer);
    *reply = answer;
    if (!self || !request)
    {
        return;
    }
    std::int32_t action = -1;
    fni_Interact_ActionFor(actor, &action, request->id, 0);
    std::int32_t moving = 0;
    fnb_IsLeapMoving(actor, &moving, action);
    // A refusal here leaves the reply reset and the state and behaviour untouched.
    if (moving != 0)
    {
        return;
    }
    Set(self, mi_State, 131);
    fni_Interact_ActionFor(actor, &action, request->id, 0);
    Play(actor, action);
    // With no path the actor goes straight to its attack behaviour in state 51. Otherwise state
    // 131 is picked up by bhv_Leap, which lets the action just played end before it plans the
    // flight.
    if (Get(self, mb_NoLocationPath) != 0)
    {
        Set(self, mi_State, 51);
        fn_Behaviour_Switch(actor, FunctionIn(self, mfn_Bhv_Attack));
    }
    else
    {
        Set(self, mi_State, 131);
        fn_Behaviour_Switch(actor, FunctionIn(self, mfn_Bhv_Leap));
    }
    reply->id = 1;
}

// Gives the action for an interaction number, or -1 for one without an action. Every call first
// clears mb_LeapVariantA, so even a plain lookup changes what bhv_Leap reads later.
void fni_Interact_ActionFor(ObjRef actor, std::int32_t* out, std::int32_t number, std::int32_t)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = -1;
    if (!self)
    {
        return;
    }
    Set(self, mb_LeapVariantA, 0);
    switch (number)
    {
    case 16:
    case 17:
    case 21:
        // Makes bhv_Leap go on with actions 36 and 37 after this 35, instead of the 39 and 40 that
        // follow 38.
        Set(self, mb_LeapVariantA, 1);
        *out = 35;
        break;
    case 22:
    case 28:
        Set(self, mb_LeapVariantA, 1);
        InteractInfo(actor, 0x8000);
        *out = 35;
        break;
    case 23:
        *out = InteractInfo(actor, 0x8000) ? 2 : 38;
        break;
    case 29:
        InteractInfo(actor, 0x8000);
        *out = 38;
        break;
    case 15:
    case 20:
    case 24:
        *out = 38;
        break;
    case 32:
        InteractInfo(actor, 0x8000);
        break;
    case 37:
    {
        const std::int32_t state = Get(self, mi_State);
        // Interaction 37 returns -1 in every case; its one possible effect is on hit points, and
        // that needs one of these states and an attachment in the first slot.
        if (!((InRange(state, 130, 158) || state == 165) && GetAt(self, mao_Attachment, 0) != kNoObject))
        {
            break;
        }
        const bool atFloor = InteractInfo(actor, 0x8000);
        const bool keeps = state == 133 || state == 136 || state == 137 || state == 150 || state == 151 ||
                           state == 152 || state == 154;
        const bool applies = !keeps && (!atFloor || CurrentAction(frame.object()) == 2 || state == 132 || state == 151);
        // Raises hit points from exactly 0 to 1 and leaves other values alone, so repeated
        // requests do not add up.
        if (applies && Get(self, mi_HP) == 0)
        {
            Set(self, mi_HP, 1);
        }
        break;
    }
    default:
        break;
    }
}

} // namespace scripts::Silhouette
