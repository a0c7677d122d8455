/*
 * Answers two position queries by giving the shared body part code a constant pair each: the model
 * key and the variable holding the channel object to measure.
 */
#include "scripts/enemies/pouncer/pouncer_bodypart.h"

#include "scripts/enemies/common/common_bodypart.h"
#include "scripts/enemies/pouncer/pouncer_rows.h"

namespace scripts::Pouncer
{
namespace
{
constexpr common::BodyPartCopy kHead = {kModelKey, VarOf<ObjRef>(kStatedRows, "mo_Channel30")};
constexpr common::BodyPartCopy kAim = {kModelKey, VarOf<ObjRef>(kStatedRows, "mo_Channel3")};
} // namespace

void fnv_GetBodyPartPosition(ObjRef actor, MATH_Vector* out)
{
    common::BodyPart_Position(kHead, actor, out);
}

void fnv_GetAimPoint(ObjRef actor, MATH_Vector* out)
{
    common::BodyPart_Position(kAim, actor, out);
}

} // namespace scripts::Pouncer
