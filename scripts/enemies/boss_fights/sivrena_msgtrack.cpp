// The boss model's message track (hurts, animation events, cinematic events, holding and dropping, the
// push, reactivation and deactivation), the switches of its five body effect elements and the fixed
// placement of Torveli's hands.
#include "scripts/enemies/boss_fights/sivrena_life.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aisound.h"
#include "scripts/enemies/boss_fights/sivrena.h"
#include "scripts/enemies/boss_fights/sivrena_actions.h"
#include "scripts/enemies/boss_fights/sivrena_answers.h"
#include "scripts/enemies/boss_fights/sivrena_body.h"
#include "scripts/enemies/boss_fights/sivrena_cinematic.h"
#include "scripts/enemies/boss_fights/sivrena_held.h"
#include "scripts/enemies/boss_fights/sivrena_hurthandling.h"
#include "scripts/enemies/boss_fights/sivrena_messages.h"
#include "scripts/enemies/boss_fights/sivrena_shared.h"
#include "scripts/enemies/boss_fights/sivrena_staging.h"
#include "scripts/enemies/boss_fights/sivrena_visuals.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"

namespace scripts::Sivrena
{
namespace
{
// These ids are matched against the id of a message in Handle; the event within a kind travels in
// i1. The two numberings are separate, so id 2 (an animation event) has nothing to do with i1
// equal to 2 in a cinematic message.
constexpr std::int32_t kMsgHurt = 1;
constexpr std::int32_t kMsgEvent = 2;
constexpr std::int32_t kMsgCinematic = 7;
constexpr std::int32_t kMsgRequest = 8;
constexpr std::int32_t kMsgPush = 10;
constexpr std::int32_t kMsgOnline = 110;
constexpr std::int32_t kMsgOffline = 111;
constexpr std::int32_t kOfflineMusicRow = 1;

// An element index from a message: outside 0 to 10 it becomes 0.
std::int32_t Element(std::int32_t parameter)
{
    // -1 must not get through, because fn_FX_SetOn and fn_FX_Fade read it as all elements: a
    // message that carries -1 touches element 0 alone. 7 passes unchanged.
    return parameter < 0 || parameter > 10 ? 0 : parameter;
}

bool InCinematic(const AI_Instance* self)
{
    return Get(self, mi_Cinematic_Mode) == 2;
}

// i1 picks the event, i2 carries an element or a slide kind, and f1, f2 and vec1 carry the values.
// While the special behaviour runs, the events that switch an element on (213, 224) are ignored,
// but those that switch it off (214, 225) still go through, so an effect can be ended whatever the
// boss is doing.
void AnimationEvent(ObjRef me, AI_Instance* self, const AI_Message& m)
{
    const bool special = RunsBehaviour(self, mfn_Bhv_Special);
    switch (m.i1)
    {
    case 213:
        if (!special)
        {
            fn_Attack_ClearHits(me);
            // fn_FX_SetOn has its own gate on mi_State, so outside its states this event clears
            // the hits and leaves the effects as they were.
            fn_FX_SetOn(me, Element(m.i2));
        }
        break;
    case 214:
        fn_Attack_ClearHits(me);
        // Element never yields -1, so this takes the single-element way through fn_FX_Fade and
        // does not start the flash.
        fn_FX_Fade(me, Element(m.i2));
        break;
    case 224:
        if (!special)
        {
            // This goes straight to the element's setter, past both the mi_State gate and the test
            // for state 0 that fn_FX_SetOn makes.
            fn_FX_Element_SetState(me, Element(m.i2), 1);
        }
        break;
    case 225:
        fn_FX_Element_SetState(me, Element(m.i2), 2);
        break;
    case 552:
        if (m.f1 == 0.0f)
        {
            Diag_Hook("");
        }
        // The navigation copy names this same variable as its turnHold, so the value stored here
        // also reaches the shared navigation code.
        Set(self, mf_Turn_Hold, m.f1);
        break;
    case 560:
        if (m.i2 == 5)
        {
            // Kind 5 slides along the sight as it is at the moment of the event, with f2 passed
            // twice; the other kinds hand i2 on and use fixed values in its place.
            fn_Reaction_Slide_Set(me, 1, 1, Get(self, mv_Nav_Sight), m.f1, m.f2, m.f2, 40.0f);
        }
        else
        {
            fn_Reaction_Slide_Start(me, m.i2, Get(self, mo_Target) != kNoObject ? 1 : 3, m.f1, 60.0f, 60.0f);
        }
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

// The state and the health are read once, before the switch, so a case goes by what held when the
// message came, even after a call such as fn_Cinematic_Leave has run.
void CinematicEvent(ObjRef me, AI_Instance* self, const AI_Message& m)
{
    const std::int32_t state = Get(self, mi_Cinematic_State);
    const bool alive = Get(self, mi_HP) > 0;
    switch (m.i1)
    {
    case 2:
        // The body is frozen only inside a cinematic, and not in states 3 and 4, where it must go
        // on updating.
        if (InCinematic(self) && state != 3 && state != 4)
        {
            fn_Updates_Enable(me, 0);
        }
        break;
    case 3:
        // An offline boss is left alone altogether: no updates, no action and no placing of the
        // hands.
        if (Get(self, mi_Mode) == kModeOffline)
        {
            break;
        }
        if (InCinematic(self) && alive)
        {
            fn_Updates_Enable(me, 1);
            fn_Cinematic_Leave(me, 1);
        }
        // This does not depend on the cinematic test above: a living boss with a target is turned
        // to it and put into action 5 even if it was not in a cinematic.
        if (Get(self, mo_Target) != kNoObject && alive)
        {
            fn_SetSight(me, Get(self, mo_Target), 1.0f, 0);
            fn_Action_Change(me, 5, -1, 1, 1);
        }
        fn_Torveli_PlaceHands(me);
        break;
    case 9:
        fnm_Cinematic_Start(me, m);
        break;
    case 10:
        // Updates come back only from states 1 and 2 and only for a living boss, while the
        // cinematic is ended in any case. Event 8 ends it too but leaves the updates as they are.
        if ((state == 1 || state == 2) && alive)
        {
            fn_Updates_Enable(me, 1);
        }
        fn_Cinematic_End(me);
        break;
    case 8:
        fn_Cinematic_End(me);
        break;
    default:
        break;
    }
}

void Request(ObjRef me, AI_Instance* self, const AI_Message& m)
{
    switch (m.i1)
    {
    case 170:
        fn_Hold_Attach(me, Get(self, mo_Held) != kNoObject ? 1 : 0);
        break;
    case 171:
        fn_Weapon_Drop(me);
        break;
    case 165:
        // The type 47 entries are addressed on the pelvis object, not on the boss;
        // fn_Updates_Enable resets entries 1 to 3 on the same object.
        if (OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Bone_Pelvis)))
        {
            AI_Mdf_TriggerType47Entry(pelvis, m.i2);
        }
        break;
    default:
        break;
    }
}

// Works only from the set-up or online mode with health left. Once mi_Mode is offline a repeated
// message returns at the first test, so the remains are not copied and the music is not requested
// a second time.
void Offline(ObjRef me, AI_Instance* self, OBJ_GameObject* object)
{
    const std::int32_t mode = Get(self, mi_Mode);
    if ((mode != kModeSetUp && mode != kModeOnline) || Get(self, mi_HP) <= 0)
    {
        return;
    }
    fn_Mode_Set(me, kModeOffline);
    OBJ_GameObject* remains = ObjectOf(Get(self, mo_Remains));
    OBJ_GameObject* now = ObjectOf(Get(self, mo_Now_Me));
    // Both are needed, the remains as the pattern and the boss for the place. If either is gone
    // only the copy is skipped; the music request below still goes out.
    if (remains && now)
    {
        if (OBJ_GameObject* copy = AI_Obj_Duplicate(remains, PositionOf(Get(self, mo_Now_Me)), now))
        {
            AI_Obj_SetWorldToMain(copy);
        }
    }
    AI_Snd_MusicRequest(object, kOfflineMusicRow, Keys()[kOfflineMusic]);
}

// Opens the model's frame for the object and sends the message to the handler of its kind. Without
// an instance the message is dropped, so the handlers can rely on self not being null.
void Handle(ObjRef me, const AI_Message& m)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    switch (m.id)
    {
    case kMsgHurt:
    {
        // fnm_Hurt needs somewhere to write its answer; nothing here reads it, and it ends with
        // this block.
        AI_Message answer{};
        fnm_Hurt(me, &answer, m);
        break;
    }
    case kMsgEvent:
        AnimationEvent(me, self, m);
        break;
    case kMsgCinematic:
        CinematicEvent(me, self, m);
        break;
    case kMsgRequest:
        Request(me, self, m);
        break;
    case kMsgPush:
        if (m.i1 == 1)
        {
            fn_Target_Push(me);
        }
        break;
    case kMsgOnline:
        // A boss without health is not brought back. Otherwise both modes are run through in order
        // within the one message, set-up before online, and the updates are switched on last.
        if (Get(self, mi_HP) > 0)
        {
            Set(self, mi_Deactivated, 0);
            fn_Mode_Set(me, kModeSetUp);
            fn_Mode_Set(me, kModeOnline);
            fn_Updates_Enable(me, 1);
        }
        break;
    case kMsgOffline:
        Offline(me, self, frame.object());
        break;
    default:
        break;
    }
}

// The elements the index names: all five for -1, else the one (an index past them is the kit's to refuse).
template <class Each> void Elements(std::int32_t index, Each each)
{
    if (index != -1)
    {
        each(index);
        return;
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kAttachments); ++i)
    {
        each(i);
    }
}
} // namespace

