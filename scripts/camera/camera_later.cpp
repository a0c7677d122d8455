// stand-in: see camera_later.h.
#include "scripts/camera/camera_later.h"

#include "engine/ai/aiscript.h"
#include "scripts/kit/trackend.h"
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

// A registered behaviour of the camera: logs the frame and goes on.
int Behaviour(const char* name)
{
    Log(name, RefOf(AI_CurObject));
    return kGoOn;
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

void fn_FadeToBlack(ObjRef camera)
{
    Log("fn_FadeToBlack", camera);
}

void fn_CC_OnPlayerHit(ObjRef camera, ObjRef sender, std::int32_t sub, std::int32_t flag)
{
    Log("fn_CC_OnPlayerHit", camera,
        {static_cast<double>(sender), static_cast<double>(sub), static_cast<double>(flag)});
}

int bhv_mode_follow()
{
    return Behaviour("bhv_mode_follow");
}

int bhv_mode_debug_free()
{
    return Behaviour("bhv_mode_debug_free");
}

int bhv_resume_mode()
{
    return Behaviour("bhv_resume_mode");
}

int bhv_mode_fixed()
{
    return Behaviour("bhv_mode_fixed");
}

int bhv_mode_freelook()
{
    return Behaviour("bhv_mode_freelook");
}

} // namespace scripts::Camera
