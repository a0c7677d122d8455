/*
 * Binds the common body-part position routine to this boss through a compile-time record of its
 * model key and its look-at channel variable.
 */
#include "scripts/enemies/boss_fights/sivrena_bodypart.h"

#include "scripts/enemies/boss_fights/sivrena_rows.h"
#include "scripts/enemies/common/common_bodypart.h"

namespace scripts::Sivrena
{
namespace
{
constexpr common::BodyPartCopy kPart = {kModelKey, VarOf<ObjRef>(kStatedRows, "mo_LookAt_Channel")};
} // namespace

void fnv_GetBodyPartPosition(ObjRef actor, MATH_Vector* out)
{
    common::BodyPart_Position(kPart, actor, out);
}

} // namespace scripts::Sivrena
