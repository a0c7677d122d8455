/*
 * Wraps the engine's two ray casts with their fixed arguments, so that a probe chooses only the
 * start, the ray and, for the filtered cast, the kind.
 */
#include "scripts/player/talvan_rays.h"

#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aicolzones.h"
#include "scripts/kit/description.h"
#include "scripts/kit/keycache.h"

namespace scripts::Talvan
{
namespace
{
constexpr std::uint32_t kRayObjectKey = 0x330057FD;
constexpr std::int32_t kGeometryCast = 1;
} // namespace

OBJ_GameObject* PlainRay(OBJ_GameObject* player, const MATH_Vector& start, const MATH_Vector& ray)
{
    return AI_Col_RayCast(player, start, ray, -1, 0, 0, kGeometryCast);
}

OBJ_GameObject* FilteredRay(OBJ_GameObject* player, const MATH_Vector& start, const MATH_Vector& ray, std::int32_t kind)
{
    // The static cache holds one slot shared by all calls, so it is refreshed before the object is
    // taken from it.
    static KeyCache<1> cache({{type::Object, kRayObjectKey}});
    cache.Refresh();
    OBJ_GameObject* rayObject = cache.Object(0);
    if (!rayObject)
    {
        return nullptr; // a level without the ray object gives nothing to cast with
    }
    return AI_Col_RayCastFiltered(rayObject, start, ray, -1, 0, 0, kind, AI_Col_GetZoneMaskB(player), player);
}

} // namespace scripts::Talvan
