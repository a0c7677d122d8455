/*
 * Shows one copy of a template at an effect object and runs both off a single countdown. The init
 * loads the countdown from the duration, and the start puts bhv_Update on track 2. Each update
 * makes the copy if there is none yet, freezes both objects once the countdown reaches zero, and
 * destroys the effect object at kRemoveAfter.
 */
#include "scripts/enemies/brute/enemies_fxcopy.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/mathtypes.h"
#include "engine/world/gameobject.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Enemies_FXCopy
{
namespace
{
constexpr std::uint32_t kUpdateOff = 0x200000;

// The copy of the template at the effect object's placement, in the main world, with its own visual
// and its particle entry 0 started.
void MakeCopy(AI_Instance* self, OBJ_GameObject* effect)
{
    OBJ_GameObject* copy = AI_Obj_Duplicate(ObjectOf(Get(self, mo_CopyTemplate)), MATH_Vector{}, effect);
    // mo_Copy stays null after a failed duplication, so the next update tries again.
    if (!copy)
    {
        return;
    }
    AI_Obj_SetWorldToMain(copy);
    AI_Obj_CopyPlacement(copy, effect);
    AI_Vis_MakeUnique(copy);
    AI_Mdf_TriggerType47Entry(copy, 0);
    Set(self, mo_Copy, RefOf(copy));
}
} // namespace

int bhv_Init()
{
    Set(AI_CurInstance, mf_CopyTimer, Get(AI_CurInstance, mf_CopyDuration));
    return kGoOn;
}

int bhv_Start()
{
    static KeyCache keys({KeySpec{type::Function, kUpdateKey}});
    keys.Refresh();
    AI_Flow_SwitchTrack(2, keys.Function(0));
    return kGoOn;
}

int bhv_Update()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* effect = AI_CurObject;
    if (Get(self, mo_CopyTemplate) != kNoObject && Get(self, mo_Copy) == kNoObject)
    {
        MakeCopy(self, effect);
    }
    const float timer = Get(self, mf_CopyTimer) - AI_Time_GetFrameTime();
    Set(self, mf_CopyTimer, timer);
    // With a duration of 2 s the freeze comes after 2 s and the removal after 12.6 s. This test
    // goes first because such a timer would also pass the freeze test below.
    if (timer <= kRemoveAfter)
    {
        return AI_Obj_Destroy(effect);
    }
    OBJ_GameObject* copy = ObjectOf(Get(self, mo_Copy));
    // The flag test keeps the freeze from being repeated on every later frame.
    if (timer <= 0.0f && copy && effect && !(effect->secondFlags & kUpdateOff))
    {
        AI_Obj_SetUpdateDisabled(effect, true);
        AI_Obj_SetUpdateDisabled(copy, true);
    }
    return kGoOn;
}

} // namespace scripts::Enemies_FXCopy
