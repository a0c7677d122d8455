#include "scripts/camera/camera_sightescape.h"

#include "engine/ai/natives/aicamera.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/camera_vec.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_standins.h"

namespace scripts::Camera
{
namespace
{
constexpr std::int32_t kAllObjects = -1;
} // namespace

void fno_CastFromLookPoint(ObjRef camera, ObjRef* out, MATH_Vector point, std::int32_t mode, std::int32_t useCamera,
                           std::int32_t mask, float minWidth, float minHeight)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    *out = kNoObject;
    if (!self)
    {
        return;
    }
    OBJ_GameObject* caster = mode == 0     ? ObjectOf(Get(self, mo_RayCaster))
                             : useCamera != 0 ? frame.object()
                                              : ObjectOf(Get(self, mo_CamSlaveSphere));
    const MATH_Vector head = Get(self, mv_MainActorHead);
    const MATH_Vector ray = COL_Sub(point, head);
    OBJ_GameObject* hit = AI_Col_RayCastVectorLimited(caster, &head, &ray, mask == 0 ? kAllObjects : mask, 0, 0,
                                                      nullptr, minWidth, minHeight);
    ObjRef target = kNoObject;
    fno_GetTarget(frame.self(), &target);
    *out = hit && hit != ObjectOf(target) ? RefOf(hit) : kNoObject;
}

void fnb_SightEscapeDelayElapsed(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    std::int32_t state = 0;
    Talvan::fni_GetMoveState(Get(self, mo_MainActor), &state);
    const float delay = state == 4 || state == 8 ? 0.4f : state == 32 ? 0.85f : 0.3f;
    const float start = Get(self, mf_HangStartTime);
    *out = 0;
    if (start > 0.0f)
    {
        fnb_Time_Elapsed(frame.self(), out, start, delay);
    }
}

} // namespace scripts::Camera
