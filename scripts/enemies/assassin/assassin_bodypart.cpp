/*
 * Supplies the Assassin's model key, channel and slope tolerance to the enemies' shared aim point
 * and ground choice.
 */
#include "scripts/enemies/assassin/assassin_bodypart.h"

#include "scripts/enemies/assassin/assassin_rows.h"
#include "scripts/enemies/common/common_bodypart.h"

namespace scripts::Assassin
{
namespace
{
constexpr common::BodyPartCopy kPart = {.model = kModelKey, .channel = 3};
constexpr float kFlatTolerance = 0.05f;
} // namespace

void fnv_GetBodyPartPosition(ObjRef actor, MATH_Vector* out)
{
    common::BodyPart_Position(kPart, actor, out);
}

// The caller supplies both candidate values; only the 0.05 tolerance is fixed here, so other
// callers can reuse the choice for different actions.
void fni_SelectByGroundNormal(ObjRef actor, std::int32_t* out, std::int32_t onFlat, std::int32_t onSlope)
{
    common::SelectByGroundNormal(kModelKey, actor, out, onFlat, onSlope, kFlatTolerance);
}

} // namespace scripts::Assassin
