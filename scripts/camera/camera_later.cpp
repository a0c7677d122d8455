// stand-in: see camera_later.h.
#include "scripts/camera/camera_later.h"

#include "scripts/player/talvan_calllog.h"

#include <cmath>
#include <string>

namespace scripts::Camera
{
namespace
{
void Log(const char* name, ObjRef camera, std::initializer_list<double> values = {})
{
    Talvan::LogStandIn((std::string("Camera::") + name).c_str(), camera, values);
}

bool Apart(const MATH_Vector& a, const MATH_Vector& b, float limit)
{
    return std::fabs(a.x - b.x) > limit || std::fabs(a.y - b.y) > limit || std::fabs(a.z - b.z) > limit;
}
} // namespace

void fn_bPointMovedAndFree(ObjRef, std::int32_t* out, const MATH_Vector& a, const MATH_Vector& b)
{
    *out = Apart(a, b, 0.1f);
}

void fn_bSegmentsMoved(ObjRef, std::int32_t* out, const MATH_Vector& a, const MATH_Vector& a2,
                       const MATH_Vector& b, const MATH_Vector& b2)
{
    *out = Apart(a, a2, 0.3f) || Apart(b, b2, 0.3f);
}

void fn_EnterInsertMode(ObjRef camera)
{
    Log("fn_EnterInsertMode", camera);
}

void fn_ScreenFade(ObjRef camera, std::uint32_t colour, float fadeIn, float hold, float fadeOut)
{
    Log("fn_ScreenFade", camera, {static_cast<double>(colour), fadeIn, hold, fadeOut});
}

void fn_CC_OnPlayerHit(ObjRef camera, ObjRef sender, std::int32_t sub, std::int32_t flag)
{
    Log("fn_CC_OnPlayerHit", camera,
        {static_cast<double>(sender), static_cast<double>(sub), static_cast<double>(flag)});
}

} // namespace scripts::Camera
