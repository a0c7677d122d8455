#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/objects.h"

namespace scripts::objects
{
namespace
{
// The third word of any block: a spawner's kill count, a Horde spawn point's jump-zone object.
constexpr Var<std::int32_t> kThirdInt{8};
} // namespace

void fni_Spawner_GetKillCount(ObjRef object, std::int32_t* out)
{
    Procedure frame(object);
    *out = Get(frame.instance(), kThirdInt);
}

} // namespace scripts::objects
