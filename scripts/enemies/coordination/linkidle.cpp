/*
 * Reads the activity value at a fixed byte offset with no model named, so it relies on the
 * object's block layout.
 */
#include "scripts/enemies/coordination/linkidle.h"

#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::coordination
{
namespace
{
constexpr Var<std::int32_t> kActivity{512};
} // namespace

void fn_IsLinkIdle(ObjRef object, std::int32_t* out)
{
    Procedure frame(object);
    *out = Get(frame.instance(), kActivity) == 0 ? 1 : 0;
}

} // namespace scripts::coordination
