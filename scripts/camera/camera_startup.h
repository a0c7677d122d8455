// The camera's start-up procedures: the field of view, the collision set-up of the camera and its
// companions, the resets of requests, timers, idle look, zone state, fight lists and free look, the
// questions to the main actor and the sound listener.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

// Sets view 0's field of view: recorded at once while driven or restarted, else only on a change.
void fn_SetFOV(ObjRef camera, float fov);
// Kinds 1 to 5 change the object's second zone mask; with companions and the object being the camera,
// the same kind goes to both spheres.
void fn_Setup_CollisionMasks(ObjRef camera, ObjRef object, std::int32_t kind, std::int32_t withCompanions);
void fn_Setup_CollisionSizes(ObjRef camera);
void fn_Setup_SlaveSphere(ObjRef camera);
void fn_ResetRequests(ObjRef camera);
// Drops the timers that start now or later.
void fn_ResetTimers(ObjRef camera);
void fn_IdleLook_Reset(ObjRef camera);
// Always -1.
void fni_IdleLook_End(ObjRef camera, std::int32_t* out);
// Stores and answers whether zones may be tested this frame.
void fnb_ZoneTestAllowed(ObjRef camera, std::int32_t* out);
void fnb_MainActor_IsAction4Sub6(ObjRef camera, std::int32_t* out);
void fnb_MainActor_IsFreeMoving(ObjRef camera, std::int32_t* out);
// The main actor's answer to the question id, asked through the combat manager.
void fni_AskMainActor(ObjRef camera, std::int32_t* out, std::int32_t id);
void fn_ResetZoneState(ObjRef camera);
void fn_ClearZoneHistory(ObjRef camera);
void fn_Fight_ResetFoeLists(ObjRef camera);
// Kind 0 all, 1 the horizontal look stick, 2 the vertical one.
void fn_FreeLook_Reset(ObjRef camera, std::int32_t kind);
void fn_SetSoundListener(ObjRef camera, std::int32_t takeCamera);
void fn_Sound_StopLoop(ObjRef camera);

} // namespace scripts::Camera
