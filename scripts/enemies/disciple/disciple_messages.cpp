// The Disciple's message track and the procedures only it calls: kills, online and offline, weapons and
// visuals, the slide, push and move requests and the cinematic handlers.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aisound.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/player/talvan.h"

#include <algorithm>

namespace scripts::Disciple
{
namespace
{
// Takes the Disciple's messages, sorts them by id and then by the sub-code in i1, and turns them
// into calls on the weapon, body, mode and cinematic procedures. Move, push and slide messages do
// not move the Disciple here: they leave a request in instance variables. The cinematic handlers
// share mi_Cinematic_State: setup puts it at 1, or 2 when the scene starts at once, ending moves
// it to 3 or 4, stopping can set 5, and a direct start sets 7. The procedures after the track open
// their own frame from the ObjRef, so they do not depend on the current object.
constexpr std::int32_t kMsgHurt = 1;
constexpr std::int32_t kMsgWeapons = 2;
constexpr std::int32_t kMsgCinematic = 7;
constexpr std::int32_t kMsgBody = 8;
constexpr std::int32_t kMsgOnline = 110;
constexpr std::int32_t kMsgOffline = 111;
// Message 560 asks for limits of 60 and 60; std::min in fn_Reaction_Slide brings both down to this
// value.
constexpr float kSlideCap = 20.0f;

// A slot index from a message: 0 when it names none of 0 to 10.
std::int32_t MessagesSlotOf(const AI_Message& m)
{
    // Both ends count: 10 stays 10, while 11 and -1 become 0, so an index out of range acts on
    // slot 0 instead of being dropped.
    return m.i2 >= 0 && m.i2 <= 10 ? m.i2 : 0;
}

void BodyEntry(AI_Instance* self, std::int32_t entry)
{
    // With no body object the entry is dropped silently, so callers need no check of their own.
    if (OBJ_GameObject* body = ObjectOf(Get(self, o_BodyChannel)))
    {
        AI_Mdf_TriggerType47Entry(body, entry);
    }
}

// States in which MessagesKill may strip the body and release the weapon. 170 to 178 are not among
// them, although a forced kill leaves those states alone too.
bool Dying(std::int32_t state)
{
    return state == 134 || InRange(state, 164, 169) || state == 179 || state == 180;
}

// A nonzero i2 forces death; zero asks for the clean-up of a Disciple already in a dying state.
// The state is read once at the top, so the 167 test further down uses the value found on arrival,
// whatever the body calls do in between.
void MessagesKill(ObjRef me, AI_Instance* self, const AI_Message& m, std::int32_t actionAtStart)
{
    const std::int32_t state = Get(self, mi_State);
    if (m.i2 != 0)
    {
        // State 150 is killed, while 160 to 181 and 190 keep even their health untouched.
        if (!InRange(state, 164, 169) && !InRange(state, 160, 181) && state != 190)
        {
            fn_HP_Set(me, 0);
            fn_Die(me, 15, 0);
        }
        return;
    }
    if (!Dying(state))
    {
        return;
    }
    fn_Body_Kill(me, Get(self, o_BodyCopyChannel), 1);
    fn_Body_Kill(me, Get(self, o_BodyChannel), 1);
    if (state == 167)
    {
        fn_DeathDrop(me);
    }
    fn_Weapon_Release(me);
    AI_Col_ChangeGeometryFlags(ObjectOf(me), 0, -1);
    // This is the action from before the first message of the pass was handled, so an earlier
    // message or the release just above cannot alter the answer.
    if (actionAtStart == 110)
    {
        AI_Snd_MusicRequest(ObjectOf(me), 1, Keys()[kFinishSound]);
    }
}

void BackOnline(ObjRef me, AI_Instance* self)
{
    // Health is tested besides the mode, so a Disciple without health stays offline. A repeated
    // message does nothing once the mode has left kModeOffline.
    if (Get(self, mi_ActorMode) != kModeOffline || Get(self, mi_HP) <= 0)
    {
        return;
    }
    Diag_Hook("", {static_cast<float>(kMsgOnline)});
    if (OBJ_GameObject* body = ObjectOf(Get(self, o_BodyChannel)))
    {
        AI_Mdf_ResetType47(body, 100);
        AI_Mdf_TriggerType47Entry(body, 40);
    }
    // The motion track counts this up and calls AI_Dyn_SetFlags when it finds 1. Restarting from 0
    // brings that call round again on the second motion pass from here.
    Set(self, mi_FrameStamp, 0);
    fn_ActorMode_Set(me, kModeOnline);
    // Both mode changes are made in turn, and Active has to come last because it is the mode the
    // Disciple is left in.
    fn_ActorMode_Set(me, kModeActive);
    fn_Visual_SetActive(me, 1);
    fn_ShapeSelection_Pick(me);
}

void GoOffline(ObjRef me, AI_Instance* self)
{
    const std::int32_t mode = Get(self, mi_ActorMode);
    // Either running mode may go offline, but a Disciple with no health is left as it is.
    if ((mode != kModeOnline && mode != kModeActive) || Get(self, mi_HP) <= 0)
    {
        return;
    }
    Diag_Hook("", {static_cast<float>(kMsgOffline)});
    fn_ActorMode_Set(me, kModeOffline);
    BodyEntry(self, 100);
    if (OBJ_GameObject* fxTemplate = ObjectOf(Get(self, o_ActivateFX_Template)))
    {
        // The copy may be null. It gets its world and the body's position before the message and
        // the trigger entry, so it is in place when the entry fires.
        OBJ_GameObject* copy = AI_Obj_Duplicate(fxTemplate, MATH_Vector{}, ObjectOf(Get(self, o_Me)));
        if (copy)
        {
            AI_Obj_SetWorldToMain(copy);
            AI_Obj_SetPosition(copy, PositionOf(Get(self, o_BodyChannel)));
            AI_Msg_SendId(copy, kMsgWeapons, 575);
            AI_Mdf_TriggerType47Entry(copy, 0);
        }
    }
    AI_Snd_MusicRequest(ObjectOf(me), 1, Keys()[kOfflineSound]);
}

void Weapons(ObjRef me, AI_Instance* self, const AI_Message& m)
{
    // Holds back codes 213 and 224 alone. Stowing a slot and setting visual 2 still work while the
    // offline behaviour runs, and so do the pause and request codes.
    const bool offline = RunsBehaviour(self, af_Bhv_Offline);
    switch (m.i1)
    {
    case 213:
        if (!offline)
        {
            fn_ZDE_History_Clear(me);
            fni_WeaponSlots_Ready(me, MessagesSlotOf(m));
        }
        break;
    case 214:
        fn_ZDE_History_Clear(me);
        fn_WeaponSlots_Stow(me, MessagesSlotOf(m));
        break;
    case 224:
        if (!offline)
        {
            fn_WeaponSlot_SetVisual(me, MessagesSlotOf(m), 1);
        }
        break;
    case 225:
        fn_WeaponSlot_SetVisual(me, MessagesSlotOf(m), 2);
        break;
    case 552:
        // A zero pause is reported but still stored, which overwrites a pause already set.
        if (m.f1 == 0.0f)
        {
            Diag_Hook("", {552.0f});
        }
        Set(self, f_PauseTimer, m.f1);
        break;
    case 560:
        // Here i2 is the slide flag and f1 the distance. Kind 1 slides toward the target; without
        // a target, kind 3 stores neither an object nor a direction.
        fn_Reaction_Slide_Request(me, m.i2, Get(self, o_Target) != kNoObject ? 1 : 3, m.f1, 60.0f, 60.0f);
        break;
    case 570:
        // -1 is the same "no action" value that fn_PushRequest_Clear writes.
        fn_PushRequest_Set(me, m.vec1, -1, m.f1);
        break;
    case 571:
        fn_MoveRequest_Set(me, m.vec1);
        break;
    default:
        break;
    }
}

void Cinematic(ObjRef me, AI_Instance* self, const AI_Message& m)
{
    switch (m.i1)
    {
    case 2:
        fnm_Cinematic_Start(me);
        break;
    case 3:
        // fnm_Cinematic_Setup chooses this mode: vec1.y of exactly 1 gives mode 1, which ignores
        // this code, and other values give mode 2.
        if (Get(self, mi_Cinematic_EndMode) == 2)
        {
            fnm_Cinematic_Stop(me, 1);
        }
        break;
    case 8:
        fnm_Cinematic_End(me);
        break;
    case 9:
        fnm_Cinematic_Setup(me, m);
        break;
    case 10:
        // Unlike code 8, which ends unconditionally, this one acts just while a scene is set up or
        // started but not yet ended.
        if (InRange(Get(self, mi_Cinematic_State), 1, 2))
        {
            fnm_Cinematic_End(me);
        }
        break;
    default:
        break;
    }
}

void Body(ObjRef me, AI_Instance* self, const AI_Message& m, std::int32_t actionAtStart)
{
    switch (m.i1)
    {
    case 101:
        MessagesKill(me, self, m, actionAtStart);
        break;
    case 160:
    case 161:
        BodyEntry(self, 1);
        break;
    case 165:
        BodyEntry(self, m.i2);
        break;
    case 170:
        fn_Weapon_AttachToHand(me, Get(self, o_Weapon));
        break;
    case 171:
        fn_Weapon_Release(me);
        break;
    default:
        break;
    }
}

bool GravityIsZero(OBJ_GameObject* object)
{
    MATH_Vector g{};
    AI_Dyn_GetGravity(object, &g);
    return IsZero(g);
}
} // namespace

int bhv_Messages()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    Keys();
    // Read before any message is handled, so every kill message in the pass is judged by the same
    // action.
    const std::int32_t action = AI_Act_GetAction(object);
    ForEachMessage(object,
                   [&](const AI_Message& m)
                   {
                       switch (m.id)
                       {
                       case kMsgHurt:
                       {
                           // fnm_Hurt needs somewhere to write its answer; the message track does
                           // not use it.
                           std::int32_t answer = 0;
                           fnm_Hurt(me, &answer, &m);
                           break;
                       }
                       case kMsgWeapons:
                           Weapons(me, self, m);
                           break;
                       case kMsgCinematic:
                           Cinematic(me, self, m);
                           break;
                       case kMsgBody:
                           Body(me, self, m, action);
                           break;
                       case kMsgOnline:
                           BackOnline(me, self);
                           break;
                       case kMsgOffline:
                           GoOffline(me, self);
                           break;
                       default:
                           break;
                       }
                   });
    return kGoOn;
}

