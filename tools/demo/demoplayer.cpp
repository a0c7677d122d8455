/*
 * Describes one bare object, has it archived with its script model and hands its key back to the
 * caller.
 */
#include "tools/demo/demoplayer.h"

#include "scripts/demo/demoplayerstart_model.h"
#include "tools/demo/demomodelobject.h"

namespace tvm_tools
{

uint32_t AddDemoPlayerStart(WorldArchive& archive)
{
    namespace start = scripts::DemoPlayerStart;
    // Everything but the name keeps its default.
    GaoDesc object;
    object.name = "PlayerStart";
    AddDemoModelObject(archive, kDemoPlayerStart, object, start::kModel, start::kInstanceKey, {});
    return kDemoPlayerStart;
}

} // namespace tvm_tools
