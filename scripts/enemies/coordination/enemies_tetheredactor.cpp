/*
 * Runs an actor that has a separate head object and a set of tethers, all enabled and disabled
 * together. bhv_FirstStart finds the body's channel objects, which fn_Head_Setup needs, so it must
 * run before bhv_Start. bhv_Start loads the saved state and, unless the actor is finished, builds
 * the head, attaches the tethers and switches on three tracks. Messages lead to fn_Hit, which
 * counts hits and chooses the action; bhv_Frame then reacts to that action, down to the
 * notifications at death. mi_Finished is the state the record carries over.
 */
#include "scripts/enemies/coordination/enemies_tetheredactor.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicinema.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfstrand.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/world/gameobject.h"
#include "scripts/camera/menuingame.h"
#include "scripts/camera/menuingame_model.h"
#include "scripts/enemies/coordination/effect_shared.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <algorithm>

namespace scripts::Enemies_TetheredActor
{
namespace
{
constexpr std::int32_t kHitId = 1;
constexpr std::int32_t kCodedId = 2;
constexpr std::int32_t kSaveId = 7;
constexpr std::int32_t kSwitchOnId = 110;
constexpr std::int32_t kSwitchOffId = 111;
// Accepted in two forms by bhv_Messages: as the message id itself, or as the parameter of message
// 2.
constexpr std::int32_t kDeathByBossCode = 574;
constexpr std::int32_t kStrand = 18;
constexpr std::int32_t kEvery = -1;
constexpr std::int32_t kHitZone = 2;
constexpr std::int32_t kChannel29 = 29;
constexpr std::int32_t kChannel30 = 30;
constexpr float kHeadTilt = -0.31415f;
constexpr const char* kNoRecordText = "Enemies_TetheredActor: no record key";

// The order must match the KeySpec list in Keys(), and kSlots stays last as the size of the cache.
enum Slot
{
    kMenu,
    kMessagesFunction,
    kFrameFunction,
    kUpdateFollowFunction,
    kSlots
};

KeyCache<kSlots>& Keys()
{
    static KeyCache<kSlots> keys({KeySpec{type::Object, MenuInGame::kObjectKey}, KeySpec{type::Function, kMessagesKey},
                                  KeySpec{type::Function, kFrameKey}, KeySpec{type::Function, kUpdateFollowKey}});
    keys.Refresh();
    return keys;
}

bool UpdateDisabled(OBJ_GameObject* object)
{
    return (static_cast<std::uint32_t>(AI_Obj_GetControlFlags(object)) & OBJ_SF_HIDDEN) != 0;
}

void FollowChannels(const AI_Instance* self)
{
    // The head's channels stay empty until fn_Tethers_Attach has found them, and until then this
    // does nothing. Both are required, so one channel is never placed without the other.
    OBJ_GameObject* head29 = ObjectOf(Get(self, mo_HeadChannel29));
    OBJ_GameObject* head30 = ObjectOf(Get(self, mo_HeadChannel30));
    if (head29 && head30)
    {
        AI_Obj_CopyPlacement(head29, ObjectOf(Get(self, mo_BodyChannel29)));
        AI_Obj_CopyPlacement(head30, ObjectOf(Get(self, mo_BodyChannel30)));
    }
}

// Every tether slot holding the object (all of them for null) gets its strands' target cleared; the
// slot is emptied.
template <class Also> void DropTethers(AI_Instance* self, OBJ_GameObject* only, Also also)
{
    for (std::uint32_t i = 0; i < mao_Tethers.count; ++i)
    {
        OBJ_GameObject* tether = ObjectOf(GetAt(self, mao_Tethers, i));
        // With an object given, the other tethers are left alone. The walk does not end at a
        // match, so an object listed twice is removed from both slots.
        if (!tether || (only && tether != only))
        {
            continue;
        }
        AI_Mdf_SetType18Target(tether, nullptr);
        // The callback runs before the slot is emptied and gets the tether itself, so it can
        // finish work on it.
        also(tether);
        SetAt(self, mao_Tethers, i, kNoObject);
    }
}
} // namespace

void fn_Record_Load(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // A result of -1 means there is no saved value, and mi_Finished keeps the one it has.
    if (const std::int32_t value = effects::LoadRunState(Get(self, mi_RecordKey), kNoRecordText); value != -1)
    {
        Set(self, mi_Finished, value);
    }
}

void fn_Record_Save(ObjRef actor)
{
    Procedure frame(actor, kModel);
    if (AI_Instance* self = frame.instance())
    {
        effects::SaveRunState(Get(self, mi_RecordKey), kNoRecordText, Get(self, mi_Finished));
    }
}

void fn_Head_Setup(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    OBJ_GameObject* head = ObjectOf(Get(self, mo_Head));
    OBJ_GameObject* channel = ObjectOf(Get(self, mo_BodyChannel29));
    if (!head || !channel)
    {
        Diag_Hook("Unable to Setup the Head of the actor");
        return;
    }
    AI_Obj_ActivateInWorld(head);
    AI_Obj_SetUpdateDisabled(head, 0);
    // The local placement is relative to the father, so the first attach has to come before it.
    // The tilt is applied while the head is detached, and the second attach binds the tilted head
    // to the channel again.
    AI_Obj_AttachToFather(head, channel);
    AI_Obj_SetLocalPlacement(head, MATH_Vector{}, {1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    AI_Obj_DetachFromFather(head);
    AI_Obj_RotateLocalX(head, kHeadTilt);
    AI_Obj_AttachToFather(head, channel);
}

void fn_Tethers_Attach(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    OBJ_GameObject* head = ObjectOf(Get(self, mo_Head));
    for (std::uint32_t i = 0; i < mao_Tethers.count; ++i)
    {
        OBJ_GameObject* tether = ObjectOf(GetAt(self, mao_Tethers, i));
        if (!tether)
        {
            continue;
        }
        // fn_Tethers_Release undoes these steps: target, strand, update and owner. A step added
        // here needs its counterpart there.
        AI_Mdf_SetType18Target(tether, frame.object());
        AI_Mdf_SetDisabled(tether, kStrand, kEvery, 0);
        AI_Obj_SetUpdateDisabled(tether, 0);
        Enemies::fn_SetOwner(RefOf(tether), actor);
        // Looked up inside the loop, so the head's channels are set only when there is at least
        // one tether. Without tethers FollowChannels stays idle.
        Set(self, mo_HeadChannel30, RefOf(AI_Ani_GetChannelObject(head, kChannel30)));
        Set(self, mo_HeadChannel29, RefOf(AI_Ani_GetChannelObject(head, kChannel29)));
    }
}

// Passing null makes DropTethers take every filled slot. The slots are empty afterwards, so a
// second call finds nothing to release.
void fn_Tethers_Release(ObjRef actor)
{
    Procedure frame(actor, kModel);
    if (AI_Instance* self = frame.instance())
    {
        DropTethers(self, nullptr,
                    [&](OBJ_GameObject* tether)
                    {
                        AI_Mdf_SetDisabled(tether, kStrand, kEvery, 1);
                        AI_Obj_SetUpdateDisabled(tether, 1);
                        Enemies::fn_ReleaseOwner(RefOf(tether), actor);
                    });
    }
}

void fn_Tether_Remove(ObjRef actor, ObjRef object)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // The null test is essential: null would mean every tether to DropTethers. Unlike
    // fn_Tethers_Release, this leaves the removed object's strand, update state and owner as they
    // are.
    if (OBJ_GameObject* removed = ObjectOf(object); self && removed)
    {
        DropTethers(self, removed, [](OBJ_GameObject*) {});
    }
}

void fn_Reference_Remove(ObjRef actor, ObjRef object)
{
    fn_Tether_Remove(actor, object);
}

void fn_SetEnabled(ObjRef actor, std::int32_t on)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // The natives take a disable flag, so the argument is inverted; any non-zero value enables.
    const std::int32_t disabled = on == 0 ? 1 : 0;
    AI_Obj_SetUpdateDisabled(frame.object(), disabled);
    AI_Obj_SetUpdateDisabled(ObjectOf(Get(self, mo_Head)), disabled);
    for (std::uint32_t i = 0; i < mao_Tethers.count; ++i)
    {
        AI_Obj_SetUpdateDisabled(ObjectOf(GetAt(self, mao_Tethers, i)), disabled);
    }
}

void fn_Hit(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // With three hits to take, the first leaves 2 and plays the reaction, the second leaves 1 and
    // opens the final window, and the third leaves 0 and starts the death. Hits after that are
    // ignored.
    const std::int32_t left = Get(self, mi_HitsLeft);
    if (left == 0)
    {
        return;
    }
    // Tested on the count before this hit, so the window opens as the last hit becomes due. An
    // actor configured with a single hit dies without one.
    if (left == 2)
    {
        Set(self, mf_FinalHitWindow, kFinalHitWindow);
    }
    Set(self, mi_HitsLeft, left - 1);
    AI_Act_SetAction(frame.object(), left == 1 ? kDeath : kHitReaction);
}

void fn_Death_Notify(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    for (std::uint32_t i = 0; i < mao_NotifyTarget.count; ++i)
    {
        OBJ_GameObject* target = ObjectOf(GetAt(self, mao_NotifyTarget, i));
        if (!target)
        {
            continue;
        }
        const std::int32_t code = GetAt(self, mai_NotifyCode, i);
        AI_Message message{};
        message.sender = actor;
        // Codes 0 and 1 become the switch messages without a parameter. Any other code is sent as
        // the parameter of message 2: code 35 gives id 2 with i1 35.
        message.id = code == 0 ? kSwitchOnId : code == 1 ? kSwitchOffId : kCodedId;
        message.i1 = code == 0 || code == 1 ? 0 : code;
        if (const float delay = GetAt(self, maf_NotifyDelay, i); delay != 0.0f)
        {
            AI_Msg_SendDelayed(target, &message, delay);
        }
        else
        {
            AI_Msg_Send(target, &message);
        }
    }
}

void fn_SwitchOn(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // A finished actor cannot be switched on again, and one already active is left as it is.
    if (self && Get(self, mi_Finished) == 0 && Get(self, mi_Active) == 0)
    {
        Set(self, mi_Active, 1);
        fn_SetEnabled(actor, 1);
    }
}

void fn_SwitchOff(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // Switching off is final: it marks the actor finished, which fn_Record_Save stores and
    // bhv_Start honours later. An actor that was never switched on ignores the message and stays
    // usable.
    if (self && Get(self, mi_Finished) == 0 && Get(self, mi_Active) != 0)
    {
        Set(self, mi_Finished, 1);
        Set(self, mi_Active, 0);
        fn_SetEnabled(actor, 0);
    }
}

void fn_PlayDeathByBoss(ObjRef actor)
{
    Procedure frame(actor, kModel);
    Diag_Hook("-  Playing Death by Boss  - ");
    AI_Video_PlayFile(kDeathByBossVideo, 1, 0);
    MenuInGame::fn_OpenGameOverPage(Keys()[kMenu]);
}

int bhv_Messages()
{
    OBJ_GameObject* me = AI_CurObject;
    const ObjRef actor = RefOf(me);
    ForEachMessage(me,
                   [&](const AI_Message& m)
                   {
                       if (m.id == kHitId)
                       {
                           fn_Hit(actor);
                       }
                       else if (m.id == kDeathByBossCode || (m.id == kCodedId && m.i1 == kDeathByBossCode))
                       {
                           fn_PlayDeathByBoss(actor);
                       }
                       else if (m.id == kSaveId && m.i1 == 1)
                       {
                           fn_Record_Save(actor);
                       }
                       else if (m.id == kSwitchOnId)
                       {
                           fn_SwitchOn(actor);
                       }
                       else if (m.id == kSwitchOffId)
                       {
                           fn_SwitchOff(actor);
                       }
                   });
    return kGoOn;
}

int bhv_FirstStart()
{
    OBJ_GameObject* me = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    AI_Msg_EnableReceive(me);
    AI_Col_SetZoneUserByte(me, kHitZone, 1);
    // Only the first wait is random; later ones use mf_IdlePeriod.
    Set(self, mf_IdleTimer, AI_Rand_Float(2.0f, 5.0f));
    Set(self, mo_BodyChannel30, RefOf(AI_Ani_GetChannelObject(me, kChannel30)));
    Set(self, mo_BodyChannel29, RefOf(AI_Ani_GetChannelObject(me, kChannel29)));
    // Cleared here so that FollowChannels does nothing until fn_Tethers_Attach fills them in.
    Set(self, mo_HeadChannel30, kNoObject);
    Set(self, mo_HeadChannel29, kNoObject);
    return kGoOn;
}

int bhv_Start()
{
    OBJ_GameObject* me = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef actor = RefOf(me);
    AI_Act_SetAction(me, kIdle);
    // Disabling comes before the record is read, so an actor found finished stays disabled when
    // the function returns below. Others wait in this state for fn_SwitchOn.
    fn_SetEnabled(actor, 0);
    fn_Record_Load(actor);
    if (Get(self, mi_Finished) != 0)
    {
        return kGoOn;
    }
    fn_Head_Setup(actor);
    fn_Tethers_Attach(actor);
    Set(self, mi_HitsLeft, Get(self, mi_HitCount));
    fn_Record_Load(actor);
    KeyCache<kSlots>& keys = Keys();
    // The tracks come last, after the head, the tethers and the hit count are ready for the
    // handlers. A finished actor does not get this far.
    AI_Flow_SwitchTrack(0, keys.Function(kMessagesFunction));
    AI_Flow_SwitchTrack(2, keys.Function(kFrameFunction));
    AI_Flow_SwitchTrack(4, keys.Function(kUpdateFollowFunction));
    return kGoOn;
}

int bhv_Release()
{
    const ObjRef actor = RefOf(AI_CurObject);
    // The state is saved before the tethers are let go.
    fn_Record_Save(actor);
    fn_Tethers_Release(actor);
    return kGoOn;
}

int bhv_Frame()
{
    OBJ_GameObject* me = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    FollowChannels(self);
    const float dt = AI_Time_GetFrameTime();
    if (const float window = Get(self, mf_FinalHitWindow); window > 0.0f)
    {
        const float left = window - dt;
        Set(self, mf_FinalHitWindow, left);
        // With one hit left and the window used up, the count goes back to 2, and the next hit
        // opens a new window. If the actor has already died the count is 0 and stays so.
        if (left <= 0.0f && Get(self, mi_HitsLeft) > 0)
        {
            // The last hit came too late: two hits are needed again.
            Set(self, mi_HitsLeft, std::max(Get(self, mi_HitsLeft), 2));
            Set(self, mf_FinalHitWindow, 0.0f);
        }
    }
    const std::int32_t action = AI_Act_GetAction(me);
    if (action == kIdle)
    {
        const float idle = Get(self, mf_IdleTimer) - dt;
        Set(self, mf_IdleTimer, idle);
        if (idle <= 0.0f)
        {
            Set(self, mf_IdleTimer, Get(self, mf_IdlePeriod));
            // The upper bound is excluded, so the draw is 0 or 1 and both kinds of idle are
            // equally likely. The variation's byte is 1 or 2 by the same rule.
            if (AI_Rand_Int(0, 2) != 0)
            {
                AI_Act_SetAction(me, kIdleVariation);
                AI_Ani_SetAuxByte(me, AI_Rand_Int(1, 3));
            }
            else
            {
                AI_Act_SetAction(me, kIdleOther);
            }
        }
    }
    else if (action == kDeath)
    {
        // Stopping the track right after makes the notifications go out once; otherwise they would
        // be sent on each frame the death action lasts.
        fn_Death_Notify(RefOf(me));
        AI_Flow_StopCurrentTrack();
    }
    else if (AI_Act_IsActionEnded(me) != 0)
    {
        AI_Act_SetAction(me, kIdle);
    }
    return kGoOn;
}

int bhv_Follow()
{
    FollowChannels(AI_CurInstance);
    return kGoOn;
}

int bhv_UpdateFollow()
{
    OBJ_GameObject* me = AI_CurObject;
    OBJ_GameObject* head = ObjectOf(Get(AI_CurInstance, mo_Head));
    if (!head)
    {
        return kGoOn;
    }
    // The actor's own state leads. When the head differs from it, fn_SetEnabled brings the head
    // and all tethers into line; when the two agree nothing is called.
    const bool mine = UpdateDisabled(me);
    const bool heads = UpdateDisabled(head);
    if (mine && !heads)
    {
        fn_SetEnabled(RefOf(me), 0);
    }
    else if (!mine && heads)
    {
        fn_SetEnabled(RefOf(me), 1);
    }
    return kGoOn;
}

int bhv_Save()
{
    fn_Record_Save(RefOf(AI_CurObject));
    return kGoOn;
}

} // namespace scripts::Enemies_TetheredActor