int bhv_Messages()
{
    const ObjRef me = RefOf(AI_CurObject);
    ForEachMessage(AI_CurObject, [&](const AI_Message& message) { Handle(me, message); });
    return kGoOn;
}

void fn_FX_SetOn(ObjRef actor, std::int32_t index)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t state = Get(self, mi_State);
    // Elements may be switched on only in states 161, 162 and 200 to 300, both ends included: 250
    // passes, 163 returns.
    if (state != 161 && state != 162 && (state < 200 || state > 300))
    {
        return;
    }
    Elements(index,
             [&](std::int32_t i)
             {
                 // State 0 is kept, so an empty slot is not lit: ForgetWeapon writes 0 when the
                 // attachment is lost.
                 if (GetAt(self, mai_FX_State, i) != 0)
                 {
                     SetAt(self, mai_FX_State, i, 1);
                 }
             });
}

void fn_FX_Fade(ObjRef actor, std::int32_t index)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    Elements(index,
             [&](std::int32_t i)
             {
                 if (GetAt(self, mai_FX_State, i) != 0)
                 {
                     SetAt(self, mai_FX_State, i, 2);
                 }
             });
    // The loop has only marked the states with 2. For all elements one flash follows; for a single
    // one the refresh, with on at 0, asks its setter for state 2.
    if (index == -1)
    {
        fn_FX_Flash_Start(actor);
    }
    else
    {
        fn_FX_Element_Refresh(actor, index, 0);
    }
}

