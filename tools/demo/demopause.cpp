#include "tools/demo/demopause.h"

#include "scripts/camera/menuingame_model.h"
#include "scripts/camera/vcr_manager_model.h"
#include "tools/demo/demomodelobject.h"

namespace tvm_tools
{
namespace
{
constexpr uint32_t kBase = 0x1000;
constexpr uint32_t kMessageQueue = 0x8000;
// The second flag of objects a pause leaves in the update.
constexpr uint32_t kKeptActive = 0x8000000;

// Instance keys of the main world's bin; an instance's own variables take the next key.
constexpr uint32_t kMenuInstance = 0x0E003300;
constexpr uint32_t kRewindInstance = 0x0E003302;

GaoDesc Plain(const char* name, uint32_t secondMask = 0)
{
    GaoDesc d;
    d.name = name;
    d.identity = kBase | kMessageQueue;
    d.secondMask = secondMask;
    return d;
}
} // namespace

std::vector<uint32_t> AddDemoPause(WorldArchive& archive)
{
    AddDemoModelObject(archive, scripts::MenuInGame::kObjectKey, Plain("MenuInGame", kKeptActive),
                       scripts::MenuInGame::kModel, kMenuInstance, {});
    AddDemoModelObject(archive, scripts::VCR_Manager::kObjectKey, Plain("VCR_Manager"), scripts::VCR_Manager::kModel,
                       kRewindInstance, {});
    return {scripts::MenuInGame::kObjectKey, scripts::VCR_Manager::kObjectKey};
}

} // namespace tvm_tools
