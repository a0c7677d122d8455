#include "scripts/camera/cam_inserttrigger.h"

#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/cam_inserttrigger_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_calllog.h"

namespace scripts::Cam_InsertTrigger
{
namespace
{
constexpr auto mi_State = VarOf<std::int32_t>(kVars, "mi_State");
constexpr auto mi_PrevState = VarOf<std::int32_t>(kVars, "mi_PrevState");
constexpr auto mf_StateStart = VarOf<float>(kVars, "mf_StateStart");
constexpr auto mf_TriggerTime = VarOf<float>(kVars, "mf_TriggerTime");
constexpr auto mf_EndBlendTime = VarOf<float>(kVars, "mf_EndBlendTime");
constexpr auto mb_TriggerOn = VarOf<std::int32_t>(kVars, "mb_TriggerOn");

constexpr std::int32_t kRunning = 1;
constexpr std::int32_t kEndBlend = 3;
constexpr std::int32_t kEntryTransition = 4;
constexpr std::int32_t kExitMove = 6;

AI_Function* MainFunction()
{
    static KeyCache keys({KeySpec{type::Function, kMainFunctionKey}});
    keys.Refresh();
    return keys.Function(0);
}
} // namespace

void fn_SetState(ObjRef trigger, std::int32_t state)
{
    Procedure frame(trigger, kModel);
    Set(frame.instance(), mi_PrevState, Get(frame.instance(), mi_State));
    Set(frame.instance(), mi_State, state);
}

void fn_OnCameraCut(ObjRef trigger)
{
    Procedure frame(trigger, kModel);
    AI_Instance* self = frame.instance();
    if (!self || Get(self, mi_State) != kEntryTransition)
    {
        return;
    }
    Set(self, mf_TriggerTime, AI_Time_GetCurrent());
    fn_SetState(frame.self(), kRunning);
    AI_Flow_SwitchCurrentTrack(MainFunction());
}

void fn_OnCameraBlocked(ObjRef trigger)
{
    Procedure frame(trigger, kModel);
    AI_Instance* self = frame.instance();
    if (!self || Get(self, mi_State) != kExitMove)
    {
        return;
    }
    if (Get(self, mf_EndBlendTime) > 0.0f)
    {
        fn_SetState(frame.self(), kEndBlend);
        Set(self, mf_StateStart, AI_Time_GetCurrent());
    }
    else
    {
        fn_Finish(frame.self());
    }
}

void fn_TriggerOn(ObjRef trigger)
{
    Procedure frame(trigger, kModel);
    Set(frame.instance(), mb_TriggerOn, 1);
}

void fn_Finish(ObjRef trigger)
{
    Talvan::LogStandIn("Cam_InsertTrigger::fn_Finish", trigger, {});
}

} // namespace scripts::Cam_InsertTrigger
