// The movement stick in the world: turned by the camera proxy and levelled by the camera's pitch.
#include "scripts/player/talvan_stick.h"
#include "scripts/player/talvan_entryvars.h"

#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vecangle.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_state.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_vars.h"

#include <cmath>

namespace scripts::Talvan
{
namespace
{
// The boundary differs by function: fn_GetStickAngle tests with below, so a strength of exactly
// 0.25 counts as pushed there, while the move request and fn_SetMoveFromStick need more than 0.25.
constexpr float kStickStickDeadZone = 0.25f;
// Real time after an input reset before a camera change may hold the stick's world direction.
constexpr float kHoldDelay = 0.5f;
// Written when fn_GetStickAngle works out a fresh direction and left alone during a hold, so it
// then still gives the direction from before the camera change.
inline constexpr auto mv_StickWorldDir = VarOf<MATH_Vector>(kVars, "mv_StickWorldDir");
inline constexpr auto mb_StickDirHeld = VarOf<std::int32_t>(kVars, "mb_StickDirHeld");
inline constexpr auto mf_StickAngleHeld = VarOf<float>(kVars, "mf_StickAngleHeld");
// The raw stick as it was when the hold began; a hold ends once the stick has moved far enough
// from it.
inline constexpr auto mv_StickHeldVector = VarOf<MATH_Vector>(kVars, "mv_StickHeldVector");

OBJ_GameObject* CameraProxy(ObjRef actor)
{
    ObjRef proxy = kNoObject;
    fno_SnapFollowerToCamera(actor, &proxy);
    return ObjectOf(proxy);
}

// The stick in the world through the camera proxy, turned about the camera's X axis by its pitch.
MATH_Vector LevelledWorldStick(OBJ_GameObject* camera, const MATH_Vector& stick)
{
    // The angle from the camera's Z axis to the world's, taken about the camera's X axis, is also
    // the turn that levels the stick: for a camera without roll, a stick lying in the camera's XY
    // plane comes out horizontal and keeps its full length.
    MATH_Vector w{};
    AI_Obj_DirToWorld(camera, &stick, &w);
    MATH_Vector x{};
    MATH_Vector z{};
    AI_Obj_GetWorldAxisX(camera, &x);
    AI_Obj_GetWorldAxisZ(camera, &z);
    const float pitch = AI_Vec_SignedAngle(&z, &MATH_ZAxis, &x);
    MATH_Vector levelled{};
    AI_Vec_RotateAroundAxis(&w, &x, pitch, &levelled);
    return levelled;
}
ObjRef CameraObject()
{
    static KeyCache<1> cache({{type::Object, Camera::kObjectKey}});
    cache.Refresh();
    return cache[0];
}

// The height is dropped before normalising, so looking up or down changes neither the length nor
// the heading of the result.
MATH_Vector FlatSight(OBJ_GameObject* object)
{
    MATH_Vector sight{};
    AI_Obj_GetSight(object, &sight);
    sight.z = 0.0f;
    AI_Vec_NormalizeXY(&sight);
    return sight;
}
} // namespace

// Takes one of three ways after the dead zone: a camera change starts a hold, a running hold
// repeats the stored angle, and otherwise the angle is worked out afresh and stored for a later
// hold. Camera axes kept by an earlier call are what a change is measured against.
void fn_GetStickAngle(ObjRef actor, float* out, std::int32_t mode)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* proxy = CameraProxy(actor);
    const MATH_Vector stick = mode == 0 ? Get(instance, mv_Stick) : Get(instance, mv_StickDirCopy);
    const float strength = mode == 0 ? Get(instance, mf_StickStrength) : Get(instance, mf_StickAmountCopy);
    MATH_Vector x{};
    MATH_Vector sight{};
    AI_Obj_GetWorldAxisX(proxy, &x);
    AI_Obj_GetSight(proxy, &sight);
    // Runs on each exit except the one that continues a hold, where the axes stored earlier stay
    // the reference for the next comparison.
    const auto keepCamera = [&]
    {
        Set(instance, mv_CameraAxisX, x);
        Set(instance, mv_CameraSight, sight);
    };
    // Refreshing the camera axes while the stick is released keeps camera movement during that
    // time from counting as a change at the next push.
    if (strength < kStickStickDeadZone)
    {
        keepCamera();
        Set(instance, mb_StickDirHeld, 0);
        *out = 0.0f;
        return;
    }
    const ObjRef camera = CameraObject();
    // Until the delay is over the camera is not compared at all, so a change then starts no new
    // hold; a hold already running still goes through the test below.
    std::int32_t settled = 0;
    fn_IsRealTimeElapsed(actor, &settled, Get(instance, mf_InputResetTime), kHoldDelay);
    std::int32_t moved = 0;
    if (settled)
    {
        Camera::fnb_HasMoved(camera, &moved, x, Get(instance, mv_CameraAxisX), sight, Get(instance, mv_CameraSight));
    }
    if (moved)
    {
        // The camera cut or swung under a held stick: the player keeps walking the way he went.
        Set(instance, mv_StickHeldVector, stick);
        // The camera axes are replaced after the comparison, so one cut is noticed once and the
        // following call measures from the new view.
        Set(instance, mb_StickDirHeld, 1);
        Set(instance, mf_InputFactor, 0.0f);
        keepCamera();
        *out = Get(instance, mf_StickAngleHeld);
        return;
    }
    if (Get(instance, mb_StickDirHeld))
    {
        std::int32_t left = 0;
        Camera::fnb_IsFreeToMove(camera, &left, stick, Get(instance, mv_StickHeldVector));
        if (!left)
        {
            *out = Get(instance, mf_StickAngleHeld);
            return;
        }
    }
    Set(instance, mv_StickHeldVector, stick);
    const MATH_Vector world = LevelledWorldStick(proxy, stick);
    Set(instance, mv_StickWorldDir, world);
    Set(instance, mb_StickDirHeld, 0);
    keepCamera();
    const MATH_Vector facing = FlatSight(frame.object());
    const float angle = AI_Vec_SignedAngle(&world, &facing, &MATH_ZAxis);
    // Stored because a later camera change returns this value instead of computing one through the
    // new camera.
    Set(instance, mf_StickAngleHeld, angle);
    *out = angle;
}

