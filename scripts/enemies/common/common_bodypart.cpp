/*
 * Answers two questions about an actor through an out parameter: where a body part is, and which
 * of two values suits the ground it touches. Both functions write a default first, so every early
 * return leaves a defined result.
 */
#include "scripts/enemies/common/common_bodypart.h"

#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/vars.h"

namespace scripts::common
{

void BodyPart_Position(const BodyPartCopy& copy, ObjRef actor, MATH_Vector* out)
{
    Procedure frame(actor, copy.model);
    *out = {};
    if (!frame.instance() || !frame.object())
    {
        return;
    }
    // A copy with a variable uses only that; the channel is not tried when the variable leads to
    // no object.
    OBJ_GameObject* part = Has(copy.part) ? ObjectOf(Get(frame.instance(), copy.part))
                                          : AI_Ani_GetChannelObject(frame.object(), copy.channel);
    if (part)
    {
        AI_Obj_GetPosition(part, out);
    }
}

void SelectByGroundNormal(ModelKey model, ObjRef actor, std::int32_t* out, std::int32_t onFlat, std::int32_t onSlope,
                          float tolerance)
{
    constexpr std::int32_t kGroundContact = 64;
    Procedure frame(actor, model);
    *out = onFlat;
    if (!frame.instance() || !frame.object() || AI_Col_HasReport(frame.object(), kGroundContact) == 0)
    {
        return;
    }
    MATH_Vector normal{};
    AI_Col_GetReportNormal(frame.object(), kGroundContact, &normal);
    // With a tolerance of 0.1, a z of 0.95 keeps onFlat and 0.8 gives onSlope.
    if (AI_Math_IsNear(normal.z, 1.0f, tolerance) == 0)
    {
        *out = onSlope;
    }
}

} // namespace scripts::common
