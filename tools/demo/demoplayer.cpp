#include "tools/demo/demoplayer.h"

#include "scripts/demo/demoplayerdriver_model.h"
#include "tools/demo/demomodelobject.h"

namespace tvm_tools
{

uint32_t AddDemoPlayerDriver(WorldArchive& archive)
{
    namespace driver = scripts::DemoPlayerDriver;
    GaoDesc object;
    object.name = "PlayerDriver";
    AddDemoModelObject(archive, kDemoPlayerDriver, object, driver::kModel, driver::kInstanceKey, {});
    return kDemoPlayerDriver;
}

} // namespace tvm_tools
