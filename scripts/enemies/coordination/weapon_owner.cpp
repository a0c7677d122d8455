// stand-in: see weapon_owner.h.
#include "scripts/enemies/coordination/weapon_owner.h"

#include "scripts/player/talvan_calllog.h"

#include <map>

namespace scripts::Weapon
{
namespace
{
std::map<ObjRef, ObjRef>& Owners()
{
    static std::map<ObjRef, ObjRef> owners;
    return owners;
}
} // namespace

void fn_SetOwner(ObjRef weapon, ObjRef owner)
{
    Talvan::LogStandIn("Weapon::fn_SetOwner", weapon, {static_cast<double>(owner)});
    Owners()[weapon] = owner;
}

void fni_GetOwner(ObjRef weapon, ObjRef* out)
{
    const auto found = Owners().find(weapon);
    *out = found != Owners().end() ? found->second : kNoObject;
}

void fn_Action_Take(ObjRef weapon)
{
    Talvan::LogStandIn("Weapon::fn_Action_Take", weapon, {});
}

} // namespace scripts::Weapon

namespace scripts::Enemies
{

void fn_RequestC_Clear(ObjRef object, std::int32_t value)
{
    Talvan::LogStandIn("Enemies::fn_RequestC_Clear", object, {static_cast<double>(value)});
}

} // namespace scripts::Enemies
