// stand-in: see cinematic.h.
#include "scripts/camera/cinematic.h"

#include "scripts/camera/cinematic_model.h"
#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_calllog.h"

namespace scripts::Cinematic
{

void fni_HasPlayed(ObjRef cinematic, std::int32_t* out)
{
    *out = Get(InstanceOf(cinematic), Enemies_Spawner::kCinematicHasPlayed);
}

void fnf_GetFieldOfView(ObjRef cinematic, float* out)
{
    static constexpr auto mf_FieldOfView = VarOf<float>(kVars, "mf_FieldOfView");
    Procedure frame(cinematic, kModel);
    *out = Get(frame.instance(), mf_FieldOfView);
}

void fn_Start(ObjRef cinematic, ObjRef requester)
{
    Talvan::LogStandIn("Cinematic::fn_Start", cinematic, {static_cast<double>(requester)});
}

void fn_Stop(ObjRef cinematic)
{
    Talvan::LogStandIn("Cinematic::fn_Stop", cinematic, {});
}

namespace
{
std::int32_t g_hold = 0;
} // namespace

void fni_GetHold(ObjRef global, std::int32_t* out)
{
    Talvan::LogStandIn("Cinematic::fni_GetHold", global, {});
    *out = g_hold;
}

void SetHold(std::int32_t value)
{
    g_hold = value;
}

} // namespace scripts::Cinematic
