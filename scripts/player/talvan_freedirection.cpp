// The free-direction probe: four short rays around the position, one way and then the other.
#include "scripts/player/talvan_freedirection.h"
#include "scripts/kit/vectors.h"

#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/procedure.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_model.h"
#include "scripts/player/talvan_rays.h"

namespace scripts::Talvan
{
namespace
{
constexpr float kSideOffset = 0.35f;
constexpr float kHighStart = 1.8f;
constexpr float kLowStart = 0.2f;
constexpr float kProbeLength = 1.2f;

// True when one of the four rays along the ray hits something; they stop at the first hit.
bool FreedirectionBlocked(OBJ_GameObject* player, const MATH_Vector& position, const MATH_Vector& ray,
                          const MATH_Vector& up)
{
    const MATH_Vector side = COL_Mul(COL_Cross(ray, MATH_ZAxis), kSideOffset / kProbeLength);
    for (const float height : {kHighStart, kLowStart})
    {
        for (const float sign : {1.0f, -1.0f})
        {
            const MATH_Vector start = COL_Add(COL_Add(position, COL_Mul(side, sign)), COL_Mul(up, height));
            if (FilteredRay(player, start, ray))
            {
                return true;
            }
        }
    }
    return false;
}
} // namespace

void fn_FindFreeDirection(ObjRef actor, MATH_Vector* free, const MATH_Vector& position, MATH_Vector* direction,
                          const MATH_Vector& up, std::int32_t oneWay)
{
    *free = MATH_Vector{};
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    if (!player)
    {
        return;
    }
    *direction = COL_Mul(Unit(*direction), kProbeLength);
    if (!FreedirectionBlocked(player, position, *direction, up))
    {
        *free = Unit(*direction);
        return;
    }
    *direction = COL_Mul(*direction, -1.0f);
    if (oneWay == 0 && !FreedirectionBlocked(player, position, *direction, up))
    {
        *free = Unit(*direction);
    }
}

} // namespace scripts::Talvan
