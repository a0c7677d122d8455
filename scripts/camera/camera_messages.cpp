// The camera's message track: mode requests, zone entry, candidate zones, placement requests, shakes and
// the screen effect that other models ask of the camera.
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjframe.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "scripts/camera/camera.h"
#include "scripts/camera/camera_inserts.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_modes.h"
#include "scripts/camera/camera_shake.h"
#include "scripts/camera/camera_slowmotion.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_tracks.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/camera_zoneeffects.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Camera
{
namespace
{
constexpr std::int32_t kPlacementRequest = 410;
constexpr std::int32_t kLookAtRequest = 411;

// Forgets the zones, the candidates and the father, then applies mode 0.
void Reset(ObjRef camera, AI_Instance* self)
{
    fn_SetCurrentZone(camera, kNoObject);
    fn_SetPreviousZone(camera, kNoObject);
    fn_TargetZ_ClearZones(camera);
    OBJ_GameObject* object = ObjectOf(camera);
    // The camera may have no father, so the detach is made only when one is found.
    if (AI_Obj_GetFatherOrNull(object))
    {
        AI_Obj_DetachFromFather(object);
    }
    Set(self, mi_RequestedMode, kModeNone);
    fn_SetModeBehavior(camera);
}

// A missing zone is reported, but the entry still runs to its end. The zone is set before the
// behaviour is looked up, so that the lookup works with the new zone, and the placement is made
// instant so the camera does not travel from the old one.
void EnterZone(ObjRef camera, ObjRef zone)
{
    if (zone == kNoObject)
    {
        Diag_Hook("Camera::bhv_messages");
    }
    fn_SetCurrentZone(camera, zone);
    fn_RequestInstantPlacement(camera);
    AI_Function* behaviour = nullptr;
    fn_GetModeBehavior(camera, &behaviour, 0);
    AI_Flow_SwitchTrack(2, behaviour);
}

// 1 gives 0.5, 2 gives 0.7 and every other value, 0 included, gives 0.8.
float Strength(std::int32_t parameter)
{
    return parameter == 1 ? 0.5f : parameter == 2 ? 0.7f : 0.8f;
}

// Takes the message by value because case 2 rewrites its id before passing it on. Unknown ids are
// ignored.
void Handle(ObjRef camera, AI_Instance* self, AI_Message message)
{
    switch (message.id)
    {
    case 2:
        if (message.i1 == 206 || message.i1 == 207)
        {
            // The general message 2 is translated to the request ids that fnm_ProcessRequest is
            // given: 206 becomes 410 and 207 becomes 411. The reply is only a place to write to;
            // nobody reads it.
            message.id = message.i1 == 206 ? kPlacementRequest : kLookAtRequest;
            AI_Message reply;
            AI_Msg_Reset(&reply);
            fnm_ProcessRequest(camera, &reply, &message);
        }
        break;
    case 7:
        // Only 2, 3 and 5 mean something here; other values of i1 do nothing.
        if (message.i1 == 2)
        {
            fn_EnterInsertMode(camera);
        }
        else if (message.i1 == 3)
        {
            fn_Restart(camera);
        }
        else if (message.i1 == 5)
        {
            Reset(camera, self);
        }
        break;
    case 112:
        EnterZone(camera, message.object);
        break;
    case 113:
    {
        std::int32_t added = 0;
        fn_TargetZ_AddZone(camera, &added, message.object);
        // Selection starts on track 3 after the zone is added, so the new candidate is in the list
        // when it runs. It starts whatever value added comes back with.
        AI_Flow_SwitchTrack(3, camera::FunctionFor(camera::Key::SelectZone));
        break;
    }
    case 114:
        // The number is stored as sent, without a range check, and fn_SetModeBehavior then acts on
        // it.
        Set(self, mi_RequestedMode, message.i1);
        fn_SetModeBehavior(camera);
        break;
    case 115:
        // The fourth argument travels as a float in vec2.x and is truncated here: 2.9 arrives as
        // 2.
        fn_Shake_StartEx(camera, message.vec1.x, message.vec1.y, message.vec1.z, AI_TruncToInt32(message.vec2.x),
                         message.vec2.y, message.vec2.z);
        break;
    case 118:
    {
        std::int32_t running = 0;
        fnb_SlowMotion_IsRunning(camera, &running);
        if (running != 0)
        {
            fn_SlowMotion_Stop(camera);
        }
        break;
    }
    case 122:
        fn_Shake_Start(camera, message.vec1.x, message.vec1.y, message.vec1.z);
        break;
    case 128:
        fn_PostEffect_Set(camera, 1, Strength(message.i1));
        break;
    case 129:
        // Switches off the effect that message 128 switched on, with -1 in place of a strength.
        fn_PostEffect_Set(camera, 0, -1.0f);
        break;
    default:
        break;
    }
}
} // namespace

// Reads the current object and instance once, handles each waiting message with them and returns
// kGoOn whatever the messages were.
int bhv_messages()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    ForEachMessage(object, [&](const AI_Message& message) { Handle(RefOf(object), self, message); });
    return kGoOn;
}

} // namespace scripts::Camera
