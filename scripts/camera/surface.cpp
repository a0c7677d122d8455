#include "scripts/camera/surface.h"

#include "scripts/camera/camera_mainactor.h"
#include "scripts/camera/camera_slowmotion.h"
#include "scripts/camera/anyobject.h"

namespace scripts::camera
{
namespace
{
template <void (*F)(ObjRef, std::int32_t*)> void AskRow(ObjRef actor, int)
{
    std::int32_t out = 0;
    F(actor, &out);
}

constexpr SurfaceRow kRows[] = {
    {"Camera::fni_SlowMotion_Request", AskRow<Camera::fni_SlowMotion_Request>},
    {"Camera::fnb_MainActor_Query4", AskRow<Camera::fnb_MainActor_Query4>},
    {"camera::fnb_IsOff", AskRow<fnb_IsOff>},
};
} // namespace

Surface SurfaceTable()
{
    return kRows;
}

} // namespace scripts::camera
