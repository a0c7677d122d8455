// stand-in: see brute_standins.h.
#include "scripts/enemies/brute/brute_standins.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::brute
{

void fn_HitEffect_Place(ObjRef effect, ObjRef* out, ObjRef owner, ObjRef attach, const MATH_Vector& offset,
                        float size, std::int32_t value, std::int32_t column)
{
    Talvan::LogStandIn("brute::fn_HitEffect_Place", effect,
                       {static_cast<double>(owner), static_cast<double>(attach), offset.x, offset.y, offset.z, size,
                        static_cast<double>(value), static_cast<double>(column)});
    *out = effect;
}

void fn_HitEffect_Release(ObjRef effect, ObjRef object)
{
    Talvan::LogStandIn("brute::fn_HitEffect_Release", effect, {static_cast<double>(object)});
}

void fn_HitEffect_Stop(ObjRef effect)
{
    Talvan::LogStandIn("brute::fn_HitEffect_Stop", effect, {});
}

} // namespace scripts::brute
