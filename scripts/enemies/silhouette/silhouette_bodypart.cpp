/*
 * Answers the position query by handing the shared body part routine the Silhouette's model key
 * and the variable that holds its mo_Channel30 reference.
 */
#include "scripts/enemies/silhouette/silhouette_bodypart.h"

#include "scripts/enemies/common/common_bodypart.h"
#include "scripts/enemies/silhouette/silhouette_rows.h"

namespace scripts::Silhouette
{
namespace
{
constexpr common::BodyPartCopy kPart = {kModelKey, VarOf<ObjRef>(kStatedRows, "mo_Channel30")};
} // namespace

void fnv_GetBodyPartPosition(ObjRef actor, MATH_Vector* out)
{
    common::BodyPart_Position(kPart, actor, out);
}

} // namespace scripts::Silhouette