void fn_MoveRequest_Set(ObjRef me, const MATH_Vector& point)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    // A request in state 2 is protected from being replaced. One still at 1 is overwritten, and
    // its life starts again at 4.0.
    if (!self || Get(self, mi_MoveRequest) == 2)
    {
        return;
    }
    Set(self, f_MoveRequest_Life, 4.0f);
    Set(self, v_MoveRequest, point);
    Set(self, mi_MoveRequest, 1);
}

void fn_PushRequest_Set(ObjRef me, const MATH_Vector& push, std::int32_t action, float time)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    // The same rule as for moves: state 2 blocks a new push, and state 1 is replaced with a fresh
    // life of 2.5.
    if (!self || Get(self, mi_PushRequest) == 2)
    {
        return;
    }
    Set(self, f_PushRequest_Life, 2.5f);
    Set(self, v_PushRequest, push);
    Set(self, mi_PushRequest, 1);
    Set(self, mi_PushRequest_Action, action);
    Set(self, f_PushRequest_Time, time);
}

void fn_PushRequest_Clear(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    // Unlike the setter, this does not look at the state first, so it also drops a request in
    // state 2 and opens the way for the next one.
    Set(self, mi_PushRequest, 0);
    Set(self, v_PushRequest, MATH_Vector{});
    Set(self, mi_PushRequest_Action, -1);
    Set(self, f_PushRequest_Time, 0.0f);
}

