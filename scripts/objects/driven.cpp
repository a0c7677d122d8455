/*
 * Moves an object along a straight line in steps that its user asks for. A caller gets a step size
 * from fn_GetStep, hands it to fn_ApplyStep, which moves the object and records the move, and then
 * calls fn_PlaceActor to shift an actor by that recorded move. The travelled distance, the last
 * move and the finished bit are kept in the instance's variables between these calls.
 */
#include "scripts/objects/driven.h"

#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"

#include <algorithm>
#include <cmath>

namespace scripts::Driven
{
namespace
{
constexpr auto mi_Flags = VarOf<std::int32_t>(kVars, "mi_Flags");
constexpr auto mf_Travelled = VarOf<float>(kVars, "mf_Travelled");
constexpr auto mf_Length = VarOf<float>(kVars, "mf_Length");
constexpr auto mv_Direction = VarOf<MATH_Vector>(kVars, "mv_Direction");
constexpr auto mv_LastMove = VarOf<MATH_Vector>(kVars, "mv_LastMove");

bool Finished(const AI_Instance* self)
{
    return (Get(self, mi_Flags) & kFinished) != 0;
}

// The unit direction of travel: the data's, or the object's sight without one.
MATH_Vector Direction(const AI_Instance* self, OBJ_GameObject* object)
{
    MATH_Vector direction = Get(self, mv_Direction);
    if (COL_LengthSq(direction) == 0.0f)
    {
        // The sight is read again at each step, so without a direction in the data a turning
        // object changes its course.
        AI_Obj_GetSight(object, &direction);
    }
    return Unit(direction);
}
} // namespace

void fn_GetStep(ObjRef object, float* out, ObjRef, float rate, std::int32_t direction)
{
    Procedure frame(object, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0.0f;
    if (!self || Finished(self) || !std::isfinite(rate))
    {
        return;
    }
    const float travelled = Get(self, mf_Travelled);
    // Travelling back needs some distance already covered. The negated test also refuses a
    // travelled value that is NaN.
    if (direction < 0 && !(travelled > 0.0f))
    {
        return;
    }
    *out = (direction < 0 ? -rate : rate) * AI_Time_GetFrameTime();
}

void fn_ApplyStep(ObjRef object, std::int32_t* out, float step, std::int32_t)
{
    Procedure frame(object, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self || !std::isfinite(step))
    {
        return;
    }
    // A negative length counts as 0, which keeps the lower bound of the clamps below from
    // exceeding the upper one.
    const float length = std::max(Get(self, mf_Length), 0.0f);
    const float before = std::clamp(Get(self, mf_Travelled), 0.0f, length);
    const float after = std::clamp(before + step, 0.0f, length);
    // Uses the clamped difference, not the step asked for: with length 10, travelled 9 and step 3,
    // after is 10 and the object moves by 1.
    const MATH_Vector moved = COL_Mul(Direction(self, frame.object()), after - before);
    Set(self, mf_Travelled, after);
    Set(self, mv_LastMove, moved);
    MATH_Vector at{};
    AI_Obj_GetPosition(frame.object(), &at);
    AI_Obj_SetPosition(frame.object(), COL_Add(at, moved));
    // A length of 0 finishes at the first step, although the answer is then 0 because nothing
    // moved.
    if (after >= length)
    {
        Set(self, mi_Flags, Get(self, mi_Flags) | kFinished);
    }
    *out = after != before ? 1 : 0;
}

// Adds the recorded move to the actor's own position, so it belongs once after each fn_ApplyStep;
// a second call would shift the actor again.
void fn_PlaceActor(ObjRef object, ObjRef actor, std::int32_t, float)
{
    Procedure frame(object, kModel);
    OBJ_GameObject* placed = ObjectOf(actor);
    if (!frame.instance() || !placed)
    {
        return;
    }
    MATH_Vector at{};
    AI_Obj_GetPosition(placed, &at);
    AI_Obj_SetPosition(placed, COL_Add(at, Get(frame.instance(), mv_LastMove)));
}

void fnb_IsFinished(ObjRef object, std::int32_t* out)
{
    Procedure frame(object, kModel);
    *out = frame.instance() && Finished(frame.instance()) ? 1 : 0;
}

} // namespace scripts::Driven
