#include "tools/demo/demogameinterface.h"

#include "scripts/demo/demolifedrop_model.h"
#include "scripts/enemies/coordination/gameinterfacemanager_model.h"
#include "tools/demo/demomodelobject.h"

namespace tvm_tools
{
namespace
{
// The interface takes messages (deactivation and activation).
constexpr uint32_t kMessageQueue = 0x8000;
constexpr uint32_t kInterfaceInstance = 0x0E003410;

GaoDesc Plain(const char* name, uint32_t identity)
{
    GaoDesc d;
    d.name = name;
    d.identity = identity;
    return d;
}
} // namespace

std::vector<uint32_t> AddDemoGameInterface(WorldArchive& archive)
{
    namespace hud = scripts::GameInterfaceManager;
    namespace drop = scripts::DemoLifeDrop;
    AddDemoModelObject(archive, hud::kObjectKey, Plain("GameInterfaceManager", kMessageQueue), hud::kModel,
                       kInterfaceInstance, {});
    AddDemoModelObject(archive, drop::kObjectKey, Plain("LifeDrop", 0), drop::kModel, drop::kInstanceKey, {});
    return {hud::kObjectKey, drop::kObjectKey};
}

} // namespace tvm_tools
