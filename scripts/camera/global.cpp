// stand-in: see global.h.
#include "scripts/camera/global.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::Global
{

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

void fn_RecordProfileFlag0(ObjRef global, std::int32_t id, std::int32_t skip)
{
    Talvan::LogStandIn("Global::fn_RecordProfileFlag0", global, {static_cast<double>(id), static_cast<double>(skip)});
}

void fn_ScreenFade(ObjRef global, std::int32_t kind, float fadeIn, float fadeOut)
{
    Talvan::LogStandIn("Global::fn_ScreenFade", global, {static_cast<double>(kind), fadeIn, fadeOut});
}

void fn_SetPlayerSlotA(ObjRef global, std::int32_t slot, ObjRef object)
{
    Talvan::LogStandIn("Global::fn_SetPlayerSlotA", global, {static_cast<double>(slot), static_cast<double>(object)});
}

void fn_SetPlayerSlotB(ObjRef global, std::int32_t slot, ObjRef object)
{
    Talvan::LogStandIn("Global::fn_SetPlayerSlotB", global, {static_cast<double>(slot), static_cast<double>(object)});
}

void fn_RecordProfileFlag2(ObjRef global, std::int32_t id, std::int32_t skip)
{
    Talvan::LogStandIn("Global::fn_RecordProfileFlag2", global, {static_cast<double>(id), static_cast<double>(skip)});
}

void fn_UpdateControlLock(ObjRef global)
{
    Talvan::LogStandIn("Global::fn_UpdateControlLock", global, {});
}

void fn_UpdateRecordResetCountdownB(ObjRef global)
{
    Talvan::LogStandIn("Global::fn_UpdateRecordResetCountdownB", global, {});
}

void fn_UpdateRecordClearCountdownA(ObjRef global)
{
    Talvan::LogStandIn("Global::fn_UpdateRecordClearCountdownA", global, {});
}

void fn_InitKeyTable(ObjRef global)
{
    Talvan::LogStandIn("Global::fn_InitKeyTable", global, {});
}

void fn_SetWorkInProgress(ObjRef global, std::int32_t on)
{
    Talvan::LogStandIn("Global::fn_SetWorkInProgress", global, {static_cast<double>(on)});
}

void fn_SetWorldAlternative(ObjRef global, std::int32_t alternative)
{
    Talvan::LogStandIn("Global::fn_SetWorldAlternative", global, {static_cast<double>(alternative)});
}

void fni_FindKey(ObjRef global, std::int32_t* out, std::int32_t key)
{
    Talvan::LogStandIn("Global::fni_FindKey", global, {static_cast<double>(key)});
    *out = -1;
}

void fn_RelayIO(ObjRef manager, ObjRef target, std::int32_t value)
{
    Talvan::LogStandIn("Global::fn_RelayIO", manager, {static_cast<double>(target), static_cast<double>(value)});
}

void fn_ShowEventScreen(ObjRef global, std::int32_t number)
{
    Talvan::LogStandIn("Global::fn_ShowEventScreen", global, {static_cast<double>(number)});
}

} // namespace scripts::Global
