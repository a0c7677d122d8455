// The camera's zone selection: the candidate list, the choice of the next zone, the history that lets
// the camera return where it came from, the restart of the zone behaviour and the fall-back to the
// default zone.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

void fno_ChooseTargetZone(ObjRef camera, ObjRef* out, std::int32_t useHistory);
void fno_GetNextZone(ObjRef camera, ObjRef* out);
void fn_RestartZoneBehavior(ObjRef camera, std::int32_t checkInsert);
void fno_GetHigherPriorityZone(ObjRef camera, ObjRef* out, std::int32_t priority);
void fni_CountZoneList(ObjRef camera, std::int32_t* out);
void fn_PurgeZoneList(ObjRef camera);
// With clearSlots the zone also stops being the current, the previous or the alternate zone, and the
// history keeps its entries' keys without the object.
void fn_TargetZ_RemoveZone(ObjRef camera, ObjRef zone, std::int32_t clearSlots);
void fno_GetCurrentAltZone(ObjRef camera, ObjRef* out);
void fno_History_GetFirstTargetZoneMatching(ObjRef camera, ObjRef* out);
void fn_History_RemoveEntry(ObjRef camera, std::int32_t index);
void fn_History_Refresh(ObjRef camera);
void fn_StartTransition(ObjRef camera, float startRate, float endRate, std::int32_t type);
void fn_FallBackToDefaultZone(ObjRef camera);
void fn_MarkZoneBehaviorRestarted(ObjRef camera);

} // namespace scripts::Camera
