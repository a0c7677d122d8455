#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/objects.h"

namespace scripts::objects
{
namespace
{
// The first variable of any block: a storage object's owner key, a timer's time left, a zone's strength.
constexpr Var<std::int32_t> kFirstInt{0};
} // namespace

void fni_GetFirstInt(ObjRef object, std::int32_t* out)
{
    Procedure frame(object);
    *out = Get(frame.instance(), kFirstInt);
}

} // namespace scripts::objects
