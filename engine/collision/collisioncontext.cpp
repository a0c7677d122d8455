/*
 * Fills the shared COL_Context before contacts are reported for an object and one of its zones,
 * and looks up active zones by kind.
 */
#include "engine/collision/collisioncontext.h"

#include "engine/collision/colset.h"
#include "engine/collision/reports.h"
#include "engine/collision/zones.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"

void COL_SetCollisionContext(OBJ_GameObject* object, COL_Zone* zone)
{
    // An object without a world of its own is tested in the current one.
    COL_Context.world = object->world ? object->world : WOR_CurrentWorld;
    COL_Context.object = object;
    COL_Context.zone = zone;
    COL_Context.zoneSet = COL_GetZoneSet(object);
    COL_Context.zones = COL_Context.zoneSet ? COL_Context.zoneSet->slots : nullptr;
    // Results of an earlier test are cleared, so they cannot pass for this object's.
    COL_Context.other = nullptr;
    COL_Context.collisionSet = nullptr;
    COL_Context.element = nullptr;
    COL_Context.useFirstReport = 0;
    COL_Context.reportCount = COL_Context.world ? COL_Context.world->reportCount : 0;
}

std::uint32_t COL_ZoneKindActive(const COL_ZoneSet* set, std::uint8_t kindBits)
{
    // A null set has no slots to visit and gives 0.
    for (int i = 0; set && i < set->slotCount && i < COL_ZONE_IDS; ++i)
    {
        if (COL_IsZoneActive(set, i) && (set->slots[i]->kind & kindBits))
        {
            return 1u << i;
        }
    }
    return 0;
}
