/*
 * Stores the caller's integer unchanged in script variable 96 of the object's instance, through a
 * Procedure frame.
 */
#include "scripts/enemies/brute/brute.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::brute
{
namespace
{
constexpr Var<std::int32_t> kImpactFlag{96};
} // namespace

void fn_SetImpactFlag(ObjRef object, std::int32_t value)
{
    Procedure frame(object);
    Set(frame.instance(), kImpactFlag, value);
}

} // namespace scripts::brute