// Any nonzero on asks for state 1, and 0 asks for state 2. A single index is set without a look at
// its present state, while -1 passes over the elements in state 0.
void fn_FX_Element_Refresh(ObjRef actor, std::int32_t index, std::int32_t on)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t wanted = on != 0 ? 1 : 2;
    if (index != -1)
    {
        fn_FX_Element_SetState(actor, index, wanted);
        return;
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kAttachments); ++i)
    {
        if (GetAt(self, mai_FX_State, i) != 0)
        {
            fn_FX_Element_SetState(actor, i, wanted);
        }
    }
}

void fn_Target_Push(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // The push travels as a hurt message to the target. Its kind and force are read from the
    // instance at this moment, so they must be set before the push message is handled.
    fn_Msg_SendHurt(actor, Get(self, mo_Target), 4, 3, 5, 5, 2, Get(self, mi_Push_Kind), Get(self, mf_Push_Force),
                    MATH_Vector{}, Get(self, mv_Nav_Position), 0.0f);
}

void fn_Torveli_PlaceHands(ObjRef actor)
{
    Procedure frame(actor, kModel);
    if (!IsTorveli(frame.instance()))
    {
        return;
    }
    struct Hand
    {
        std::int32_t child;
        MATH_Vector position, x, y, z;
    };
    // Each row holds a channel, a position and three axes. The axes are of unit length and square
    // to each other (0.146, -0.9873, -0.0622 gives 0.021 + 0.975 + 0.004 = 1), so a changed axis
    // needs the other two changed with it, or the hand is skewed or scaled.
    constexpr Hand kHands[] = {
        {10,
         {-0.0266f, 0.0293f, 0.0324f},
         {0.146f, -0.9873f, -0.0622f},
         {-0.9892f, -0.1451f, -0.0183f},
         {0.009f, 0.0642f, -0.9979f}},
        {11,
         {0.0222f, -0.0229f, -0.0266f},
         {-0.3402f, 0.9366f, -0.0839f},
         {-0.9388f, -0.3435f, -0.0271f},
         {-0.0446f, 0.0691f, 0.9966f}},
    };
    for (const Hand& hand : kHands)
    {
        if (OBJ_GameObject* child = AI_Ani_GetChannelObject(frame.object(), hand.child))
        {
            AI_Obj_SetLocalPlacement(child, hand.position, hand.x, hand.y, hand.z);
        }
    }
}

} // namespace scripts::Sivrena
