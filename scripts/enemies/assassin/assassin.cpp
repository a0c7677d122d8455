/*
 * Reads a block's weapon word through the spawner's layout, without checking which model the block
 * has.
 */
#include "scripts/enemies/assassin/assassin.h"

#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/kit/vars.h"

namespace scripts::Assassin
{

void fno_GetWeapon(ObjRef object, ObjRef* out)
{
    *out = Get(InstanceOf(object), Enemies_Spawner::kAssassinWeapon);
}

} // namespace scripts::Assassin
