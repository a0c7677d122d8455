/*
 * Hands the CrowMaster's model key and a tolerance of 0.1 to the enemies' shared ground test,
 * which writes onFlat or onSlope to out.
 */
#include "scripts/enemies/crowmaster/crowmaster_ground.h"

#include "scripts/enemies/common/common_bodypart.h"
#include "scripts/enemies/crowmaster/crowmaster_rows.h"

namespace scripts::CrowMaster
{
namespace
{
constexpr float kFlatTolerance = 0.1f;
} // namespace

void fni_SelectByGroundNormal(ObjRef actor, std::int32_t* out, std::int32_t onFlat, std::int32_t onSlope)
{
    common::SelectByGroundNormal(kModelKey, actor, out, onFlat, onSlope, kFlatTolerance);
}

} // namespace scripts::CrowMaster
