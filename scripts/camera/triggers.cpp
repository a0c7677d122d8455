// The two world-change triggers: the touch trigger's request to the universe and the map-change trigger's
// request to the interface object.
#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aicolnear.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aiflow.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/global.h"
#include "scripts/camera/trig_changemap_model.h"
#include "scripts/camera/trig_worldtouch_model.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts
{
namespace
{
constexpr int kWatchTrack = 2;
constexpr std::int32_t kMsgArm = 110;
constexpr std::int32_t kMsgDisarm = 111;
// Counts as fire together with 206 in i1; with another i1 the message is ignored.
constexpr std::int32_t kMsgFire = 2;
constexpr std::int32_t kFireNow = 206;

// The values are read from the instance at the moment of the request, so the fire message and the
// watch both send the world, entry and fade time held there.
void RequestMapChange(AI_Instance* self)
{
    Global::fn_RequestMapChange(camera::Resolved(camera::Key::GlobalObject), Get(self, Trig_ChangeMap::mi_World),
                                Get(self, Trig_ChangeMap::mi_Entry), Get(self, Trig_ChangeMap::mf_FadeTime));
}
} // namespace

// Loads nothing itself: it writes the world list into the game state, and Universe::bhv_Main finds
// on its own turn that this differs from the loaded one. Stopping the track after the first touch
// keeps it from repeating the request.
int Trig_WorldTouch::bhv_Watch()
{
    if (AI_Col_TestObjects(ObjectOf(kMainActor), AI_CurObject) != 0)
    {
        Set(camera::GameState(), Universe::kRequestedWorld, Get(AI_CurInstance, mi_World));
        AI_Flow_StopCurrentTrack();
    }
    return kGoOn;
}

int Trig_ChangeMap::bhv_Init()
{
    AI_Msg_EnableReceive(AI_CurObject);
    // The description starts the message track but not the watch, so an object that is armed from
    // the beginning needs its watch started here.
    if (Get(AI_CurInstance, mb_Armed) != 0)
    {
        AI_Flow_SwitchTrack(kWatchTrack, camera::FunctionFor(camera::Key::ChangeMapWatch));
    }
    return kGoOn;
}

int Trig_ChangeMap::bhv_Messages()
{
    AI_Instance* self = AI_CurInstance;
    ForEachMessage(AI_CurObject,
                   [self](const AI_Message& message)
                   {
                       if (message.id == kMsgArm)
                       {
                           Set(self, mb_Armed, 1);
                           // Also starts a watch that has stopped itself after its request, so
                           // arming again allows another map change.
                           AI_Flow_SwitchTrack(kWatchTrack, camera::FunctionFor(camera::Key::ChangeMapWatch));
                       }
                       else if (message.id == kMsgDisarm)
                       {
                           Set(self, mb_Armed, 0);
                           AI_Flow_StopTrack(kWatchTrack);
                       }
                       else if (message.id == kMsgFire && message.i1 == kFireNow)
                       {
                           // Fire works whether armed or not. Stopping track 2 as well keeps the
                           // watch from sending a second request, which would start the fade
                           // again.
                           Set(self, mb_Armed, 0);
                           RequestMapChange(self);
                           AI_Flow_StopTrack(kWatchTrack);
                       }
                   });
    return kGoOn;
}

int Trig_ChangeMap::bhv_Watch()
{
    // Once: each request starts the interface object's fade again, so a watch that asked every turn the
    // player stands in the volume would never let the map change happen.
    if (AI_Col_IsObjectInBV(AI_CurObject, ObjectOf(kMainActor)) != 0)
    {
        RequestMapChange(AI_CurInstance);
        AI_Flow_StopCurrentTrack();
    }
    return kGoOn;
}

} // namespace scripts
