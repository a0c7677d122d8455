/*
 * Copies a fight manager's live zones out of its parallel per-field arrays into one entry per
 * zone. The id list is built from such a copy, while the lookup searches a copy the caller already
 * holds, so neither sees later changes in the manager.
 */
#include "tests/support/free_zones.h"

#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/kit/vars.h"

#include <algorithm>

using namespace scripts;
using namespace scripts::Enemies_FightManager;

std::vector<FreeZoneEntry> LiveFreeZones(ObjRef manager)
{
    const AI_Instance* self = InstanceOf(manager);
    // The stored count is held to 0..kZones so that a bad value cannot index past the arrays.
    const std::int32_t count = std::clamp(Get(self, mi_ZoneCount), 0, static_cast<std::int32_t>(kZones));
    std::vector<FreeZoneEntry> zones;
    for (std::int32_t k = 0; k < count; ++k)
    {
        zones.push_back({
            .type = GetAt(self, mai_ZoneType, k),
            .id = GetAt(self, mai_ZoneId, k),
            .start = GetAt(self, mav_ZoneStart, k),
            .axis = GetAt(self, mav_ZoneAxis, k),
            .radius = GetAt(self, maf_ZoneRadius, k),
            .startDelay = GetAt(self, maf_ZoneStartDelay, k),
            .lifetime = GetAt(self, maf_ZoneLifetime, k),
            .leaveTime = GetAt(self, maf_ZoneLeaveTime, k),
            .source = GetAt(self, mao_ZoneSource, k),
            .ignored = GetAt(self, mao_ZoneIgnored, k),
        });
    }
    return zones;
}

std::vector<std::int32_t> LiveFreeZoneIds(ObjRef manager)
{
    std::vector<std::int32_t> ids;
    for (const FreeZoneEntry& zone : LiveFreeZones(manager))
    {
        ids.push_back(zone.id);
    }
    return ids;
}

const FreeZoneEntry* FindFreeZone(const std::vector<FreeZoneEntry>& zones, std::int32_t id)
{
    const auto found =
        std::find_if(zones.begin(), zones.end(), [id](const FreeZoneEntry& zone) { return zone.id == id; });
    // Points into the caller's vector, which must outlive the result and not be changed meanwhile;
    // with duplicate ids the first wins.
    return found == zones.end() ? nullptr : &*found;
}
