// stand-in: weapon and trail activation, the rewind recorder, the stick angle and the camera follower
// are not built yet; each logs its arguments (see talvan_calllog.h), the stick angle answers what a test
// set (0 otherwise) and the camera follower the camera object of view 0 unless a test set another.
#include "engine/ai/natives/aiview.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_calllog.h"

namespace scripts::Talvan
{

void fn_SetWeaponActivation(ObjRef actor, std::int32_t weapon, std::int32_t on, std::int32_t withCollision)
{
    LogStandIn("fn_SetWeaponActivation", actor,
               {static_cast<double>(weapon), static_cast<double>(on), static_cast<double>(withCollision)});
}

void fn_SetObjectTrailActivation(ObjRef actor, std::int32_t trail, std::int32_t on)
{
    LogStandIn("fn_SetObjectTrailActivation", actor, {static_cast<double>(trail), static_cast<double>(on)});
}

void fn_UpdateRewindRecording(ObjRef actor)
{
    LogStandIn("fn_UpdateRewindRecording", actor, {});
}

void fn_RequestRewindBudget(ObjRef actor, float seconds)
{
    LogStandIn("fn_RequestRewindBudget", actor, {seconds});
}

void fn_GetStickAngle(ObjRef actor, float* out, std::int32_t mode)
{
    LogStandIn("fn_GetStickAngle", actor, {static_cast<double>(mode)});
    *out = static_cast<float>(StandInAnswer("fn_GetStickAngle"));
}

void fno_SnapFollowerToCamera(ObjRef actor, ObjRef* out)
{
    LogStandIn("fno_SnapFollowerToCamera", actor, {});
    *out = static_cast<ObjRef>(
        StandInAnswer("fno_SnapFollowerToCamera", static_cast<double>(RefOf(AI_View_GetCameraObject(0)))));
}

} // namespace scripts::Talvan
