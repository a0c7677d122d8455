#include "scripts/camera/surface.h"

#include "scripts/camera/anyobject.h"
#include "scripts/camera/cam_manager.h"
#include "scripts/camera/cam_zone.h"
#include "scripts/camera/camera_mainactor.h"
#include "scripts/camera/camera_modes.h"
#include "scripts/camera/camera_selection.h"
#include "scripts/camera/camera_slowmotion.h"
#include "scripts/camera/camera_startup.h"

namespace scripts::camera
{
namespace
{
// An object argument: the actor itself or the main actor.
ObjRef Other(ObjRef actor, int k)
{
    return k % 2 ? actor : kMainActor;
}
template <void (*F)(ObjRef, std::int32_t*)> void AskRow(ObjRef actor, int)
{
    std::int32_t out = 0;
    F(actor, &out);
}
template <void (*F)(ObjRef, ObjRef*)> void ObjectAskRow(ObjRef actor, int)
{
    ObjRef out = kNoObject;
    F(actor, &out);
}
template <void (*F)(ObjRef)> void PlainRow(ObjRef actor, int)
{
    F(actor);
}
template <void (*F)(ObjRef, ObjRef)> void ObjectRow(ObjRef actor, int k)
{
    F(actor, Other(actor, k));
}
template <void (*F)(ObjRef, ObjRef, std::int32_t)> void ObjectValueRow(ObjRef actor, int k)
{
    F(actor, Other(actor, k), HostileInt(k));
}
template <void (*F)(ObjRef, std::int32_t*, ObjRef)> void AskAboutRow(ObjRef actor, int k)
{
    std::int32_t out = 0;
    F(actor, &out, Other(actor, k));
}
void GetZoneFromKeyRow(ObjRef actor, int k)
{
    ObjRef out = kNoObject;
    CAM_Manager::fno_GetZoneFromKey(actor, &out, HostileInt(k), HostileInt(k + 1), HostileInt(k + 2));
}
void IsActiveForRow(ObjRef actor, int k)
{
    std::int32_t out = 0;
    Cam_Zone::fnb_IsActiveFor(actor, &out, Other(actor, k), HostileInt(k));
}
void PlacementRow(ObjRef actor, int k)
{
    ObjRef out = kNoObject;
    fno_GetPlacementForActor(actor, &out, Other(actor, k));
}
void SetFovRow(ObjRef actor, int k)
{
    Camera::fn_SetFOV(actor, HostileFloat(k));
}

constexpr SurfaceRow kRows[] = {
    {"Camera::fni_SlowMotion_Request", AskRow<Camera::fni_SlowMotion_Request>},
    {"Camera::fnb_MainActor_Query4", AskRow<Camera::fnb_MainActor_Query4>},
    {"camera::fnb_IsOff", AskRow<fnb_IsOff>},
    {"camera::fno_GetPlacementForActor", PlacementRow},
    {"camera::fnb_HasStoredRecord", AskRow<fnb_HasStoredRecord>},
    {"CAM_Manager::fn_RegisterZone", ObjectRow<CAM_Manager::fn_RegisterZone>},
    {"CAM_Manager::fn_UnregisterZone", ObjectValueRow<CAM_Manager::fn_UnregisterZone>},
    {"CAM_Manager::fn_SetSelectedZone", ObjectRow<CAM_Manager::fn_SetSelectedZone>},
    {"CAM_Manager::fn_StartZoneInsert", ObjectRow<CAM_Manager::fn_StartZoneInsert>},
    {"CAM_Manager::fn_EndZoneInsert", PlainRow<CAM_Manager::fn_EndZoneInsert>},
    {"CAM_Manager::fno_GetZoneFromKey", GetZoneFromKeyRow},
    {"CAM_Manager::fni_GetRequestedMode", AskRow<CAM_Manager::fni_GetRequestedMode>},
    {"CAM_Manager::fno_GetCinematic", ObjectAskRow<CAM_Manager::fno_GetCinematic>},
    {"CAM_Manager::fn_RequestCinematic", ObjectRow<CAM_Manager::fn_RequestCinematic>},
    {"CAM_Manager::fn_EndCinematicMode", PlainRow<CAM_Manager::fn_EndCinematicMode>},
    {"CAM_Manager::fn_ResetFollowedActor", PlainRow<CAM_Manager::fn_ResetFollowedActor>},
    {"CAM_Manager::fn_GetFollowedActor", ObjectAskRow<CAM_Manager::fn_GetFollowedActor>},
    {"Camera::fn_SetZoneTarget", ObjectRow<Camera::fn_SetZoneTarget>},
    {"Camera::fn_SwitchToZone", ObjectValueRow<Camera::fn_SwitchToZone>},
    {"Camera::fn_Restart", PlainRow<Camera::fn_Restart>},
    {"Camera::fn_SetFOV", SetFovRow},
    {"Camera::fn_TargetZ_AddZone", AskAboutRow<Camera::fn_TargetZ_AddZone>},
    {"Camera::fn_TargetZ_RemoveZone", ObjectValueRow<Camera::fn_TargetZ_RemoveZone>},
    {"Cam_Zone::fnb_Register", AskRow<Cam_Zone::fnb_Register>},
    {"Cam_Zone::fnb_Unregister", AskRow<Cam_Zone::fnb_Unregister>},
    {"Cam_Zone::fni_GetUsedAs", AskRow<Cam_Zone::fni_GetUsedAs>},
    {"Cam_Zone::fni_GetKey", AskRow<Cam_Zone::fni_GetKey>},
    {"Cam_Zone::fnb_IsActiveFor", IsActiveForRow},
    {"Cam_Zone::fni_GetRelationType", AskAboutRow<Cam_Zone::fni_GetRelationType>},
    {"Cam_Zone::fnb_IsRelatedZone", AskAboutRow<Cam_Zone::fnb_IsRelatedZone>},
};
} // namespace

Surface SurfaceTable()
{
    return kRows;
}

} // namespace scripts::camera
