/*
 * Reads one of a weapon's two pairs of held flag and value; the two public procedures differ only
 * in the pair of names they hand to the shared reader.
 */
#include "scripts/enemies/coordination/enemies_activevalue.h"

#include "scripts/enemies/coordination/weapon_model.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Enemies
{
namespace
{
// The held variable alone decides, so a taken hold whose value is 0 answers 0, not -1.
void HeldValue(ObjRef object, std::int32_t* out, Var<std::int32_t> held, Var<std::int32_t> value)
{
    Procedure frame(object, Weapon::kModel);
    const AI_Instance* weapon = frame.instance();
    *out = Get(weapon, held) != 0 ? Get(weapon, value) : -1;
}
} // namespace

void fni_GetActiveValue(ObjRef object, std::int32_t* out)
{
    HeldValue(object, out, VarOf<std::int32_t>(Weapon::kVars, "mi_GripHeld"),
              VarOf<std::int32_t>(Weapon::kVars, "mi_GripValue"));
}

void fni_GetActiveValueB(ObjRef object, std::int32_t* out)
{
    HeldValue(object, out, VarOf<std::int32_t>(Weapon::kVars, "mi_MainHeld"),
              VarOf<std::int32_t>(Weapon::kVars, "mi_MainValue"));
}

} // namespace scripts::Enemies
