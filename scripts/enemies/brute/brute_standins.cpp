// stand-in: see brute_standins.h.
#include "scripts/enemies/brute/brute_standins.h"

#include "engine/ai/aiscript.h"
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

int bhv_Rodeo()
{
    return LogTrack("Brute::bhv_Rodeo");
}

void fn_FX_PelvisDeath(ObjRef brute, ObjRef pelvis, std::int32_t on)
{
    Log("Brute::fn_FX_PelvisDeath", brute, {static_cast<double>(pelvis), static_cast<double>(on)});
}

void fn_FX_Visual_Scars_ShowMeterials(ObjRef brute, ObjRef pelvis, std::int32_t group, std::int32_t count)
{
    Log("Brute::fn_FX_Visual_Scars_ShowMeterials", brute,
        {static_cast<double>(pelvis), static_cast<double>(group), static_cast<double>(count)});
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
