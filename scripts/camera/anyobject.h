// Procedures of the camera scripts that serve objects of any model.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::camera
{

// A registered function that does nothing.
int bhv_Empty();

// out 1 when the object's first variable is 0 (an object without a block too).
void fnb_IsOff(ObjRef object, std::int32_t* out);
// out the entry of the object's placement list (a cinematic's mao_PlaceRef) at the actor's place in its
// actor list (mao_Actors); none when the actor is none or not listed, or the object keeps no such lists.
void fno_GetPlacementForActor(ObjRef object, ObjRef* out, ObjRef actor);
// out 1 when the object's record key (a cinematic's or an insert trigger's mi_OwnerKey) is not -1 and a
// stored record exists under it; 0 for an object that keeps no record key.
void fnb_HasStoredRecord(ObjRef object, std::int32_t* out);
// out the 32-bit word at byte 500 of the object's block, whatever its model; 0 when the block is shorter.
void fn_GetInt500(ObjRef object, std::int32_t* out);
// out the value the object keeps at byte 1172 of its block, whatever its model; 0 when the block is shorter.
void fn_GetStoredValue(ObjRef object, std::int32_t* out);

} // namespace scripts::camera
