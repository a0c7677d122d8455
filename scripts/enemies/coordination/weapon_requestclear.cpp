#include "scripts/enemies/coordination/weapon_requestclear.h"

#include "scripts/enemies/coordination/weapon_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Enemies
{

void fn_RequestC_Clear(ObjRef weapon, std::int32_t forgetHolder)
{
    Procedure frame(weapon, Weapon::kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, Weapon::mi_MainApplied, 0);
    Set(self, Weapon::mi_MainHeld, 0);
    if (forgetHolder)
    {
        Set(self, Weapon::mo_MainHolder, kNoObject);
    }
}

} // namespace scripts::Enemies
