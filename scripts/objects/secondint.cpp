#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/objects.h"

namespace scripts::objects
{
namespace
{
// The second variable of any block: what an enemy marks on an object it takes.
constexpr Var<std::int32_t> kSecondInt{4};
} // namespace

void fni_SetSecondInt(ObjRef object, std::int32_t value)
{
    Procedure frame(object);
    Set(frame.instance(), kSecondInt, value);
}

} // namespace scripts::objects