void fn_Reaction_Slide_Request(ObjRef me, std::int32_t flag, std::int32_t kind, float distance, float limitA,
                               float limitB)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    // A flagged slide with no distance is refused here. With flag 0 a distance of zero goes
    // through and is stored.
    if (!self || (flag != 0 && distance == 0.0f))
    {
        return;
    }
    // The direction matters for kind 2 alone, since fn_Reaction_Slide ignores it for the others.
    // The sight is the default, replaced by the direction to the target during actions 36 to 50.
    MATH_Vector direction = Get(self, v_Sight);
    const std::int32_t action = AI_Act_GetAction(frame.object());
    const ObjRef target = Get(self, o_Target);
    if (InRange(action, 36, 50) && target != kNoObject)
    {
        float slide = 0.0f;
        fnf_Slide_GetDistance(me, &slide, action);
        float toTarget = 0.0f;
        fnf_Target_DistanceSq(me, &toTarget, target, 0);
        direction = Get(self, v_ToTargetXY);
        if (flag != 0 && slide < toTarget)
        {
            // A distance of 4 becomes 6. The result is not capped later: fn_Reaction_Slide bounds
            // the limits, not the amount.
            distance *= 1.5f;
        }
    }
    fn_Reaction_Slide(me, flag, kind, direction, distance, limitA, limitB);
}

