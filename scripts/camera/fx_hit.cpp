#include "scripts/camera/fx_manager.h"

#include "engine/ai/natives/aiobjframe.h"
#include "engine/ai/natives/aitime.h"
#include "engine/gfx/effectscript.h"
#include "engine/world/gameobject.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_shake.h"
#include "scripts/camera/fx_manager_vars.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"

namespace scripts::FX_Manager
{
namespace
{
constexpr std::int32_t kTintPass = 29;
constexpr float kNeutral = 128.0f;
constexpr float kFullAmount = 0.05f;
constexpr float kFullDelay = 0.05f;
constexpr float kFlashDuration = 0.4f;
constexpr float kDarkenDuration = 0.1f;
constexpr std::int32_t kFlash = 0;
constexpr std::int32_t kNoTint = -1;
constexpr std::int32_t kShakeMessage = 115;

void SetTint(std::int32_t on, float p0, float p1, float p2)
{
    GFX_SetPostEffect(kTintPass, on, 0, p0);
    GFX_SetPostEffect(kTintPass, on, 1, p1);
    GFX_SetPostEffect(kTintPass, on, 2, p2);
}
} // namespace

void fn_Hit(ObjRef manager, const MATH_Vector& shake, const MATH_Vector& rumble, std::int32_t tintMode)
{
    static KeyCache keys({KeySpec{type::Object, Camera::kObjectKey}});
    keys.Refresh();
    Procedure frame(manager, kModel);
    Set(frame.instance(), mb_HitTint, 1);
    Camera::fn_Shake_Start(keys[0], shake.x, shake.y, shake.z);
    fn_Rumble_Add(frame.self(), AI_TruncToInt32(rumble.x), rumble.y, rumble.z, rumble.z);
    if (tintMode == kNoTint)
    {
        fn_HitTint_Stop(frame.self());
    }
    else
    {
        fn_HitTint_Start(frame.self(), shake.y, tintMode);
    }
}

void fn_Camera_Shake(ObjRef, ObjRef camera, float duration, float p1, float p2, float d1, float d2, float d3)
{
    OBJ_GameObject* object = ObjectOf(camera);
    if (!object || (object->identityFlags & OBJ_ID_AI) == 0)
    {
        return;
    }
    AI_Message message;
    AI_Msg_Reset(&message);
    message.id = kShakeMessage;
    message.vec1 = {duration, p1, p2};
    message.vec2 = {d1, d2, d3};
    AI_Msg_Send(object, &message);
}

void fn_HitTint_Start(ObjRef manager, float amount, std::int32_t mode)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    // Without the manager (a level that has none) nothing would fade the tint out or switch its pass off
    // again: the screen would stay tinted for good.
    if (!self)
    {
        return;
    }
    if (amount <= 0.0f)
    {
        Set(self, mb_HitTint, 0);
        return;
    }
    if (amount <= kFullAmount)
    {
        Set(self, mf_HitTint_Delay, 0.0f);
        Set(self, mf_HitTint_Strength, amount / kFullAmount * 0.5f + 0.5f);
    }
    else
    {
        Set(self, mf_HitTint_Strength, 1.0f);
        Set(self, mf_HitTint_Delay, kFullDelay);
    }
    GFX_SetPostEffect(kTintPass, 1, 0, kNeutral);
    // The player's own hits start the tint here, not through fn_Hit: unmarked, it would never play its
    // flash, and its pass would stay on until the next hurt of his or the end of a rewind.
    Set(self, mb_HitTint, 1);
    Set(self, mf_HitTint_Elapsed, 0.0f);
    Set(self, mf_HitTint_Duration, mode != kFlash ? kDarkenDuration : kFlashDuration);
    Set(self, mi_HitTint_Mode, mode);
}

void fn_HitTint_Step(ObjRef manager)
{
    Procedure frame(manager, kModel);
    if (Get(frame.instance(), mb_HitTint) != 0)
    {
        fn_HitTint_Update(frame.self());
    }
}

void fn_HitTint_Update(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const float elapsed = Get(self, mf_HitTint_Elapsed);
    const float delay = Get(self, mf_HitTint_Delay);
    const float duration = Get(self, mf_HitTint_Duration);
    // A fade of no length (the block's data may say so) is over at once.
    const float fade = duration - delay;
    const float f = elapsed < delay ? 1.0f : fade > 0.0f ? 1.0f - (elapsed - delay) / fade : 0.0f;
    const float g = f * Get(self, mf_HitTint_Strength);
    if (Get(self, mi_HitTint_Mode) != kFlash)
    {
        SetTint(1, 128.0f - 20.0f * g, 118.0f - 70.0f * g, 118.0f - 70.0f * g);
    }
    else
    {
        const float white = 160.0f + 95.0f * g;
        SetTint(1, white, white, white);
    }
    Set(self, mf_HitTint_Elapsed, elapsed + AI_Time_GetFrameTime());
    if (Get(self, mf_HitTint_Elapsed) >= duration)
    {
        fn_HitTint_Stop(frame.self());
    }
}

void fn_HitTint_Stop(ObjRef manager)
{
    Procedure frame(manager, kModel);
    SetTint(0, kNeutral, kNeutral, kNeutral);
    Set(frame.instance(), mb_HitTint, 0);
}

} // namespace scripts::FX_Manager
