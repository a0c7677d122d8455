// stand-in: see global.h.
#include "scripts/camera/global.h"

#include "scripts/enemies/coordination/dialogmanager_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_calllog.h"

namespace scripts::Global
{

void fni_GetDifficulty(ObjRef, std::int32_t* out)
{
    static KeyCache keys({KeySpec{type::Object, kGameStateKey}});
    keys.Refresh();
    *out = Get(GameStateOf(keys[0]), DialogManager::kUniverseDifficulty);
}

void fn_EnterArea(ObjRef global, std::int32_t stage)
{
    Talvan::LogStandIn("Global::fn_EnterArea", global, {static_cast<double>(stage)});
}

void fn_GenerateEnvironmentParticles(ObjRef global, std::int32_t kind, std::int32_t material,
                                     const MATH_Vector& point, const MATH_Vector& direction)
{
    Talvan::LogStandIn("Global::fn_GenerateEnvironmentParticles", global,
                       {static_cast<double>(kind), static_cast<double>(material), point.x, point.y, point.z,
                        direction.x, direction.y, direction.z});
}

void fn_OnPlayerDeath(ObjRef global)
{
    Talvan::LogStandIn("Global::fn_OnPlayerDeath", global, {});
}

void fnb_GetFlag(ObjRef global, std::int32_t* out)
{
    Talvan::LogStandIn("Global::fnb_GetFlag", global, {});
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Global::fnb_GetFlag"));
}

void fn_RecordProfileFlag2(ObjRef global, std::int32_t id, std::int32_t skip)
{
    Talvan::LogStandIn("Global::fn_RecordProfileFlag2", global, {static_cast<double>(id), static_cast<double>(skip)});
}

} // namespace scripts::Global
