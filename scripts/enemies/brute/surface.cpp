#include "scripts/enemies/brute/surface.h"

#include "scripts/enemies/brute/enemies_fxburst.h"

namespace scripts::brute
{
namespace
{
void Emit(ObjRef actor, int k)
{
    const float f = HostileFloat(k);
    const MATH_Vector v{f, f, f};
    Enemies_FXBurst::fn_Emit(actor, v, v, v, v);
}

constexpr SurfaceRow kRows[] = {
    {"Enemies_FXBurst::fn_Emit", Emit},
};
} // namespace

Surface SurfaceTable()
{
    return kRows;
}

} // namespace scripts::brute
