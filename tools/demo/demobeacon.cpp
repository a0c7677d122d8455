/*
 * Describes a named object at its fixed place and hands it to the shared model-object helper with
 * the script's model and instance key.
 */
#include "tools/demo/demobeacon.h"

#include "scripts/demo/demobeacon_model.h"
#include "tools/demo/demomodelobject.h"
#include "tools/demo/demosound.h"

namespace tvm_tools
{

// A key changed on one side alone stops the build here.
static_assert(scripts::DemoBeacon::kObjectKey == kDemoBeacon);
static_assert(scripts::DemoBeacon::kNoiseEvent == kDemoNoiseEvent);

uint32_t AddDemoBeacon(WorldArchive& archive)
{
    namespace beacon = scripts::DemoBeacon;
    GaoDesc object;
    object.name = "Beacon";
    object.matrix = Translation(kDemoBeaconAt.x, kDemoBeaconAt.y, kDemoBeaconAt.z);
    AddDemoModelObject(archive, kDemoBeacon, object, beacon::kModel, beacon::kInstanceKey, {});
    return kDemoBeacon;
}

} // namespace tvm_tools
