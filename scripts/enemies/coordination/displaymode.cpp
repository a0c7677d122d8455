/*
 * Stores a value at one fixed byte offset in the object's block, without naming a model for the
 * frame.
 */
#include "scripts/enemies/coordination/displaymode.h"

#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::coordination
{
namespace
{
constexpr Var<std::int32_t> kDisplayMode{268};
} // namespace

void fn_SetDisplayMode(ObjRef object, std::int32_t value)
{
    Procedure frame(object);
    Set(frame.instance(), kDisplayMode, value);
}

} // namespace scripts::coordination
