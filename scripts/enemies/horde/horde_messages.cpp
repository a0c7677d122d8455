// The Horde's message handler: hurts, animation events, cinematic-link messages, removal and effect
// requests, and the wake and switch-off messages 110 and 111.
#include "scripts/enemies/horde/horde.h"

#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aisound.h"
#include "scripts/enemies/brute/brute.h"
#include "scripts/enemies/horde/horde_cinematic.h"
#include "scripts/enemies/horde/horde_events.h"
#include "scripts/enemies/horde/horde_hurt.h"
#include "scripts/enemies/horde/horde_modes.h"
#include "scripts/enemies/horde/horde_shared.h"
#include "scripts/enemies/horde/horde_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Horde
{
namespace
{
constexpr std::int32_t kMsgHurt = 1;
constexpr std::int32_t kMsgEvent = 2;
constexpr std::int32_t kMsgCinematic = 7;
constexpr std::int32_t kMsgEffect = 8;
constexpr std::int32_t kMsgWake = 110;
constexpr std::int32_t kMsgSwitchOff = 111;
constexpr std::int32_t kMessagesStateOff = 1200;
constexpr std::int32_t kStateThrownDown = 753;
constexpr std::int32_t kDeathAction = 145;
constexpr std::int32_t kLastEventIndex = 10;
constexpr std::int32_t kOwnedEffectExpiry = 575;
constexpr std::int32_t kWakeEntry = 40;
constexpr std::int32_t kSwitchOffRow = 1;

// Off until RecordDispatches turns it on, so the log does not grow in normal play.
bool g_recording = false;

// An animation event's index outside 0 to 10 becomes 0.
std::int32_t EventIndex(const AI_Message& message)
{
    return message.i2 < 0 || message.i2 > kLastEventIndex ? 0 : message.i2;
}

// While the down behaviour runs, events that open a hit window or show a trail are refused, but
// those that close or fade one still work, so nothing opened before a fall has to stay open.
void AnimationEvent(ObjRef actor, AI_Instance* self, const AI_Message& message)
{
    const bool down = RunsBehaviour(self, mfn_Behaviour_Down);
    switch (message.i1)
    {
    case 213:
        if (!down)
        {
            // Cleared first, so that the new window does not start with the hits of the last one.
            fn_HitHistory_Clear(actor);
            fni_HitWindow_Open(actor, EventIndex(message));
        }
        break;
    case 214:
        fn_HitHistory_Clear(actor);
        fn_HitWindow_Close(actor, EventIndex(message));
        break;
    case 224:
        if (!down)
        {
            fn_WeaponTrail_Set(actor, EventIndex(message), 1);
        }
        break;
    case 225:
        fn_WeaponTrail_Set(actor, EventIndex(message), 2);
        break;
    case 527:
        Diag_Hook("HORDE::Messages: animation event 527", {static_cast<float>(actor)});
        break;
    case 552:
        if (message.f1 == 0.0f)
        {
            Diag_Hook("HORDE::Messages: a turn timer of 0");
        }
        brute::fn_TurnTimer_Set(actor, message.f1);
        break;
    case 560:
        fn_Slide_Request(actor, message.i2, Get(self, mo_Target) != kNoObject ? 1 : 3, message.f1, 60.0f, 60.0f);
        break;
    case 570:
        fn_Bump_SetPoint(actor, message.vec1);
        break;
    case 571:
        fn_Avoid_SetPoint(actor, message.vec1);
        break;
    default:
        break;
    }
}

// Codes 8 and 10 both start the cinematic: 10 does so just when the actor is waiting for it, 8
// without asking. Code 3 releases the actor if mb_Entry_Timed is 2.
void CinematicEvent(ObjRef actor, AI_Instance* self, const AI_Message& message)
{
    switch (message.i1)
    {
    case 3:
        if (Get(self, mb_Entry_Timed) == 2)
        {
            fn_Cinematic_Release(actor, 1);
        }
        break;
    case 9:
        fn_Cinematic_Settings(actor, message);
        break;
    case 10:
    {
        std::int32_t waiting = 0;
        fni_Cinematic_IsWaiting(actor, &waiting);
        if (waiting != 0)
        {
            fn_Cinematic_Start(actor);
        }
        break;
    }
    case 8:
        fn_Cinematic_Start(actor);
        break;
    default:
        break;
    }
}

// Code 165 is answered before the state and removal tests, so a pelvis entry can be triggered on a
// removed actor too. Code 101 is dropped after removal and in state 1200.
void EffectRequest(ObjRef actor, AI_Instance* self, const AI_Message& message)
{
    const std::int32_t state = Get(self, mi_State);
    const bool removed = Get(self, mi_Removed) != 0;
    if (message.i1 == 165)
    {
        PelvisEntry(self, message.i2);
        return;
    }
    if (message.i1 != 101 || state == kMessagesStateOff || removed)
    {
        return;
    }
    if (message.i2 != 0)
    {
        // Set to 0 first, so that the fall death finds an actor with no hit points left.
        fn_HitPoints_Set(actor, 0);
        fn_Fall_Die(actor, kDeathAction, 0.0f);
    }
    else if (state != kStateThrownDown && Get(self, mo_Pelvis) != kNoObject)
    {
        fn_Kill(actor, Get(self, mo_Pelvis));
    }
}

// Undoes SwitchOff for an actor that still has hit points; in any other mode the message does
// nothing.
void Wake(ObjRef actor, AI_Instance* self)
{
    if (Get(self, mi_Mode) != kModeOff || Get(self, mi_HitPoints) <= 0)
    {
        return;
    }
    Diag_Hook("HORDE::Messages: woken", {static_cast<float>(kMsgWake)});
    if (OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Pelvis)))
    {
        // SwitchOff triggered entry 0, which is reset before the waking entry starts.
        AI_Mdf_ResetType47(pelvis, 0);
        AI_Mdf_TriggerType47Entry(pelvis, kWakeEntry);
    }
    // Makes bhv_Update4 count its first two runs again and so pass its dynamics flag once more.
    Set(self, mi_FrameCounter, 0);
    // Goes through kModeActive before kModeEngaged, as an actor does after its set-up.
    fn_SetMode(actor, kModeActive);
    fn_Action_Set(actor, 1, -1, 1, 1);
    fn_SetMode(actor, kModeEngaged);
}

