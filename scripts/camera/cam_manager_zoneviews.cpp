/*
 * Refills the cached zone views: Resolve overwrites one slot with what the zone designates now,
 * and Drop empties the slots and records the generation and epoch that Check compares.
 */
#include "scripts/camera/cam_manager_zoneviews.h"

#include "scripts/camera/cam_zone_model.h"

namespace scripts::CAM_Manager
{

void ZoneViews::Drop()
{
    slots_.fill({});
    generation_ = ENG_WorldGeneration;
    epoch_ = AI_InstanceEpoch();
}

const ZoneView& ZoneViews::Resolve(std::size_t slot, ObjRef zone)
{
    ZoneView view;
    view.zone = zone;
    // These two references stay unkept, so At resolves them on each call.
    view.kept = zone != kMainActor && zone != kSecondSlot;
    OBJ_GameObject* object = ObjectOf(zone);
    const AI_Instance* instance = AI_InstanceOfObject(object);
    if (instance && IsOfModel(instance, Cam_Zone::kModel))
    {
        view.object = object;
        view.block = ViewOf(instance);
    }
    return slots_[slot] = view;
}

ZoneViews& TheZoneViews()
{
    static ZoneViews views;
    return views;
}

} // namespace scripts::CAM_Manager
