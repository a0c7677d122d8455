#include "scripts/enemies/coordination/enemies.h"

#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Enemies
{
namespace
{
// Byte 0 of any model's block.
constexpr Var<std::uint32_t> kHolder{0};
} // namespace

void fn_SetHolder(ObjRef object, std::uint32_t value)
{
    Procedure frame(object);
    Set(frame.instance(), kHolder, value);
}

} // namespace scripts::Enemies
