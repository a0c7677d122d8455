// The Silhouette's message track: hurts, animation and script events (throws, weapons made, turn windows,
// slides, alerts), appearance and cinematic events, requests, and the two messages that take it out of the
// fight and bring it back; newest first.
#include "scripts/enemies/silhouette/silhouette.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/common/common_values.h"
#include "scripts/enemies/silhouette/silhouette_answers.h"
#include "scripts/enemies/silhouette/silhouette_held.h"
#include "scripts/enemies/silhouette/silhouette_shared.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"

namespace scripts::Silhouette
{
namespace
{
using common::InRange;

// The message ids bhv_Messages handles; a message with another id is passed over without effect.
constexpr std::int32_t kIdHurt = 1;
constexpr std::int32_t kIdEvent = 2;
constexpr std::int32_t kIdLife = 7;
constexpr std::int32_t kIdRequest = 8;
constexpr std::int32_t kIdOnline = 110;
constexpr std::int32_t kIdOffline = 111;
constexpr std::int32_t kVanishCode = 575;

// A weapon made from the template in the hand channel of the slot, unless the slot holds one.
void MakeWeapon(ObjRef me, AI_Instance* self, OBJ_GameObject* object, std::int32_t slot)
{
    // The slot comes straight from the message, so it is checked before it indexes mao_Attachment,
    // which is used here with slots 0 to 2.
    if (slot < 0 || slot > 2)
    {
        ReportIndexOutOfRange(slot, 3);
        return;
    }
    // A filled slot is left alone, so a repeated event 286 makes no second weapon and does not
    // replace the first.
    if (GetAt(self, mao_Attachment, slot) != kNoObject)
    {
        return;
    }
    // Slots 0, 1 and 2 use channels 10, 11 and 12.
    OBJ_GameObject* hand = AI_Ani_GetChannelObject(object, slot + 10);
    if (!hand)
    {
        Diag_Hook("Silhouette: no hand channel for the weapon", {static_cast<float>(slot)});
    }
    // Without its hand channel the weapon is made at the actor.
    const MATH_Vector at = hand ? PositionOf(RefOf(hand)) : PositionOf(me);
    OBJ_GameObject* copy = AI_Obj_Duplicate(ObjectOf(Get(self, mo_WeaponTemplate)), at, ObjectOf(Get(self, mo_Now_Me)));
    if (copy)
    {
        // Reached only when the duplicate was made; otherwise the slot stays empty and a later
        // event 286 can try again.
        fn_Weapon_Set(me, slot, RefOf(hand), RefOf(copy), 1);
    }
}

void OnEvent(ObjRef me, AI_Instance* self, OBJ_GameObject* object, const AI_Message& m)
{
    switch (m.i1)
    {
    case 281:
        // The message counts attacks from 0 and the attack states start at 60, so an i2 of 5 gives
        // state 65. The sum wraps on overflow. The state is written first, so it is in place when
        // the behaviour is switched; request 171 does the same.
        Set(self, mi_State, WrappingSum(m.i2, 60));
        fn_Behaviour_Switch(me, FunctionIn(self, mfn_Bhv_Attack));
        break;
    case 286:
        MakeWeapon(me, self, object, m.i2);
        break;
    case 527:
        Diag_Hook("Silhouette: event 527");
        break;
    case 552:
        // A window of 0 is only reported; it is still stored below like any other value.
        if (m.f1 == 0.0f)
        {
            Diag_Hook("Silhouette: turn window of 0");
        }
        Set(self, mf_TurnWindow, m.f1);
        break;
    case 560:
        // The third argument depends on the target: 1 when there is one, 3 when there is none.
        fn_Reaction_Slide_Start(me, m.i2, Get(self, mo_Target) != kNoObject ? 1 : 3, m.f1, 60.0f, 60.0f);
        break;
    case 570:
        fn_Alert_SetB(me, m.vec1);
        break;
    case 571:
        fn_Alert_SetA(me, m.vec1);
        break;
    default:
        break;
    }
}

void OnLife(ObjRef me, AI_Instance* self, const AI_Message& m)
{
    std::int32_t appearing = 0;
    switch (m.i1)
    {
    case 3:
        // Only appear mode 2 starts a fall on this event; in other modes it does nothing.
        if (Get(self, mi_AppearMode) == 2)
        {
            fn_Fall_Start(me, 1);
        }
        break;
    case 8:
        fn_Appear_Start(me);
        break;
    case 9:
        fn_Appear_Setup(me, m);
        break;
    case 10:
        // Unlike event 8, which starts the appearance unconditionally, event 10 asks first and
        // only reports when no appearance is under way.
        fnb_IsAppearing(me, &appearing);
        if (appearing != 0)
        {
            fn_Appear_Start(me);
        }
        else
        {
            Diag_Hook("Silhouette: appearance start while not appearing");
        }
        break;
    default:
        break;
    }
}

void OnRequest(ObjRef me, AI_Instance* self, const AI_Message& m)
{
    OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Bone_Pelvis));
    const std::int32_t state = Get(self, mi_State);
    switch (m.i1)
    {
    case 101:
        // A nonzero i2 ends the Silhouette at once, unless it is already in states 165 to 168. A
        // zero i2 is the opposite case: it acts only in those states and in 179 and 180.
        if (m.i2 != 0)
        {
            if (!InRange(state, 165, 168))
            {
                Set(self, mi_HP, 0);
                Set(self, mi_State, kStateDead);
                // The Dead step of bhv_Reaction destroys the object once this timer is at 0, so a
                // timer of 0 here leaves no wait.
                Set(self, mf_DeathTimer, 0.0f);
                fn_Behaviour_Switch(me, FunctionIn(self, mfn_Bhv_Special));
            }
        }
        else if (InRange(state, 165, 168) || state == 179 || state == 180)
        {
            fn_Kill_ByObject(me, Get(self, mo_DuplicateBody), 1);
            fn_Kill_ByObject(me, Get(self, mo_Bone_Pelvis), 1);
            // The state was read before the switch, so this test still sees the state the request
            // arrived in, whatever the two kill calls did.
            if (state == 167)
            {
                fn_Template_SpawnAtActor(me);
            }
        }
        break;
    case 160:
    case 161:
        AI_Mdf_TriggerType47Entry(pelvis, 1);
        break;
    case 165:
        AI_Mdf_TriggerType47Entry(pelvis, m.i2);
        break;
    case 170:
        // An i2 of 1 takes the held weapon in hand and 0 only writes state 3401, without switching
        // the behaviour; other values do nothing.
        if (m.i2 == 1)
        {
            fn_Weapon_TakeInHand(me, Get(self, mo_Weapon_Held));
        }
        else if (m.i2 == 0)
        {
            Set(self, mi_State, 3401);
        }
        break;
    case 171:
        Set(self, mi_State, WrappingSum(m.i2, 60));
        fn_Behaviour_Switch(me, FunctionIn(self, mfn_Bhv_Attack));
        break;
    case 172:
        fn_Weapon_ReleaseAll(me, 1);
        break;
    default:
        break;
    }
}

