#include "scripts/enemies/coordination/gameinterfacemanager.h"

#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aitime.h"
#include "engine/gfx/effectscript.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::GameInterfaceManager
{
namespace
{
constexpr int kDisplayTrack = 2;
constexpr std::int32_t kInterfaceEffect = 111;
constexpr std::int32_t kDrawnFlag = 0;
constexpr float kReappearDelay = 0.5f;
constexpr float kUnsetTime = -1.0f;
constexpr std::int32_t kNoSoundHandle = -1;

enum class Function
{
    Hidden,
    Reappear,
    Main,
};

// The main track's function may be absent (0): switching to it then stops the track.
AI_Function* FunctionFor(Function f)
{
    static KeyCache keys({KeySpec{type::Function, kHiddenKey}, KeySpec{type::Function, kReappearKey},
                          KeySpec{type::Function, kMainKey}});
    keys.Refresh();
    return keys.Function(static_cast<std::size_t>(f));
}
} // namespace

void fn_Deactivated(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    Diag_Hook("GameInterfaceManager - Deactivated");
    if (!self)
    {
        return;
    }
    if (Get(self, mi_DeactivateCount) == 0)
    {
        fn_UpdateFade(frame.self());
        GFX_SetEffectFlagById(frame.object(), kInterfaceEffect, kDrawnFlag, 0);
        Set(self, mf_LowLifeStart, kUnsetTime);
        Set(self, mf_LowLifeBeat, kUnsetTime);
        // The warning sound itself plays on.
        if (Get(self, mi_SoundHandle) != kNoSoundHandle)
        {
            Set(self, mi_SoundHandle, kNoSoundHandle);
        }
        AI_Flow_SwitchTrack(kDisplayTrack, FunctionFor(Function::Hidden));
    }
    Set(self, mi_DeactivateCount, WrappingSum(Get(self, mi_DeactivateCount), 1));
}

void fn_Activated(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    Diag_Hook("GameInterfaceManager - Activated");
    if (!self)
    {
        return;
    }
    Set(self, mi_DeactivateCount, WrappingSum(Get(self, mi_DeactivateCount), -1));
    if (Get(self, mi_DeactivateCount) < 0)
    {
        Diag_Hook("WARNING: GameInterfaceManager - Activated once too much");
        Set(self, mi_DeactivateCount, 0);
    }
    if (Get(self, mi_DeactivateCount) == 0)
    {
        AI_Flow_SwitchTrack(kDisplayTrack, FunctionFor(Function::Reappear));
        Set(self, mf_ReactivateTime, kUnsetTime);
    }
}

int bhv_Hidden()
{
    fn_UpdateFade(RefOf(AI_CurObject));
    return kGoOn;
}

int bhv_Reappear()
{
    AI_Instance* self = AI_CurInstance;
    if (Get(self, mf_ReactivateTime) < 0.0f)
    {
        Set(self, mf_ReactivateTime, AI_Time_GetCurrent());
    }
    if (AI_Time_IsElapsed(Get(self, mf_ReactivateTime), kReappearDelay) != 0)
    {
        fn_Refresh(RefOf(AI_CurObject), 1);
        AI_Flow_SwitchTrack(kDisplayTrack, FunctionFor(Function::Main));
    }
    return kGoOn;
}

} // namespace scripts::GameInterfaceManager
