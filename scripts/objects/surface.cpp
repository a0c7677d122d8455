#include "scripts/objects/surface.h"

#include "scripts/objects/io_countdowntimer.h"
#include "scripts/objects/objects.h"

namespace scripts::objects
{
namespace
{
constexpr SurfaceRow kRows[] = {
    {"IO_CountdownTimer::fn_SendTimeUp", [](ObjRef actor, int) { IO_CountdownTimer::fn_SendTimeUp(actor); }},
    {"IO_CountdownTimer::fn_PublishTime",
     [](ObjRef actor, int) { IO_CountdownTimer::fn_PublishTime(actor); }},
    {"objects::fn_SetTimerVisible", [](ObjRef actor, int k) { fn_SetTimerVisible(actor, HostileInt(k)); }},
    {"objects::fni_GetFirstInt",
     [](ObjRef actor, int)
     {
         std::int32_t out = 0;
         fni_GetFirstInt(actor, &out);
     }},
};
} // namespace

Surface SurfaceTable()
{
    return kRows;
}

} // namespace scripts::objects