// Undoes OutOfTheFight, and only for a living Silhouette in offline mode, so an online message
// that comes twice or was never preceded by an offline one changes nothing.
void BackIntoTheFight(ObjRef me, AI_Instance* self)
{
    if (Get(self, mi_ActorMode) != kModeOffline || Get(self, mi_HP) <= 0)
    {
        return;
    }
    Diag_Hook("Silhouette: back into the fight");
    OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Bone_Pelvis));
    // Entry 100 is the one OutOfTheFight triggers on the pelvis; it is reset before entry 40 is
    // triggered.
    AI_Mdf_ResetType47(pelvis, 100);
    AI_Mdf_TriggerType47Entry(pelvis, 40);
    Set(self, mi_FrameCount, 0);
    // The mode goes from offline to online and then to fighting, rather than straight to fighting,
    // so fn_SetActorMode handles both steps.
    fn_SetActorMode(me, kModeOnline);
    fn_SetActorMode(me, kModeFighting);
    fn_Body_ParticlesOn(me, 1);
}

void OutOfTheFight(ObjRef me, AI_Instance* self)
{
    const std::int32_t mode = Get(self, mi_ActorMode);
    // Only the online and fighting modes can be left this way, so a second offline message finds
    // the mode already offline and makes no second vanish copy.
    if ((mode != kModeOnline && mode != kModeFighting) || Get(self, mi_HP) <= 0)
    {
        return;
    }
    Diag_Hook("Silhouette: out of the fight");
    fn_SetActorMode(me, kModeOffline);
    OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Bone_Pelvis));
    AI_Mdf_TriggerType47Entry(pelvis, 100);
    OBJ_GameObject* vanish = ObjectOf(Get(self, mo_VanishTemplate));
    // The mode and the pelvis effect have already changed by now, so a missing template costs only
    // the vanish copy.
    if (!vanish)
    {
        return;
    }
    // The copy is made at the origin and gets its world and then the pelvis position below, before
    // event 575 is sent to it and its entry 0 is triggered.
    OBJ_GameObject* copy = AI_Obj_Duplicate(vanish, {}, ObjectOf(Get(self, mo_Now_Me)));
    if (!copy)
    {
        return;
    }
    AI_Obj_SetWorldToMain(copy);
    AI_Obj_SetPosition(copy, PositionOf(RefOf(pelvis)));
    AI_Msg_SendId(copy, kIdEvent, kVanishCode);
    AI_Mdf_TriggerType47Entry(copy, 0);
}
} // namespace

// Hands each message of the current object to the handler for its id. The track returns kGoOn in
// every case, so no message stops the tracks that follow.
int bhv_Messages()
{
    // Object and instance are read once, so all messages of a pass are handled against the same
    // pair.
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    ForEachMessage(object,
                   [&](const AI_Message& m)
                   {
                       // fni_Hurt needs somewhere to put its answer; the value is not read
                       // afterwards.
                       std::int32_t answer = 0;
                       switch (m.id)
                       {
                       case kIdHurt:
                           fni_Hurt(me, &answer, m);
                           break;
                       case kIdEvent:
                           OnEvent(me, self, object, m);
                           break;
                       case kIdLife:
                           OnLife(me, self, m);
                           break;
                       case kIdRequest:
                           OnRequest(me, self, m);
                           break;
                       case kIdOnline:
                           BackIntoTheFight(me, self);
                           break;
                       case kIdOffline:
                           OutOfTheFight(me, self);
                           break;
                       default:
                           break;
                       }
                   });
    return kGoOn;
}

} // namespace scripts::Silhouette
