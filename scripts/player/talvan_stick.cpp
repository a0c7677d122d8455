// The movement stick in the world: turned by the camera proxy and levelled by the camera's pitch.
#include "scripts/player/talvan_stick.h"

#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vecangle.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_vars.h"

#include <cmath>

namespace scripts::Talvan
{
namespace
{
constexpr float kDeadZone = 0.25f;
inline constexpr auto mv_StickWorldDir = VarOf<MATH_Vector>(kVars, "mv_StickWorldDir");
inline constexpr auto mb_StickDirHeld = VarOf<std::int32_t>(kVars, "mb_StickDirHeld");

OBJ_GameObject* CameraProxy(ObjRef actor)
{
    ObjRef proxy = kNoObject;
    fno_SnapFollowerToCamera(actor, &proxy);
    return ObjectOf(proxy);
}

// The stick in the world through the camera proxy, turned about the camera's X axis by its pitch.
MATH_Vector LevelledWorldStick(OBJ_GameObject* camera, const MATH_Vector& stick)
{
    MATH_Vector w{};
    AI_Obj_DirToWorld(camera, &stick, &w);
    MATH_Vector x{};
    MATH_Vector z{};
    AI_Obj_GetWorldAxisX(camera, &x);
    AI_Obj_GetWorldAxisZ(camera, &z);
    const MATH_Vector up{0.0f, 0.0f, 1.0f};
    const float pitch = AI_Vec_SignedAngle(&z, &up, &x);
    MATH_Vector levelled{};
    AI_Vec_RotateAroundAxis(&w, &x, pitch, &levelled);
    return levelled;
}
} // namespace

void fn_GetStickMoveRequest(ObjRef actor, AI_Message* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    AI_Msg_Reset(out);
    MATH_Vector v{};
    if (Get(instance, mf_StickStrength) > kDeadZone)
    {
        v = Get(instance, mb_StickDirHeld) != 0 ? Get(instance, mv_StickWorldDir)
                                                 : LevelledWorldStick(CameraProxy(actor), Get(instance, mv_Stick));
    }
    if (v.x != 0.0f || v.y != 0.0f || v.z != 0.0f)
    {
        out->vec1 = v;
        AI_Vec_Normalize(&v, &out->vec2);
        out->i1 = 1;
        return;
    }
    out->vec1 = {};
    AI_Obj_GetSight(frame.object(), &out->vec2);
    out->i1 = 0;
}

void fn_GetStickWorldDirFlat(ObjRef actor, MATH_Vector* out)
{
    Procedure frame(actor, kModel);
    const MATH_Vector stick = Get(frame.instance(), mv_Stick);
    AI_Obj_DirToWorld(CameraProxy(actor), &stick, out);
    out->z = 0.0f;
    AI_Vec_NormalizeXY(out);
}

void fn_IsStickInDirection(ObjRef actor, std::int32_t* out, float reference, float tolerance, float minimum,
                           std::int32_t alt)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    const float strength = alt != 0 ? Get(instance, mf_StickAmountCopy) : Get(instance, mf_StickStrength);
    const float angle = alt != 0 ? Get(instance, mf_StickAngleAlt) : Get(instance, mf_StickAngle);
    *out = 0;
    if (!(strength > minimum))
    {
        return;
    }
    float d = 0.0f;
    fn_fGetAngleDiff(actor, &d, angle, reference);
    *out = std::fabs(d) < tolerance;
}

void fn_IsStickForward(ObjRef actor, std::int32_t* out, float tolerance, float minimum, std::int32_t alt)
{
    fn_IsStickInDirection(actor, out, 0.0f, tolerance, minimum, alt);
}

void fn_UseAllButtons(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    for (const Var<std::int32_t> used :
         {mb_Button0Used, mb_Button1Used, mb_Button2Used, mb_Button3Used, mb_Button4Used, mb_Button5Used})
    {
        Set(instance, used, 1);
    }
    Set(instance, mb_Button5Held, 0);
}

} // namespace scripts::Talvan
