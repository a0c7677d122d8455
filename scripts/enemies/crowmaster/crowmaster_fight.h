// The CrowMaster's fight choices that its combat behaviour asks: the combo (a dash only when its way is
// free), whether and where to move, its slot in the combat manager's layout, and the engagement the
// fight manager's actor pass asks of it (a cry for help answered or made).
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::CrowMaster
{

// The first action of a combo of the life level's table (89 for a dash, which also places its way), 20
// for a target close but not ahead, or -1; d2 the squared distance over X and Y to the target.
void fni_SelectCombo(ObjRef actor, std::int32_t* out, std::int32_t category, float d2);
// 1 when the dash's way, the target's sides and its landing hold no other actor.
void fni_ValidateCombo_D(ObjRef actor, std::int32_t* out, float distance, std::int32_t category);
// 1 when the CrowMaster should leave its place for its layout slot.
void fnb_NeedsToMove(ObjRef actor, std::int32_t* out);
// The move toward the slot: 51 left, 50 right, 95 or 48 forward, 14 stand, or -1.
void fni_SelectMove(ObjRef actor, std::int32_t* out, std::int32_t action);
// The slot in the combat manager's fight layout next to the target, its centre and its side result.
void fn_Layout_Update(ObjRef actor);

// The fight manager's decision: with testOnly, 1 when there is something to engage; without, 0 once an
// engagement step ran and 1 when there was nothing.
void fnb_Fight_Decide(ObjRef actor, std::int32_t* out, std::int32_t testOnly);
void fnv_CryForHelp_GetPosition(ObjRef actor, MATH_Vector* out);
void fn_CryForHelp_Answer(ObjRef actor, std::int32_t* out, const MATH_Vector& position);
void fnb_CryForHelp_CanJoin(ObjRef actor, std::int32_t* out, ObjRef other, std::int32_t flag);
void fn_CryForHelp_Call(ObjRef actor, std::int32_t* out, ObjRef target);

// Where a point lies against the sight: 1 or 2 ahead (1 within the approach's angle), 5 or 9 a side, 11
// behind.
void fni_Action_ChooseApproach(ObjRef actor, std::int32_t* out, const MATH_Vector& point);
// The grid coordinates the combo's check reads: the nearest integer to x + 0.5, and the cell point of
// collected cell (a, b) of a square of half size c around base.
void fni_Grid_CellCoord(ObjRef actor, std::int32_t* out, float x);
void fnv_Grid_CellPoint(ObjRef actor, MATH_Vector* out, std::int32_t a, std::int32_t b, std::int32_t c,
                        const MATH_Vector& base);

} // namespace scripts::CrowMaster
