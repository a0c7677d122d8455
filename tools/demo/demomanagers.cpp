#include "tools/demo/demomanagers.h"

#include "scripts/demo/demojoiner_model.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "tools/demo/demomodelobject.h"
#include "tools/demo/demovisual.h"

namespace tvm_tools
{
namespace
{
constexpr uint32_t kMessageQueue = 0x8000;

// Instance keys of the main world's bin; an instance's own variables take the next key.
constexpr uint32_t kCombatManagerInstance = 0x0E001710;
constexpr uint32_t kFightManagerInstance = 0x0E001712;
constexpr uint32_t kActorManagerInstance = 0x0E001714;

// Under the floor, out of the view: only its copies are moved onto the ring.
constexpr Vec3 kTemplatePlace{0.0f, 0.0f, -5.0f};

GaoDesc Manager(const char* name, uint32_t identity)
{
    GaoDesc d;
    d.name = name;
    d.identity = identity;
    return d;
}

// The manager's probes only mark where its slots can be used: the template (and so each copy) has the
// cube's size and box but no visual, so that nothing of them shows in the game.
GaoDesc ProbeTemplate()
{
    constexpr uint32_t kVisual = 0x4000;
    GaoDesc d =
        DemoCubeBlock("ProbeTemplate", 0, kTemplatePlace, {kDemoProbeScale, kDemoProbeScale, kDemoProbeScale}, 0, 0);
    d.identity &= ~kVisual;
    d.visual = {};
    return d;
}
} // namespace

std::vector<uint32_t> AddDemoManagers(WorldArchive& archive)
{
    namespace combat = scripts::Combat_Manager;
    namespace fight = scripts::Enemies_FightManager;
    namespace actors = scripts::Actor_Manager;
    namespace joiner = scripts::DemoJoiner;
    archive.Add(kDemoProbeTemplate, WriteGao(ProbeTemplate(), Form::Direct), WriteGao(ProbeTemplate(), Form::Streamed));
    // The slot count, ring radius and spread, attack limit, start flag, turn value and debug flag start as
    // the description gives them; the probe template is the demo's.
    AddDemoModelObject(archive, combat::kObjectKey, Manager("Combat_Manager", kMessageQueue), combat::kModel,
                       kCombatManagerInstance, {{"mo_ProbeTemplate", kDemoProbeTemplate}});
    AddDemoModelObject(archive, fight::kObjectKey, Manager("Enemies_FightManager", kMessageQueue), fight::kModel,
                       kFightManagerInstance, {});
    AddDemoModelObject(archive, actors::kObjectKey, Manager("Actor_Manager", 0), actors::kModel, kActorManagerInstance,
                       {});
    AddDemoModelObject(archive, joiner::kObjectKey, Manager("Joiner", 0), joiner::kModel, joiner::kInstanceKey, {});
    return {kDemoProbeTemplate, combat::kObjectKey, fight::kObjectKey, actors::kObjectKey, joiner::kObjectKey};
}

} // namespace tvm_tools
