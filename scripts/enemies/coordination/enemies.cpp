#include "scripts/enemies/coordination/enemies.h"

#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Enemies
{
namespace
{
// Byte 0 of any model's block.
constexpr Var<std::uint32_t> kHolder{0};
// The second word of any block: a throw target's order.
constexpr Var<std::int32_t> kWordA{4};
// An owned effect's owner, or what another model keeps at byte 8 through the same call.
constexpr Var<std::uint32_t> kOwner{8};
} // namespace

void fn_SetHolder(ObjRef object, std::uint32_t value)
{
    Procedure frame(object);
    Set(frame.instance(), kHolder, value);
}

void fni_GetWordA(ObjRef object, std::int32_t* out)
{
    Procedure frame(object);
    *out = Get(frame.instance(), kWordA);
}

void fn_SetOwner(ObjRef effect, ObjRef owner)
{
    Procedure frame(effect);
    Set(frame.instance(), kOwner, owner);
}

void fn_ReleaseOwner(ObjRef effect, ObjRef object)
{
    Procedure frame(effect);
    if (Designates(Get(frame.instance(), kOwner), object))
    {
        Set(frame.instance(), kOwner, kNoObject);
    }
}

} // namespace scripts::Enemies
