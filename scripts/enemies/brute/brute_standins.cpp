// stand-in: see brute_standins.h.
#include "scripts/enemies/brute/brute_standins.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/brute/brute_shared.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/player/talvan_calllog.h"

namespace scripts::Brute
{
namespace
{
void Log(const char* name, ObjRef brute, std::initializer_list<double> values = {})
{
    Talvan::LogStandIn(name, brute, values);
}

int LogTrack(const char* name)
{
    Log(name, RefOf(AI_CurObject));
    return kGoOn;
}
} // namespace

int bhv_CinematicLink()
{
    return LogTrack("Brute::bhv_CinematicLink");
}

int bhv_Death()
{
    Log("Brute::bhv_Death", RefOf(AI_CurObject));
    AI_Instance* self = AI_CurInstance;
    if (Get(self, mi_State) != kStateOffline)
    {
        return kGoOn;
    }
    const float left = CountDown(Get(self, mf_Death_Delay), AI_Time_GetFrameTime());
    Set(self, mf_Death_Delay, left);
    return left > 0.0f ? kGoOn : AI_Obj_Destroy(AI_CurObject);
}

int bhv_Rodeo()
{
    return LogTrack("Brute::bhv_Rodeo");
}

int bhv_ModeWatch()
{
    return LogTrack("Brute::bhv_ModeWatch");
}

void fn_Managers_Register(ObjRef brute, std::int32_t join)
{
    Log("Brute::fn_Managers_Register", brute, {static_cast<double>(join)});
}

void fn_HeldObjects_Destroy(ObjRef brute)
{
    Log("Brute::fn_HeldObjects_Destroy", brute);
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    for (const Var<ObjRef> part : {mo_LeftFoot, mo_RightFoot, mo_LeftKnee, mo_RightKnee, mo_Body, mo_ForeArm_A,
                                   mo_ForeArm_B})
    {
        const ObjRef object = Get(self, part);
        if (object == kNoObject)
        {
            continue;
        }
        Set(self, part, kNoObject);
        if (AI_Obj_Destroy(ObjectOf(object)) != kGoOn)
        {
            return;
        }
    }
    for (std::int32_t zone = 0; zone < 4; ++zone)
    {
        SetAt(self, mao_AttackZone, zone, kNoObject);
    }
}

void fn_FX_PelvisDeath(ObjRef brute)
{
    Log("Brute::fn_FX_PelvisDeath", brute);
}

void fn_FX_Visual_Scars_ShowMeterials(ObjRef brute, ObjRef pelvis, std::int32_t group, std::int32_t count)
{
    Log("Brute::fn_FX_Visual_Scars_ShowMeterials", brute,
        {static_cast<double>(pelvis), static_cast<double>(group), static_cast<double>(count)});
}

void fn_Pelvis_SetType28(ObjRef brute, std::int32_t on)
{
    Log("Brute::fn_Pelvis_SetType28", brute, {static_cast<double>(on)});
}

void fn_Cinematic_Start(ObjRef brute, const AI_Message& message)
{
    Log("Brute::fn_Cinematic_Start", brute, {static_cast<double>(message.i1)});
}

void fn_Cinematic_Play(ObjRef brute)
{
    Log("Brute::fn_Cinematic_Play", brute);
}

void fn_Cinematic_Release(ObjRef brute, std::int32_t release)
{
    Log("Brute::fn_Cinematic_Release", brute, {static_cast<double>(release)});
}

void fni_Cinematic_IsHeld(ObjRef brute, std::int32_t* out)
{
    Log("Brute::fni_Cinematic_IsHeld", brute);
    *out = 0;
}

void fn_SlowMotion_Update(ObjRef) {}

} // namespace scripts::Brute

namespace scripts::Brute_FX
{

void fn_FootStep(ObjRef brute, std::int32_t part, std::int32_t parameter)
{
    Talvan::LogStandIn("Brute_FX::fn_FootStep", brute, {static_cast<double>(part), static_cast<double>(parameter)});
}

void fn_FX_HandHitGround(ObjRef brute, std::int32_t parameter)
{
    Talvan::LogStandIn("Brute_FX::fn_FX_HandHitGround", brute, {static_cast<double>(parameter)});
}

void fn_FX_LeftHand(ObjRef brute)
{
    Talvan::LogStandIn("Brute_FX::fn_FX_LeftHand", brute, {});
}

} // namespace scripts::Brute_FX