// The death spawn's copy where the pelvis is, told that its owned effect expires.
void SpawnAtPelvis(AI_Instance* self)
{
    OBJ_GameObject* spawn = ObjectOf(Get(self, mo_DeathSpawn));
    if (!spawn)
    {
        return;
    }
    // The copy is made with a zero vector and gets its real place below, after the change to the
    // main world.
    OBJ_GameObject* copy = AI_Obj_Duplicate(spawn, MATH_Vector{}, ObjectOf(Get(self, mo_Self)));
    if (!copy)
    {
        return;
    }
    AI_Obj_SetWorldToMain(copy);
    AI_Obj_SetPosition(copy, PositionOf(Get(self, mo_Pelvis)));
    AI_Msg_SendId(copy, kMsgEvent, kOwnedEffectExpiry);
    AI_Mdf_TriggerType47Entry(copy, 0);
}

// Needs an active or engaged actor with hit points, so a second message 111 to an actor already
// off changes nothing. The hit points are not touched here, and Wake depends on them.
void SwitchOff(ObjRef actor, AI_Instance* self, OBJ_GameObject* object)
{
    const std::int32_t mode = Get(self, mi_Mode);
    if ((mode != kModeActive && mode != kModeEngaged) || Get(self, mi_HitPoints) <= 0)
    {
        return;
    }
    Diag_Hook("HORDE::Messages: switched off", {static_cast<float>(kMsgSwitchOff)});
    fn_SetMode(actor, kModeOff);
    PelvisEntry(self, 0);
    SpawnAtPelvis(self);
    AI_Snd_MusicRequest(object, kSwitchOffRow, Keys()[kSwitchOffSound]);
}

// Deals with messages 8, 110 and 111 itself and passes the others to fn_Msg_Dispatch, so from here
// those three do not reach the dispatch log.
void Handle(ObjRef actor, const AI_Message& message)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    switch (message.id)
    {
    case kMsgEffect:
        EffectRequest(actor, self, message);
        break;
    case kMsgWake:
        Wake(actor, self);
        break;
    case kMsgSwitchOff:
        SwitchOff(actor, self, frame.object());
        break;
    default:
        fn_Msg_Dispatch(actor, message);
        break;
    }
}
} // namespace

int bhv_Messages()
{
    const ObjRef actor = RefOf(AI_CurObject);
    ForEachMessage(AI_CurObject, [&](const AI_Message& message) { Handle(actor, message); });
    return kGoOn;
}

// Records first and acts afterwards, so the log also shows messages that are not handled and those
// for an actor without an instance. Because unhandled ones return early, the last branch can be
// nothing but a cinematic message.
void fn_Msg_Dispatch(ObjRef actor, const AI_Message& message)
{
    const bool handled = message.id == kMsgCinematic || message.id == kMsgHurt || message.id == kMsgEvent;
    if (g_recording)
    {
        DispatchLog().push_back({actor, message, handled});
    }
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || !handled)
    {
        return;
    }
    if (message.id == kMsgHurt)
    {
        // The answer is needed for the call but is dropped afterwards.
        std::int32_t answer = 0;
        fn_Hurt_Receive(actor, &answer, message);
    }
    else if (message.id == kMsgEvent)
    {
        AnimationEvent(actor, self, message);
    }
    else
    {
        CinematicEvent(actor, self, message);
    }
}

// One log serves all actors and grows with each dispatch while recording is on.
std::vector<DispatchCall>& DispatchLog()
{
    static std::vector<DispatchCall> log;
    return log;
}

// Empties the log both when turned on and when turned off, so entries must be read before
// recording is switched off.
void RecordDispatches(bool on)
{
    g_recording = on;
    DispatchLog().clear();
}

} // namespace scripts::Horde
