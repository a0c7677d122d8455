#include "scripts/camera/camera_modes.h"
#include "scripts/camera/cam_zone_alternate.h"
#include "scripts/camera/camera_alternate.h"

#include "engine/ai/natives/aiflow.h"
#include "scripts/camera/cam_manager.h"
#include "scripts/camera/cam_zone.h"
#include "scripts/camera/camera_inserts.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_placement.h"
#include "scripts/camera/camera_selection.h"
#include "scripts/camera/camera_startup.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_transition.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/camera_zoneeffects.h"
#include "scripts/camera/camera_zonemode.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Camera
{
namespace
{
constexpr std::uint32_t kZoneFlash = 0xFF00FF00u;

std::int32_t KeyOf(ObjRef zone)
{
    std::int32_t key = -1;
    Cam_Zone::fni_GetKey(zone, &key);
    return key;
}

// The history entry's zone, time and key move from one index to another.
void MoveEntry(AI_Instance* self, std::int32_t from, std::int32_t to)
{
    SetAt(self, mao_History_Zones, to, GetAt(self, mao_History_Zones, from));
    SetAt(self, maf_History_Times, to, GetAt(self, maf_History_Times, from));
    SetAt(self, mai_History_ZoneKeys, to, GetAt(self, mai_History_ZoneKeys, from));
}
} // namespace

void fn_SetModeBehavior(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t requested = Get(self, mi_RequestedMode);
    if (!self || requested == Get(self, mi_CurrentMode))
    {
        return;
    }
    const ObjRef me = frame.self();
    switch (requested)
    {
    case kModeNone:
        Diag_Hook("===> Camera Error : fn_SetModeBehavior : C_Msg_CamModeType_Unknown");
        Set(self, mi_CurrentMode, kModeNone);
        AI_Flow_StopTrack(2);
        break;
    case kModeZone:
        Set(self, mi_CurrentMode, kModeZone);
        if (Get(self, mb_InsertPlaying) != 0)
        {
            break;
        }
        if (Get(self, mi_SubMode) == kSubAlternate)
        {
            AI_Flow_SwitchTrack(2, camera::FunctionFor(camera::Key::ModeAlternate));
            break;
        }
        {
            fn_SetSubMode(me, kSubZone);
            std::int32_t zoneType = 0;
            const ObjRef zone = Get(self, mo_CurrentZone);
            Cam_Zone::fni_GetZoneType(zone, &zoneType);
            const bool freeCam = ObjectOf(zone) && zoneType == kZoneFreeCam;
            AI_Flow_SwitchTrack(2, camera::FunctionFor(freeCam ? camera::Key::ModeFreeCam : camera::Key::ModeZone));
        }
        break;
    case kModeFollow:
        fn_ForceWaypointBehavior(me);
        break;
    case kModeDebugFly:
        fn_SetSubMode(me, kSubWaypoint);
        Set(self, mi_CurrentMode, kModeDebugFly);
        AI_Flow_SwitchTrack(2, camera::FunctionFor(camera::Key::ModeDebugFree));
        break;
    case kModeResume:
        Set(self, mi_CurrentMode, kModeResume);
        AI_Flow_SwitchTrack(2, camera::FunctionFor(camera::Key::ModeResume));
        break;
    case kModeDefaultZone:
        fn_FallBackToDefaultZone(me);
        break;
    default:
        break;
    }
}

void fn_GetModeBehavior(ObjRef camera, AI_Function** out, std::int32_t zoneOnly)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    *out = nullptr;
    ObjRef target = kNoObject;
    fno_GetTarget(me, &target);
    if (!self || !ObjectOf(target))
    {
        return;
    }
    const ObjRef zone = Get(self, mo_CurrentZone);
    if (!ObjectOf(zone))
    {
        fn_SetSubMode(me, kSubWaypoint);
        *out = camera::FunctionFor(camera::Key::ModeFollow);
        return;
    }
    if (zoneOnly == 0)
    {
        const std::int32_t sub = Get(self, mi_SubMode);
        ObjRef alternate = kNoObject;
        fno_GetCurrentAltZone(me, &alternate);
        if (sub == kSubAlternate && ObjectOf(alternate))
        {
            *out = camera::FunctionFor(camera::Key::ModeAlternate);
            return;
        }
        if (sub == kSubFreeLook)
        {
            *out = camera::FunctionFor(camera::Key::ModeFreeLook);
            return;
        }
        fn_SetSubMode(me, kSubZone);
    }
    std::int32_t zoneType = 0;
    Cam_Zone::fni_GetZoneType(zone, &zoneType);
    *out = camera::FunctionFor(zoneType == kZoneFreeCam ? camera::Key::ModeFreeCam : camera::Key::ModeZone);
}

void fn_ForceWaypointBehavior(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    AI_Function* follow = camera::FunctionFor(camera::Key::ModeFollow);
    if (!self || AI_Flow_IsTrackFunction(2, follow))
    {
        return;
    }
    Set(self, mi_CurrentMode, kModeFollow);
    fn_SetSubMode(frame.self(), kSubWaypoint);
    Set(self, mb_WaypointForced, 1);
    AI_Flow_SwitchTrack(2, follow);
    AI_Flow_SwitchTrack(3, camera::FunctionFor(camera::Key::SelectZone));
}

