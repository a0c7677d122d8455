// A camera zone: its registration with the camera manager, its messages, and the answers it gives the
// camera (whether the target is inside, the relation toward another zone, its settings). Every procedure
// takes the zone first; an object that is not a zone answers zeros.
#pragma once

#include "engine/ai/natives/aicolnear.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/base/mathtypes.h"
#include "scripts/camera/cam_zone_vars.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"

#include <cstdint>

namespace scripts::Cam_Zone
{

// Registered functions.
int bhv_CheckType();
int bhv_ProcessMessages();
int bhv_InitVolume();
int bhv_Register();
int bhv_OnRemoved();
int bhv_Unregister();

void fnb_Register(ObjRef zone, std::int32_t* out);
void fnb_Unregister(ObjRef zone, std::int32_t* out);
void fni_GetUsedAs(ObjRef zone, std::int32_t* out);
void fni_GetKey(ObjRef zone, std::int32_t* out);
// Only warns about alternate cameras not marked as such.
void fn_CheckAlternates(ObjRef zone);
// Whether the target is inside the zone and the zone may take the camera now; strict asks the hanging or
// jumping main actor of zones with flag 0x2 more.
void fnb_IsActiveFor(ObjRef zone, std::int32_t* out, ObjRef target, std::int32_t strict);
// What the activity test reads of the camera, read once for as many zones as a caller tests.
struct CameraView
{
    ObjRef camera;
    OBJ_GameObject* defaultZone;
    bool testsAllowed;
    std::int32_t foes;
    std::int32_t countA;
    std::int32_t countB;
};
CameraView ViewOfCamera();
// Whether the target is inside the zone by the zone's test shape (0 the objects' volumes, 1 zone 2 of both,
// 2 the target's zone 2 against the zone's volume).
inline bool TargetInside(OBJ_GameObject* target, OBJ_GameObject* zone, std::int32_t shape)
{
    switch (shape)
    {
    case 0:
        return AI_Col_TestObjects(target, zone) != 0;
    case 1:
        return AI_Col_TestZones(target, zone, 2, 2) != 0;
    case 2:
        return AI_Col_TestZoneBV(target, zone, 2) != 0;
    default:
        return false;
    }
}
// What the activity test asks of a zone the target is inside: its use, its flags against the camera's
// fight counts, and the main actor for a zone that needs a climb.
bool AllowsTheTargetInside(const BlockView& self, const CameraView& view, std::int32_t strict);
// The same test for a caller that has checked that the block is a zone's (self) and read the camera once:
// the camera manager's refresh does so once a turn rather than once a zone, for every zone of its row,
// hence inline. The volume test decides for most zones of a level, and the shape lies beside the activity
// word: the zone's further words are read, and the main actor asked, only for a zone the target is in.
inline bool IsActiveFor(OBJ_GameObject* zone, const BlockView& self, const CameraView& view, OBJ_GameObject* target,
                        std::int32_t strict)
{
    return self.live && target && zone != view.defaultZone && view.testsAllowed && Get(self, mb_Active) != 0 &&
           TargetInside(target, zone, Get(self, mi_TestShape)) && AllowsTheTargetInside(self, view, strict);
}
void fni_GetRelationType(ObjRef zone, std::int32_t* out, ObjRef entered);
void fnf_GetTransitionStartRate(ObjRef zone, float* out, ObjRef entered);
void fnf_GetTransitionEndRate(ObjRef zone, float* out, ObjRef entered);
// Whether the zone is one of the first five related zones.
void fnb_IsRelatedZone(ObjRef zone, std::int32_t* out, ObjRef other);

// Plain getters.
void fni_GetZoneType(ObjRef zone, std::int32_t* out);
void fni_GetPriority(ObjRef zone, std::int32_t* out);
void fnb_GetActive(ObjRef zone, std::int32_t* out);
void fnf_GetHoldTime(ObjRef zone, float* out);
void fnf_GetReturnHoldTime(ObjRef zone, float* out);
void fnb_GetNoManualLook(ObjRef zone, std::int32_t* out);
void fnb_GetCameraType3(ObjRef zone, std::int32_t* out);
void fnb_GetKeepCollision(ObjRef zone, std::int32_t* out);
void fnb_GetAllowManual(ObjRef zone, std::int32_t* out);
void fnb_GetAllowStickInFixed(ObjRef zone, std::int32_t* out);
void fnb_GetAllowLinkedLook(ObjRef zone, std::int32_t* out);
void fnb_GetNoSightEscape(ObjRef zone, std::int32_t* out);
void fni_GetFlags(ObjRef zone, std::int32_t* out);
void fnb_UsesSighting(ObjRef zone, std::int32_t* out);
void fnv_GetWaypointOffset(ObjRef zone, MATH_Vector* out);
void fnv_GetSightOffset(ObjRef zone, MATH_Vector* out);
// Unresolved.
void fno_GetSightTarget(ObjRef zone, ObjRef* out);
void fnf_GetOrbitMin(ObjRef zone, float* out);
void fnf_GetOrbitMax(ObjRef zone, float* out);
void fnf_GetFreeLookSpeed(ObjRef zone, float* out);
void fnv_GetPitchLimits(ObjRef zone, MATH_Vector* out);
void fnv_GetYawLimits(ObjRef zone, MATH_Vector* out);
void fnb_GetOrbit(ObjRef zone, std::int32_t* out);
void fnf_GetRoll(ObjRef zone, float* out);
// 2 the pendulum, 3 its end, others none.
void fni_GetSpecialEffect(ObjRef zone, std::int32_t* out);
// Unresolved.
void fno_GetPendulumPattern(ObjRef zone, ObjRef* out);

} // namespace scripts::Cam_Zone
