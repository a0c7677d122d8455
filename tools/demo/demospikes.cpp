/*
 * Describes the Spikes object by name and place alone, and has AddDemoModelObject write it with
 * its AI items under the keys of its model description.
 */
#include "tools/demo/demospikes.h"

#include "tools/demo/demomodelobject.h"

namespace tvm_tools
{

uint32_t AddDemoSpikes(WorldArchive& archive)
{
    namespace spikes = scripts::DemoSpikes;
    GaoDesc object;
    object.name = "Spikes";
    object.matrix = Translation(kDemoSpikesAt.x, kDemoSpikesAt.y, kDemoSpikesAt.z);
    AddDemoModelObject(archive, spikes::kObjectKey, object, spikes::kModel, spikes::kInstanceKey, {});
    return spikes::kObjectKey;
}

} // namespace tvm_tools
