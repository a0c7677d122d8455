// stand-in: see weapon.h.
#include "scripts/enemies/coordination/weapon.h"

namespace scripts::Weapon
{

void fni_GetClosestPoint(ObjRef weapon, MATH_Vector* out, const MATH_Vector&)
{
    *out = PositionOf(weapon);
}

} // namespace scripts::Weapon