void fn_Reaction_Slide(ObjRef me, std::int32_t flag, std::int32_t kind, const MATH_Vector& direction, float distance,
                       float limitA, float limitB)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Both are emptied first, so a slide of one kind cannot inherit the object or direction of the
    // slide before it.
    Set(self, o_Slide_Toward, kNoObject);
    Set(self, v_Slide_Direction, MATH_Vector{});
    if (kind == 1)
    {
        Set(self, o_Slide_Toward, Get(self, o_Target));
        // The missing target is only reported; the amount, limits, kind and flag below are still
        // stored.
        if (Get(self, o_Target) == kNoObject)
        {
            Diag_Hook("AI Error: {Reaction_Slide} Invalid Actor to go toward");
        }
    }
    else if (kind == 2)
    {
        // With x and y both zero there is no horizontal direction to normalise, so the vector is
        // stored as given instead of going through FlatUnit.
        if (direction.x == 0.0f && direction.y == 0.0f)
        {
            Diag_Hook("AI Error: {Reaction_Slide} Invalid Direction Sight to apply");
            Set(self, v_Slide_Direction, direction);
        }
        else
        {
            Set(self, v_Slide_Direction, FlatUnit(direction));
        }
    }
    Set(self, f_Slide_Amount, distance);
    Set(self, f_Slide_AmountCopy, distance);
    Set(self, f_Slide_Limit, kSlideCap);
    Set(self, f_Slide_LimitA, std::min(limitA, kSlideCap));
    Set(self, mi_Slide_Kind, kind);
    Set(self, f_Slide_LimitB, std::min(limitB, kSlideCap));
    Set(self, mi_Slide_Flag, flag);
}

void fnf_Slide_GetDistance(ObjRef me, float* out, std::int32_t action)
{
    Procedure frame(me, kModel);
    *out = action == 42 ? 20.0f : action == 37 ? 3.0f : 9.0f;
}

void fnm_Cinematic_Setup(ObjRef me, const AI_Message& m)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // State 1 means set up and waiting. It becomes 2 further down if the message asks for an
    // immediate start.
    Set(self, mi_Cinematic_State, 1);
    Set(self, f_Cinematic_Delay, m.f1);
    Set(self, mi_Cinematic_EndAction, m.i2);
    Set(self, f_Cinematic_Param, m.f2);
    Set(self, mi_Cinematic_Action, AI_RoundToInt(m.vec1.x));
    Set(self, mi_Cinematic_EndMode, m.vec1.y == 1.0f ? 1 : 2);
    Set(self, o_Cinematic_Object, m.object);
    const AI_Model* linkModel = ADDR32_ToPtrAs<AI_Model>(Keys()[kCinematicLinkModel]);
    // The sender is kept as the link only if it is an instance of the link model; otherwise the
    // link is cleared, so none is left from an earlier scene.
    const bool link = linkModel && AI_Inst_IsModel(ObjectOf(m.sender), linkModel) != 0;
    Set(self, o_Cinematic_Link, link ? m.sender : kNoObject);
    float z = m.vec1.z;
    // vec1.z packs two switches: 1 starts now, 2 turns, 3 does both. Taking off 2 leaves 1 for an
    // input of 3, which then passes the start test, and 0 for an input of 2, which does not.
    if (z == 3.0f || z == 2.0f)
    {
        Set(self, mi_Cinematic_Turn, 1);
        z -= 2.0f;
    }
    if (z == 1.0f)
    {
        Set(self, mi_Cinematic_StartNow, 1);
    }
    if (Get(self, mi_Cinematic_StartNow) != 0)
    {
        fn_Gravity_Reset(me);
        Set(self, mi_Cinematic_State, 2);
        fn_Behavior_Switch(me, Keys().Function(kCinematicFn));
    }
}

