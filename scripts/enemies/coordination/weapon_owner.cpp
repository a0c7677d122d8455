// stand-in: see weapon_owner.h.
#include "scripts/enemies/coordination/weapon_owner.h"

#include "scripts/player/talvan_calllog.h"

#include <map>

namespace scripts::Weapon
{
namespace
{
// One table for all weapons, made on first use. Entries are not erased when a weapon goes away.
std::map<ObjRef, ObjRef>& Owners()
{
    static std::map<ObjRef, ObjRef> owners;
    return owners;
}
} // namespace

void fn_SetOwner(ObjRef weapon, ObjRef owner)
{
    Talvan::LogStandIn("Weapon::fn_SetOwner", weapon, {static_cast<double>(owner)});
    // A later owner replaces the earlier one. Storing kNoObject reads back the same as having no
    // entry.
    Owners()[weapon] = owner;
}

void fni_GetOwner(ObjRef weapon, ObjRef* out)
{
    // Looked up with find, because indexing the map would add an entry for a weapon merely asked
    // about.
    const auto found = Owners().find(weapon);
    *out = found != Owners().end() ? found->second : kNoObject;
}

void fn_Action_Take(ObjRef weapon)
{
    Talvan::LogStandIn("Weapon::fn_Action_Take", weapon, {});
}

void fni_GetWearPerHit(ObjRef weapon, std::int32_t* out)
{
    // The cast drops any fraction of the answer.
    Talvan::LogStandIn("Weapon::fni_GetWearPerHit", weapon, {});
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Weapon::fni_GetWearPerHit"));
}

} // namespace scripts::Weapon

namespace scripts::Enemies
{

namespace
{
// Shared by all actors: the actor, column and row given to fno_PickWeapon are logged but don't
// affect which weapon it returns.
ObjRef g_pickedWeapon = kNoObject;
} // namespace

void fno_PickWeapon(ObjRef actor, ObjRef* out, std::int32_t column, std::int32_t row)
{
    Talvan::LogStandIn("Enemies::fno_PickWeapon", actor, {static_cast<double>(column), static_cast<double>(row)});
    *out = g_pickedWeapon;
}

void SetPickedWeapon(ObjRef weapon)
{
    g_pickedWeapon = weapon;
}

void fn_RequestFromHolder(ObjRef actor, std::int32_t a, std::int32_t b, ObjRef holder)
{
    Talvan::LogStandIn("Enemies::fn_RequestFromHolder", actor,
                       {static_cast<double>(a), static_cast<double>(b), static_cast<double>(holder)});
}

} // namespace scripts::Enemies