void fn_SetCurrentZone(ObjRef camera, ObjRef zone)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    if (!self)
    {
        return;
    }
    if (zone == kNoObject)
    {
        Set(self, mo_CurrentZone, kNoObject);
        Set(self, mi_CurrentZoneKey, -1);
        fn_SetAlternate(me, kNoObject);
        return;
    }
    ObjRef target = kNoObject;
    fno_GetTarget(me, &target);
    if (zone != Get(self, mo_CurrentZone))
    {
        if (!ObjectOf(target))
        {
            Diag_Hook("No Main Actor");
            Diag_Hook(kAssert);
            Diag_Hook("No Main Actor");
        }
        if (Get(self, mi_DebugMode) == kDebugFlashes)
        {
            fn_ScreenFade(me, kZoneFlash, 0.0f, 0.01f, 0.0f);
        }
        Set(self, mb_ZoneChanged, 1);
        Set(self, mo_CurrentZone, zone);
        Set(self, mi_CurrentZoneKey, KeyOf(zone));
        fn_History_Push(me, zone);
        CAM_Manager::fn_SetSelectedZone(camera::Resolved(camera::Key::ManagerObject), zone);
        fn_SetZoneSpecialEffects(me, zone);
    }
    ObjRef alternate = kNoObject;
    Cam_Zone::fno_ChooseAlternate(zone, &alternate, target, 1);
    fn_SetAlternate(me, alternate);
}

void fn_History_Push(ObjRef camera, ObjRef zone)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self || zone == kNoObject)
    {
        return;
    }
    const std::int32_t last = static_cast<std::int32_t>(kHistory) - 1;
    for (std::int32_t i = 0; i <= last; ++i)
    {
        if (!ObjectOf(GetAt(self, mao_History_Zones, i)))
        {
            fn_History_SetEntry(frame.self(), zone, i);
            return;
        }
    }
    for (std::int32_t i = 1; i <= last; ++i)
    {
        MoveEntry(self, i, i - 1);
    }
    fn_History_SetEntry(frame.self(), zone, last);
}

void fn_History_SetEntry(ObjRef camera, ObjRef zone, std::int32_t index)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    SetAt(self, mao_History_Zones, index, zone);
    if (zone != kNoObject)
    {
        float now = 0.0f;
        fnf_GetPlayTime(frame.self(), &now);
        SetAt(self, maf_History_Times, index, now);
        SetAt(self, mai_History_ZoneKeys, index, KeyOf(zone));
    }
    else
    {
        SetAt(self, maf_History_Times, index, -1.0f);
        SetAt(self, mai_History_ZoneKeys, index, -1);
    }
}

void fn_TargetZ_AddZone(ObjRef camera, std::int32_t* added, ObjRef zone)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    *added = 0;
    if (!self || zone == kNoObject || Designates(Get(self, mo_CurrentZone), zone))
    {
        return;
    }
    std::int32_t free = -1;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kTargetZones); ++i)
    {
        const ObjRef entry = GetAt(self, mao_TargetZ_Zones, i);
        if (Designates(entry, zone))
        {
            return;
        }
        if (entry == kNoObject && free < 0)
        {
            free = i;
        }
    }
    if (free >= 0)
    {
        SetAt(self, mao_TargetZ_Zones, free, zone);
        *added = 1;
    }
}

void fn_TargetZ_ClearZones(ObjRef camera)
{
    Procedure frame(camera, kModel);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kTargetZones); ++i)
    {
        SetAt(frame.instance(), mao_TargetZ_Zones, i, kNoObject);
    }
}

void fn_SetPreviousZone(ObjRef camera, ObjRef zone)
{
    Procedure frame(camera, kModel);
    Set(frame.instance(), mo_PreviousZone, zone);
    Set(frame.instance(), mi_PreviousZoneKey, zone != kNoObject ? KeyOf(zone) : -1);
}

void fn_RequestInstantPlacement(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, mf_Orbit_Angle, 0.0f);
    fn_ResetVelocities(frame.self());
    if (Get(self, mb_InstantPlacement) == 0)
    {
        fn_Blend_StopAll(frame.self());
        Set(self, mb_InstantPlacement, 1);
    }
}

void fn_Restart(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    if (!self)
    {
        return;
    }
    fn_IdleLook_Reset(me);
    std::int32_t insert = 0;
    fnb_IsInsertPlaying(me, &insert);
    if (insert == 0)
    {
        fn_RestartZoneBehavior(me, 0);
        fn_SaveTargetPoint(me);
        fn_Fight_ResetFoeLists(me);
        fn_Transition_End(me);
    }
    Set(self, mb_RestartInstant, 1);
}

void fn_SetZoneTarget(ObjRef camera, ObjRef target)
{
    Procedure frame(camera, kModel);
    ObjRef current = kNoObject;
    fno_GetTarget(frame.self(), &current);
    if (frame.instance() && current != target)
    {
        Set(frame.instance(), mo_ZoneTarget, target);
    }
}

void fn_SwitchToZone(ObjRef camera, ObjRef zone, std::int32_t insert)
{
    Procedure frame(camera, kModel);
    if (!frame.instance())
    {
        return;
    }
    fn_SetCurrentZone(frame.self(), zone);
    fn_RequestInstantPlacement(frame.self());
    AI_Function* behaviour = nullptr;
    fn_GetModeBehavior(frame.self(), &behaviour, insert);
    AI_Flow_SwitchTrack(2, behaviour);
}

void fni_GetRequestedMode(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    *out = Get(frame.instance(), mi_RequestedMode);
}

void fno_GetZoneModeZone(ObjRef camera, ObjRef* out)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    *out = Get(self, mi_CurrentMode) == kModeZone ? Get(self, mo_CurrentZone) : kNoObject;
}

} // namespace scripts::Camera
