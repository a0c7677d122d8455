#include "scripts/levels/surface.h"

#include "scripts/levels/levels.h"

namespace scripts::levels
{
namespace
{
constexpr SurfaceRow kRows[] = {
    {"levels::fn_Memory_SetValue",
     [](ObjRef actor, int k) { fn_Memory_SetValue(actor, HostileInt(k), HostileInt(k + 1)); }},
    {"levels::fn_Memory_SetVector",
     [](ObjRef actor, int k)
     {
         const float f = HostileFloat(k);
         fn_Memory_SetVector(actor, HostileInt(k), {f, f, f});
     }},
    {"levels::fn_Memory_GetValue",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         fn_Memory_GetValue(actor, &out, HostileInt(k));
     }},
    {"levels::fn_Memory_GetVector",
     [](ObjRef actor, int k)
     {
         MATH_Vector out{};
         fn_Memory_GetVector(actor, &out, HostileInt(k));
     }},
    {"levels::fn_SetAngleLimits",
     [](ObjRef actor, int k) { fn_SetAngleLimits(actor, HostileFloat(k), HostileFloat(k + 1)); }},
    {"levels::fn_SetAngleLimit", [](ObjRef actor, int k) { fn_SetAngleLimit(actor, HostileFloat(k)); }},
};
} // namespace

Surface SurfaceTable()
{
    return kRows;
}

} // namespace scripts::levels