void fnm_Cinematic_Start(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    const std::int32_t mode = Get(self, mi_ActorMode);
    // A Disciple that is offline, removed, without health or without gravity does not enter the
    // cinematic.
    if (!self || Get(self, mi_HP) == 0 || mode == kModeRemoved || mode == kModeOffline || GravityIsZero(object))
    {
        return;
    }
    if (mode == kModeOnline)
    {
        fn_ActorMode_Set(me, kModeActive);
    }
    Set(self, mi_Cinematic_State, 7);
    fn_Behavior_Switch(me, Keys().Function(kCinematicFn));
    AI_Col_ChangeZoneMaskB(object, 0x20, 0);
    AI_Col_ChangeGeometryFlags(object, 0, -1);
    // Action 2 is the fallback; with a target, fni_Reaction_NextAction is handed the variable and
    // may replace it.
    std::int32_t action = 2;
    if (Get(self, o_Target) != kNoObject)
    {
        fni_Reaction_NextAction(me, &action, 26);
    }
    fn_Action_Set(me, action, -1, 1, 0);
}

void fnm_Cinematic_End(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    // State 2 means setup has already switched to the cinematic behaviour, so only the other
    // states need the switch.
    if (Get(self, mi_Cinematic_State) != 2)
    {
        fn_Behavior_Switch(me, Keys().Function(kCinematicFn));
    }
    else if (Get(self, mi_ActorMode) == kModeOnline)
    {
        fn_ActorMode_Set(me, kModeActive);
    }
    Set(self, f_PauseTimer, 0.0f);
    Set(self, f_TurnStep, 0.0f);
    fn_Gravity_Reset(me);
    fn_Dialog_Stop(me);
    AI_Col_ChangeZoneMaskA(object, 0, Get(self, mi_Cinematic_Turn) != 0 ? 0x4 : -1);
    std::int32_t action = Get(self, mi_Cinematic_Action);
    // A positive delay keeps the scene's own action and leaves the link alone. Otherwise the link
    // is tried at once, and a successful release goes straight to state 4 with the end action.
    if (Get(self, f_Cinematic_Delay) > 0.0f)
    {
        Set(self, mi_Cinematic_State, 3);
    }
    else
    {
        fn_Cinematic_MergeActions(me);
        std::int32_t released = 0;
        fnb_CinematicLink_Release(me, &released);
        if (released != 0)
        {
            Set(self, mi_Cinematic_State, 4);
            action = Get(self, mi_Cinematic_EndAction) | kRestart;
        }
        else
        {
            Set(self, mi_Cinematic_State, 3);
        }
    }
    // Covers both routes: an end action of -1 is still -1 after kRestart is ORed in. The value is
    // reported, then passed on all the same.
    if (action == -1)
    {
        Diag_Hook("AI Error: Bad Animation use in cinematic", {static_cast<float>(frame.self())});
    }
    fn_Action_Set(me, action, -1, 0, 0);
}

// Hands the body back from the scene: the initial action is restored if there was a scene object,
// gravity is set to -25 on z and the speed is zeroed. With setState at 0 the cinematic state is
// left for the caller to manage.
void fnm_Cinematic_Stop(ObjRef me, std::int32_t setState)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    fn_Cinematic_RestoreAction(me);
    if (setState != 0)
    {
        Set(self, mi_Cinematic_State, 5);
    }
    fn_Gravity_Set(me, 0, MATH_Vector{0.0f, 0.0f, -25.0f});
    Talvan::fn_SetSpeed(me, MATH_Vector{});
    AI_Col_ChangeZoneMaskA(frame.object(), 0x405, 0);
    Set(self, f_ActionTimer, AI_Rand_Float(20.0f, 40.0f));
}

void fnb_Cinematic_IsPending(ObjRef me, std::int32_t* out)
{
    // Pending covers states 1 and 2, the same range code 10 tests; fnm_Cinematic_End leaves it by
    // moving to 3 or 4.
    Procedure frame(me, kModel);
    *out = InRange(Get(frame.instance(), mi_Cinematic_State), 1, 2) ? 1 : 0;
}

void fn_Cinematic_RestoreAction(ObjRef me)
{
    Procedure frame(me, kModel);
    // Setup copies this object from the message, so a scene set up without one leaves the current
    // action alone.
    if (Get(frame.instance(), o_Cinematic_Object) != kNoObject && frame.object())
    {
        AI_Act_RestoreInitAction(frame.object());
    }
}

void fn_PauseTimer_Set(ObjRef me, float value)
{
    Procedure frame(me, kModel);
    Set(frame.instance(), f_PauseTimer, value);
}

void fn_TurnStep_Set(ObjRef me, float value)
{
    Procedure frame(me, kModel);
    Set(frame.instance(), f_TurnStep, value);
}

} // namespace scripts::Disciple