MATH_Vector LevelledStick(ObjRef actor)
{
    Procedure frame(actor, kModel);
    return LevelledWorldStick(CameraProxy(actor), Get(frame.instance(), mv_Stick));
}

void fn_GetStickMoveRequest(ObjRef actor, AI_Message* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    AI_Msg_Reset(out);
    MATH_Vector v{};
    if (Get(instance, mf_StickStrength) > kStickStickDeadZone)
    {
        // The hold flag and the held direction are the ones fn_GetStickAngle left, so that
        // function has to run first for the request to follow a camera change.
        v = Get(instance, mb_StickDirHeld) != 0 ? Get(instance, mv_StickWorldDir)
                                                : LevelledWorldStick(CameraProxy(actor), Get(instance, mv_Stick));
    }
    // Catches both a stick within the dead zone and a direction that came out zero, so a zero
    // vector is not normalised and vec2 falls back to the sight.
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
    // Unlike the levelled stick, dropping the height shortens the part that lies along a pitched
    // camera axis: at 60 degrees it keeps half its length, so a diagonal leans towards the
    // sideways axis even after normalising.
    out->z = 0.0f;
    AI_Vec_NormalizeXY(out);
}

void fn_SetMoveFromStick(ObjRef actor, float angle, float factor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    const float amount = Get(instance, mf_StickAmountCopy);
    if (!(amount > kStickStickDeadZone))
    {
        Set(instance, mv_TurnTarget, MATH_Vector{});
        Set(instance, mf_MoveAmount, 0.0f);
        return;
    }
    MATH_Vector sight{};
    AI_Obj_GetSight(frame.object(), &sight);
    MATH_Vector up = MATH_ZAxis;
    MATH_Vector turned{};
    // The stick angle runs from the stick's direction to the sight, so turning the sight back by
    // it gives the stick's direction: with angle 0.8, factor 1 turns the whole way and factor 0.5
    // turns by 0.4.
    AI_Vec_RotateAroundAxis(&sight, &up, -(angle * factor), &turned);
    if (turned.x == 0.0f && turned.y == 0.0f && turned.z == 0.0f)
    {
        turned = sight;
    }
    else
    {
        AI_Vec_Normalize(&turned, &turned);
    }
    Set(instance, mv_TurnTarget, turned);
    Set(instance, mf_MoveAmount, amount);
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
    // The tolerance is a half width with its ends excluded: 0.5 around reference 0 accepts
    // differences between -0.5 and 0.5, and a tolerance of 0 accepts nothing.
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
