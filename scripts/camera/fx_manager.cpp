// The feedback manager's tracks and its pushes.
#include "scripts/camera/fx_manager.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivcr.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/fx_manager_vars.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

namespace scripts::FX_Manager
{
namespace
{
// This flag lives in the universe's variable block, not in the manager's own, so it is read and
// written through camera::GameState().
constexpr auto mb_FXManagerPresent = VarOf<std::int32_t>(Universe::kVars, "mb_FXManagerPresent");
} // namespace

int bhv_init()
{
    static KeyCache keys({KeySpec{type::Object, kObjectKey}});
    keys.Refresh();
    Procedure frame(AI_CurObject, &kModel);
    AI_Msg_EnableReceive(frame.object());
    // A mismatch is only reported: start-up carries on and the flag is set for whichever object
    // runs this.
    if (frame.self() != keys[0])
    {
        Diag_Hook("FX_Manager::bhv_init : the manager is not the feedback object");
    }
    Set(camera::GameState(), mb_FXManagerPresent, 1);
    fn_Reset(frame.self());
    return kGoOn;
}

int bhv_main()
{
    Procedure frame(AI_CurObject, &kModel);
    const ObjRef me = frame.self();
    // Messages are drained before the three updates, so what they request already takes part in
    // this frame's steps.
    ForEachMessage(frame.object(), [me](const AI_Message& message) { fn_HandleMessage(me, message); });
    fn_Rumble_Apply(me);
    fn_Push_Update(me);
    fn_HitTint_Step(me);
    return kGoOn;
}

int bhv_release()
{
    Set(camera::GameState(), mb_FXManagerPresent, 0);
    return kGoOn;
}

int bhv_rewind_watch()
{
    Procedure frame(AI_CurObject, &kModel);
    // Both at the end of a rewind only: this runs every frame, after the main track, and stopping the tint
    // in any frame would end each one in the frame it started.
    if (AI_Vcr_IsRewindFinishing() != 0)
    {
        // fn_Reset clears only the rumble variables, so a running tint has to be stopped
        // separately.
        fn_Reset(frame.self());
        if (Get(frame.instance(), mb_HitTint) != 0)
        {
            fn_HitTint_Stop(frame.self());
        }
    }
    return kGoOn;
}

// For each object, the velocities of its pushes with time left are summed and applied as one
// translation of sum times frame time. A push's last frame counts in full: with 0.05 s left and
// frames of 0.02 s, the time goes 0.03, 0.01, 0, so a velocity of 2 moves the object three times
// by 0.04.
void fn_Push_Update(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const float dt = AI_Time_GetFrameTime();
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kPushObjects); ++i)
    {
        // An empty slot is skipped whole, so the times of its pushes do not run down either.
        OBJ_GameObject* object = ObjectOf(GetAt(self, mao_Push_Object, i));
        if (!object)
        {
            continue;
        }
        MATH_Vector sum{};
        for (std::int32_t k = 0; k < static_cast<std::int32_t>(kPushesPerObject); ++k)
        {
            // The index pair is push first, object second, matching the dims in the model.
            const float left = GetAt(self, maf_Push_Time, {k, i});
            if (left <= 0.0f)
            {
                continue;
            }
            const MATH_Vector v = GetAt(self, mav_Push_Velocity, {k, i});
            sum = {sum.x + v.x, sum.y + v.y, sum.z + v.z};
            SetAt(self, maf_Push_Time, {k, i}, left - dt > 0.0f ? left - dt : 0.0f);
        }
        // Opposite pushes can cancel out; their times have still been counted down by then.
        if (sum.x != 0.0f || sum.y != 0.0f || sum.z != 0.0f)
        {
            AI_Obj_Translate(object, {sum.x * dt, sum.y * dt, sum.z * dt});
        }
    }
}

} // namespace scripts::FX_Manager
