#include "scripts/objects/demofxprop.h"

#include "engine/ai/aistack.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::DemoFxProp
{
namespace
{
KeyCache<1> g_materials({{type::Object, DemoFxCube::kMaterialsObjectKey}});
} // namespace

int bhv_Frame()
{
    AI_Instance* self = AI_CurInstance;
    // The interpreted twin's "++" wraps at 32 bits; so does this one.
    const auto frame = static_cast<std::int32_t>(static_cast<std::uint32_t>(Get(self, frames)) + 1u);
    Set(self, frames, frame);
    g_materials.Refresh();
    DemoFxRig::RunRigSteps(self, AI_CurObject, kRig, frame, g_materials.Object(0));
    return kGoOn;
}

} // namespace scripts::DemoFxProp
