// stand-in: see freezones.h.
#include "scripts/enemies/coordination/freezones.h"

#include "scripts/player/talvan_calllog.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace scripts::Enemies_FightManager
{
namespace
{
constexpr std::int32_t kNoZone = -1;

std::array<std::int32_t, 10>& Zones()
{
    static std::array<std::int32_t, 10> zones = []
    {
        std::array<std::int32_t, 10> empty{};
        empty.fill(kNoZone);
        return empty;
    }();
    return zones;
}

std::int32_t IndexOf(std::int32_t zoneId)
{
    const auto& zones = Zones();
    const auto found = std::find(zones.begin(), zones.end(), zoneId);
    return found == zones.end() ? kNoZone : static_cast<std::int32_t>(std::distance(zones.begin(), found));
}
} // namespace

void fn_FreeZone_Insert(ObjRef manager, ObjRef owner, ObjRef other, std::int32_t type, std::int32_t zoneId,
                        const MATH_Vector& position, float radius, const MATH_Vector& direction,
                        std::int32_t value, float delay, float value2)
{
    Talvan::LogStandIn("Enemies_FightManager::fn_FreeZone_Insert", manager,
                       {static_cast<double>(owner), static_cast<double>(other), static_cast<double>(type),
                        static_cast<double>(zoneId), position.x, position.y, position.z, radius, direction.x,
                        direction.y, direction.z, static_cast<double>(value), delay, value2});
    if (zoneId == kNoZone || IndexOf(zoneId) != kNoZone)
    {
        return;
    }
    const std::int32_t free = IndexOf(kNoZone);
    if (free != kNoZone)
    {
        Zones()[static_cast<std::size_t>(free)] = zoneId;
    }
}

void fni_FreeZone_Find(ObjRef manager, std::int32_t* out, std::int32_t zoneId)
{
    Talvan::LogStandIn("Enemies_FightManager::fni_FreeZone_Find", manager, {static_cast<double>(zoneId)});
    *out = zoneId == kNoZone ? kNoZone : IndexOf(zoneId);
}

void fn_FreeZone_SetStart(ObjRef manager, std::int32_t index, const MATH_Vector& position)
{
    Talvan::LogStandIn("Enemies_FightManager::fn_FreeZone_SetStart", manager,
                       {static_cast<double>(index), position.x, position.y, position.z});
}

void fn_FreeZone_SetLifetime(ObjRef manager, std::int32_t index, float value)
{
    Talvan::LogStandIn("Enemies_FightManager::fn_FreeZone_SetLifetime", manager,
                       {static_cast<double>(index), value});
}

void fn_FreeZone_Clear(ObjRef manager, std::int32_t zoneId)
{
    Talvan::LogStandIn("Enemies_FightManager::fn_FreeZone_Clear", manager, {static_cast<double>(zoneId)});
    for (std::int32_t& zone : Zones())
    {
        if (zoneId == kNoZone || zone == zoneId)
        {
            zone = kNoZone;
        }
    }
}

void fn_FreeZones_Update(ObjRef manager)
{
    Talvan::LogStandIn("Enemies_FightManager::fn_FreeZones_Update", manager, {});
}

void fni_FreeZone_IsIn(ObjRef manager, std::int32_t* out, std::int32_t type, ObjRef object, std::int32_t margin,
                       std::int32_t option)
{
    Talvan::LogStandIn("Enemies_FightManager::fni_FreeZone_IsIn", manager,
                       {static_cast<double>(type), static_cast<double>(object), static_cast<double>(margin),
                        static_cast<double>(option)});
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Enemies_FightManager::fni_FreeZone_IsIn", -1.0));
}

void fni_FreeZone_GetKind(ObjRef manager, std::int32_t* out, std::int32_t index)
{
    Talvan::LogStandIn("Enemies_FightManager::fni_FreeZone_GetKind", manager, {static_cast<double>(index)});
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Enemies_FightManager::fni_FreeZone_GetKind", 0.0));
}

void fnf_FreeZone_GetValue(ObjRef manager, float* out, std::int32_t index)
{
    Talvan::LogStandIn("Enemies_FightManager::fnf_FreeZone_GetValue", manager, {static_cast<double>(index)});
    *out = static_cast<float>(Talvan::StandInAnswer("Enemies_FightManager::fnf_FreeZone_GetValue", 0.0));
}

void fnv_FreeZone_GetBorderPoint(ObjRef manager, MATH_Vector* out, std::int32_t index, std::int32_t,
                                 const MATH_Vector& point, const MATH_Vector&)
{
    Talvan::LogStandIn("Enemies_FightManager::fnv_FreeZone_GetBorderPoint", manager, {static_cast<double>(index)});
    *out = point;
}

void fnv_FreeZone_GetCorePoint(ObjRef manager, MATH_Vector* out, std::int32_t index, const MATH_Vector&)
{
    Talvan::LogStandIn("Enemies_FightManager::fnv_FreeZone_GetCorePoint", manager, {static_cast<double>(index)});
    *out = {};
}

} // namespace scripts::Enemies_FightManager
