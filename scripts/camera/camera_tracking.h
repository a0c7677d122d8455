// The camera's sample of the main actor every frame: position, sight and a speed whose rise is limited,
// a target point smoothed apart horizontally and vertically by what the actor does, the jump and hang
// stamps, and the combat state code whose changes go to the fight events. Also the questions the camera
// asks the main actor about its states, through the combat manager's actor communication.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

void fn_UpdateMainActorInfo(ObjRef camera);
void fnv_SmoothTargetPoint(ObjRef camera, MATH_Vector* out, MATH_Vector previous);
// A third of the way from the stored focus toward the focus object each call; the null vector without one.
void fnv_Focus_SmoothPosition(ObjRef camera, MATH_Vector* out);
void fnv_Focus_SmoothSight(ObjRef camera, MATH_Vector* out);
// The code the combat manager stored in its slot 0, rounded to the nearest integer; 0 for an answer 300.
void fni_GetCombatCommState(ObjRef camera, std::int32_t* out);
// Codes 8, 10, 13, 15, 17, 20, 22 and 25 frame a fight.
void fnb_IsFramedCombatState(ObjRef camera, std::int32_t* out, std::int32_t code);
void fni_GetCombatCommStateValue(ObjRef camera, std::int32_t* out);

// The answer's id to a state query with a sub-state (0 any).
void fni_AskMainActorStateParam(ObjRef camera, std::int32_t* out, std::int32_t query, std::int32_t parameter);
void fnb_MainActor_IsAction2(ObjRef camera, std::int32_t* out);
void fnb_MainActor_IsAction2Sub1(ObjRef camera, std::int32_t* out);
void fnb_MainActor_IsAction2Sub2(ObjRef camera, std::int32_t* out);
// Hanging: also false while the actor's sub-action code is 16.
void fnb_MainActor_IsAction4Sub3(ObjRef camera, std::int32_t* out);
void fnb_MainActor_IsAction4Sub1(ObjRef camera, std::int32_t* out);
void fnb_MainActor_IsAction4Sub7(ObjRef camera, std::int32_t* out);
// Action 4 with sub-state 2, or with sub-state 3 while the sub-action code is 16.
void fnb_MainActor_IsAction4Sub2OrSub3At16(ObjRef camera, std::int32_t* out);
void fnb_MainActor_IsPosition1(ObjRef camera, std::int32_t* out);
void fnb_MainActor_IsPosition2(ObjRef camera, std::int32_t* out);
void fnb_MainActor_IsPosition3(ObjRef camera, std::int32_t* out);
void fnb_MainActor_IsPosition3Sub1(ObjRef camera, std::int32_t* out);
void fnb_MainActor_IsPosition3Sub2(ObjRef camera, std::int32_t* out);
void fnb_MainActor_IsPosition3Sub3(ObjRef camera, std::int32_t* out);
void fnb_MainActor_IsPosition4(ObjRef camera, std::int32_t* out);
void fnb_MainActor_IsPosition4Sub1(ObjRef camera, std::int32_t* out);
void fnb_MainActor_IsPosition9Sub4(ObjRef camera, std::int32_t* out);
void fnb_MainActor_IsPosition9Sub5(ObjRef camera, std::int32_t* out);
void fnb_MainActor_IsPosition9Sub6(ObjRef camera, std::int32_t* out);
void fnb_MainActor_IsLife1Sub1(ObjRef camera, std::int32_t* out);
void fnb_MainActor_IsLife2(ObjRef camera, std::int32_t* out);
// In action state 2 and fallen more than 8.75 below the fall reference.
void fnb_MainActor_IsFallingHigh(ObjRef camera, std::int32_t* out);

} // namespace scripts::Camera
