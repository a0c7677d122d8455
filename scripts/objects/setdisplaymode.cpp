#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/objects.h"

namespace scripts::objects
{
namespace
{
// The in-game interface's gauge mode, whatever the model of the object given.
constexpr Var<std::int32_t> kGaugeMode{164};
} // namespace

void fn_SetDisplayMode(ObjRef object, std::int32_t value)
{
    ContextKeeper keeper;
    SetPlain(InstanceOf(object), kGaugeMode, value);
}

} // namespace scripts::objects
