#include "scripts/camera/anyobject.h"

#include "scripts/kit/trackend.h"
#include "scripts/objects/objects.h"

namespace scripts::camera
{

int bhv_Empty()
{
    return kGoOn;
}

void fnb_IsOff(ObjRef object, std::int32_t* out)
{
    std::int32_t first = 0;
    objects::fni_GetFirstInt(object, &first);
    *out = first == 0 ? 1 : 0;
}

} // namespace scripts::camera
